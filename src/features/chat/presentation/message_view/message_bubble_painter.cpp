/*
 * Translates between one cached layout and the place where a row is drawn. Each call fetches the
 * layout for the message and width through layoutFor(), then moves the painter, the point or the
 * resulting rectangles by the row's top-left. Layouts themselves stay in row coordinates, so
 * scrolling a row changes only the offset and not the layout.
 */
#include "features/chat/presentation/message_view/message_bubble_painter.h"

#include "features/chat/presentation/message_view/bubble_layout.h"
#include "features/chat/presentation/message_view/bubble_layout_cache.h"

namespace tavrin {

MessageBubblePainter::MessageBubblePainter(std::shared_ptr<BubbleLayoutCache> cache)
    : m_cache(cache ? std::move(cache) : std::make_shared<BubbleLayoutCache>())
{
}

MessageBubblePainter::~MessageBubblePainter() = default;

std::shared_ptr<const BubbleLayout>
MessageBubblePainter::layoutFor(const ChatMessage &message, const BubbleInputs &inputs,
                                const BubbleLayoutContext &context, int width) const
{
    return m_cache->layoutFor(message, inputs, context, width);
}

QSize MessageBubblePainter::measure(const ChatMessage &message, const BubbleInputs &inputs,
                                    const BubbleLayoutContext &context, int width) const
{
    return layoutFor(message, inputs, context, width)->size;
}

void MessageBubblePainter::paint(QPainter &painter, const ChatMessage &message,
                                 const BubbleInputs &inputs, const BubbleLayoutContext &context,
                                 const QRect &rect, const BubblePaintState &state) const
{
    // Only the width of `rect` picks the layout; its height is not consulted. A width other than
    // the measured one would select a layout whose height may differ from the row's.
    const auto layout = layoutFor(message, inputs, context, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    layout->paint(painter, context, state);
    painter.restore();
}

BubbleHit MessageBubblePainter::hitTest(const ChatMessage &message, const BubbleInputs &inputs,
                                        const BubbleLayoutContext &context, const QRect &rect,
                                        QPoint point) const
{
    const auto layout = layoutFor(message, inputs, context, rect.width());
    // Into row coordinates and back: for a row at (0, 200), the point (50, 230) is tested as (50,
    // 30), and a hit rectangle at (40, 20) is returned at (40, 220).
    BubbleHit hit = layout->hitTest(point - rect.topLeft());
    hit.rect.translate(rect.topLeft());
    return hit;
}

BubbleGeometry MessageBubblePainter::geometry(const ChatMessage &message,
                                              const BubbleInputs &inputs,
                                              const BubbleLayoutContext &context,
                                              const QRect &rect) const
{
    // A copy, because the layout is shared through the cache and moving its own rectangles would
    // shift them again on each call. Parts the row does not have stay empty.
    BubbleGeometry g = layoutFor(message, inputs, context, rect.width())->geometry;
    const QPoint o = rect.topLeft();
    g.row.translate(o);
    g.box.translate(o);
    for (std::optional<QRect> *r :
         {&g.tickBadge, &g.sideActions, &g.selectionCheckBox, &g.avatar, &g.body})
        if (*r)
            (*r)->translate(o);
    return g;
}

} // namespace tavrin
