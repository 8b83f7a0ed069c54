#pragma once

#include "features/meeting_minutes/domain/meeting_minute_transcript_edit_notifier.h"
#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;

namespace tavrin {

class CommonButton;
class ComposerCloseGuard;
class QuillEditorWithToolbar;

/// Edits the transcription of a recording not yet stored, in the rich-text
/// editor, and only hands the edited text back: "Confirm" returns it
/// trimmed, every other way out returns nothing (after asking, when the text
/// changed).
class EditTranscriptionSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit EditTranscriptionSideSheet(QString transcription, QWidget *parent = nullptr);
    ~EditTranscriptionSideSheet() override;

    [[nodiscard]] QSize sizeHint() const override
    {
        return minimumSize().expandedTo(QWidget::sizeHint());
    }

    [[nodiscard]] QuillEditorWithToolbar *editorView() const { return m_editor; }
    [[nodiscard]] CommonButton *confirmButton() const { return m_confirm; }
    [[nodiscard]] ComposerCloseGuard *guard() const { return m_guard; }
    [[nodiscard]] const EditTranscriptionState &state() const { return m_state; }
    /// Closes with the trimmed text, when there is any.
    void confirm();

private:
    void render();
    QCoro::Task<> confirmFromGuard();

    QString m_initial;
    EditTranscriptionState m_state;
    QLabel *m_title;
    QuillEditorWithToolbar *m_editor;
    CommonButton *m_confirm;
    ComposerCloseGuard *m_guard;
    bool m_closed = false;
    ViewBinding m_binding;
};

/// Opens the sheet on the right, 40 % of the window wide but at least 460
/// pixels; the confirmed text, trimmed, or none.
QCoro::Task<std::optional<QString>> showEditTranscriptionSheet(QWidget *context,
                                                               QString transcription);

} // namespace tavrin
