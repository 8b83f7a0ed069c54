#pragma once

#include "features/chat/domain/chat_message.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ChatRowHoverCard;
class MessageListView;
class ProviderContainer;

/// The sender's profile card over a painted avatar (desktop windows only;
/// nothing while the factory is unset), through the list's one hover card.
/// Its owner ends it before the list.
class ChatPageSenderCard final : public QObject {
    Q_OBJECT
public:
    using MessageLookup = std::function<std::optional<ChatMessage>(const QString &id)>;

    ChatPageSenderCard(ProviderContainer &container, MessageListView *list,
                       std::function<QString()> slug, MessageLookup findMessage);
    ~ChatPageSenderCard() override;

    /// The member whose card shows, or empty.
    [[nodiscard]] QString shownMemberId() const;
    [[nodiscard]] QWidget *card() const;
    /// Where the card is anchored, in the list's viewport.
    [[nodiscard]] QRect anchorRect() const;

private:
    std::unique_ptr<ChatRowHoverCard> m_card;
};

} // namespace tavrin
