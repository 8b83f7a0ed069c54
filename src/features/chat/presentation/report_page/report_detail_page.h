#pragma once

#include "core/state/subscription.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/presentation/chat_page/hover_actions_slot.h"
#include "features/chat/presentation/report_page/report_page_rules.h"
#include "shared/rich_text/composer_attachments.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

class QLabel;

namespace tavrin {

class ChatMessagePane;
class ChatPageBadgeSync;
class MessageNotifier;
class ProviderContainer;
class SubReportSideSheet;
struct MessageSheetActions;
struct MessageState;

/// What the creator of a report page gives it.
struct ReportDetailPageConfig {
    QString slug;
    /// The reader may file reports here (the list row's chat role when the
    /// page was made).
    bool isChatRoleParticipant = false;
    /// The row as the creator knew it, shown while the list does not hold it.
    std::optional<Conversation> conversation;
};

/// One report conversation: the header (name, the reporter's position,
/// search, invitation, pending drafts), the room's error banner and the
/// painted list of reports with its day pill and scroll-to-latest button.
/// The room's list engine does the paging, the seen receipts and the place
/// kept while reports arrive; the page decides what each report offers by
/// the reader's role and the conversation's policy, beside the bubble on
/// hover windows and in the action sheet elsewhere.
class ReportDetailPage final : public QWidget {
    Q_OBJECT
public:
    ReportDetailPage(ProviderContainer &container, ReportDetailPageConfig config,
                     QWidget *parent = nullptr);
    ~ReportDetailPage() override;

    [[nodiscard]] const QString &slug() const { return m_config.slug; }
    [[nodiscard]] ChatMessagePane *pane() const { return m_pane; }
    /// The hover actions over the hovered report, when one shows them.
    [[nodiscard]] QWidget *hoverActions() const { return m_hoverActions.widget(); }

    /// What the report offers this reader, as the sheet and the hover row show it.
    [[nodiscard]] ReportActionSet actionsFor(const ChatMessage &report) const;

    // The report actions (also reached from the hover row and the sheet).
    [[nodiscard]] QCoro::Task<> deleteReport(QString messageId);
    [[nodiscard]] QCoro::Task<> forwardReport(QString messageId);
    [[nodiscard]] QCoro::Task<> shareInformation(ChatMessage report);
    void exportMarkdown(const QString &messageId);
    void translate(const ChatMessage &report);
    void changeTranslationLanguage(const ChatMessage &report);
    void showEditHistory(const ChatMessage &report);
    void showComments(const ChatMessage &report);
    void showPendingDrafts();

    /// The reader may write reports here: the bar, the drop of files.
    [[nodiscard]] bool canWriteReports() const;
    /// The report editor for a new report (with `picks` attached at once) or
    /// for a draft kept on the service.
    QPointer<SubReportSideSheet> openReportEditor(std::optional<MessageDraft> draft = std::nullopt,
                                                  QList<PickedAttachment> picks = {});
    /// The report editor over a sent report of the reader's; nothing for
    /// a report that offers no edit.
    QPointer<SubReportSideSheet> editReport(const ChatMessage &report);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    [[nodiscard]] MessageNotifier &room() const;
    [[nodiscard]] ReportRole role() const;
    [[nodiscard]] bool isConfidential() const;
    [[nodiscard]] std::optional<Conversation> listedConversation() const;
    [[nodiscard]] std::optional<ChatMessage> findMessage(const QString &id) const;
    [[nodiscard]] QString resolveConversationId() const;
    void buildWriteBar();
    void setDropOverlayShown(bool shown);
    void buildHeader();
    void render();
    void renderHeader();
    void onRoomState(const MessageState &state);
    void onRowClicked(const struct ChatRowHit &hit);
    void react(const QString &messageId, const QString &emoji);
    void pickReaction(const QString &messageId, QPoint windowPoint);
    [[nodiscard]] MessageSheetActions sheetActions(const ChatMessage &report, QPoint globalAnchor);
    void showActionSheet(int index, const ChatMessage &report, QPoint globalPos);
    void updateHoverActions();
    void retireHoverActions();
    [[nodiscard]] QWidget *makeHoverActions(const ChatMessage &report);

    [[nodiscard]] static QCoro::Task<> openSequence(QPointer<ReportDetailPage> self);
    [[nodiscard]] static QCoro::Task<> runSearch(QPointer<ReportDetailPage> self);

    ProviderContainer &m_container;
    ReportDetailPageConfig m_config;
    std::unique_ptr<ChatPageBadgeSync> m_badgeSync;
    std::optional<QString> m_lastError;

    QWidget *m_header = nullptr;
    QWidget *m_backButton = nullptr;
    QLabel *m_avatar = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_position = nullptr;
    QWidget *m_inviteButton = nullptr;
    QWidget *m_pendingButton = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_area = nullptr;
    ChatMessagePane *m_pane = nullptr;
    QWidget *m_writeBar = nullptr;
    QLabel *m_writeHint = nullptr;
    QWidget *m_dropOverlay = nullptr;
    QLabel *m_dropText = nullptr;
    HoverActionsSlot m_hoverActions;
    /// The reporter's position line keeps the last label while it reloads.
    std::optional<QString> m_positionLabel;

    ViewBinding m_binding;
    Subscription m_roomSub;
    Subscription m_archivedSub;
    Subscription m_permissionsSub;
    Subscription m_companySub;
    Subscription m_listSub;
    Subscription m_positionSub;
    Subscription m_exportSub;
};

} // namespace tavrin
