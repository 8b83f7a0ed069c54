#pragma once

#include "core/state/provider.h"
#include "core/state/subscription.h"
#include "features/chat/domain/mention_picker_state.h"
#include "features/memories/domain/core_memory.h"
#include "features/memories/domain/core_memory_draft_persistence_service.h"
#include "shared/rich_text/composer_attachments.h"
#include "shared/states/view_binding.h"

#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonCheckBox;
class CommonOutlinedButton;
class CommonSelectDropdown;
class CompanyMemberTypeAhead;
class CoreMemoryDepartmentDropdown;
class ComposerCloseGuard;
class ComposerSideSheet;
class CreateCoreMemoryNotifier;
class CoreMemoryMentionNotifier;
class ProviderContainer;
struct CreateCoreMemoryState;
template <class T>
class MentionPickerOverlay;

/// The editor's file chooser: the system's dialog unless the composition
/// gives the program's own.
extern const Provider<ComposerFileChooser> coreMemoryFileChooserProvider;
/// The editor's camera; none (no camera choice) unless the composition gives one.
extern const Provider<std::shared_ptr<CameraCaptureLauncher>> coreMemoryCameraProvider;

struct CreateCoreMemorySheetArgs {
    /// The item to edit; none for a new one.
    std::optional<CoreMemory> existing;
    /// The kind of a new item, and the kind its local draft is kept under.
    CoreMemoryType initialType = CoreMemoryType::memory;
};

/// The title and body the editor's document gives.
struct CoreMemoryDocumentText {
    QString title;
    /// Delta JSON text.
    QString body;
    bool hasContent = false;

    bool operator==(const CoreMemoryDocumentText &) const = default;
};

/// A memory's document: the title as its first, bold and large line, then
/// the body (delta JSON with mention tokens turned into mention embeds, or
/// plain text that is no delta).
[[nodiscard]] QJsonArray coreMemoryDocumentOps(const QString &title, const QString &content);
/// The inverse over a document's delta: the first line is the title, the
/// rest the body with mention embeds written as tokens.
[[nodiscard]] CoreMemoryDocumentText coreMemoryTextOfDocument(const QJsonArray &ops,
                                                              const QString &plainText);

/// Binds one open memory or announcement editor sheet to its state: the
/// audience row, the member mentions of memories ("@" in a body line opens
/// the company's active members under the audience row; arrows, Enter and
/// Escape work the list while it offers someone), the title field of
/// announcements, the action buttons of the
/// kind and mode, the local draft of a new item, and the close guard's hooks.
/// A child of its sheet; it renders through the sheet's view binding and
/// listens to the state only for its effects (an error toast, the close
/// after a submission). UI thread.
class CreateCoreMemorySheetController final : public QObject {
    Q_OBJECT
public:
    CreateCoreMemorySheetController(ProviderContainer &container, CreateCoreMemorySheetArgs args);
    ~CreateCoreMemorySheetController() override;

    /// Opens the sheet at the window's right edge behind its close guard.
    [[nodiscard]] ComposerSideSheet *open(QWidget *context);

    [[nodiscard]] CreateCoreMemoryNotifier &notifier() const;
    [[nodiscard]] const CreateCoreMemoryState &state() const;
    [[nodiscard]] const QString &key() const { return m_key; }
    [[nodiscard]] bool isAnnouncement() const;
    [[nodiscard]] bool isNew() const { return !m_args.existing; }
    /// The member list under the audience row; null for announcements.
    [[nodiscard]] QWidget *mentionList() const;

    /// Writes the local draft of a new item from the state (or removes it
    /// when the item is empty).
    void writeDraft();

private:
    /// The member list's keys while it offers someone.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildAudienceRow();
    void buildTitleField();
    void buildFooter();
    void bindEditor();
    void syncFromDocument();
    void buildMentions();
    void detectMention();
    void renderMentions();
    void acceptMention(const MentionableUser &member);
    [[nodiscard]] CoreMemoryMentionNotifier &mentions() const;
    [[nodiscard]] bool mentionListUsable() const;
    void render();
    void renderAudience(const CreateCoreMemoryState &state);
    void renderActions(const CreateCoreMemoryState &state);
    void onStateChanged(const CreateCoreMemoryState &state);
    [[nodiscard]] QCoro::Task<> onRecordPressed();
    [[nodiscard]] QCoro::Task<> onSendNowPressed();
    [[nodiscard]] QCoro::Task<> onSendLaterPressed();
    [[nodiscard]] QCoro::Task<> onReleasePressed();
    [[nodiscard]] QCoro::Task<bool> confirmRecord();
    [[nodiscard]] QCoro::Task<> onSavePrompted();
    void discardDraft();

    ProviderContainer &m_container;
    CreateCoreMemorySheetArgs m_args;
    QString m_key;
    CoreMemoryDraftOwner m_owner;
    std::optional<CoreMemoryDraftBody> m_draft;
    Subscription m_editor;
    ViewBinding m_binding;
    QPointer<ComposerSideSheet> m_sheet;
    /// The editor this controller filters keys of.
    QPointer<QObject> m_filteredEditor;
    QPointer<ComposerCloseGuard> m_guard;
    QWidget *m_audienceRow = nullptr;
    CommonSelectDropdown *m_audience = nullptr;
    CompanyMemberTypeAhead *m_members = nullptr;
    CoreMemoryDepartmentDropdown *m_departments = nullptr;
    QLabel *m_audienceProblem = nullptr;
    QLineEdit *m_titleField = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_footer = nullptr;
    CommonCheckBox *m_forceRead = nullptr;
    QLabel *m_forceReadLabel = nullptr;
    CommonOutlinedButton *m_draftButton = nullptr;
    CommonOutlinedButton *m_laterButton = nullptr;
    CommonButton *m_mainButton = nullptr;
    MentionPickerOverlay<MentionableUser> *m_mentionList = nullptr;
    MentionPickerState m_mentionState;
    Subscription m_mentionSub;
    bool m_insertingMention = false;
    std::optional<QString> m_shownError;
    bool m_closing = false;
    bool m_syncing = false;
};

/// Opens the memory or announcement editor over the window of `context`;
/// nothing when `context` is null.
QPointer<CreateCoreMemorySheetController> openCreateCoreMemorySheet(ProviderContainer &container,
                                                                    QWidget *context,
                                                                    CreateCoreMemorySheetArgs args);

} // namespace tavrin
