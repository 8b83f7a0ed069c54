/*
 * Turns a conversation's mention candidates into a lookup by user id and uses it to fill names and
 * pictures into chat messages. hydrateWithDirectory drives the work: sender fields are filled only
 * when empty, while readers, mentions and reactors go through identityFor, which prefers a
 * directory name to the message's own copy. Shortened ids are expanded for mentions only. No state
 * is kept between calls, so a result depends on the arguments alone.
 */
#include "features/chat/data/member_directory.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A body shortens long member ids and marks the cut with dots.
constexpr qsizetype kMemberIdFullLength = 36;

// Takes one source as a whole and never mixes them: a named directory entry without a picture is
// returned as it is, even when the message's own copy has one. An unknown member keeps its id and
// gets an empty name.
MemberIdentity identityFor(const MemberDirectory &directory, const QString &userId,
                           const std::optional<MemberIdentity> &ownCopy)
{
    if (const auto found = directory.constFind(userId);
        found != directory.cend() && !found->name.isEmpty())
        return *found;
    if (ownCopy && !ownCopy->name.isEmpty())
        return *ownCopy;
    return MemberIdentity{userId, QString(), std::nullopt};
}

// The id list decides who appears and in what order, so own entries whose id is not listed are
// dropped. `seenAt` can only come from the own entry.
QList<SeenBy> resolveAudience(const QList<SeenBy> &own, const MemberDirectory &directory,
                              const QStringList &ids)
{
    // No id list: the message's own entries are all it knows; keep them.
    if (ids.isEmpty())
        return own;
    // The map points into `own`, which must stay unchanged while it is in use. If a user id occurs
    // twice, the later entry wins.
    QHash<QString, const SeenBy *> byId;
    for (const SeenBy &entry : own)
        byId.insert(entry.userId, &entry);
    QList<SeenBy> out;
    out.reserve(ids.size());
    for (const QString &id : ids) {
        const SeenBy *mine = byId.value(id, nullptr);
        const MemberIdentity who = identityFor(
            directory, id,
            mine ? std::optional<MemberIdentity>({id, mine->name, mine->profile}) : std::nullopt);
        out.append(SeenBy{id, who.name, who.profile, mine ? mine->seenAt : std::nullopt});
    }
    return out;
}

QList<MessageMention> resolveMentions(const QList<MessageMention> &own,
                                      const MemberDirectory &directory, const QStringList &ids)
{
    if (ids.isEmpty())
        return own;
    QHash<QString, const MessageMention *> byId;
    for (const MessageMention &mention : own)
        byId.insert(mention.userId, &mention);
    QList<MessageMention> out;
    out.reserve(ids.size());
    for (const QString &shortened : ids) {
        // Both lookups below need the full id, so a shortened one is expanded first.
        const QString id = fullMemberId(directory, shortened);
        const MessageMention *mine = byId.value(id, nullptr);
        const MemberIdentity who = identityFor(
            directory, id,
            mine ? std::optional<MemberIdentity>({id, mine->name, mine->profile}) : std::nullopt);
        out.append(MessageMention{id, who.name, who.profile});
    }
    return out;
}

QList<MessageReaction> resolveReactions(const MemberDirectory &directory,
                                        const QList<MessageReaction> &reactions)
{
    QList<MessageReaction> out;
    out.reserve(reactions.size());
    for (const MessageReaction &reaction : reactions) {
        const std::optional<MemberIdentity> copy =
            reaction.userName
                ? std::optional<MemberIdentity>({reaction.userId, *reaction.userName, std::nullopt})
                : std::nullopt;
        const MemberIdentity who = identityFor(directory, reaction.userId, copy);
        MessageReaction filled = reaction;
        filled.userName = who.name;
        // `copy` carries no picture, so a picture here came from the directory. Without one, the
        // reaction keeps its own.
        if (who.profile)
            filled.profile = who.profile;
        out.append(std::move(filled));
    }
    return out;
}

} // namespace

MemberDirectory buildMemberDirectory(const QList<MentionableUserModel> &candidates)
{
    MemberDirectory directory;
    for (const MentionableUserModel &candidate : candidates)
        directory.insert(candidate.id,
                         MemberIdentity{candidate.id, candidate.name, candidate.profile});
    return directory;
}

QString fullMemberId(const MemberDirectory &directory, const QString &id)
{
    if (id.isEmpty() || directory.contains(id))
        return id;
    static const QRegularExpression trailingDots(u"\\.+$"_s);
    QString stripped = id;
    stripped.remove(trailingDots);
    // An id of dots alone would be a prefix of every key, and one of 36 characters or more is not
    // a cut one; both go back as given.
    if (stripped.isEmpty() || stripped.size() >= kMemberIdFullLength)
        return id;
    QString match;
    // The hash has no useful order, so the first hit proves nothing. With the keys "1a2b3c-x" and
    // "1a2b3c-y", "1a2b3c..." is ambiguous and stays unchanged; with only the first key it becomes
    // "1a2b3c-x".
    for (auto it = directory.cbegin(); it != directory.cend(); ++it) {
        if (!it.key().startsWith(stripped))
            continue;
        if (!match.isEmpty())
            return id; // several members share the prefix: leave it as written
        match = it.key();
    }
    return match.isEmpty() ? id : match;
}

ChatMessage hydrateWithDirectory(const MemberDirectory &directory, ChatMessage message)
{
    // An empty picture counts as missing, in the message and in the directory alike.
    if ((!message.senderAvatar || message.senderAvatar->isEmpty())) {
        if (const auto found = directory.constFind(message.senderId);
            found != directory.cend() && found->profile && !found->profile->isEmpty())
            message.senderAvatar = found->profile;
    }
    // The service's own sender name stays; the directory fills a missing one.
    if (message.senderName.isEmpty()) {
        if (const auto found = directory.constFind(message.senderId); found != directory.cend())
            message.senderName = found->name;
    }
    message.seenBy = resolveAudience(message.seenBy, directory, message.seenUserIds);
    message.unseenBy = resolveAudience(message.unseenBy, directory, message.unseenUserIds);
    message.mentions = resolveMentions(message.mentions, directory, message.mentionIds);
    message.reactions = resolveReactions(directory, message.reactions);
    // The quoted message goes through the same steps, and so does a message quoted inside it.
    if (message.replyTo)
        message.replyTo = QuotedMessage(hydrateWithDirectory(directory, *message.replyTo));
    return message;
}

} // namespace tavrin
