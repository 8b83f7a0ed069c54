/*
 * Lays out a chat's rows from the bottom up, asks a renderer for their heights and painting, and
 * turns mouse, wheel and key input into scrolling, row clicks and text selection. Items are stored
 * oldest first, while a row index counts from the newest row at 0, hence the conversion
 * displayCount() - 1 - x throughout; the scroll offset likewise counts pixels from the list's end.
 * Heights start as estimates and become real near the view, so a change of layout runs
 * rebuildSlots(), measureAround() and setOffset(), with the row to hold remembered by its key.
 * Jumps, placements, animations and user scrolling share that one offset, and starting one drops
 * the placement before it.
 */
#include "features/chat/presentation/chat_page/message_list_view.h"

#include "core/time/clock.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

ChatRowRenderer::~ChatRowRenderer() = default;

namespace {

// Cubic easing for t from 0 to 1; both halves meet at 0.5. At t = 0.25 it gives 4 * 0.015625 =
// 0.0625, at t = 0.75 it gives 1 - 0.125 / 2 = 0.9375.
qreal messageListEaseInOut(qreal t)
{
    return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

} // namespace

MessageListView::MessageListView(Clock &clock, std::unique_ptr<ChatRowRenderer> renderer,
                                 QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_clock(clock)
    , m_renderer(std::move(renderer))
{
    setObjectName(QStringLiteral("messageList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is held, and updateHover() would miss the
    // plain pointer.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() has to fill the whole exposed area
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Letting go of the slider reports the end of the scroll at once, besides the rest timer of
    // noteUserScroll().
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { emit scrollEnded(); });
    // The cached heights belong to the old theme. They go before rebuildSlots(), which would
    // otherwise put them straight back into the rows.
    themeController().bind(this, [this](const AppTheme &t) {
        applyThinScrollBar(verticalScrollBar(), t);
        m_heightCache.clear();
        rebuildSlots();
        viewport()->update();
    });
}

MessageListView::~MessageListView() = default;

// At least 1, because itemPositions() divides by it.
int MessageListView::viewportHeight() const
{
    return std::max(1, viewport()->height());
}

// Turns a row index into an item. With five items, index 0 is m_items[4], the newest; index 5 is
// the loader row when there is one, which has no item and gives null.
const ChatDisplayItem *MessageListView::itemAtIndex(int index) const
{
    const int count = displayCount();
    if (index < 0 || index >= count)
        return nullptr;
    return &m_items[count - 1 - index];
}

// Adds the selected ranges to the base context. Finding those ranges goes through
// selectableTextAt(), which asks for the base context; asking for this one there would recurse
// without end.
ChatRowContext MessageListView::contextFor(int index) const
{
    ChatRowContext context = baseContextFor(index);
    if (m_textSelection && itemAtIndex(index)) {
        context.textSelection = selectionRangeFor(displayCount() - 1 - index, ChatRowText::Body);
        context.quoteSelection = selectionRangeFor(displayCount() - 1 - index, ChatRowText::Quote);
    }
    return context;
}

// The row's context without text selection. The loader row and indexes out of range get the
// default context.
ChatRowContext MessageListView::baseContextFor(int index) const
{
    ChatRowContext context;
    const ChatDisplayItem *item = itemAtIndex(index);
    if (!item)
        return context;
    const int position = displayCount() - 1 - index;
    // Decided from the whole list, not from the item alone, so the answer is also part of what a
    // cached height is checked against.
    context.showAvatar = shouldShowAvatarFor(m_items, position);
    context.selecting = m_facts.selecting;
    context.copyAllowed = m_facts.copyAllowed;
    context.hovered = m_hovered == index;
    // The facts are matched by message id, so other kinds of row keep the defaults for these
    // fields.
    if (const auto *m = std::get_if<ChatMessageItem>(item)) {
        context.selected = m_facts.selectedIds.contains(m->message.id);
        context.buzzHighlighted = m_facts.buzzIds.contains(m->message.id);
        if (m_facts.highlightedId == m->message.id)
            context.flash = m_facts.flash;
    }
    return context;
}

// Swaps the rows while keeping the view steady: notes a row to hold, rebuilds keys, slots and
// edges, puts that row back, then lets a placement or a running animation adjust the result. The
// order matters, since rebuildSlots() looks heights up through the new m_keys.
void MessageListView::setItems(QList<ChatDisplayItem> items, bool loaderRow, Hold hold)
{
    // A room state that changed none of the rows moves and repaints nothing.
    if (loaderRow == m_loaderRow && items == m_items)
        return;
    // The row to hold: the top visible one, found again by its key.
    std::optional<QString> anchorKey;
    qreal anchorFromBottom = 0;
    const bool wasEmpty = m_items.isEmpty();
    // While the newest row is on screen the list stays at its end: a new row
    // there is shown as it comes, the offset from the bottom kept.
    const QList<ChatItemPosition> shownBefore = itemPositions();
    const bool atEnd = !shownBefore.isEmpty() && shownBefore.first().index == 0;
    // A row is held when the caller asks for it, or when the view is more than half a pixel up and
    // the newest row is out of sight. An empty list has nothing to hold.
    const bool hold_ = !wasEmpty && (hold == Hold::TopRow || (m_offset > 0.5 && !atEnd));
    if (hold_) {
        // The top message row, not a day's separator or a join card: those
        // move up to the first message of their day or run when older
        // messages of it arrive, and the view would follow them.
        const QList<ChatItemPosition> &positions = shownBefore;
        // The first pass takes message rows alone, the second any row with a key, for a view that
        // shows no message. Positions run bottom to top, so the reverse walk meets the top row
        // first.
        for (int pass = 0; pass < 2 && !anchorKey; ++pass) {
            for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
                // The loader row has no item and so no key to be found by.
                if (it->index >= displayCount())
                    continue;
                const QString &key = m_keys[displayCount() - 1 - it->index];
                if (pass == 0 && !key.startsWith(u"m:"))
                    continue;
                anchorKey = key;
                // How far the row's lower edge stands above the view's bottom edge. An edge at 900
                // with offset 700 gives 200; if 80 pixels of new rows below lift it to 980, the
                // offset becomes 780 and the row stays where it was.
                anchorFromBottom = m_bottoms[size_t(it->index)] - m_offset;
                break;
            }
        }
    }
    m_items = std::move(items);
    m_loaderRow = loaderRow;
    // A placement and its blank room belong to the list they were made for, so neither survives a
    // passage through empty.
    if (wasEmpty || m_items.isEmpty()) {
        m_roomAbove = 0;
        m_placement.reset();
    }
    // m_keys runs parallel to m_items: the same position means the same row in both.
    m_keys.clear();
    m_keys.reserve(m_items.size());
    for (const ChatDisplayItem &item : m_items)
        m_keys.append(displayItemKey(item));
    if (m_hovered && *m_hovered >= rowCount())
        m_hovered.reset();
    rebuildSlots();
    std::optional<int> anchorIndex;
    if (anchorKey) {
        const qsizetype position = m_keys.indexOf(*anchorKey);
        if (position >= 0)
            anchorIndex = displayCount() - 1 - int(position);
    }
    if (anchorIndex) {
        // Measuring comes before the edge is read, so that rows already turned from estimates to
        // real heights count in the new offset.
        measureAround();
        m_offset = m_bottoms[size_t(*anchorIndex)] - anchorFromBottom;
    }
    // Clamps the offset to the new list. The measuring that follows is needed again, because the
    // view may now stand over rows that still have estimated heights.
    setOffset(m_offset);
    measureAround();
    holdPlacement();
    if (m_animation) {
        // A scroll on its way follows its row; a row gone ends it, except
        // the newest: a scroll to the end goes on to whatever is newest now
        // (a sent bubble is replaced by the message the service made of it).
        qsizetype position = m_keys.indexOf(m_animation->key);
        if (position < 0 && m_animation->index == 0 && displayCount() > 0) {
            position = displayCount() - 1;
            m_animation->key = m_keys.last();
        }
        if (position < 0) {
            m_animation.reset();
            m_animationTimer.cancel();
            emit animationFinished();
            emit scrollEnded();
        } else {
            // The row may have a new index although its key is the same, and stepAnimation() aims
            // by index.
            m_animation->index = displayCount() - 1 - int(position);
        }
    }
    emit positionsChanged();
}

void MessageListView::setRowFacts(RowFacts facts)
{
    if (facts == m_facts)
        return;
    // Of these facts selecting alone is part of the cached height's check; a change of the others
    // needs just the repaint below.
    const bool relayout = facts.selecting != m_facts.selecting;
    m_facts = std::move(facts);
    // Selecting messages, or a conversation that forbids copying, ends a text selection.
    if (m_facts.selecting || !m_facts.copyAllowed) {
        m_textSelection.reset();
        m_pressAnchor.reset();
        // A quote's click waiting for its double-click interval goes too.
        m_pendingQuoteClick.reset();
        m_quoteClickTimer.cancel();
    }
    if (relayout)
        remeasureHoldingBottomRow();
    viewport()->update();
}

// For changes that setItems() doesn't bring. Rows whose content key, width, avatar and selecting
// state are unchanged get their heights back from the cache, the others are measured anew.
void MessageListView::relayout()
{
    remeasureHoldingBottomRow();
    viewport()->update();
}

void MessageListView::remeasureHoldingBottomRow()
{
    // Heights the new measure drops fall back to estimates, which would move
    // every row under an unchanged offset: the row on the bottom edge is
    // found again by its key and put back where it was. At the end the
    // list stays at the end.
    std::optional<QString> key;
    qreal fromBottom = 0;
    // Up to half a pixel counts as being at the end; no key is noted then, and the offset is left
    // alone.
    if (m_offset > 0.5) {
        if (const std::optional<int> first = firstVisibleIndex();
            first && *first < displayCount()) {
            key = m_keys[displayCount() - 1 - *first];
            // Zero or negative, as this row's lower edge lies on or under the view's bottom edge:
            // an edge at 500 with offset 530 gives -30.
            fromBottom = qreal(m_bottoms[size_t(*first)]) - m_offset;
        }
    }
    rebuildSlots();
    if (key) {
        const qsizetype position = m_keys.indexOf(*key);
        if (position >= 0) {
            const int index = displayCount() - 1 - int(position);
            // Measured right away, since the clamp below needs the row's real height. The edges
            // are summed again only if that height differs from the estimate.
            if (measure(index))
                rebuildBottoms();
            // Its lower edge stays as far below the bottom edge as before, at
            // most the row's own height, so that it stays the bottom row.
            const qreal height = m_slots[size_t(index)].height;
            // Continuing with -30: if the edge is now at 620, the offset becomes 650. If the row
            // shrank to 20 pixels, the 30 is cut to 19, which leaves one pixel of it in view.
            const qreal below = std::clamp(-fromBottom, 0.0, std::max(0.0, height - 1));
            // Not clamped yet: the rows above still have estimated heights,
            // whose total could cut the offset short and put another row on
            // the bottom edge. The measure below holds this one, then clamps.
            m_offset = std::max(0.0, qreal(m_bottoms[size_t(index)]) + below);
        }
    }
    measureAround();
    setOffset(m_offset);
    holdPlacement();
}

// Repaints one message's row without measuring it, so a change that alters the height needs
// relayout() instead.
void MessageListView::updateMessageRow(const QString &messageId)
{
    qsizetype position = m_keys.indexOf(u"m:"_s + messageId);
    if (position < 0) {
        // A message folded into a join card has no key of its own; the card that contains it is
        // repainted.
        for (qsizetype i = 0; i < m_items.size() && position < 0; ++i)
            if (const auto *g = std::get_if<ChatGroupJoinItem>(&m_items[i]))
                for (const ChatMessage &m : g->messages)
                    if (m.id == messageId)
                        position = i;
    }
    if (position < 0)
        return;
    // Cut to the viewport, so a row scrolled out of sight gives an empty rectangle and no repaint.
    const QRect row = rowRect(displayCount() - 1 - int(position)) & viewport()->rect();
    if (!row.isEmpty())
        viewport()->update(row);
}

// Starts each row as unmeasured and takes over a cached height only when everything it depended on
// still holds. Needs m_keys and m_items to agree, and ends by summing the edges again.
void MessageListView::rebuildSlots()
{
    const int rows = displayCount() + (m_loaderRow ? 1 : 0);
    m_slots.assign(size_t(rows), Slot{});
    const int width = viewport()->width();
    for (int i = 0; i < displayCount(); ++i) {
        const auto cached = m_heightCache.constFind(m_keys[displayCount() - 1 - i]);
        if (cached == m_heightCache.cend() || cached->width != width ||
            cached->selecting != m_facts.selecting)
            continue;
        const ChatDisplayItem &item = *itemAtIndex(i);
        // An unchanged key isn't enough: a message may be edited, or gain or lose its avatar, and
        // keep its key.
        if (cached->contentKey != m_renderer->contentKey(item) ||
            cached->showAvatar != shouldShowAvatarFor(m_items, displayCount() - 1 - i))
            continue;
        m_slots[size_t(i)] = Slot{cached->height, true};
    }
    // The loader is the last slot, at the top of the list. Its height is fixed, so it counts as
    // measured from the start.
    if (m_loaderRow)
        m_slots.back() = Slot{kLoaderRowHeight, true};
    rebuildBottoms();
}

// Running sums of the heights, one entry more than there are rows. Heights 50, 80 and 60 give 0,
// 50, 130, 190: row 1 has its lower edge at 50 and its upper edge at 130. To be called after a
// slot's height changes, as all positions are read from here.
void MessageListView::rebuildBottoms()
{
    m_bottoms.resize(m_slots.size() + 1);
    m_bottoms[0] = 0;
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_bottoms[i + 1] = m_bottoms[i] + m_slots[i].height;
}

// Gives a row its real height once. True means the height differs from the one the slot had, and
// the caller then has to call rebuildBottoms().
bool MessageListView::measure(int index)
{
    if (index < 0 || index >= displayCount())
        return false;
    Slot &slot = m_slots[size_t(index)];
    if (slot.measured)
        return false;
    const ChatDisplayItem &item = *itemAtIndex(index);
    const ChatRowContext context = contextFor(index);
    const int width = viewport()->width();
    // A row of height 0 would have both edges at the same place, and the searches over m_bottoms
    // could not find it.
    const int height = std::max(1, m_renderer->heightForWidth(item, context, width));
    // Stored with the inputs that rebuildSlots() compares. Insertion under the same key replaces
    // the row's earlier entry.
    m_heightCache.insert(m_keys[displayCount() - 1 - index],
                         CachedHeight{m_renderer->contentKey(item), width, context.showAvatar,
                                      context.selecting, height});
    const bool changed = height != slot.height;
    slot = Slot{height, true};
    return changed;
}

// The lowest row in view. With edges 0, 50, 130, 190, offset 49.9 finds row 0 and offset 50 finds
// row 1, as row 0 then ends exactly at the bottom edge. Null when there are no rows or the offset
// lies at or past the top of the list.
std::optional<int> MessageListView::firstVisibleIndex() const
{
    if (m_slots.empty())
        return std::nullopt;
    // The first row whose upper edge lies above the bottom edge.
    const auto it = std::upper_bound(m_bottoms.begin() + 1, m_bottoms.end(), qint64(m_offset));
    if (it == m_bottoms.end())
        return std::nullopt;
    return int(it - m_bottoms.begin()) - 1;
}

// Replaces estimates with real heights in the view and one view height to either side. New heights
// can bring other rows into that band, so it repeats, at most four times, until a round changes
// nothing.
void MessageListView::measureAround()
{
    if (m_slots.empty())
        return;
    for (int round = 0; round < 4; ++round) {
        const std::optional<int> first = firstVisibleIndex();
        // With the offset past the top of the list, the topmost row serves as the one to hold.
        const int start = first.value_or(std::max(0, rowCount() - 1));
        const qint64 anchorBottom = m_slots.empty() ? 0 : m_bottoms[size_t(start)];
        const qreal fromBottom = anchorBottom - m_offset;
        // For a view of 600 and an offset of 1000 the band runs from 400 to 2200.
        const qint64 lowEdge = qint64(m_offset) - viewportHeight();
        const qint64 highEdge = qint64(m_offset) + 2 * viewportHeight();
        bool changed = false;
        // measure() stands first in the condition: the other way round, the first changed row
        // would stop the rest from being measured.
        for (int i = start; i >= 0 && m_bottoms[size_t(i) + 1] >= lowEdge; --i)
            changed = measure(i) || changed;
        for (int i = start + 1; i < displayCount() && m_bottoms[size_t(i)] <= highEdge; ++i)
            changed = measure(i) || changed;
        if (!changed)
            return;
        rebuildBottoms();
        // Keeps the starting row in place. Its edge at 180 with offset 200 gives -20; if rows
        // below grow and lift the edge to 210, the offset becomes 230. At the end of the list the
        // offset stays and the growth goes upward.
        if (m_offset > 0.5)
            m_offset = std::clamp(qreal(m_bottoms[size_t(start)]) - fromBottom, 0.0, maxOffset());
    }
}

// The offset at which the top of the list, with any room above it, meets the top of the view. Rows
// of 1000 in a view of 600 give 400, and 50 of room makes it 450. Rows that all fit give 0.
qreal MessageListView::maxOffset() const
{
    if (m_bottoms.empty())
        return 0;
    return std::max<qreal>(0, qreal(m_bottoms.back()) + m_roomAbove - viewportHeight());
}

// The offset that puts the row's lower edge at the given share of the view, counted from the
// bottom. An edge at 1000, a view of 600 and alignment 0.5 give 700. A bad index gives the present
// offset, which means no movement.
qreal MessageListView::offsetFor(int index, qreal alignment) const
{
    if (index < 0 || index >= rowCount())
        return m_offset;
    return std::clamp(qreal(m_bottoms[size_t(index)]) - alignment * viewportHeight(), 0.0,
                      maxOffset());
}

void MessageListView::setOffset(qreal offset)
{
    // The limit uses the room as it stood; afterwards the room shrinks to what is shown. Rows of
    // 500, a view of 600 and room of 300 allow up to 200; an offset of 150 leaves 250 of room, and
    // scrolling up again doesn't bring the rest back.
    m_offset = std::clamp(offset, 0.0, maxOffset());
    // The room above keeps only what the view still shows of it.
    if (m_roomAbove > 0 && !m_bottoms.empty())
        m_roomAbove =
            std::clamp(m_offset + viewportHeight() - qreal(m_bottoms.back()), 0.0, m_roomAbove);
    syncScrollBar();
    viewport()->update();
}

// Mirrors the offset in the bar, whose value counts from the top: a maximum of 400 and an offset
// of 100 give 300.
void MessageListView::syncScrollBar()
{
    // Changing the bar's range and value can call scrollContentsBy(), which would take it for a
    // scroll by the user. The flag makes it return at once.
    m_syncingBar = true;
    const int max = int(std::lround(maxOffset()));
    verticalScrollBar()->setRange(0, max);
    verticalScrollBar()->setPageStep(viewportHeight());
    verticalScrollBar()->setSingleStep(kEstimatedRowHeight / 2);
    verticalScrollBar()->setValue(max - int(std::lround(m_offset)));
    m_syncingBar = false;
}

// The rows in view from bottom to top, the loader included, with their edges as shares of the view
// height. Edges at 50 and 130 with offset 100 and a view of 600 give about -0.083 and 0.05; values
// outside 0 to 1 mean a row cut off by the view.
QList<ChatItemPosition> MessageListView::itemPositions() const
{
    QList<ChatItemPosition> positions;
    const std::optional<int> first = firstVisibleIndex();
    if (!first)
        return positions;
    const qreal height = viewportHeight();
    for (int i = *first; i < rowCount(); ++i) {
        const qreal leading = (qreal(m_bottoms[size_t(i)]) - m_offset) / height;
        if (leading >= 1.0)
            break;
        const qreal trailing = (qreal(m_bottoms[size_t(i) + 1]) - m_offset) / height;
        positions.append(ChatItemPosition{i, leading, trailing});
    }
    return positions;
}

// Moves at once and leaves nothing behind to hold the row. A running animation and a placement end
// even if the index turns out to be bad.
void MessageListView::jumpTo(int index, qreal alignment)
{
    stopAnimation();
    m_placement.reset();
    if (index < 0 || index >= rowCount())
        return;
    // Measuring near the target moves the target's own edge, so aiming and measuring alternate
    // before the last setOffset().
    for (int round = 0; round < 3; ++round) {
        setOffset(offsetFor(index, alignment));
        measureAround();
    }
    setOffset(offsetFor(index, alignment));
    emit positionsChanged();
}

// Unlike jumpTo(), the row is remembered by key and put back after later changes of rows or size,
// until a scroll, a jump or an animation ends it. The loader row can't be placed, having no key.
void MessageListView::placeAt(int index, qreal alignment)
{
    stopAnimation();
    m_placement.reset();
    if (index < 0 || index >= displayCount())
        return;
    m_placement = Placement{m_keys[displayCount() - 1 - index], alignment};
    holdPlacement();
    emit positionsChanged();
}

void MessageListView::holdPlacement()
{
    if (!m_placement)
        return;
    const qsizetype position = m_keys.indexOf(m_placement->key);
    // The placed row has left the list; the offset stays as it is.
    if (position < 0) {
        m_placement.reset();
        return;
    }
    const int index = displayCount() - 1 - int(position);
    const auto place = [&] {
        // When too few rows lie above, blank room makes up the difference. An edge at 500 in a
        // list of 700, with a view of 600 and alignment 0.5, wants offset 200 where the rows alone
        // allow 100, so 100 of room is added. It is set before setOffset(), whose limit depends on
        // it.
        const qreal exact = std::max(0.0, qreal(m_bottoms[size_t(index)]) -
                                              m_placement->alignment * viewportHeight());
        m_roomAbove = std::max(0.0, exact + viewportHeight() - qreal(m_bottoms.back()));
        setOffset(exact);
    };
    for (int round = 0; round < 3; ++round) {
        place();
        measureAround();
    }
    place();
}

void MessageListView::animateTo(int index, qreal alignment, std::chrono::milliseconds duration)
{
    // A rest timer left from a user's scroll would report scrollEnded in the middle of this
    // animation.
    m_restTimer.cancel();
    m_placement.reset();
    // Nothing will move, but whoever waits for the animation still gets its signal.
    if (index < 0 || index >= rowCount()) {
        emit animationFinished();
        return;
    }
    const QString key = index < displayCount() ? m_keys[displayCount() - 1 - index] : QString();
    m_animation = Animation{index, key, alignment, m_offset, m_clock.monotonic(), duration};
    m_animationTimer = m_clock.startRepeating(kAnimationFrame, [this] { stepAnimation(); });
    // With no duration the scroll is complete, signals included, before this call returns.
    if (duration.count() <= 0)
        stepAnimation();
}

void MessageListView::stepAnimation()
{
    if (!m_animation)
        return;
    const Animation a = *m_animation;
    const auto elapsed = m_clock.monotonic() - a.start;
    const qreal t =
        a.duration.count() <= 0
            ? 1.0
            : std::clamp(qreal(elapsed.count()) / qreal(a.duration.count() * 1000), 0.0, 1.0);
    // The target is read again each frame: rows measured on the way move it.
    const qreal target = offsetFor(a.index, a.alignment);
    // From 100 to a target of 500, a quarter of the time gives 100 + 400 * 0.0625 = 125.
    setOffset(a.from + (target - a.from) * messageListEaseInOut(t));
    measureAround();
    emit positionsChanged();
    if (t >= 1.0) {
        // The last measuring may have moved the target once more, so it is read and set again.
        setOffset(offsetFor(a.index, a.alignment));
        // Cleared before the closing signals, so that a slot may start another animation without
        // having it wiped here.
        m_animation.reset();
        m_animationTimer.cancel();
        emit positionsChanged();
        emit animationFinished();
        emit scrollEnded();
    }
}

// Emits animationFinished but not scrollEnded; without a running animation it does nothing at all.
void MessageListView::stopAnimation()
{
    if (!m_animation)
        return;
    // An interrupted scroll has ended too: whoever waits for it goes on.
    m_animation.reset();
    m_animationTimer.cancel();
    emit animationFinished();
}

// Positive pixels go toward older rows. The wheel, the keys and the scroll bar all come through
// here, and all let go of an animation and a placement.
void MessageListView::scrollByUser(qreal pixels)
{
    if (m_slots.empty())
        return;
    stopAnimation();
    m_placement.reset();
    const qreal before = m_offset;
    setOffset(m_offset + pixels);
    measureAround();
    // Measuring may have changed the total height, so the offset is clamped and the bar set once
    // more.
    setOffset(m_offset);
    // At either end of the list nothing moved, so no signal is sent and no rest timer started.
    if (m_offset == before)
        return;
    emit userScrolled();
    emit positionsChanged();
    noteUserScroll();
}

void MessageListView::noteUserScroll()
{
    m_restTimer = m_clock.startTimer(kScrollRestDelay, [this] { emit scrollEnded(); });
}

std::optional<int> MessageListView::indexAt(QPoint viewportPoint) const
{
    // Counted in whole pixels as rowRect() places rows: a row's top pixel is
    // its own, not the row's above.
    const qint64 fromBottom =
        std::llround(m_offset) + viewportHeight() - 1 - qint64(viewportPoint.y());
    if (m_slots.empty() || fromBottom < 0)
        return std::nullopt;
    const auto it = std::upper_bound(m_bottoms.begin() + 1, m_bottoms.end(), fromBottom);
    if (it == m_bottoms.end())
        return std::nullopt;
    return int(it - m_bottoms.begin()) - 1;
}

// The row in viewport coordinates, whether it is visible or not. An edge at 50 with offset 20 in a
// view of 600 ends the row at 570; with a height of 80 it starts at 490.
QRect MessageListView::rowRect(int index) const
{
    if (index < 0 || index >= rowCount())
        return {};
    const int bottom =
        viewportHeight() - int(std::lround(qreal(m_bottoms[size_t(index)]) - m_offset));
    const int height = m_slots[size_t(index)].height;
    return QRect(0, bottom - height, viewport()->width(), height);
}

void MessageListView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const AppTheme &t = theme();
    painter.fillRect(event->rect(), t.scheme.surface);
    for (const ChatItemPosition &p : itemPositions()) {
        const QRect rect = rowRect(p.index);
        // A row repainted alone (a picture arrived) leaves the others unpainted.
        if (!event->region().intersects(rect))
            continue;
        if (const ChatDisplayItem *item = itemAtIndex(p.index)) {
            // Keeps pens, clips and transforms set by the renderer from carrying over into the
            // next row.
            painter.save();
            m_renderer->paint(painter, rect, *item, contextFor(p.index));
            painter.restore();
        } else if (m_loaderRow) {
            // The older-page loader: three dots, quietly.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.hintColor);
            const QPointF centre = QRectF(rect).center();
            for (int dot = -1; dot <= 1; ++dot)
                painter.drawEllipse(centre + QPointF(dot * 10.0, 0), 3.0, 3.0);
        }
    }
}

void MessageListView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width makes the cached heights unfit and the rows are measured again; a change of
    // height alone reuses them.
    remeasureHoldingBottomRow();
    emit positionsChanged();
}

void MessageListView::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    // Pixel deltas are used as they come. Otherwise one usual notch, an angle of 120, becomes
    // three steps of 20, or 60 pixels.
    const qreal delta = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * 3 * 20;
    // Wheel up shows older rows: the offset from the bottom grows.
    scrollByUser(delta);
    // The pointer stays put while the rows move under it.
    updateHover(event->position().toPoint());
    event->accept();
}

void MessageListView::keyPressEvent(QKeyEvent *event)
{
    const qreal page = viewportHeight() * 0.9;
    switch (event->key()) {
    case Qt::Key_Up: scrollByUser(kEstimatedRowHeight / 2.0); break;
    case Qt::Key_Down: scrollByUser(-kEstimatedRowHeight / 2.0); break;
    case Qt::Key_PageUp: scrollByUser(page); break;
    case Qt::Key_PageDown: scrollByUser(-page); break;
    case Qt::Key_End: scrollByUser(-m_offset); break;
    case Qt::Key_Home: scrollByUser(maxOffset() - m_offset); break;
    default:
        // Copy is taken here only while there is a text selection; without one the key goes on to
        // the base class.
        if (event->matches(QKeySequence::Copy) && m_textSelection) {
            if (const QString text = selectedText(); !text.isEmpty())
                QGuiApplication::clipboard()->setText(text);
            break;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void MessageListView::mousePressEvent(QMouseEvent *event)
{
    // Tested before anything else, as the ordinary press below would clear the word selected by
    // the double-click.
    if (event->button() == Qt::LeftButton && selectOnTripleClick(event->position().toPoint())) {
        event->accept();
        return;
    }
    // A click clears the text selection; a press on a body may start another.
    if (event->button() == Qt::LeftButton) {
        clearTextSelection();
        // Empty when the press isn't on selectable text, and a drag from there then selects
        // nothing.
        m_pressAnchor = textEndAt(event->position().toPoint());
    }
    const auto hit = hitAt(event->position().toPoint());
    if (!hit || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Other hits are reported on the press itself. A quote waits, since the same press may begin a
    // drag or a double-click over its text.
    if (hit->second.kind == ChatRowHitKind::Quote && m_pressAnchor &&
        m_pressAnchor->text == ChatRowText::Quote) {
        // A selectable quote jumps only once the press proved a plain click.
        m_quoteClickTimer.cancel();
        m_pendingQuoteClick =
            PendingClick{hit->first, hit->second, event->globalPosition().toPoint()};
        event->accept();
        return;
    }
    emit rowClicked(hit->first, hit->second, event->globalPosition().toPoint());
    event->accept();
}

void MessageListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressAnchor.reset();
        // A drag that selected something cancels the quote's click. A selection with equal ends
        // covers no text and still counts as a click.
        if (m_pendingQuoteClick && m_textSelection &&
            !(m_textSelection->anchor == m_textSelection->focus)) {
            m_pendingQuoteClick.reset();
        } else if (m_pendingQuoteClick) {
            const std::chrono::milliseconds interval{
                QGuiApplication::styleHints()->mouseDoubleClickInterval()};
            // The click is held back for one double-click interval, which lets
            // mouseDoubleClickEvent() cancel it.
            m_quoteClickTimer = m_clock.startTimer(interval, [this] { emitPendingQuoteClick(); });
        }
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void MessageListView::emitPendingQuoteClick()
{
    if (!m_pendingQuoteClick)
        return;
    const PendingClick click = *m_pendingQuoteClick;
    // Cleared before the signal, so that the click can't be sent twice if a slot leads back here.
    m_pendingQuoteClick.reset();
    emit rowClicked(click.index, click.hit, click.globalPos);
}

void MessageListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const std::optional<TextEnd> end =
        event->button() == Qt::LeftButton ? textEndAt(event->position().toPoint()) : std::nullopt;
    const qsizetype position = end ? m_keys.indexOf(end->key) : -1;
    const std::optional<ChatSelectableText> text =
        position >= 0 ? selectableTextAt(displayCount() - 1 - int(position), end->text)
                      : std::nullopt;
    if (!text) {
        // Off any text a double-click stays two clicks.
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    // Word boundaries, not spaces: Burmese runs its words together.
    DeltaTextRange word = text->layout->wordAt(end->position);
    const QString &shown = text->layout->text();
    const auto blank = [&shown](DeltaTextRange r) {
        return shown.mid(r.from(), r.to() - r.from()).trimmed().isEmpty();
    };
    // The nearest caret of a point on a word's last letter lies after it.
    if (blank(word) && end->position > 0 && !blank(text->layout->wordAt(end->position - 1)))
        word = text->layout->wordAt(end->position - 1);
    // The first press of this double-click may have left a quote's click waiting; selecting a word
    // replaces it.
    m_quoteClickTimer.cancel();
    m_pendingQuoteClick.reset();
    if (word.from() < word.to()) {
        m_textSelection = TextSelection{TextEnd{end->key, end->text, word.from()},
                                        TextEnd{end->key, end->text, word.to()}};
        // A drag on from here extends the selection from the word's start.
        m_pressAnchor = m_textSelection->anchor;
        // Remembers place, time and text, for selectOnTripleClick() to judge the next press by.
        m_lastWordClick = WordClick{event->position().toPoint(), m_clock.monotonic(), *end};
        viewport()->update();
    }
    event->accept();
}

// Selects the whole text if this press follows a double-click on a word closely enough in time and
// distance. False leaves the press to the ordinary handling.
bool MessageListView::selectOnTripleClick(QPoint viewportPoint)
{
    if (!m_lastWordClick)
        return false;
    const WordClick last = *m_lastWordClick;
    // Used up whatever the outcome, so one double-click gives a single chance for a third click.
    m_lastWordClick.reset();
    const std::chrono::milliseconds interval{
        QGuiApplication::styleHints()->mouseDoubleClickInterval()};
    if (m_clock.monotonic() - last.at > interval ||
        (viewportPoint - last.point).manhattanLength() >
            QGuiApplication::styleHints()->startDragDistance())
        return false;
    const qsizetype position = m_keys.indexOf(last.end.key);
    const std::optional<ChatSelectableText> text =
        position >= 0 ? selectableTextAt(displayCount() - 1 - int(position), last.end.text)
                      : std::nullopt;
    if (!text || text->layout->text().isEmpty())
        return false;
    m_pendingQuoteClick.reset();
    m_quoteClickTimer.cancel();
    // Without an anchor, a drag that follows leaves the whole text selected instead of starting a
    // new range.
    m_pressAnchor.reset();
    m_textSelection =
        TextSelection{TextEnd{last.end.key, last.end.text, 0},
                      TextEnd{last.end.key, last.end.text, int(text->layout->text().size())}};
    viewport()->update();
    return true;
}

// The gate for all text selection: nothing is selectable while messages are being selected or
// copying is forbidden.
std::optional<ChatSelectableText> MessageListView::selectableTextAt(int index,
                                                                    ChatRowText text) const
{
    const ChatDisplayItem *item = itemAtIndex(index);
    if (!item || m_facts.selecting || !m_facts.copyAllowed)
        return std::nullopt;
    std::optional<ChatSelectableText> out =
        m_renderer->selectableText(*item, baseContextFor(index), viewport()->width(), text);
    // Callers use the layout without checking it, so a text that has none is treated as no text.
    if (out && !out->layout)
        return std::nullopt;
    return out;
}

std::optional<MessageListView::TextEnd> MessageListView::textEndAt(QPoint viewportPoint) const
{
    const std::optional<int> index = indexAt(viewportPoint);
    const ChatDisplayItem *item = index ? itemAtIndex(*index) : nullptr;
    if (!item)
        return std::nullopt;
    // The renderer gives a text's area and origin relative to the row's top left corner, so the
    // point is moved there first.
    const QPoint local = viewportPoint - rowRect(*index).topLeft();
    for (const ChatRowText which : {ChatRowText::Quote, ChatRowText::Body}) {
        const std::optional<ChatSelectableText> text = selectableTextAt(*index, which);
        if (!text || !text->area.contains(local))
            continue;
        const DeltaHit hit = text->layout->hitTest(QPointF(local - text->origin));
        // A negative position means no place in the text, and the next kind of text is tried.
        if (hit.position >= 0)
            return TextEnd{displayItemKey(*item), which, hit.position};
    }
    return std::nullopt;
}

// The moving end of a drag, of the same kind as its anchor. A quote's selection stays in the row
// where it began, while a body's may run on into other rows. The text's area isn't tested here as
// in textEndAt(); the layout alone decides.
std::optional<MessageListView::TextEnd> MessageListView::focusAt(const TextEnd &anchor,
                                                                 QPoint viewportPoint) const
{
    std::optional<int> index;
    if (anchor.text == ChatRowText::Quote) {
        const qsizetype position = m_keys.indexOf(anchor.key);
        if (position >= 0)
            index = displayCount() - 1 - int(position);
    } else {
        index = indexAt(viewportPoint);
    }
    const ChatDisplayItem *item = index ? itemAtIndex(*index) : nullptr;
    const std::optional<ChatSelectableText> text =
        item ? selectableTextAt(*index, anchor.text) : std::nullopt;
    if (!text)
        return std::nullopt;
    const DeltaHit hit =
        text->layout->hitTest(QPointF(viewportPoint - rowRect(*index).topLeft() - text->origin));
    if (hit.position < 0)
        return std::nullopt;
    return TextEnd{displayItemKey(*item), anchor.text, hit.position};
}

// The selected part of one row, whichever way the drag went. From position 4 in row 5 back to
// position 10 in row 3, row 3 is selected from 10 to its end, row 4 whole, and row 5 from 0 to 4.
// Rows here are positions in m_items, oldest first.
std::optional<DeltaTextRange> MessageListView::selectionRangeFor(qsizetype position,
                                                                 ChatRowText text) const
{
    if (!m_textSelection || position < 0 || position >= m_items.size() ||
        m_textSelection->anchor.text != text)
        return std::nullopt;
    const qsizetype a = m_keys.indexOf(m_textSelection->anchor.key);
    const qsizetype f = m_keys.indexOf(m_textSelection->focus.key);
    // If the row at either end has left the list, nothing shows as selected.
    if (a < 0 || f < 0)
        return std::nullopt;
    const bool forward =
        a < f || (a == f && m_textSelection->anchor.position <= m_textSelection->focus.position);
    const TextEnd &first = forward ? m_textSelection->anchor : m_textSelection->focus;
    const TextEnd &last = forward ? m_textSelection->focus : m_textSelection->anchor;
    const qsizetype lo = std::min(a, f);
    const qsizetype hi = std::max(a, f);
    if (position < lo || position > hi)
        return std::nullopt;
    const std::optional<ChatSelectableText> shown =
        selectableTextAt(displayCount() - 1 - int(position), text);
    if (!shown)
        return std::nullopt;
    const int start = position == lo ? first.position : 0;
    const int end = position == hi ? last.position : int(shown->layout->text().size());
    // Equal ends, or a row with no text, give no range rather than an empty one.
    if (start >= end)
        return std::nullopt;
    return DeltaTextRange{start, end};
}

// Joins the selected parts oldest first, one line break between rows. Rows without a range, such
// as those with no selectable text, are left out and add no blank line.
QString MessageListView::selectedText() const
{
    if (!m_textSelection)
        return {};
    const qsizetype a = m_keys.indexOf(m_textSelection->anchor.key);
    const qsizetype f = m_keys.indexOf(m_textSelection->focus.key);
    if (a < 0 || f < 0)
        return {};
    const ChatRowText text = m_textSelection->anchor.text;
    QStringList parts;
    for (qsizetype position = std::min(a, f); position <= std::max(a, f); ++position) {
        const std::optional<DeltaTextRange> range = selectionRangeFor(position, text);
        const std::optional<ChatSelectableText> shown =
            range ? selectableTextAt(displayCount() - 1 - int(position), text) : std::nullopt;
        if (shown)
            parts.append(shown->layout->copyText(*range));
    }
    return parts.join(u'\n');
}

void MessageListView::clearTextSelection()
{
    if (!m_textSelection)
        return;
    m_textSelection.reset();
    viewport()->update();
}

// Finds the row under the point and asks the renderer what was hit, in the row's own coordinates.
// The loader row gives nothing.
std::optional<std::pair<int, ChatRowHit>> MessageListView::hitAt(QPoint viewportPoint) const
{
    const std::optional<int> index = indexAt(viewportPoint);
    const ChatDisplayItem *item = index ? itemAtIndex(*index) : nullptr;
    if (!item)
        return std::nullopt;
    const QRect rect = rowRect(*index);
    return std::pair(*index, m_renderer->hitTest(*item, contextFor(*index), rect.size(),
                                                 viewportPoint - rect.topLeft()));
}

void MessageListView::contextMenuEvent(QContextMenuEvent *event)
{
    const std::optional<int> index = indexAt(event->pos());
    const ChatDisplayItem *item = index ? itemAtIndex(*index) : nullptr;
    if (!item)
        return;
    const QRect rect = rowRect(*index);
    const ChatRowHit hit =
        m_renderer->hitTest(*item, contextFor(*index), rect.size(), event->pos() - rect.topLeft());
    emit rowContextRequested(*index, hit, event->globalPos());
    event->accept();
}

void MessageListView::mouseMoveEvent(QMouseEvent *event)
{
    // The anchor is set only by a press on selectable text, so other drags don't select.
    if (m_pressAnchor && (event->buttons() & Qt::LeftButton)) {
        // Over a marker or a gap the selection keeps its last end.
        if (const std::optional<TextEnd> focus =
                focusAt(*m_pressAnchor, event->position().toPoint())) {
            // Repaints only when the end has moved. A first move within one character makes a
            // selection with equal ends, which mouseReleaseEvent() takes for a click.
            if (!m_textSelection || !(m_textSelection->focus == *focus)) {
                m_textSelection = TextSelection{*m_pressAnchor, *focus};
                viewport()->update();
            }
        }
    }
    updateHover(event->position().toPoint());
    QAbstractScrollArea::mouseMoveEvent(event);
}

void MessageListView::leaveEvent(QEvent *event)
{
    if (m_hovered) {
        m_hovered.reset();
        viewport()->update();
        emit hoveredChanged();
    }
    QAbstractScrollArea::leaveEvent(event);
}

void MessageListView::updateHover(QPoint viewportPoint)
{
    std::optional<int> index = indexAt(viewportPoint);
    // The loader row can't be hovered.
    if (index && !itemAtIndex(*index))
        index.reset();
    if (index == m_hovered)
        return;
    m_hovered = index;
    viewport()->update();
    emit hoveredChanged();
}

// Passes the row's rectangle in viewport coordinates, unlike the hit tests, which pass just its
// size.
std::optional<QRect> MessageListView::hoverActionsRect(int index) const
{
    const ChatDisplayItem *item = itemAtIndex(index);
    if (!item)
        return std::nullopt;
    return m_renderer->hoverActionsRect(*item, contextFor(index), rowRect(index));
}

// Replaces the base class's moving of the viewport: the bar's new value becomes a user's scroll. A
// maximum of 400 and a value of 300 mean offset 100, and the difference from the present offset is
// scrolled.
void MessageListView::scrollContentsBy(int, int)
{
    if (m_syncingBar)
        return;
    // The bar's value counts from the top; the list's offset from the bottom.
    const qreal wanted = maxOffset() - verticalScrollBar()->value();
    scrollByUser(wanted - m_offset);
}

} // namespace tavrin

#include "moc_message_list_view.cpp"
