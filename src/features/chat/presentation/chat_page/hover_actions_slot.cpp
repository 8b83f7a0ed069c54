/*
 * Keeps one floating widget in step with the message under the pointer. Each update() starts again
 * from the list, going from hovered index to item to message to free rectangle, and a gap anywhere
 * counts as nothing hovered. The stored id tells whether the widget still belongs to that message,
 * and retire() resets both together.
 */
#include "features/chat/presentation/chat_page/hover_actions_slot.h"

#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_view/message_hover_actions.h"

#include <algorithm>

namespace tavrin {

void HoverActionsSlot::update(MessageListView *list, bool allowed, QObject *context,
                              const Make &make)
{
    const std::optional<int> index = list->hoveredIndex();
    const ChatDisplayItem *item = index ? list->itemAtIndex(*index) : nullptr;
    const auto *mi = item ? std::get_if<ChatMessageItem>(item) : nullptr;
    const std::optional<QRect> place = mi ? list->hoverActionsRect(*index) : std::nullopt;
    const bool keepOpenMenu =
        m_actions && static_cast<MessageHoverActions *>(m_actions.data())->isMenuOpen();
    if (!place || !allowed) {
        if (!keepOpenMenu)
            retire();
        return;
    }
    if (m_actions && m_messageId != mi->message.id) {
        // An open menu holds the old message's buttons in place, even though another message is
        // now hovered.
        if (keepOpenMenu)
            return;
        retire();
    }
    if (!m_actions) {
        m_actions = make(mi->message);
        m_messageId = mi->message.id;
        QObject::connect(static_cast<MessageHoverActions *>(m_actions.data()),
                         &MessageHoverActions::dismissed, context, [this] { retire(); });
    }
    const QSize size = m_actions->sizeHint();
    // For one's own message, a side from x 100 that is 200 wide has right() 299, so an 80 px
    // widget starts at 220 and ends flush.
    const QRect side = *place;
    // Beside the bubble, centred on the side room's height, kept inside the viewport.
    const int x = mi->message.isMe ? side.right() + 1 - size.width() : side.left();
    const int y = side.center().y() - size.height() / 2;
    const QRect bounds = list->viewport()->rect();
    // The inner max keeps the upper bound from going below 0 in a small viewport, as std::clamp
    // requires.
    m_actions->setGeometry(
        QRect(QPoint(std::clamp(x, 0, std::max(0, bounds.width() - size.width())),
                     std::clamp(y, 0, std::max(0, bounds.height() - size.height()))),
              size));
    m_actions->show();
    m_actions->raise();
}

void HoverActionsSlot::retire()
{
    if (QWidget *actions = m_actions.data()) {
        actions->hide();
        actions->deleteLater();
    }
    // Clearing now, ahead of the deferred deletion, lets the next update() make new buttons.
    m_actions = nullptr;
    m_messageId.clear();
}

} // namespace tavrin
