/*
 * Decides where the unread divider sits and whether the list should jump to it. The decision is a
 * pure function: the caller passes settled and the applied anchor back in on the next call. The
 * list helpers find the anchor and tell whether the loaded rows reach it.
 */
#include "features/chat/presentation/unread_anchor.h"

namespace tavrin {

UnreadAnchorDecision decideUnreadAnchor(const UnreadAnchorInput &in)
{
    if (in.scrollTargetActive)
        return {false, in.settled, in.applied};
    // First content never jumps; it settles once rows exist and loading is over.
    if (in.noPrevious || in.previousEmpty)
        return {false, in.settled || (!in.currentEmpty && !in.loading), in.applied};
    if (!in.current)
        return {false, in.settled, in.applied};
    if (in.current == in.previous || in.current == in.applied)
        return {false, in.settled || !in.loading, in.applied};
    // Example: settled, anchor moved, user scrolled up: the applied anchor stays. At the bottom,
    // the list jumps.
    if (!in.settled || in.atBottom)
        return {true, true, in.current};
    return {false, true, in.applied};
}

namespace {

template <class List>
std::optional<LastSeen> unreadAnchorDerive(const List &messages)
{
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &m = messages.at(i);
        if (m.isMe || m.isSeen)
            continue;
        // Without an older row there is nothing to anchor to.
        if (i == 0)
            return std::nullopt;
        const ChatMessage &before = messages.at(i - 1);
        return LastSeen{before.id, before.createdAt};
    }
    return std::nullopt;
}

template <class List>
bool unreadAnchorBoundaryLoaded(const List &messages, const std::optional<LastSeen> &anchor)
{
    if (!anchor)
        return true;
    for (const ChatMessage &m : messages) {
        // An equal time counts: for an anchor at 10:00, rows from 10:05 on give false.
        if (!(m.createdAt > anchor->messageCreatedAt))
            return true;
    }
    return false;
}

} // namespace

std::optional<LastSeen> deriveLastSeenFromList(const QList<ChatMessage> &messages)
{
    return unreadAnchorDerive(messages);
}

std::optional<LastSeen> deriveLastSeenFromList(const MessageList &messages)
{
    return unreadAnchorDerive(messages);
}

bool unreadBoundaryLoaded(const QList<ChatMessage> &messages, const std::optional<LastSeen> &anchor)
{
    return unreadAnchorBoundaryLoaded(messages, anchor);
}

bool unreadBoundaryLoaded(const MessageList &messages, const std::optional<LastSeen> &anchor)
{
    return unreadAnchorBoundaryLoaded(messages, anchor);
}

} // namespace tavrin
