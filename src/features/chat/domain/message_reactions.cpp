/*
 * Reduces a message's reactions to one per member and shapes the winners for display, either as
 * counts per type or as a sorted list of reactors. Both shapes start from winningReactions, so
 * they agree on which reaction of a member counts. The counts go through a cache shared by the
 * whole program and not locked, while the reactor list is built afresh on each call.
 */
#include "features/chat/domain/message_reactions.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace tavrin {
namespace {

/// True when `later` takes the place of the member's `held` reaction.
bool reactionReplaces(const MessageReaction &held, const MessageReaction &later)
{
    // The order of these two tests matters: with neither id set, the later reaction wins. A
    // confirmed reaction never displaces an unconfirmed one.
    if (!later.id)
        return true;
    if (!held.id)
        return false;
    return compareMessageIds(*later.id, *held.id) > 0;
}

/// The groupings made last, keyed by the reaction list's shared data. Each entry
/// keeps a copy of its list, so the data cannot be freed and its address reused
/// by another list while the entry lives.
struct ReactionGroupsEntry {
    QList<MessageReaction> list;
    MessageReactionGroups groups;
};

constexpr qsizetype kReactionGroupsCacheCap = 4096;

QHash<const MessageReaction *, ReactionGroupsEntry> &reactionGroupsCache()
{
    static QHash<const MessageReaction *, ReactionGroupsEntry> cache;
    return cache;
}

} // namespace

QList<MessageReaction> winningReactions(const QList<MessageReaction> &reactions)
{
    QList<MessageReaction> winners;
    // Maps a member to their index in winners, so a replacement lands in the old slot. Reactions A
    // with id 5, B with id 6, A with id 8 give A with id 8, then B.
    QHash<QString, qsizetype> at;
    for (const MessageReaction &r : reactions) {
        const auto found = at.constFind(r.userId);
        if (found == at.cend()) {
            at.insert(r.userId, winners.size());
            winners.append(r);
        } else if (reactionReplaces(winners.at(*found), r)) {
            winners[*found] = r;
        }
    }
    return winners;
}

// Applies the same rule as winningReactions to one member, without building the list for the
// others.
std::optional<MessageReaction> winningReactionOf(const QList<MessageReaction> &reactions,
                                                 const QString &userId)
{
    std::optional<MessageReaction> held;
    for (const MessageReaction &r : reactions) {
        if (r.userId == userId && (!held || reactionReplaces(*held, r)))
            held = r;
    }
    return held;
}

MessageReactionGroups reactionGroupsFor(const QString &viewerId, const ChatMessage &message)
{
    const QList<MessageReaction> &reactions = message.reactions;
    // Empty lists skip the cache, as they have no element whose address could identify them.
    if (reactions.isEmpty())
        return MessageReactionGroups{{}, {}, viewerId};
    auto &cache = reactionGroupsCache();
    // constData never detaches; a detaching access could copy a shared list and give an address
    // that matches no entry.
    const MessageReaction *key = reactions.constData();
    // An entry serves one viewer. Another viewer's request misses and its result overwrites the
    // entry below.
    if (const auto hit = cache.constFind(key);
        hit != cache.cend() && hit->groups.userId == viewerId)
        return hit->groups;

    MessageReactionGroups groups;
    groups.userId = viewerId;
    for (const MessageReaction &winner : winningReactions(reactions)) {
        auto counted = std::find_if(groups.countsByType.begin(), groups.countsByType.end(),
                                    [&](const auto &entry) { return entry.first == winner.type; });
        if (counted == groups.countsByType.end())
            groups.countsByType.append({winner.type, 1});
        else
            ++counted->second;
        if (winner.userId == viewerId && !groups.ownTypes.contains(winner.type))
            groups.ownTypes.append(winner.type);
    }
    // A coarse bound: lists of messages long gone are let go all at once.
    if (cache.size() >= kReactionGroupsCacheCap)
        cache.clear();
    // The stored copy shares its data with the message's list, so a later write to that list
    // detaches to a new address and misses here.
    cache.insert(key, ReactionGroupsEntry{reactions, groups});
    return groups;
}

QList<MessageReactor> reactorsFor(const QString &viewerId, const ChatMessage &message)
{
    const QList<MessageReaction> winners = winningReactions(message.reactions);
    // Sorted by index, then built once: the records are never swapped around.
    QList<qsizetype> order(winners.size());
    std::iota(order.begin(), order.end(), 0);
    // Lowered once here and indexed like winners, rather than at each comparison. A missing name
    // becomes empty and sorts ahead of the other names.
    QStringList lowered;
    for (const MessageReaction &winner : winners)
        lowered.append(winner.userName.value_or(QString()).toLower());
    // Viewer "Zoe" with "bob" and "Anna" gives Zoe, Anna, bob. Stable sorting keeps equal names in
    // the order of winners.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const bool aMine = winners.at(a).userId == viewerId;
        const bool bMine = winners.at(b).userId == viewerId;
        if (aMine != bMine)
            return aMine;
        return lowered.at(a) < lowered.at(b);
    });
    QList<MessageReactor> reactors;
    reactors.reserve(order.size());
    for (qsizetype i : order) {
        const MessageReaction &winner = winners.at(i);
        reactors.append(MessageReactor{winner.userName.value_or(QString()), winner.type,
                                       winner.userId == viewerId, winner.profile});
    }
    return reactors;
}

} // namespace tavrin
