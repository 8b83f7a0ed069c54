#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

namespace tavrin {

class BubbleLayout;
class BubbleLayoutCache;

/// Where the parts of one laid-out bubble row sit, relative to the row's top-left.
struct BubbleGeometry {
    QRect row;
    /// The box itself (without margin, badge room or side slots).
    QRect box;
    std::optional<QRect> tickBadge;
    /// Where the hover actions (or the failure actions) go beside the box.
    std::optional<QRect> sideActions;
    std::optional<QRect> selectionCheckBox;
    std::optional<QRect> avatar;
    /// The text area of the body (the inline editor goes here).
    std::optional<QRect> body;
};

/// One message of a conversation drawn without a widget: the system line, the
/// tombstone of a deleted message or the whole bubble with its column. Layouts
/// are cached per message, inputs, width, language and theme revision, so a
/// list that paints the same rows again lays nothing out. UI thread.
class MessageBubblePainter final {
public:
    /// Shares `cache` with other painters of the session; none makes one of its own.
    explicit MessageBubblePainter(std::shared_ptr<BubbleLayoutCache> cache = {});
    ~MessageBubblePainter();

    /// The row's size at `width` (the list's width).
    [[nodiscard]] QSize measure(const ChatMessage &message, const BubbleInputs &inputs,
                                const BubbleLayoutContext &context, int width) const;
    /// Paints the row into `rect` (its width is the measured width).
    void paint(QPainter &painter, const ChatMessage &message, const BubbleInputs &inputs,
               const BubbleLayoutContext &context, const QRect &rect,
               const BubblePaintState &state) const;
    /// The part under `point` of the row painted into `rect`.
    [[nodiscard]] BubbleHit hitTest(const ChatMessage &message, const BubbleInputs &inputs,
                                    const BubbleLayoutContext &context, const QRect &rect,
                                    QPoint point) const;
    /// The geometry of the row painted into `rect`.
    [[nodiscard]] BubbleGeometry geometry(const ChatMessage &message, const BubbleInputs &inputs,
                                          const BubbleLayoutContext &context,
                                          const QRect &rect) const;

    [[nodiscard]] std::shared_ptr<const BubbleLayout> layoutFor(const ChatMessage &message,
                                                                const BubbleInputs &inputs,
                                                                const BubbleLayoutContext &context,
                                                                int width) const;

    [[nodiscard]] const std::shared_ptr<BubbleLayoutCache> &cache() const { return m_cache; }

private:
    std::shared_ptr<BubbleLayoutCache> m_cache;
};

} // namespace tavrin
