#pragma once

#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_view/bubble_types.h"
#include "support/point_scan.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace tavrin::test {

/// A point of the list's viewport on `part` of the bubble whose body contains
/// `body`, found by asking the list what each point of that message's row
/// hits. Only the rows shown that hold the message are scanned: a wait polls
/// this between event-loop turns, and a scan of the whole viewport took
/// seconds in the sanitizer build, leaving the loop too few turns to deliver
/// what the wait was for.
inline std::optional<QPoint> pointOnBubble(MessageListView *list, const QString &body,
                                           BubblePart part)
{
    const QRect area = list->viewport()->rect();
    const QList<ChatItemPosition> shown = list->itemPositions(); // bottom first
    for (auto position = shown.rbegin(); position != shown.rend(); ++position) {
        const auto *item = std::get_if<ChatMessageItem>(list->itemAtIndex(position->index));
        if (!item || !item->message.message.contains(body))
            continue;
        const QRect row = list->rowRect(position->index).intersected(area);
        const auto point = scanForPoint(row, [&](QPoint at) {
            const auto hit = list->hitAt(at);
            return hit && hit->first == position->index && hit->second.part == part;
        });
        if (point)
            return point;
    }
    return std::nullopt;
}

} // namespace tavrin::test
