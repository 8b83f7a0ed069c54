/*
 * Supplies hand-made messages and a row renderer with predictable heights, so list layout can be
 * checked by arithmetic instead of real text measuring. The message text links the two: a test
 * that writes "h=" and a number into it chooses the height of that row. The renderer also counts
 * its measurements and paints, so a test can tell whether the list did either again.
 */
#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/chat_page/chat_row_renderer.h"

#include <QPainter>
#include <QTimeZone>

namespace tavrin::test {

/// A message of `sender` at local wall time `local` ("2024-03-01T10:00").
inline ChatMessage chatPageMessage(QString id, QString sender, const QString &local,
                                   MessageType type = MessageType::Text)
{
    ChatMessage m;
    m.id = std::move(id);
    m.senderId = sender;
    m.senderName = QStringLiteral("Member ") + sender;
    // Built from m.id, not id, which has been moved from by now.
    m.message = QStringLiteral("text of ") + m.id;
    m.messageType = type;
    // The result is dereferenced unchecked, so `local` must be a valid time. It is read in the
    // machine's zone, so it means the same wall time wherever the test runs.
    m.createdAt = *Instant::parse(local, QTimeZone::systemTimeZone());
    m.timestamp = m.createdAt;
    return m;
}

// A system message of the "member_joined" kind, with the fixed sender "0".
inline ChatMessage chatPageJoin(QString id, const QString &local)
{
    ChatMessage m = chatPageMessage(std::move(id), QStringLiteral("0"), local, MessageType::System);
    m.systemMessageType = QStringLiteral("member_joined");
    return m;
}

/// Rows of known heights: a message's height is the number after "h=" in
/// its text, else 40; day headers 20, groups 30.
class FixedHeightRenderer final : public ChatRowRenderer {
public:
    [[nodiscard]] QString contentKey(const ChatDisplayItem &item) const override
    {
        // The text decides the height, so it serves as the key: a new "h=" value gives a new key.
        // Other rows have an empty one.
        if (const auto *m = std::get_if<ChatMessageItem>(&item))
            return m->message.message;
        return QString();
    }
    [[nodiscard]] int heightForWidth(const ChatDisplayItem &item, const ChatRowContext &,
                                     int) override
    {
        ++measured;
        if (std::holds_alternative<ChatDateItem>(item))
            return 20;
        if (std::holds_alternative<ChatGroupJoinItem>(item))
            return 30;
        const QString &text = std::get<ChatMessageItem>(item).message.message;
        // "h=75" gives 75. The number must end the text, as toInt() returns 0 for "75 px". The
        // width plays no part.
        const qsizetype at = text.indexOf(QStringLiteral("h="));
        return at >= 0 ? text.mid(at + 2).toInt() : 40;
    }
    void paint(QPainter &painter, const QRect &rect, const ChatDisplayItem &,
               const ChatRowContext &) override
    {
        ++painted;
        // One pixel less each way, because drawRect() with a one-pixel pen covers one more than
        // the given size.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    [[nodiscard]] ChatRowHit hitTest(const ChatDisplayItem &item, const ChatRowContext &context,
                                     QSize, QPoint) override
    {
        const auto *m = std::get_if<ChatMessageItem>(&item);
        if (!m)
            return {};
        return ChatRowHit{context.selecting ? ChatRowHitKind::SelectionSlot
                                            : ChatRowHitKind::Bubble,
                          m->message.id,
                          QRect(),
                          {},
                          -1,
                          std::nullopt,
                          {}};
    }
    [[nodiscard]] QString plainText(const ChatDisplayItem &item) const override
    {
        const auto *m = std::get_if<ChatMessageItem>(&item);
        return m ? m->message.message : QString();
    }

    int measured = 0;
    int painted = 0;
};

} // namespace tavrin::test
