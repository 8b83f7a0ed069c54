/*
 * Joins one room's providers to the list that draws its rows and to the overlays above it. A new
 * room state enters through onRoomState, which rebuilds the rows, places them once at the unread
 * anchor and leaves later scrolls to afterFrame. The list reports back through
 * onItemPositionsChanged, which records the scroll state, times what has been read and asks for
 * further pages. A jump runs from runScrollToMessage through startJumpScroll to landJump, and
 * m_jumpScrollInProgress holds back anchor placement and window paging meanwhile. One pane can
 * serve several rooms in turn, so delayed work checks the slug or is cancelled.
 */
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/message_view/message_translation_port.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/presentation/attachment_views/painted_attachment_blocks.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/chat_page/bubble_chat_row_renderer.h"
#include "features/chat/presentation/chat_page/chat_list_overlays.h"
#include "features/chat/presentation/chat_page/chat_messages_placeholder.h"
#include "features/chat/presentation/chat_page/chat_page_logging.h"
#include "features/chat/presentation/chat_page/chat_row_hover_card.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/message_view/bubble_link_previews.h"
#include "features/chat/presentation/message_view/seen_by_content.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "features/chat/presentation/unread_anchor.h"
#include "shared/images/painted_picture_cache.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// The flash's strength at `t` of its 1100 ms: eased up over 16 %, held
/// over 30 %, eased down over 54 %.
qreal chatPaneFlashIntensity(qreal t)
{
    // The pieces meet at 1, so the strength does not jump. At t = 0.08, u is 0.5 and the strength
    // 0.75; at t = 0.73 it has fallen back to 0.75.
    if (t <= 0.16) {
        const qreal u = t / 0.16;
        return 1 - (1 - u) * (1 - u);
    }
    if (t <= 0.46)
        return 1;
    const qreal u = std::clamp((t - 0.46) / 0.54, 0.0, 1.0);
    return 1 - u * u;
}

} // namespace

// The signals are connected before bindRoom, because its immediate subscriptions already drive the
// list and the overlays. The previews' callback reads m_list only when it runs, so it can be
// handed over before the list is set.
ChatMessagePane::ChatMessagePane(ProviderContainer &container, QString slug, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_pictures(std::make_shared<PaintedPictureCache>(container))
    , m_attachmentBlocks(makeAttachmentBlocks())
    , m_previews(std::make_unique<BubbleLinkPreviews>(
          container.clock(), BubbleLinkPreviews::containerWatch(container),
          // A card that arrived (or went) changes its row's height.
          [this](const QString &) { m_list->relayout(); }))
    , m_list(new MessageListView(container.clock(), makeRenderer(), this))
    , m_dayPill(new FloatingDayPill(this))
    , m_skeleton(new ChatJumpSkeleton(this))
    , m_latestButton(new ScrollToLatestButton(this))
    , m_placeholder(new ChatMessagesPlaceholder(this))
    , m_dimVeil(new ChatListDimVeil(this))
{
    setObjectName(u"chatMessagePane"_s);
    m_dayPill->hide();
    m_skeleton->hide();
    m_latestButton->hide();
    // In a jumped window row 0 is only the newest loaded message, so the button first has to leave
    // the window. Otherwise a scroll is enough.
    static_cast<ScrollToLatestButton *>(m_latestButton)->onTap = [this] {
        if (m_state && m_state->mode == ChatMode::Jumped)
            exitJumpToLatest();
        else
            jumpToLatest();
    };
    connect(m_list, &MessageListView::positionsChanged, this, [this] {
        trackShownRows();
        onItemPositionsChanged();
    });
    connect(m_list, &MessageListView::scrollEnded, this, [this] { onScrollEnded(); });
    connect(m_list, &MessageListView::userScrolled, this, [this] {
        m_container.read(chatScrollProvider(m_slug).notifier()).revealFloatingDay();
    });
    connect(m_list, &MessageListView::rowClicked, this,
            [this](int index, ChatRowHit hit, QPoint at) {
                // Attachment hits end here and do not reach onRowClicked; the page only hears of
                // clicks the pane has not used itself.
                if (hit.kind == ChatRowHitKind::Attachment) {
                    activateAttachment(hit);
                    return;
                }
                // A tap on the readers' avatars pins their card, or closes it.
                if (hit.part == BubblePart::SeenByAvatars && m_seenBy->tap(index, hit))
                    return;
                if (onRowClicked)
                    onRowClicked(index, std::move(hit), at);
            });
    // One picture may appear in several messages, so the renderer names the rows to update and the
    // others are left alone.
    connect(m_pictures.get(), &PaintedPictureCache::pictureReady, this, [this](const QString &url) {
        for (const QString &id : m_renderer->messagesShowingPicture(url))
            m_list->updateMessageRow(id);
    });
    connect(m_list, &MessageListView::rowContextRequested, this,
            [this](int index, ChatRowHit hit, QPoint at) {
                if (answerRowContext(index, hit, at))
                    return;
                if (onRowContext)
                    onRowContext(index, std::move(hit), at);
            });
    ChatRowHoverCard::Options seenBy;
    seenBy.anchorName = u"seenByAnchor"_s;
    seenBy.popover = seenByPopoverOptions();
    // Hits beside the readers' avatars, or on a message that can no longer be found, get no card.
    // The factory keeps its own copy of the options, so it does not depend on the message or the
    // hit still existing when the card is built.
    seenBy.cardFor = [this](const ChatRowHit &hit) -> std::optional<HoverPopover::ContentFactory> {
        const std::optional<ChatMessage> message =
            hit.part == BubblePart::SeenByAvatars ? messageById(hit.messageId) : std::nullopt;
        if (!message)
            return std::nullopt;
        return HoverPopover::ContentFactory(
            [options = seenByContentOptions(*message)] { return new SeenByContent(options); });
    };
    m_seenBy = std::make_unique<ChatRowHoverCard>(m_list, std::move(seenBy));
    m_list->viewport()->installEventFilter(this);
    bindRoom();
}

// The list is a child widget and is deleted only by QWidget's destructor, after this class's
// members are gone. What ties the two together is therefore taken apart here, while both still
// exist.
ChatMessagePane::~ChatMessagePane()
{
    m_list->viewport()->removeEventFilter(this);
    m_seenBy.reset();
    m_attachmentBlocks->detach();
    cancelSeenTimers();
}

// Looked up by the current slug on each call, so after setSlug it yields the new room's notifier.
// Code that waits must not assume that two calls give the same room.
MessageNotifier &ChatMessagePane::room() const
{
    return m_container.read(messageListProvider(m_slug).notifier());
}

std::optional<QString> ChatMessagePane::viewerId() const
{
    return m_container.read(roomViewerProvider).id;
}

bool ChatMessagePane::isVisibleChat() const
{
    return m_container.read(chatVisibilityProvider(m_slug));
}

// Timers, anchor, latches and rows of the old room are dropped before bindRoom, which delivers the
// new room's state at once. If m_state stayed, onRoomState would compare the new room with the old
// one; if m_placed stayed true, the first rows would not be put at their anchor.
void ChatMessagePane::setSlug(QString slug)
{
    if (slug == m_slug)
        return;
    cancelSeenTimers();
    m_capturedAnchor.reset();
    m_anchorCaptured = m_anchorApplied = m_arrivedWithTarget = false;
    m_olderEdgeLatched = m_newerEdgeLatched = m_newerPageRequested = false;
    m_lastNewestVisibleIndex.reset();
    m_placed = false;
    m_state.reset();
    m_slug = std::move(slug);
    m_previews->clear();
    m_shownIds.clear();
    m_list->setItems({}, false);
    bindRoom();
}

void ChatMessagePane::bindRoom()
{
    // The room comes first so that m_state can be filled before the scroll subscription, which
    // also fires at once, refreshes the overlays from it.
    m_roomSub = m_container.listen(
        messageListProvider(m_slug), [this](const MessageState &s) { onRoomState(s); },
        FireImmediately::Yes);
    m_selectionSub =
        m_container.listen(messageSelectionProvider(m_slug),
                           [this](const MessageSelectionState &) { refreshRowFacts(); });
    m_buzzSub = m_container.listen(buzzProvider, [this](const BuzzState &) { refreshRowFacts(); });
    m_scrollSub = m_container.listen(
        chatScrollProvider(m_slug), [this](const ChatScrollState &) { refreshOverlays(); },
        FireImmediately::Yes);
    m_jumpLoadingSub =
        m_container.listen(chatJumpLoadingProvider(m_slug), [this](bool) { refreshOverlays(); });
    // The shown clocks are emptied before listening, so the new room's clocks are not measured
    // against those of the last one.
    m_expiryTickSub = Subscription();
    m_shownClocks.clear();
    m_expirySub = m_container.listen(
        messageExpiryNotifierProvider(m_slug), [this](const MessageExpiryState &clocks) {
            // Only the rows whose clocks started or fired are painted again.
            for (auto it = clocks.clocks.cbegin(); it != clocks.clocks.cend(); ++it)
                if (!(m_shownClocks.value(it.key()) == it.value()))
                    m_list->updateMessageRow(it.key());
            // Kept for the next comparison, in which an id without an earlier clock is compared
            // with a default one.
            m_shownClocks = clocks.clocks;
            followExpiryTick();
        });
    // A translation shown, flipped or pending changes its bubble's height.
    if (const std::shared_ptr<MessageTranslationPort> &translations =
            m_container.read(messageTranslationPortProvider))
        m_translationSub = translations->listen([this] { m_list->relayout(); });
    // Hiding the chat stops the reading times that are running. When it shows again the positions
    // are evaluated at once, so rows already on screen start their time without a scroll.
    m_visibilitySub = m_container.listen(chatVisibilityProvider(m_slug), [this](bool visible) {
        if (!visible)
            cancelSeenTimers();
        else
            onItemPositionsChanged();
    });
    m_targetSub = m_container.listen(
        pendingChatScrollTargetProvider,
        [this](const std::optional<ChatScrollTarget> &) { consumePendingScrollTarget(); });
    // The selection and buzz subscriptions do not fire on their own at the start, so the facts for
    // this room are read once here.
    refreshRowFacts();
}

std::optional<LastSeen> ChatMessagePane::anchorOf(const MessageState &state) const
{
    return m_anchorOnRoomLastSeen ? state.lastSeen : state.effectiveLastSeen();
}

void ChatMessagePane::onRoomState(const MessageState &next)
{
    // Copied before m_state is replaced, since the steps below compare the two. m_state has to be
    // current before the list is touched, because the handler for changed positions reads it.
    const std::optional<MessageState> previous = m_state;
    m_state = next;
    QList<ChatDisplayItem> items = buildDisplayItemsFromRoom(next.messages);
    const bool jumped = next.mode == ChatMode::Jumped;
    // The loader row stands for an older page being fetched above existing rows. The first load
    // has the placeholder instead, and silent refreshes and jumped windows show no loader.
    const bool loader = next.isLoading && !next.messages.isEmpty() && !next.isSilentRefreshing &&
                        !jumped && next.hasMore;
    const std::optional<LastSeen> lastSeen = anchorOf(next);
    // Only the room's first state sets the anchor here; after that handleAnchorMarkerArrival
    // replaces it with what decideUnreadAnchor returns.
    if (!m_anchorCaptured) {
        m_anchorCaptured = true;
        m_capturedAnchor = lastSeen;
    }
    // No rows: the first load's spinner, or the empty conversation's view.
    const ChatMessagesPlaceholder::Kind placeholder =
        !next.messages.isEmpty() ? ChatMessagesPlaceholder::Kind::None
        : next.isLoading         ? ChatMessagesPlaceholder::Kind::Loading
                                 : ChatMessagesPlaceholder::Kind::Empty;
    m_placeholder->setKind(placeholder);
    m_list->setVisible(placeholder == ChatMessagesPlaceholder::Kind::None);
    // Has to be worked out before the next statement, which moves the items into the list.
    const int initial = computeInitialScrollIndex(items, lastSeen);
    m_list->setItems(std::move(items), loader,
                     jumped ? MessageListView::Hold::TopRow : MessageListView::Hold::Natural);
    // Happens once for a room, at the first state that brings rows. An empty first load leaves
    // m_placed false, so the placement waits for a later state.
    if (!m_placed && m_list->displayCount() > 0) {
        m_placed = true;
        placeAtAnchor(initial);
    }
    handleAnchorMarkerArrival(next, previous);
    handleNewTailMessage(next, previous);
    refreshOverlays();
    // The room takes no other page while it still ends this one: where the
    // list stands is looked at again once it has, so paging goes on while
    // the list stays at its oldest end.
    if (previous && previous->isLoading && !next.isLoading)
        afterFrame([this] { onItemPositionsChanged(); });
}

void ChatMessagePane::handleAnchorMarkerArrival(const MessageState &next,
                                                const std::optional<MessageState> &previous)
{
    UnreadAnchorInput in;
    in.atBottom = m_container.read(chatScrollProvider(m_slug)).isAtBottom;
    in.settled = m_anchorApplied;
    in.loading = next.isLoading;
    in.current = anchorOf(next);
    in.currentEmpty = next.messages.isEmpty();
    in.noPrevious = !previous.has_value();
    in.previous = previous ? anchorOf(*previous) : std::nullopt;
    in.previousEmpty = !previous || previous->messages.isEmpty();
    in.applied = m_capturedAnchor;
    in.scrollTargetActive = m_arrivedWithTarget;
    const UnreadAnchorDecision decision = decideUnreadAnchor(in);
    // Stored even when no scroll follows, since the next state's decision starts from these two
    // values.
    m_anchorApplied = decision.settled;
    m_capturedAnchor = decision.anchor;
    if (!decision.jumpNow)
        return;
    const std::optional<LastSeen> marker = decision.anchor;
    // The index is computed again from the rows the list holds when the step runs, so rows added
    // in the meantime do not shift the target.
    afterFrame([this, marker] {
        // A jump's own scroll is not taken over by the unread position.
        if (m_list->displayCount() > 0 && !m_jumpScrollInProgress)
            placeAtAnchor(computeInitialScrollIndex(m_list->items(), marker));
    });
}

void ChatMessagePane::placeAtAnchor(int index)
{
    // A report conversation puts the last report read on the bottom edge even
    // before the older ones above it are loaded; a chat stops at its oldest row.
    if (m_anchorOnRoomLastSeen)
        m_list->placeAt(index, 0);
    else
        m_list->jumpTo(index, 0);
}

void ChatMessagePane::handleNewTailMessage(const MessageState &next,
                                           const std::optional<MessageState> &previous)
{
    // Goes on only if the list grew at its newest end and the last-seen marker stayed the same. An
    // older page leaves the last id unchanged and stops here.
    if (!previous || previous->messages.isEmpty() || previous->lastSeen != next.lastSeen ||
        next.messages.isEmpty() || next.messages.last().id == previous->messages.last().id ||
        next.messages.size() <= previous->messages.size())
        return;
    // Someone else's message while away from the bottom, or anything while
    // jumped, is held in place by the list itself.
    if (next.mode != ChatMode::Jumped && next.messages.last().isMe &&
        next.messages.size() == previous->messages.size() + 1)
        afterFrame([this] { scrollToNewest(); });
}

void ChatMessagePane::onItemPositionsChanged()
{
    const QList<ChatItemPosition> positions = m_list->itemPositions();
    const int count = m_list->displayCount();
    if (positions.isEmpty() || count == 0 || !m_state)
        return;
    // Index 0 is the newest row. It counts as bottom as soon as it is among the reported
    // positions, however little of it shows.
    const bool atBottom = std::any_of(positions.cbegin(), positions.cend(),
                                      [](const ChatItemPosition &p) { return p.index == 0; });
    m_container.read(chatScrollProvider(m_slug).notifier()).setAtBottom(atBottom);
    syncTopVisibleDay(positions);
    // The scroll state was written just above and its listeners may have run, so m_state is tested
    // again. Seen marks and paging wait while the room loads; onRoomState calls this method again
    // once loading ends.
    if (!m_state || m_state->isLoading)
        return;
    std::optional<int> newest;
    std::optional<int> oldest;
    // Positions are fractions of the view measured from its bottom edge, so a leading of 1 or more
    // lies beyond the top. The smallest remaining index is the newest row, the largest the oldest.
    for (const ChatItemPosition &p : positions) {
        if (p.leading >= 1.0)
            continue;
        newest = newest ? std::min(*newest, p.index) : p.index;
        oldest = oldest ? std::max(*oldest, p.index) : p.index;
    }
    if (!newest)
        return;
    // A copy, because the seen marks and page requests below can lead to a new room state that
    // replaces m_state during this call.
    const MessageState state = *m_state;
    const bool jumped = state.mode == ChatMode::Jumped;
    if (!jumped && isVisibleChat()) {
        std::set<QString> onScreen;
        const auto shown = [&](const ChatMessage &message) {
            onScreen.insert(message.id);
            markSeenIfNeeded(message);
        };
        for (const ChatItemPosition &p : positions) {
            if (p.leading >= 1.0)
                continue;
            const ChatDisplayItem *item = m_list->itemAtIndex(p.index);
            if (!item)
                continue;
            if (const auto *m = std::get_if<ChatMessageItem>(item))
                shown(m->message);
            else if (const auto *g = std::get_if<ChatGroupJoinItem>(item)) {
                // A group is one row but stands for several messages, so each folded notice gets
                // its own reading time.
                for (const ChatMessage &inGroup : g->messages)
                    shown(inGroup);
            }
        }
        // A message scrolled away before its time was never really read.
        for (auto it = m_seenTimers.begin(); it != m_seenTimers.end();) {
            if (onScreen.count(it->first)) {
                ++it;
                continue;
            }
            it->second.cancel();
            it = m_seenTimers.erase(it);
        }
    }
    if (jumped) {
        // A scroll the pane drives itself must not set off paging on its way to the target.
        if (m_jumpScrollInProgress)
            return;
        // Were kPagingEdge 5, then in 40 rows an oldest visible index of 35 or more would be near
        // the end.
        const bool nearOldest = *oldest >= count - kPagingEdge;
        const std::optional<int> before = m_lastNewestVisibleIndex;
        m_lastNewestVisibleIndex = newest;
        // The latch allows one request for each arrival at the old end. It is rewritten below on
        // every pass, so scrolling away from the end releases it.
        if (state.canPageOlder && nearOldest && !m_olderEdgeLatched)
            startDetached(room().history().loadWindowPage(false));
        m_olderEdgeLatched = nearOldest;
        if (*newest <= kPagingEdge) {
            // Being near the newest row is not enough; the list must also have moved toward it,
            // say from index 6 to 4. A jump that lands close to the window's end thus asks for
            // nothing, and the request itself waits for onScrollEnded.
            const bool towardNewest = before && *newest < *before;
            if (state.canPageNewer && towardNewest && !m_newerEdgeLatched) {
                m_newerPageRequested = true;
                m_newerEdgeLatched = true;
            }
        } else {
            m_newerEdgeLatched = false;
        }
    } else if (state.hasMore && *oldest >= count - kPagingEdge) {
        // No latch is needed outside a jumped window: while the room is loading, this method has
        // already returned above.
        startDetached(room().history().loadMoreMessages());
    }
}

void ChatMessagePane::onScrollEnded()
{
    if (!m_newerPageRequested)
        return;
    // Spent before the load starts, so one request noted during the scroll fetches one page.
    m_newerPageRequested = false;
    startDetached(room().history().loadWindowPage(true));
}

void ChatMessagePane::markSeenIfNeeded(const ChatMessage &message)
{
    // A message whose time is already running is left alone; otherwise each small scroll would
    // start its delay again.
    if (message.isMe || message.isSeen || m_seenTimers.count(message.id))
        return;
    const QString id = message.id;
    m_seenTimers[id] = m_container.clock().startTimer(kSeenDelay, [this, id] {
        // The handle is dropped after the call: erasing it here would cancel
        // the timer that is running.
        QTimer::singleShot(0, this, [this, id] { m_seenTimers.erase(id); });
        // Visibility is checked once more when the time is up. The room is still the right one,
        // since setSlug cancels these timers before it changes the slug.
        if (isVisibleChat())
            startDetached(room().receipts().markSeenIfNeeded(id));
    });
}

void ChatMessagePane::cancelSeenTimers()
{
    for (auto &[id, timer] : m_seenTimers)
        timer.cancel();
    m_seenTimers.clear();
}

// The top row is the largest index that is partly inside the view: with rows 3 to 9 showing, the
// day is that of row 9. The test against displayCount keeps the dereference at the end on a real
// item.
void ChatMessagePane::syncTopVisibleDay(const QList<ChatItemPosition> &positions)
{
    std::optional<int> top;
    for (const ChatItemPosition &p : positions) {
        if (p.leading < 1.0 && p.trailing > 0 && p.index < m_list->displayCount())
            top = top ? std::max(*top, p.index) : p.index;
    }
    if (!top)
        return;
    m_container.read(chatScrollProvider(m_slug).notifier())
        .setTopVisibleDay(dayOfItem(*m_list->itemAtIndex(*top)));
}

void ChatMessagePane::consumePendingScrollTarget()
{
    const std::optional<ChatScrollTarget> target =
        m_container.read(pendingChatScrollTargetProvider);
    if (!target || target->slug != m_slug)
        return;
    // Cleared before the scroll starts, so the target is used once. The change calls this method
    // again, which then finds no target and returns. A target for another room is left untouched.
    m_container.read(pendingChatScrollTargetProvider.notifier())
        .setState(std::optional<ChatScrollTarget>());
    m_arrivedWithTarget = true;
    startDetached(scrollToMessageById(target->messageId));
}

QCoro::Task<> ChatMessagePane::scrollToMessageById(QString messageId)
{
    return runScrollToMessage(QPointer<ChatMessagePane>(this), m_slug, std::move(messageId));
}

// The pane may be deleted or moved to another room while the jump loads. The coroutine therefore
// holds it through a QPointer, keeps its own slug and message id, and tests the pane and the slug
// after the wait.
QCoro::Task<> ChatMessagePane::runScrollToMessage(QPointer<ChatMessagePane> self, QString slug,
                                                  QString messageId)
{
    if (!self)
        co_return;
    // A message the room already knows is scrolled to directly, without loading a window or arming
    // the loader.
    if (!self->room().knowsMessage(messageId)) {
        self->armJumpLoader();
        MessageNotifier *room = &self->room();
        auto jumping = room->history().jumpToMessage(messageId);
        co_await std::move(jumping);
        if (!self || self->m_slug != slug)
            co_return;
        self->disarmJumpLoader();
        // The jump can end without bringing the message, and then there is nothing to scroll to.
        if (!self->room().knowsMessage(messageId))
            co_return;
        // Set before the scroll is even scheduled, so that position changes of the new window
        // neither page nor give way to the unread anchor. The latches are reset because they
        // describe the previous rows.
        self->m_jumpScrollInProgress = true;
        self->m_olderEdgeLatched = self->m_newerEdgeLatched = self->m_newerPageRequested = false;
        self->m_lastNewestVisibleIndex.reset();
    }
    self->startJumpScroll(std::move(messageId));
}

void ChatMessagePane::startJumpScroll(QString messageId)
{
    const QList<ChatDisplayItem> items = buildDisplayItemsFromRoom(room().state().messages);
    const std::optional<int> position = findMessageItem(items, messageId);
    // A message folded into a join group has no row of its own. The flag must be cleared on this
    // way out too, or window paging would stay blocked.
    if (!position) {
        m_jumpScrollInProgress = false;
        return;
    }
    // Turns a position counted from the oldest row into an index counted from the newest: position
    // 7 of 10 becomes 10 - 1 - 7 = 2.
    const int target = int(items.size()) - 1 - *position;
    afterFrame([this, messageId, target] {
        m_jumpScrollInProgress = true;
        // Drops the landing of an earlier jump that is still under way, so the end of this scroll
        // is not taken for that one's. The new connection is made before animateTo, so even a
        // scroll that ends at once is heard.
        disconnect(m_landing);
        m_landing = connect(m_list, &MessageListView::animationFinished, this,
                            [this, messageId, target] { landJump(messageId, target); });
        m_jumpWaitTimer = m_container.clock().startTimer(
            kJumpScrollWait, [this, messageId, target] { landJump(messageId, target); });
        m_list->animateTo(target, 0.5, kJumpScroll);
    });
}

// messageId is taken by value on purpose: it arrives from a lambda owned by the connection or the
// timer, both of which are ended here before the text is used.
void ChatMessagePane::landJump(QString messageId, int target)
{
    // Whichever comes first: the scroll's end or the wait's limit.
    disconnect(m_landing);
    m_jumpWaitTimer.cancel();
    flashHighlight(messageId);
    // Runs on a later turn of the event loop, when m_jumpScrollInProgress is already false again.
    // Position changes caused by the centring are thus handled like those of any other scroll.
    afterFrame([this, target] { centreLandedMessage(target); });
    m_olderEdgeLatched = m_newerEdgeLatched = m_newerPageRequested = false;
    m_lastNewestVisibleIndex.reset();
    m_jumpScrollInProgress = false;
}

void ChatMessagePane::centreLandedMessage(int index)
{
    const QList<ChatItemPosition> positions = m_list->itemPositions();
    const auto it = std::find_if(positions.cbegin(), positions.cend(),
                                 [index](const ChatItemPosition &p) { return p.index == index; });
    if (it == positions.cend()) {
        devLog(lcChatPage(), u"ChatJump",
               u"centre skipped — index %1 not in itemPositions"_s.arg(index));
        return;
    }
    const qreal extent = it->trailing - it->leading;
    // Puts the row's middle at half the view: a row from 0.5 to 0.7 has extent 0.2 and moves to
    // 0.4. One taller than the view, with extent 1.4, would give -0.2 and is held at 0, its lower
    // end on the bottom edge.
    const qreal alignment = std::clamp(0.5 - extent / 2, 0.0, 1.0);
    devLog(lcChatPage(), u"ChatJump",
           u"centre — leading=%1 trailing=%2 extent=%3 alignment=%4"_s.arg(it->leading, 0, 'f', 3)
               .arg(it->trailing, 0, 'f', 3)
               .arg(extent, 0, 'f', 3)
               .arg(alignment, 0, 'f', 3));
    // Offsets under one hundredth of the view are left as they are, which spares a barely visible
    // twitch.
    if (std::abs(alignment - it->leading) >= 0.01)
        m_list->jumpTo(index, alignment);
}

void ChatMessagePane::flashHighlight(const QString &messageId)
{
    if (m_highlightedId != messageId) {
        m_highlightedId = messageId;
        m_flashStart = m_container.clock().monotonic();
        m_flashTimer = m_container.clock().startRepeating(MessageListView::kAnimationFrame, [this] {
            // The factor 1000 turns milliseconds into the microseconds of monotonic(): 550 000 of
            // 1 100 000 gives 0.5.
            const qreal t = qreal((m_container.clock().monotonic() - m_flashStart).count()) /
                            qreal(kFlashDuration.count() * 1000);
            // The refresh below still runs on this last tick and sets the flash to 0. The message
            // stays highlighted until m_highlightTimer clears its id.
            if (t >= 1.0)
                m_flashTimer.cancel();
            refreshRowFacts();
        });
    }
    // Flashing the same message again only restarts the clearing timer.
    m_highlightTimer = m_container.clock().startTimer(kHighlightLinger, [this] {
        m_highlightedId.reset();
        m_flashTimer.cancel();
        refreshRowFacts();
    });
    refreshRowFacts();
}

void ChatMessagePane::armJumpLoader()
{
    // A jump that finishes within kJumpLoaderDelay shows no skeleton, because disarmJumpLoader
    // cancels the timer first.
    m_jumpLoaderTimer = m_container.clock().startTimer(kJumpLoaderDelay, [this] {
        m_container.read(chatJumpLoadingProvider(m_slug).notifier()).setState(true);
    });
}

void ChatMessagePane::disarmJumpLoader()
{
    m_jumpLoaderTimer.cancel();
    m_container.read(chatJumpLoadingProvider(m_slug).notifier()).setState(false);
}

bool ChatMessagePane::isSkeletonShown() const
{
    // Asks whether the skeleton would show inside the pane, so the answer does not depend on the
    // pane's own window being visible.
    return m_skeleton->isVisibleTo(this);
}

void ChatMessagePane::scrollToNewest()
{
    m_list->animateTo(0, 0, kScrollToNewest);
}

void ChatMessagePane::jumpToLatest()
{
    scrollToNewest();
    startDetached(room().receipts().seenMessage());
}

void ChatMessagePane::exitJumpToLatest()
{
    startDetached(runExitJumpToLatest(QPointer<ChatMessagePane>(this), m_slug));
}

QCoro::Task<> ChatMessagePane::runExitJumpToLatest(QPointer<ChatMessagePane> self, QString slug)
{
    if (!self)
        co_return;
    MessageNotifier *room = &self->room();
    // The newest messages have to be back in the room before the scroll, or row 0 would still be
    // the end of the jumped window. If the pane is gone or shows another room by then, no scroll
    // follows.
    auto exiting = room->history().exitJumpToTail();
    co_await std::move(exiting);
    if (self && self->m_slug == slug)
        self->scrollToNewest();
}

// No value means the button is hidden, which differs from a button shown with a count of 0.
std::optional<int> ChatMessagePane::latestButtonCount() const
{
    if (!m_latestButton->isVisibleTo(this))
        return std::nullopt;
    return static_cast<ScrollToLatestButton *>(m_latestButton)->count();
}

// Gathers the facts anew from the providers and the flash clock and hands them over as a whole, so
// it can be called after a change to any of them.
void ChatMessagePane::refreshRowFacts()
{
    MessageListView::RowFacts facts;
    const MessageSelectionState &selection = m_container.read(messageSelectionProvider(m_slug));
    facts.selecting = selection.isActive;
    facts.selectedIds = selection.ids;
    facts.buzzIds = m_container.read(buzzProvider).highlightedMessageIds;
    facts.highlightedId = m_highlightedId;
    if (m_highlightedId) {
        const qreal t = qreal((m_container.clock().monotonic() - m_flashStart).count()) /
                        qreal(kFlashDuration.count() * 1000);
        facts.flash = t >= 1.0 ? 0.0 : chatPaneFlashIntensity(t);
    }
    // None of the sources above holds this flag, so it is read back from the list; a fresh
    // RowFacts would reset it.
    facts.copyAllowed = m_list->rowFacts().copyAllowed;
    m_list->setRowFacts(std::move(facts));
}

void ChatMessagePane::refreshOverlays()
{
    const ChatScrollState &scroll = m_container.read(chatScrollProvider(m_slug));
    auto *pill = static_cast<FloatingDayPill *>(m_dayPill);
    pill->setDay(scroll.topVisibleDay);
    pill->setVisible(scroll.isFloatingDayVisible && scroll.topVisibleDay.has_value());
    m_skeleton->setVisible(m_container.read(chatJumpLoadingProvider(m_slug)));
    auto *button = static_cast<ScrollToLatestButton *>(m_latestButton);
    // While jumped the button stays even at the bottom, since the bottom of the window need not be
    // the newest message. It then counts what arrived during the jump rather than what is unseen.
    if (m_state && m_state->mode == ChatMode::Jumped) {
        button->setCount(m_state->newWhileJumpedCount);
        button->show();
    } else if (scroll.isAtBottom || !m_state) {
        button->hide();
    } else {
        button->setCount(m_state->unseenCountFor(viewerId()));
        button->show();
    }
    placeOverlays();
}

// Called after the pill's text has changed as well as on resize, because the pill's width and its
// centred place follow from the text. The calls to raise() set the stacking: the last one raised,
// the veil, covers all the others.
void ChatMessagePane::placeOverlays()
{
    m_list->setGeometry(rect());
    m_placeholder->setGeometry(rect());
    m_dimVeil->setGeometry(rect());
    m_skeleton->setGeometry(rect());
    m_dayPill->resize(m_dayPill->sizeHint());
    m_dayPill->move((width() - m_dayPill->width()) / 2, 8);
    m_latestButton->move(latestButtonPlace());
    m_dayPill->raise();
    m_skeleton->raise();
    m_latestButton->raise();
    m_dimVeil->raise();
}

QPoint ChatMessagePane::latestButtonPlace() const
{
    // The disc keeps its inset from the right and bottom edges, its badge
    // overhanging its top right; beside the scroll bar that leaves the
    // user's own bubbles and avatars clear. Without one they reach nearer
    // the edge: the disc then moves right until they stay clear, so that the
    // last row is never hidden under it.
    const AppTheme &t = theme();
    const int inset = chatMetrics(t).latestButtonInset;
    const QRect disc = static_cast<const ScrollToLatestButton *>(m_latestButton)->discRect();
    // The right edge of the rows in the pane's coordinates. The viewport excludes a scroll bar
    // that takes up room beside it.
    const int rowsRight =
        m_list->viewport()->mapTo(this, QPoint(m_list->viewport()->width(), 0)).x();
    const int ownRowsEnd = rowsRight - BubbleChatRowRenderer::ownRowsTrailingRoom(t);
    // Suppose a width of 800, an inset of 16, a disc of 42, a button of 50 and a spacing of 4.
    // Rows ending at 730 give max(742, 734) = 742, the plain inset. Rows ending at 760 ask for
    // 764, but the button has to stay inside the pane, so it stops at 750.
    const int left = std::min(std::max(width() - inset - disc.width(), ownRowsEnd + t.spacing.xs),
                              width() - m_latestButton->width());
    // QRect::bottom() is the last row of pixels inside the disc, one less than its edge, hence the
    // extra 1.
    return QPoint(left - disc.left(), height() - inset - disc.bottom() - 1);
}

void ChatMessagePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

// Runs the step on a later turn of the event loop, after the current state change has been dealt
// with. The pane is the timer's context object, so deleting it drops the step, and a step
// scheduled for another slug is skipped.
void ChatMessagePane::afterFrame(std::function<void()> step)
{
    const QString slug = m_slug;
    QTimer::singleShot(0, this, [this, slug, step = std::move(step)] {
        if (m_slug == slug)
            step();
    });
}

} // namespace tavrin

#include "moc_chat_message_pane.cpp"
