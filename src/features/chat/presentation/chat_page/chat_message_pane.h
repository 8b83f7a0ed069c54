#pragma once

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/expiring_message.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_state.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace tavrin {

class BubbleChatRowRenderer;
class BubbleLinkPreviews;
class ChatMessagesPlaceholder;
class ChatRowHoverCard;
class MessageNotifier;
class PaintedAttachmentBlocks;
class PaintedPictureCache;
class ProviderContainer;

/// The message area of a conversation: the list, the floating day pill, the
/// jump skeleton and the scroll-to-latest button, and what follows from where
/// the list stands: seen receipts (300 ms on screen while the chat is
/// visible), older paging near the oldest end, newer paging out of a jumped
/// window when the scroll rests, jumps to a message (skeleton after 350 ms, a
/// 600 ms scroll to the middle waited for at most 1,200 ms, a centring step
/// and a 1,200 ms flash), the unread anchor and the viewport held while new
/// messages arrive. Timers run on the container's clock; every step after a
/// wait or a frame checks the pane still shows the slug it started for.
class ChatMessagePane final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSeenDelay{300};
    static constexpr std::chrono::milliseconds kJumpLoaderDelay{350};
    static constexpr std::chrono::milliseconds kJumpScroll{600};
    static constexpr std::chrono::milliseconds kJumpScrollWait{1200};
    static constexpr std::chrono::milliseconds kHighlightLinger{1200};
    static constexpr std::chrono::milliseconds kFlashDuration{1100};
    static constexpr std::chrono::milliseconds kScrollToNewest{400};
    static constexpr int kPagingEdge = 5;

    ChatMessagePane(ProviderContainer &container, QString slug, QWidget *parent = nullptr);
    ~ChatMessagePane() override;

    /// Another conversation: its timers and bookkeeping start afresh.
    void setSlug(QString slug);
    [[nodiscard]] const QString &slug() const { return m_slug; }
    /// The conversation's id, which a document opened from a row needs to
    /// send a signed copy back; none while the page has no record.
    void setConversationId(std::optional<QString> id) { m_conversationId = std::move(id); }

    [[nodiscard]] MessageListView *list() const { return m_list; }
    /// The pictures the painted rows draw (avatars, previews).
    [[nodiscard]] PaintedPictureCache *pictures() const { return m_pictures.get(); }
    /// Brings a message into view; completes once the jump has started.
    [[nodiscard]] QCoro::Task<> scrollToMessageById(QString messageId);
    /// Takes a pending scroll target of this conversation, when there is one.
    void consumePendingScrollTarget();
    /// The message flashing after a jump, if any.
    [[nodiscard]] std::optional<QString> highlightedMessageId() const { return m_highlightedId; }
    [[nodiscard]] bool isSkeletonShown() const;
    [[nodiscard]] int pendingSeenTimers() const { return int(m_seenTimers.size()); }
    /// The count on the scroll-to-latest button, none while it is hidden.
    [[nodiscard]] std::optional<int> latestButtonCount() const;
    void jumpToLatest();
    /// Whether the conversation lets its messages be copied (the copy button,
    /// text selection); a confidential one does not.
    void setCopyAllowed(bool allowed);
    /// Opens at the room's own last-seen record instead of the message before
    /// the first unseen one, with that report on the bottom edge even while
    /// the older ones above it are still to come (a report conversation
    /// reads from where the reader last was).
    void setAnchorOnRoomLastSeen(bool on) { m_anchorOnRoomLastSeen = on; }

    /// Who reacted to a message with what, from a point on the screen: a
    /// popover on desktop windows, a sheet below them.
    void showReactors(const ChatMessage &message, QPoint globalAnchor);
    /// Files dragged over the page dim the list to 20 % (animated), and back.
    void setDragDimmed(bool dimmed);
    /// The list's opacity now (1 when not dimmed).
    [[nodiscard]] qreal listOpacity() const;
    /// The spinner of a first load, or the empty conversation's view.
    [[nodiscard]] ChatMessagesPlaceholder *placeholder() const { return m_placeholder; }
    /// The seen-by card of the user's own messages.
    [[nodiscard]] ChatRowHoverCard *seenByCard() const { return m_seenBy.get(); }

    /// Per-message input from the list, handed to the page.
    std::function<void(int index, ChatRowHit hit, QPoint globalPos)> onRowClicked;
    std::function<void(int index, ChatRowHit hit, QPoint globalPos)> onRowContext;

protected:
    void resizeEvent(QResizeEvent *event) override;
    /// The rows' tooltips: a link's target, who reacted, "Delete after seen", "Copy".
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// The bubble rows, reading the window, viewer, language and clock of this pane.
    [[nodiscard]] std::unique_ptr<ChatRowRenderer> makeRenderer();
    [[nodiscard]] MessageNotifier &room() const;
    [[nodiscard]] std::optional<ChatMessage> messageById(const QString &id) const;
    /// A secondary click the rows answer themselves: a link's copy menu,
    /// the reactors of a reaction; false leaves it to the page's menu.
    bool answerRowContext(int index, const ChatRowHit &hit, QPoint globalPos);
    [[nodiscard]] std::shared_ptr<PaintedAttachmentBlocks> makeAttachmentBlocks();
    /// A click on a painted attachment: opens, plays, downloads or pauses it.
    void activateAttachment(const ChatRowHit &hit);
    void bindRoom();
    void onRoomState(const MessageState &next);
    [[nodiscard]] std::optional<LastSeen> anchorOf(const MessageState &state) const;
    void onItemPositionsChanged();
    /// The rows on screen start their link previews' delay; those that left stop it.
    void trackShownRows();
    /// The countdowns follow the shared once-a-second tick while a clock runs.
    void followExpiryTick();
    void onScrollEnded();
    void markSeenIfNeeded(const ChatMessage &message);
    void cancelSeenTimers();
    void syncTopVisibleDay(const QList<ChatItemPosition> &positions);
    void handleAnchorMarkerArrival(const MessageState &next,
                                   const std::optional<MessageState> &previous);
    /// Puts list index `index` on the bottom edge, where the reader left off.
    void placeAtAnchor(int index);
    void handleNewTailMessage(const MessageState &next,
                              const std::optional<MessageState> &previous);
    void armJumpLoader();
    void disarmJumpLoader();
    void startJumpScroll(QString messageId);
    void landJump(QString messageId, int target);
    void centreLandedMessage(int index);
    void flashHighlight(const QString &messageId);
    void scrollToNewest();
    void exitJumpToLatest();
    void refreshRowFacts();
    void refreshOverlays();
    void placeOverlays();
    /// Where the scroll-to-latest button goes in the pane.
    [[nodiscard]] QPoint latestButtonPlace() const;
    [[nodiscard]] bool isVisibleChat() const;
    [[nodiscard]] std::optional<QString> viewerId() const;
    /// Runs `step` after the next frame while this pane still shows `slug`.
    void afterFrame(std::function<void()> step);
    [[nodiscard]] static QCoro::Task<> runScrollToMessage(QPointer<ChatMessagePane> self,
                                                          QString slug, QString messageId);
    [[nodiscard]] static QCoro::Task<> runExitJumpToLatest(QPointer<ChatMessagePane> self,
                                                           QString slug);

    ProviderContainer &m_container;
    QString m_slug;
    std::optional<QString> m_conversationId;
    /// Pictures of the painted rows (avatars, previews) and their attachment
    /// views; made before the list, which paints with them.
    std::shared_ptr<PaintedPictureCache> m_pictures;
    std::shared_ptr<PaintedAttachmentBlocks> m_attachmentBlocks;
    /// The link previews of the rows shown; made before the list, which reads them.
    std::unique_ptr<BubbleLinkPreviews> m_previews;
    QSet<QString> m_shownIds;
    BubbleChatRowRenderer *m_renderer = nullptr;
    MessageListView *m_list;
    QWidget *m_dayPill;
    QWidget *m_skeleton;
    QWidget *m_latestButton;
    ChatMessagesPlaceholder *m_placeholder;
    QWidget *m_dimVeil;
    QVariantAnimation *m_dimAnimation = nullptr;
    /// Ends before the list (its anchor lives in the list's viewport).
    std::unique_ptr<ChatRowHoverCard> m_seenBy;
    std::optional<MessageState> m_state;

    std::map<QString, TimerHandle> m_seenTimers;
    std::optional<LastSeen> m_capturedAnchor;
    bool m_anchorOnRoomLastSeen = false;
    bool m_anchorCaptured = false;
    bool m_anchorApplied = false;
    bool m_arrivedWithTarget = false;
    bool m_olderEdgeLatched = false;
    bool m_newerEdgeLatched = false;
    bool m_newerPageRequested = false;
    std::optional<int> m_lastNewestVisibleIndex;
    bool m_jumpScrollInProgress = false;
    bool m_placed = false;
    TimerHandle m_jumpLoaderTimer;
    TimerHandle m_jumpWaitTimer;
    TimerHandle m_highlightTimer;
    TimerHandle m_flashTimer;
    std::optional<QString> m_highlightedId;
    std::chrono::microseconds m_flashStart{};
    QMetaObject::Connection m_landing;

    Subscription m_roomSub;
    Subscription m_selectionSub;
    Subscription m_buzzSub;
    Subscription m_scrollSub;
    Subscription m_visibilitySub;
    Subscription m_jumpLoadingSub;
    Subscription m_targetSub;
    /// The conversation's disappearing-message clocks, kept running (and
    /// firing) while the pane shows it.
    Subscription m_expirySub;
    Subscription m_expiryTickSub;
    Subscription m_translationSub;
    /// The clocks the rows were last painted with.
    QHash<QString, ExpiringMessage> m_shownClocks;
};

} // namespace tavrin
