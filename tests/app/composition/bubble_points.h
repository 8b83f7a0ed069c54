#pragma once

#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_view/bubble_types.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace tavrin::test {

/// A point of the list's viewport on `part` of the bubble whose body contains
/// `body`, found by asking the list what each point hits.
inline std::optional<QPoint> pointOnBubble(MessageListView *list, const QString &body,
                                           BubblePart part)
{
    const QRect area = list->viewport()->rect();
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const auto hit = list->hitAt(QPoint(x, y));
            if (!hit || hit->second.part != part)
                continue;
            const auto *item = std::get_if<ChatMessageItem>(list->itemAtIndex(hit->first));
            if (item && item->message.message.contains(body))
                return QPoint(x, y);
        }
    return std::nullopt;
}

} // namespace tavrin::test
