#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <memory>

// The builders behind BubbleLayout::build, one per kind of row.

namespace tavrin {

class BubbleLayout;
struct BubbleMetrics;

namespace bubble_rows {

/// The system event line of a system message.
[[nodiscard]] std::shared_ptr<BubbleLayout>
systemRow(const ChatMessage &message, const BubbleLayoutContext &context, int width);
/// The tombstone of a deleted message, with its sender's footer.
[[nodiscard]] std::shared_ptr<BubbleLayout> tombstoneRow(const ChatMessage &message,
                                                         const BubbleInputs &inputs,
                                                         const BubbleLayoutContext &context,
                                                         const BubbleMetrics &metrics, int width);
/// The whole bubble: its column in the box, the frame, the tick badge, the
/// side slots and the sender's footer.
[[nodiscard]] std::shared_ptr<BubbleLayout> bubbleRow(const ChatMessage &message,
                                                      const BubbleInputs &inputs,
                                                      const BubbleLayoutContext &context,
                                                      const BubbleMetrics &metrics, int width);

} // namespace bubble_rows
} // namespace tavrin
