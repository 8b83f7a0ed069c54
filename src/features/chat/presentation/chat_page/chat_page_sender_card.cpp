#include "features/chat/presentation/chat_page/chat_page_sender_card.h"

#include "core/state/provider_container.h"
#include "features/chat/domain/sender_profile_port.h"
#include "features/chat/presentation/chat_page/chat_row_hover_card.h"

namespace tavrin {

ChatPageSenderCard::ChatPageSenderCard(ProviderContainer &container, MessageListView *list,
                                       std::function<QString()> slug, MessageLookup findMessage)
{
    ChatRowHoverCard::Options options;
    options.anchorName = QStringLiteral("senderCardAnchor");
    options.popover.padding = QMargins();
    ProviderContainer *owner = &container;
    options.cardFor = [owner, slug = std::move(slug), findMessage = std::move(findMessage)](
                          const ChatRowHit &hit) -> std::optional<HoverPopover::ContentFactory> {
        if (hit.kind != ChatRowHitKind::Avatar || hit.key.isEmpty())
            return std::nullopt;
        const SenderProfileCardFactory factory = owner->read(senderProfileCardFactoryProvider);
        if (!factory)
            return std::nullopt;
        SenderProfileRequest request{slug(), hit.key, QString(), std::nullopt};
        if (const std::optional<ChatMessage> message = findMessage(hit.messageId)) {
            request.name = message->senderName;
            request.photo = message->senderAvatar;
        }
        return HoverPopover::ContentFactory(
            [owner, factory, request] { return factory(*owner, request); });
    };
    m_card = std::make_unique<ChatRowHoverCard>(list, std::move(options));
}

ChatPageSenderCard::~ChatPageSenderCard() = default;

QString ChatPageSenderCard::shownMemberId() const
{
    return m_card->isShown() ? m_card->shownHit().key : QString();
}

QWidget *ChatPageSenderCard::card() const
{
    return m_card->card();
}

QRect ChatPageSenderCard::anchorRect() const
{
    return m_card->anchorRect();
}

} // namespace tavrin

#include "moc_chat_page_sender_card.cpp"
