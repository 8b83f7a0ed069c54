#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

namespace tavrin {

/// What an attachment view needs to know about its bubble.
struct BubbleAttachmentContext {
    QString conversationSlug;
    QString messageId;
    bool isMe = false;
    std::optional<qint64> autoDeleteSeconds;
    bool canEditImages = false;
};

/// One attachment (or a mosaic of several) as the bubble column paints it:
/// a height for a width, a paint into a rectangle and a hit test. The views
/// of the attachment area implement it; the bubble falls back to plain file
/// cards where none is installed.
class BubbleAttachmentBlock {
public:
    virtual ~BubbleAttachmentBlock() = default;
    /// The block's size when at most `maxWidth` wide.
    [[nodiscard]] virtual QSize measure(int maxWidth) const = 0;
    virtual void paint(QPainter &painter, const QRect &rect,
                       const BubblePaintState &state) const = 0;
    /// The part under `point` (inside `rect`): BubblePart::Attachment with the
    /// attachment's index in the message, or None.
    [[nodiscard]] virtual BubbleHit hitTest(const QRect &rect, QPoint point) const = 0;
};

/// Makes the blocks of one message's attachments (set by the list's host).
class BubbleAttachmentBlocks {
public:
    virtual ~BubbleAttachmentBlocks() = default;
    /// The view of one attachment; `index` is its position in the message.
    [[nodiscard]] virtual std::shared_ptr<const BubbleAttachmentBlock>
    single(const Attachment &attachment, int index, const BubbleAttachmentContext &context) = 0;
    /// A mosaic of two or more images of a disappearing message; none falls
    /// back to one block per image.
    [[nodiscard]] virtual std::shared_ptr<const BubbleAttachmentBlock>
    mosaic(const QList<Attachment> &images, const QList<int> &indices,
           const BubbleAttachmentContext &context) = 0;
    /// Stands in for the media of an image, file or audio message that has
    /// none; none paints the bubble's own grey box.
    [[nodiscard]] virtual std::shared_ptr<const BubbleAttachmentBlock>
    missing(const ChatMessage &message, const BubbleAttachmentContext &context)
    {
        (void)message;
        (void)context;
        return {};
    }
};

/// The bubble's own plain card for a file: the extension, the name and the size.
[[nodiscard]] std::shared_ptr<const BubbleAttachmentBlock>
plainFileAttachmentBlock(const Attachment &attachment, int index, bool isMe);

} // namespace tavrin
