#pragma once

#include "features/chat/presentation/message_view/bubble_text_actions.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QAbstractButton;

namespace tavrin {

/// The report's in-place editor: the body with mentions in their display
/// form, "Cancel" and "Update". Enter adds a line break; "Update" sends the
/// text with the mentions it started with turned back into tokens. A body
/// with formatting, lists or embeds is not edited here (it would lose them):
/// the editor says so and offers only "Cancel".
class InlineMessageEditor final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onCancel;
        std::function<void(QString)> onSubmit;
    };
    explicit InlineMessageEditor(Options options, QWidget *parent = nullptr);
    ~InlineMessageEditor() override;

    /// Shows the body (or the refusal for a rich one). Called on entering edit
    /// mode and when a cut-short body's full text arrives; never while the
    /// user types otherwise.
    void setBody(const QString &body);
    /// Waiting for the full text: a spinner box, "Update" inactive.
    void setLoadingFullText(bool loading);
    void setSaving(bool saving);

    [[nodiscard]] bool isBusy() const { return m_loading || m_saving; }
    [[nodiscard]] bool refusesRichBody() const { return m_refused; }
    [[nodiscard]] QString text() const;
    /// The text "Update" would send.
    [[nodiscard]] QString textToSubmit() const;
    [[nodiscard]] QPlainTextEdit *field() const { return m_field; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void submit();

    Options m_o;
    EditDisplayText m_source;
    bool m_loading = false;
    bool m_saving = false;
    bool m_refused = false;
    QPlainTextEdit *m_field;
    QWidget *m_spinnerBox;
    QWidget *m_refusal;
    QAbstractButton *m_cancel;
    QAbstractButton *m_update;
    QWidget *m_updateSpinner;
};

} // namespace tavrin
