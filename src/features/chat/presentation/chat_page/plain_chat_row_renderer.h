#pragma once

#include "features/chat/presentation/chat_page/chat_row_renderer.h"

namespace tavrin {

/// Rows drawn as simple bubbles of the message's plain text (mention tokens
/// shown as names, rich-text bodies by their inserted text), day headers as
/// centred dates and join groups as one notice. It stands for the full bubble
/// painters until the page is given them.
class PlainChatRowRenderer final : public ChatRowRenderer {
public:
    [[nodiscard]] QString contentKey(const ChatDisplayItem &item) const override;
    [[nodiscard]] int heightForWidth(const ChatDisplayItem &item, const ChatRowContext &context,
                                     int width) override;
    void paint(QPainter &painter, const QRect &rect, const ChatDisplayItem &item,
               const ChatRowContext &context) override;
    [[nodiscard]] ChatRowHit hitTest(const ChatDisplayItem &item, const ChatRowContext &context,
                                     QSize rowSize, QPoint point) override;
    [[nodiscard]] QString plainText(const ChatDisplayItem &item) const override;

    /// The readable text of a message body: mention tokens as "@name", a
    /// rich-text delta by its inserted text.
    [[nodiscard]] static QString readableBody(const QString &body);
};

} // namespace tavrin
