#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

class MessageListView;
struct ChatMessage;

/// The one row of hover buttons a message list shows at a time: made for the
/// hovered message, placed beside its bubble, kept while its menu is open
/// and retired when the pointer leaves or the host forbids it.
class HoverActionsSlot {
public:
    /// Makes the buttons for a message; they are a MessageHoverActions
    /// parented to the list's viewport.
    using Make = std::function<QWidget *(const ChatMessage &)>;

    /// Shows, moves or retires the buttons for `list`'s hovered message.
    /// `allowed` false retires them unless their menu is open. `context`
    /// owns this slot: the buttons' own dismissal retires them through it.
    void update(MessageListView *list, bool allowed, QObject *context, const Make &make);
    /// Hides the buttons and deletes them after the current event (they may
    /// be retired from inside one of their own clicks).
    void retire();

    [[nodiscard]] QWidget *widget() const { return m_actions; }

private:
    QPointer<QWidget> m_actions;
    QString m_messageId;
};

} // namespace tavrin
