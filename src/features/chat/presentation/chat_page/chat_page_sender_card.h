#pragma once

#include "features/chat/domain/chat_message.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

namespace tavrin {

class HoverPopover;
class MessageListView;
class ProviderContainer;

/// The sender's profile card over a painted avatar: one invisible anchor
/// laid over the avatar the pointer rests on (its row's, so the same member
/// on another row moves it) and one popover, never a widget per message.
/// Desktop windows only; nothing while the factory is unset. Its owner ends
/// it before the list: a child of the list would still filter the viewport's
/// events while the list is half destroyed.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerAt(QPoint viewportPoint);
    void leave();

    ProviderContainer &m_container;
    QPointer<MessageListView> m_list;
    std::function<QString()> m_slug;
    MessageLookup m_findMessage;
    QPointer<QWidget> m_anchor;
    HoverPopover *m_popover = nullptr;
    QString m_memberId;
    /// The row whose avatar the card stands by.
    QString m_messageId;
};

} // namespace tavrin
