#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;

/// Shown in place of a preview that failed: a document icon, the title
/// "Could not preview this file", the detail when given and a Retry button
/// when a retry action is given.
class DocumentPreviewErrorView final : public QWidget {
    Q_OBJECT
public:
    explicit DocumentPreviewErrorView(std::optional<QString> detail = std::nullopt,
                                      std::function<void()> retry = {}, QWidget *parent = nullptr);
    ~DocumentPreviewErrorView() override;

    [[nodiscard]] QString titleText() const;
    [[nodiscard]] std::optional<QString> detailText() const;
    /// Shows `detail` below the title (for a detail in the window's language).
    void setDetailText(const QString &detail);
    /// The Retry button, or null without a retry action.
    [[nodiscard]] CommonButton *retryButton() const { return m_retry; }
    /// Adds a Download button below the others, for a file that cannot be
    /// shown but may still be saved. Later calls change its action; an empty
    /// one hides the button.
    void setDownloadAction(std::function<void()> download);
    /// The Download button, or null without a download action.
    [[nodiscard]] CommonButton *downloadButton() const { return m_download; }

private:
    QLabel *m_title;
    QLabel *m_detail = nullptr;
    CommonButton *m_retry = nullptr;
    CommonButton *m_download = nullptr;
    std::function<void()> m_downloadAction;
};

/// The error view saying there is nothing to preview, in the window's language.
[[nodiscard]] DocumentPreviewErrorView *nothingToPreviewView(QWidget *parent);

/// The tiled watermark over a document page: the name alone, in the colour
/// for paper, letting every pointer event through. Its owner keeps it
/// covering the page.
[[nodiscard]] QWidget *documentPageWatermark(const QString &name, QWidget *parent);

/// A one-line notice above a preview: the info icon in the muted colour, then
/// the text in small muted type, wrapping, over a thin bottom line.
class DocumentPreviewNotice final : public QWidget {
    Q_OBJECT
public:
    explicit DocumentPreviewNotice(QString text, QWidget *parent = nullptr);
    ~DocumentPreviewNotice() override;

    void setText(const QString &text);
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label;
};

} // namespace tavrin
