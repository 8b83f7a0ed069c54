#pragma once

#include "shared/states/view_binding.h"
#include "utils/timing/debouncer.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class QLabel;

namespace tavrin {

class CommonButton;
class ComposerCloseGuard;
class MeetingKeyNoteDraftPersistenceService;
class ProviderContainer;
class QuillTextEdit;

/// The plain editor of the signed-in user's own key note of a minute. It
/// seeds the editor with the service's note once loaded, then offers the
/// device draft that differs from it (a draft that is not delta JSON opens as
/// plain text); it keeps the draft 400 ms after the last edit and once more
/// when it goes, and forgets it when the user discards the changes or a save
/// makes it equal to the stored note. "Save Draft" and "Submit" store the note
/// with that status, then reload the minute and the user's own member note.
class MeetingKeyNoteSideSheet final : public QWidget {
    Q_OBJECT
public:
    MeetingKeyNoteSideSheet(ProviderContainer &container, QString minuteId, QString title,
                            QWidget *parent = nullptr);
    ~MeetingKeyNoteSideSheet() override;

    /// The size the sheet was opened at: the route lays it out by its hint.
    [[nodiscard]] QSize sizeHint() const override
    {
        return minimumSize().expandedTo(QWidget::sizeHint());
    }

    [[nodiscard]] QuillTextEdit *editor() const { return m_editor; }
    [[nodiscard]] CommonButton *saveDraftButton() const { return m_saveDraft; }
    [[nodiscard]] CommonButton *submitButton() const { return m_submit; }
    [[nodiscard]] ComposerCloseGuard *guard() const { return m_guard; }
    /// The editor's delta JSON that counts as unchanged; none before the load.
    [[nodiscard]] const std::optional<QString> &baseline() const { return m_baseline; }

private:
    void render();
    void seed(const std::optional<QString> &initialContent);
    void persistDraft();
    void popSelf();
    [[nodiscard]] QString currentJson() const;
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool hasText() const;
    QCoro::Task<> save(bool submit);

    ProviderContainer &m_container;
    QString m_minuteId;
    QString m_userId;
    std::shared_ptr<MeetingKeyNoteDraftPersistenceService> m_drafts;
    QLabel *m_title;
    QLabel *m_loading;
    CommonButton *m_close;
    QuillTextEdit *m_editor;
    CommonButton *m_saveDraft;
    CommonButton *m_submit;
    ComposerCloseGuard *m_guard;
    Debouncer m_draftTimer;
    std::optional<QString> m_baseline;
    /// The JSON of the save running now; the baseline once it succeeds.
    std::optional<QString> m_savingJson;
    bool m_declined = false;
    bool m_closed = false;
    std::optional<QString> m_shownError;
    ViewBinding m_binding;
};

/// The plain editor as a right side sheet, 45 % of a desktop window wide.
QCoro::Task<> showMeetingKeyNoteSheet(QWidget *context, ProviderContainer &container,
                                      QString minuteId, QString title);

} // namespace tavrin
