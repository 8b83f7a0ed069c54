#pragma once

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/chat_header_port.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/presentation/chat_page/hover_actions_slot.h"
#include "features/chat/presentation/message_notifier.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tavrin {

class ChatMessagePane;
class ChatPageSenderCard;
class ChatPageBadgeSync;
class ProviderContainer;
struct ConversationBadgeTarget;
struct MessageSheetActions;
class TiledWatermark;

/// What the creator of a conversation page gives it.
struct ChatDetailPageConfig {
    QString slug;
    /// A client (external) conversation.
    bool isExternal = false;
    /// The record known to the creator, until a live one replaces it.
    std::optional<Conversation> conversation;
    std::optional<QString> collectionId;
    /// An archived conversation: its messages are read (older pages, full
    /// bodies), never written; no composer, no per-message action but copy,
    /// and the page neither becomes the active conversation nor marks seen.
    bool readOnly = false;

    bool operator==(const ChatDetailPageConfig &) const = default;
};

/// What the composer hands the page for one send.
struct ChatSendArgs {
    QList<UploadedFile> attachmentPreviews;
    std::optional<qint64> expirySeconds;
    QStringList spotlightUploadIds;
    QStringList uploadIds;
};

/// The page of one open conversation: header (avatar, name, member count or
/// presence, the confidential mark), the pinned banner, the room's error
/// banner, the message area with the typing line, the watermark of a
/// confidential conversation, the sync pill and the drop overlay, and the
/// bottom area (the inactive notice, the selection bar, or the reply and edit
/// previews above the composer). It keeps the conversation active while shown
/// and hands sends and edits to the room. Every step after a wait checks the
/// page still shows the slug it started for: a fast switch never writes one
/// room's answer into another.
class ChatDetailPage final : public QWidget {
    Q_OBJECT
public:
    ChatDetailPage(ProviderContainer &container, ChatDetailPageConfig config,
                   QWidget *parent = nullptr);
    ~ChatDetailPage() override;

    /// The same slug changes nothing; another leaves the old room and opens
    /// the new one with fresh bookkeeping.
    void setConfig(ChatDetailPageConfig config);
    [[nodiscard]] const ChatDetailPageConfig &config() const { return m_config; }
    [[nodiscard]] const QString &slug() const { return m_config.slug; }
    [[nodiscard]] ChatMessagePane *pane() const { return m_pane; }
    [[nodiscard]] ChatPageSenderCard *senderCard() const { return m_senderCard.get(); }

    /// The composer's send: while a message is edited a text send saves the
    /// edit (the edit and the composer's text stay until the service took
    /// it); anything else is a new message with the current reply target.
    /// True when the page accepted the send (the composer may clear itself).
    [[nodiscard]] QCoro::Task<bool> send(QString text, MessageType type, ChatSendArgs args);

    /// Where the composer sits; the page owns it from here on, and
    /// `keepAlive` (what the composer stands on) until the composer is gone.
    void setComposer(QWidget *composer, std::shared_ptr<void> keepAlive = {});
    /// Another conversation is shown (the composer reads its configuration again).
    std::function<void()> onSlugChanged;
    /// The message being edited changed to another one, or to none.
    std::function<void(std::optional<ChatMessage>)> onEditTargetChanged;
    /// Files dropped on the message area go here (the composer's drop).
    std::function<void(QList<QUrl>)> onFilesDropped;
    /// Opens the in-chat search; its chosen message is jumped to.
    std::function<QCoro::Task<std::optional<QString>>(QString slug)> openSearch;
    /// Opens the pinned messages; the chosen one is jumped to.
    std::function<QCoro::Task<std::optional<QString>>(QString slug)> openPinned;
    /// Asks for the conversation to forward to (the forward sheet by default).
    std::function<QCoro::Task<std::optional<QString>>(QString slug)> openForward;

    // Per-message actions (also reached from the list's menu).
    void replyTo(const ChatMessage &message);
    void startEdit(const ChatMessage &message);
    [[nodiscard]] QCoro::Task<> deleteMessage(QString messageId);
    [[nodiscard]] QCoro::Task<> togglePin(ChatMessage message);
    [[nodiscard]] QCoro::Task<> react(QString messageId, QString emoji);
    void startSelection(const QString &messageId);
    [[nodiscard]] QCoro::Task<> deleteSelected();
    void copySelected();
    /// Asks for a target, forwards and tells the outcome in a toast; a
    /// selection ends whatever came of it.
    [[nodiscard]] QCoro::Task<> forwardMessage(QString messageId);
    [[nodiscard]] QCoro::Task<> forwardSelected();
    /// The hover actions over the hovered row, when one shows them.
    [[nodiscard]] QWidget *hoverActions() const { return m_hoverActions.widget(); }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    /// The presence line is not aged while hidden: it is brought up to date here.
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// "See More" loads a body the service cut short, opened; a long body folds or unfolds.
    void toggleSeeMore(const ChatMessage &message);
    /// The message's readable text to the clipboard, unless the conversation forbids copies.
    void copyMessage(const ChatMessage &message);
    void translateMessage(const ChatMessage &message);
    [[nodiscard]] MessageNotifier &room() const;
    [[nodiscard]] ConversationBadgeTarget badgeTarget() const;
    /// The open chat: the active conversation and its row's badge.
    void becomeActive();
    void buildHeader();
    /// A direct chat follows its peer's presence; anything else follows no one.
    void followPeer(std::optional<QString> peerId);
    void openGroupInfo();
    void openMemberInvitation();
    void buildBottom();
    void bindSlug();
    void render();
    void renderHeader();
    void renderBottom();
    void placeOverlays();
    void showActionMenu(int index, const ChatMessage &message, QPoint globalPos);
    /// The pressed bubble of row `index` in global coordinates.
    [[nodiscard]] QRect pressedBubble(int index, QPoint globalPos) const;
    /// The bottom sheet of a message's actions, on windows without hover actions.
    void showActionSheet(const ChatMessage &message, QPoint globalPos);
    /// What a message offers, for the sheet and for the desktop's menu card.
    [[nodiscard]] MessageSheetActions messageActions(const ChatMessage &message, QPoint globalPos);
    /// One row of hover actions over the hovered message, beside its bubble.
    void updateHoverActions();
    /// Hides the hover row and lets it go once the event on hand is done.
    void retireHoverActions();
    [[nodiscard]] QWidget *makeHoverActions(const ChatMessage &message);
    void onRoomState(const MessageState &state);
    [[nodiscard]] bool isBanned() const;
    [[nodiscard]] bool isConfidential() const;
    [[nodiscard]] bool canForward() const;
    [[nodiscard]] std::optional<ChatMessage> findMessage(const QString &id) const;
    [[nodiscard]] QList<ChatMessage> selectedMessages() const;

    [[nodiscard]] static QCoro::Task<> openSequence(QPointer<ChatDetailPage> self, QString slug,
                                                    bool first);
    [[nodiscard]] static QCoro::Task<> runLauncher(QPointer<ChatDetailPage> self, QString slug,
                                                   bool pinned);
    [[nodiscard]] static QCoro::Task<> forwardSequence(QPointer<ChatDetailPage> self, QString slug,
                                                       QStringList ids, bool selection);
    [[nodiscard]] static QCoro::Task<> confirmAndDelete(QPointer<ChatDetailPage> self, QString slug,
                                                        QString messageId);
    /// The one question before a single or a bulk delete.
    [[nodiscard]] static QCoro::Task<bool> confirmMessageDelete(QPointer<ChatDetailPage> self);
    [[nodiscard]] static QCoro::Task<> pinMessage(QPointer<ChatDetailPage> self, QString slug,
                                                  ChatMessage message);
    /// Ends the composer's edit when it edits one of `messageIds`.
    void endEditOf(const QStringList &messageIds);

    ProviderContainer &m_container;
    ChatDetailPageConfig m_config;
    std::unique_ptr<ChatPageBadgeSync> m_badgeSync;
    std::optional<QString> m_lastError;
    bool m_bannedByEvent = false;
    bool m_dragHovering = false;

    QWidget *m_header = nullptr;
    QLabel *m_avatar = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_inviteButton = nullptr;
    QWidget *m_groupInfoButton = nullptr;
    std::optional<QString> m_peerId;
    std::optional<ChatPeerPresence> m_peerPresence;
    QWidget *m_pinnedBanner = nullptr;
    QLabel *m_pinnedText = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_area = nullptr;
    ChatMessagePane *m_pane = nullptr;
    /// Ends with the page's members, while the list it watches is still whole.
    std::unique_ptr<ChatPageSenderCard> m_senderCard;
    QLabel *m_typing = nullptr;
    TiledWatermark *m_watermark = nullptr;
    QWidget *m_syncPill = nullptr;
    QLabel *m_syncText = nullptr;
    QWidget *m_dropOverlay = nullptr;
    QLabel *m_bannedNotice = nullptr;
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectionCount = nullptr;
    QWidget *m_selectionDelete = nullptr;
    QWidget *m_selectionCopy = nullptr;
    QWidget *m_selectionForward = nullptr;
    QWidget *m_replyPreview = nullptr;
    QLabel *m_replyText = nullptr;
    QWidget *m_composerSlot = nullptr;
    QWidget *m_composer = nullptr;
    std::shared_ptr<void> m_composerKeepAlive;
    std::optional<QString> m_editingId;
    QPointer<QWidget> m_menu;
    HoverActionsSlot m_hoverActions;

    /// The theme, the language and the room's changes end in one render a turn.
    ViewBinding m_binding;
    Subscription m_roomSub;
    Subscription m_selectionSub;
    Subscription m_replySub;
    Subscription m_editSub;
    Subscription m_bannedSub;
    Subscription m_archivedSub;
    Subscription m_confidentialSub;
    Subscription m_pinnedSub;
    Subscription m_peerSub;
    Subscription m_permissionsSub;
    /// Last: the presence watch calls back into the page until it goes.
    std::shared_ptr<void> m_presenceWatch;
    /// Re-renders the presence line once a minute while a peer is followed.
    TimerHandle m_presenceTick;
    /// Keeps the user's own avatar fetched into the file cache while the page lives.
    Subscription m_avatarPrewarm;
};

/// Builds the conversation page for whoever shows it (the messaging home,
/// a pushed route).
[[nodiscard]] QWidget *buildChatDetailPage(ProviderContainer &container,
                                           ChatDetailPageConfig config, QWidget *parent = nullptr);

} // namespace tavrin
