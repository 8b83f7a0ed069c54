#pragma once

#include "core/async/alive_guard.h"
#include "core/state/subscription.h"
#include "features/ai_settings/domain/keyword_mention_input_notifier.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/report_page/sub_report_editor_rules.h"
#include "shared/rich_text/composer_attachments.h"
#include "shared/rich_text/composer_close_guard.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class ComposerCloseGuard;
class ComposerSideSheet;
class MemberMentionList;
class ProviderContainer;
class SubReportSideSheetNotifier;
struct MentionableKeyword;
template <class T>
class MentionPickerOverlay;

/// What the report page gives the editor: the conversation, what to start
/// from and the operations that talk to the service. Each operation answers
/// whether the service took it; the editor closes only then.
struct SubReportSideSheetArgs {
    using SendFn =
        std::function<QCoro::Task<bool>(QString body, std::optional<QStringList> uploadIds,
                                        std::optional<QStringList> removedUploadIds)>;
    using SaveFn = std::function<QCoro::Task<bool>(
        QString body, std::optional<QStringList> uploadIds, std::optional<QString> replyToId,
        std::optional<QString> scheduledAt)>;
    using UpdateFn = std::function<QCoro::Task<bool>(
        QString draftId, QString body, std::optional<QStringList> uploadIds,
        std::optional<QString> replyToId, std::optional<QString> scheduledAt)>;

    QString slug;
    QString conversationId;
    SendFn onSend;
    std::optional<QString> draftId;
    /// The stored body (delta JSON with mention tokens, or plain text).
    std::optional<QString> initialContent;
    std::optional<QStringList> draftUploadIds;
    /// ISO 8601 in UTC.
    std::optional<QString> draftScheduledAt;
    std::optional<QString> draftReplyToId;
    bool isEditingMessage = false;
    std::optional<QList<Attachment>> initialAttachments;
    std::optional<QString> editingMessageId;
    /// The sent report's body at hand is a shortened copy.
    bool contentTruncated = false;
    std::function<void()> onRequestFullContent;
    SaveFn onSaveDraft;
    UpdateFn onUpdateDraft;
    /// Files to attach at once (a drop on the page): a new report only.
    QList<PickedAttachment> initialPicks;
};

/// The report editor of one conversation: the rich-text body with member
/// ("@") and keyword ("#") mentions, emoji and paste, files that upload at
/// once, the AI rewrite, saving as a draft on the service, scheduled and
/// immediate sending, and the update of a sent report; every close asks the
/// close guard. The state lives in the conversation's composer state; a new
/// report's text and files follow the conversation's device draft. A child
/// of its sheet. UI thread.
class SubReportSideSheet final : public QObject {
    Q_OBJECT
public:
    SubReportSideSheet(ProviderContainer &container, SubReportSideSheetArgs args);
    ~SubReportSideSheet() override;

    /// Opens the sheet at the window's right edge behind its close guard.
    [[nodiscard]] ComposerSideSheet *open(QWidget *context);

    [[nodiscard]] SubReportMode mode() const { return m_mode; }
    [[nodiscard]] ComposerSideSheet *sheet() const { return m_sheet; }
    [[nodiscard]] ComposerCloseGuard *guard() const { return m_guard; }
    [[nodiscard]] SubReportSideSheetNotifier &notifier() const;
    [[nodiscard]] const SubReportSideSheetState &state() const;
    [[nodiscard]] SubReportActions actions() const;
    /// The body as it is sent: delta JSON with mention tokens.
    [[nodiscard]] QString bodyForSending() const;
    /// Whether the editor follows the document's changes (false only between
    /// the start of a send and its end).
    [[nodiscard]] bool followsDocument() const { return m_followingDocument; }

    /// Adds a picked file and uploads it at once; completes when its upload ended.
    [[nodiscard]] QCoro::Task<> addFileAndUpload(PickedAttachment picked);

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void buildTop();
    void buildFooter();
    void seed();
    void afterFirstFrame();
    void followDocument();
    void stopFollowingDocument();
    void onDocumentChanged();
    void publishFlags(bool always);
    void reseed(const QString &body);
    void onRoomState();
    void onRewriteState();
    void render();
    void renderActions();
    void renderCover();
    void placeCovers();
    void saveDraftBody();
    void saveDraftFiles();
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] QString documentJson() const;
    [[nodiscard]] QString plainText() const;

    // Mentions.
    void trackMentions();
    void renderMembers();
    void renderKeywords();
    void acceptMember();
    void acceptKeyword(std::optional<MentionableKeyword> picked = std::nullopt);
    void insertEmbedAtTrigger(const QJsonObject &embedInsert, int trigger, int queryLength);
    [[nodiscard]] KeywordMentionInputNotifier &keywords();
    [[nodiscard]] bool keywordListUsable() const;

    // Attachments (sub_report_attachments.cpp).
    void populateInitialAttachments();
    [[nodiscard]] QCoro::Task<> restoreDraftFiles();
    [[nodiscard]] QCoro::Task<> uploadFile(QString localId);
    [[nodiscard]] QCoro::Task<> uploadInOrder(QList<PickedAttachment> picks);
    [[nodiscard]] QCoro::Task<> paste();
    void removeFile(const QString &localId);
    void clearImages();
    void renderFiles();
    [[nodiscard]] QString newLocalId();

    // Actions.
    [[nodiscard]] QCoro::Task<> send();
    [[nodiscard]] QCoro::Task<> save(std::optional<Instant> scheduledAtOverride);
    [[nodiscard]] QCoro::Task<> sendLater();
    [[nodiscard]] QCoro::Task<> chooseSchedule();
    [[nodiscard]] QCoro::Task<> regenerate();
    [[nodiscard]] QCoro::Task<> saveFromPrompt();
    void closeSheet();

    ProviderContainer &m_container;
    SubReportSideSheetArgs m_args;
    SubReportMode m_mode = SubReportMode::NewReport;
    QPointer<ComposerSideSheet> m_sheet;
    QObject *m_sheetObject = nullptr; ///< the sheet, for the event filter's comparison
    QPointer<ComposerCloseGuard> m_guard;
    QWidget *m_top = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_seedFailed = nullptr;
    QLabel *m_seedFailedText = nullptr;
    CommonButton *m_aiButton = nullptr;
    CommonButton *m_laterButton = nullptr;
    CommonButton *m_scheduleButton = nullptr;
    CommonButton *m_sendButton = nullptr;
    CommonButton *m_updateButton = nullptr;
    QWidget *m_cover = nullptr;
    QWidget *m_editorCover = nullptr;
    std::unique_ptr<MemberMentionList> m_members;
    MentionPickerOverlay<MentionableKeyword> *m_keywordList = nullptr;
    KeywordPickerState m_keywordState;
    int m_keywordHighlight = 0;
    QPointer<QObject> m_filteredEditor;
    QMetaObject::Connection m_documentConnection;
    bool m_followingDocument = false;
    bool m_seeding = false;
    bool m_insertingMention = false;
    QString m_baselineBody;
    QStringList m_initialOrder;
    std::optional<QString> m_shownRewriteError;
    qint64 m_lastLocalId = 0;
    bool m_closing = false;
    ViewBinding m_binding;
    AliveGuard m_alive;
    Subscription m_stateSub;
    Subscription m_rewriteSub;
    Subscription m_roomSub;
    Subscription m_translationSub;
    Subscription m_keywordSub;
};

/// Opens the report editor over the window of `context`; nothing when
/// `context` is null.
QPointer<SubReportSideSheet> openSubReportSideSheet(ProviderContainer &container, QWidget *context,
                                                    SubReportSideSheetArgs args);

} // namespace tavrin
