/*
 * Applies real-time events to a cached message by editing its JSON text, so members an event does
 * not concern stay as they were stored. Each merge parses the object, works out whether the event
 * changes anything, builds new values for the touched members and passes them to
 * json_text::setMembers. A default Merge tells the caller there is nothing to write, and
 * `unreadable` that the object does not have the expected shape. reaction and seen compute their
 * counts from the state before the edit.
 */
#include "features/chat/data/message_cache_merges.h"

#include "features/chat/domain/chat_json_read.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::message_cache_merges {

namespace {

// A list member, absent (nullopt) or of another kind (unreadable).
struct ListMember {
    // A JSON null leaves both flags false: it counts as no list, not as a list of the wrong kind.
    bool present = false;
    bool wrongKind = false;
    std::vector<JsonNode> elements;
};

ListMember listMember(JsonNode object, const char *key)
{
    ListMember out;
    const JsonNode value = object[key];
    if (value.isNull())
        return out;
    if (!value.isArray()) {
        out.wrongKind = true;
        return out;
    }
    out.present = true;
    out.elements = value.children();
    return out;
}

// An entry that is not an object never matches, so the filters below keep it in the list.
bool isUsersEntry(JsonNode entry, const QString &userId)
{
    return entry.isObject() && chat_json::textForm(entry["user_id"]) == userId;
}

// Copies the entry's original text, so members this code does not know survive when a list is
// rebuilt.
QByteArray rawOf(JsonNode node)
{
    return node.raw().toByteArray();
}

// A list member read as user ids: elements as text, empty ones dropped.
std::optional<QStringList> rawUserIds(JsonNode object, const char *key)
{
    const JsonNode value = object[key];
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const JsonNode &id : value.children()) {
        QString text = chat_json::textForm(id);
        if (!text.isEmpty())
            out.append(std::move(text));
    }
    return out;
}

// Ids are written back as JSON strings, whatever kind of element they were read from.
QByteArray idArray(const QStringList &ids)
{
    std::vector<QByteArray> elements;
    for (const QString &id : ids)
        elements.push_back(json_text::quoted(id));
    return json_text::array(elements);
}

} // namespace

// One reference list, `react_ids` when present and else `reacts`, decides whether the user already
// had a reaction; the same rebuild is then applied to both lists. A removal matches by user alone,
// so `type` and `messageReactionId` play no part in it.
Merge reaction(const QByteArray &object, bool added, const QString &type,
               const QString &messageReactionId, const QString &userId)
{
    const std::optional<JsonTree> tree = JsonTree::parse(object);
    if (!tree || !tree->root().isObject())
        return {true, std::nullopt};
    const JsonNode root = tree->root();
    const ListMember reactIds = listMember(root, "react_ids");
    const ListMember reacts = listMember(root, "reacts");
    if (reactIds.wrongKind || reacts.wrongKind)
        return {true, std::nullopt};
    if (!reactIds.present && !reacts.present && !added)
        return {};
    const std::vector<JsonNode> &reference = reactIds.present ? reactIds.elements : reacts.elements;
    bool userHadOne = false;
    for (const JsonNode &entry : reference) {
        if (isUsersEntry(entry, userId))
            userHadOne = true;
        if (added && entry.isObject() && chat_json::textForm(entry["id"]) == messageReactionId)
            return {};
    }
    // A removal for a user without an entry must stop here, or the count below would drop for a
    // reaction that was never listed.
    if (!added && !userHadOne)
        return {};
    const QByteArray newEntry = "{\"id\":" + json_text::quoted(messageReactionId) +
                                ",\"user_id\":" + json_text::quoted(userId) +
                                ",\"type\":" + json_text::quoted(type) + '}';
    // Drops the user's entries and appends the new one last, so an add leaves exactly one entry
    // for that user. The others keep their order and text.
    auto rebuilt = [&](const std::vector<JsonNode> &list) {
        std::vector<QByteArray> kept;
        for (const JsonNode &entry : list) {
            if (!isUsersEntry(entry, userId))
                kept.push_back(rawOf(entry));
        }
        if (added)
            kept.push_back(newEntry);
        return json_text::array(kept);
    };
    std::vector<std::pair<QByteArray, QByteArray>> edits;
    // `react_ids` is created only when the object has neither list. If just one exists, only that
    // one is edited.
    if (reactIds.present || !reacts.present)
        edits.emplace_back("react_ids", rebuilt(reactIds.elements));
    if (reacts.present)
        edits.emplace_back("reacts", rebuilt(reacts.elements));
    const JsonNode countNode = root["reacts_count"];
    if (!countNode.isNull() && !countNode.integer())
        return {true, std::nullopt};
    // A stored count takes precedence over the list size. Without one, a reference list of 2 gives
    // 3 when a new user reacts, 2 when a user's reaction is replaced and 1 after a removal.
    qint64 count = countNode.isNull() ? qint64(reference.size()) : *countNode.integer();
    if (added)
        count += userHadOne ? 0 : 1;
    else
        count -= 1;
    // A stored count may disagree with the list: a removal at 0 would give -1, so it is held at 0.
    edits.emplace_back("reacts_count", QByteArray::number(std::max<qint64>(count, 0)));
    return {false, json_text::setMembers(object, edits)};
}

// Moves the reader from the unseen side to the seen side in whichever lists the object has.
// `seen_user_ids` decides whether the reader is already there, and the `seen` entries do so only
// when that list is absent. A repeated event therefore stops before the counts move.
Merge seen(const QByteArray &object, const SeenBy &reader)
{
    const std::optional<JsonTree> tree = JsonTree::parse(object);
    if (!tree || !tree->root().isObject())
        return {true, std::nullopt};
    const JsonNode root = tree->root();
    // An id list of another kind reads as absent and is left untouched, whereas a `seen` or
    // `unseen` of the wrong kind makes the whole object unreadable.
    const std::optional<QStringList> seenIds = rawUserIds(root, "seen_user_ids");
    const std::optional<QStringList> unseenIds = rawUserIds(root, "unseen_user_ids");
    const ListMember seenList = listMember(root, "seen");
    const ListMember unseenList = listMember(root, "unseen");
    if (seenList.wrongKind || unseenList.wrongKind)
        return {true, std::nullopt};
    bool already = false;
    if (seenIds) {
        already = seenIds->contains(reader.userId);
    } else {
        for (const JsonNode &entry : seenList.elements)
            already = already || isUsersEntry(entry, reader.userId);
    }
    if (already)
        return {};
    const JsonNode seenCountNode = root["seen_count"];
    const JsonNode unseenCountNode = root["unseen_count"];
    if ((!seenCountNode.isNull() && !seenCountNode.integer()) ||
        (!unseenCountNode.isNull() && !unseenCountNode.integer()))
        return {true, std::nullopt};
    // Without a stored count, the id list's size is used, then the entry list's. Two seen ids and
    // no `seen_count` give 2 here, written below as 3.
    const qint64 seenCount = seenCountNode.isNull()
                                 ? (seenIds ? seenIds->size() : qint64(seenList.elements.size()))
                                 : *seenCountNode.integer();
    const qint64 unseenCount =
        unseenCountNode.isNull()
            ? (unseenIds ? unseenIds->size() : qint64(unseenList.elements.size()))
            : *unseenCountNode.integer();

    std::vector<std::pair<QByteArray, QByteArray>> edits;
    if (seenIds)
        edits.emplace_back("seen_user_ids", idArray(*seenIds + QStringList{reader.userId}));
    if (unseenIds) {
        QStringList rest = *unseenIds;
        rest.removeAll(reader.userId);
        edits.emplace_back("unseen_user_ids", idArray(rest));
    }
    // The entry is added only if the object already has a `seen` member. A picture or time the
    // reader lacks is written as null.
    if (root.has("seen")) {
        std::vector<QByteArray> entries;
        for (const JsonNode &entry : seenList.elements)
            entries.push_back(rawOf(entry));
        entries.push_back(
            "{\"user_id\":" + json_text::quoted(reader.userId) +
            ",\"name\":" + json_text::quoted(reader.name) + ",\"profile\":" +
            (reader.profile ? json_text::quoted(*reader.profile) : QByteArray("null")) +
            ",\"seen_at\":" +
            (reader.seenAt ? json_text::quoted(reader.seenAt->toIsoString()) : QByteArray("null")) +
            '}');
        edits.emplace_back("seen", json_text::array(entries));
    }
    if (root.has("unseen")) {
        std::vector<QByteArray> entries;
        for (const JsonNode &entry : unseenList.elements) {
            if (!isUsersEntry(entry, reader.userId))
                entries.push_back(rawOf(entry));
        }
        edits.emplace_back("unseen", json_text::array(entries));
    }
    // Both counts are written even when the object had neither. The unseen count stops at 0.
    edits.emplace_back("seen_count", QByteArray::number(seenCount + 1));
    edits.emplace_back("unseen_count", QByteArray::number(std::max<qint64>(unseenCount - 1, 0)));
    return {false, json_text::setMembers(object, edits)};
}

namespace {

// A flag member set to true, the rest of the text as it was.
Merge setFlag(const QByteArray &object, const char *key)
{
    const std::optional<JsonTree> tree = JsonTree::parse(object);
    if (!tree || !tree->root().isObject())
        return {true, std::nullopt};
    // A flag that is missing, false or not a boolean is overwritten with true. Only one that is
    // already true gives the empty Merge.
    const JsonNode flag = tree->root()[key];
    if (flag.isBool() && flag.boolean())
        return {};
    return {false, json_text::setMembers(object, {{QByteArray(key), QByteArray("true")}})};
}

} // namespace

Merge markSeen(const QByteArray &object)
{
    return setFlag(object, "is_seen");
}

Merge markDeleted(const QByteArray &object)
{
    return setFlag(object, "is_deleted");
}

// An unreadable object also answers false, so the caller cannot tell it from an unseen message.
bool isSeen(const QByteArray &object)
{
    const std::optional<JsonTree> tree = JsonTree::parse(object);
    if (!tree || !tree->root().isObject())
        return false;
    const JsonNode flag = tree->root()["is_seen"];
    return flag.isBool() && flag.boolean();
}

} // namespace tavrin::message_cache_merges
