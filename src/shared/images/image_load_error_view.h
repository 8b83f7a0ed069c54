#pragma once

#include <QString>
#include <QWidget>

namespace tavrin {

/// The picture message images show in place of one that failed to load: the
/// error picture and, unless compact or lower than 150 px, a two-line
/// message; scaled down (never up) to fit with 12 px around it.
class ImageLoadErrorView final : public QWidget {
    Q_OBJECT
public:
    explicit ImageLoadErrorView(bool compact = false, QWidget *parent = nullptr);
    ~ImageLoadErrorView() override;

    static constexpr int kMessageMinHeight = 150;

    /// Whether the message is drawn at the current size.
    [[nodiscard]] bool showsMessage() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_compact;
    QString m_line1;
    QString m_line2;
};

} // namespace tavrin
