/*
 * Turns the service's answers to a message check and a message sync into typed results, and
 * decides whether a check calls for a sync. Each fromJsonText parses the bytes and hands the root
 * to its fromJson, which unwraps the body and reads the fields. Parse errors, wrong shapes and the
 * readers' ShapeError all come back as a Failure prefixed with the kind of answer. A sync page is
 * later reduced by toEntity to what the rest of the chat uses.
 */
#include "features/chat/domain/message_sync.h"

#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A cursor member: null or absent gives none, a number its text as written.
std::optional<QString> cursorField(JsonNode value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.isString())
        return value.text();
    return value.scalarText();
}

// The envelope's meta object: "meta", else "data"."meta", else the answer itself
// when it holds "current_page".
JsonNode envelopeMeta(JsonNode answer)
{
    // The first match wins: an answer with both a meta object and its own "current_page" is read
    // from the meta object. A "meta" that is not an object is passed over.
    if (const JsonNode meta = answer["meta"]; meta.isObject())
        return meta;
    if (const JsonNode nested = answer["data"]["meta"]; nested.isObject())
        return nested;
    if (answer.has("current_page"))
        return answer;
    return {};
}

} // namespace

// The verdict can only add a change, never remove one. With needToSync false, a latest time of
// 10:05 against a cursor of 10:00 still gives true, while 10:00 against 10:00 gives false.
bool MessageCheckResult::hasChangesSince(std::optional<Instant> cursorTime) const
{
    if (reset)
        return true;
    bool newer = false;
    // With no cursor, any announced time counts as new.
    if (latestUpdatedAt)
        newer = !cursorTime || *latestUpdatedAt > *cursorTime;
    // Compared with true explicitly because the optional may be empty, and an absent verdict must
    // not count as yes.
    if (needToSync == true)
        return true;
    return newer;
}

Result<MessageCheckResponseModel> MessageCheckResponseModel::fromJsonText(QByteArray text)
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(text), &error);
    if (!tree)
        return Failure{u"message check: "_s + error};
    return fromJson(tree->root());
}

Result<MessageCheckResponseModel> MessageCheckResponseModel::fromJson(JsonNode answer)
{
    if (!answer.isObject())
        return Failure{u"message check: not an object"_s};
    // The field readers report a member of the wrong kind by throwing; the catch below turns that
    // into a Failure so callers have one error path.
    try {
        const JsonNode body = chat_json::unwrapData(answer);
        // An answer that says nothing of the three is no answer: read as "no
        // change" it would hide every change.
        if (!body.has("need_to_sync") && !body.has("latest_updated_at") && !body.has("reset"))
            return Failure{u"message check: no answer in the body"_s};
        MessageCheckResponseModel out;
        if (const std::optional<QString> latest = chat_json::optText(body, "latest_updated_at"))
            out.latestUpdatedAt = chat_json::parseTime(*latest);
        out.reset = chat_json::flag(body, "reset");
        out.needToSync = chat_json::optFlag(body, "need_to_sync");
        return Success{out};
    } catch (const chat_json::ShapeError &e) {
        return Failure{u"message check: "_s + QString::fromUtf8(e.what())};
    }
}

Result<MessageSyncResponseModel> MessageSyncResponseModel::fromJsonText(QByteArray text,
                                                                        Instant now)
{
    QString error;
    const std::optional<JsonTree> tree = JsonTree::parse(std::move(text), &error);
    if (!tree)
        return Failure{u"message sync: "_s + error};
    return fromJson(tree->root(), now);
}

Result<MessageSyncResponseModel> MessageSyncResponseModel::fromJson(JsonNode answer, Instant now)
{
    if (!answer.isObject())
        return Failure{u"message sync: not an object"_s};
    try {
        const JsonNode body = chat_json::unwrapData(answer);
        MessageSyncResponseModel out;
        // After unwrapping, the rows are still looked up under "data" of the body.
        const JsonNode rows = body["data"];
        // A reset carries no rows; any other page holds its list of messages.
        if (!rows.isArray() && !chat_json::flag(body, "reset"))
            return Failure{u"message sync: no list of messages"_s};
        // On a reset without a list, the empty vector makes the loop do nothing and the page still
        // succeeds.
        for (const JsonNode &row : rows.isArray() ? rows.children() : std::vector<JsonNode>()) {
            if (!row.isObject())
                continue; // a stray entry beside the rows
            Result<ChatMessageModel> message = ChatMessageModel::fromJson(row, now);
            // Unlike a stray entry, an object that cannot be read fails the whole page, so the
            // cursor of a page with a lost message is never handed out.
            if (const Failure *f = message.failure())
                return Failure{u"message sync: "_s + f->message};
            out.messages.append(std::move(*message.data()));
        }
        // Looked up from the whole answer, not the unwrapped body, because the meta object may sit
        // beside "data" as well as inside it.
        const JsonNode meta = envelopeMeta(answer);
        out.hasMore = chat_json::flag(meta, "has_more");
        out.nextSince = cursorField(meta["next_since"]);
        out.nextSinceId = cursorField(meta["next_since_id"]);
        out.reset = chat_json::flag(body, "reset");
        out.total = chat_json::truncatedNumber(meta["total"]);
        return Success{out};
    } catch (const chat_json::ShapeError &e) {
        return Failure{u"message sync: "_s + QString::fromUtf8(e.what())};
    }
}

// Copies just the ChatMessage part of each model, dropping what the model adds to it. The total is
// not carried over either.
MessageSyncResult MessageSyncResponseModel::toEntity() const
{
    MessageSyncResult out;
    out.messages.reserve(messages.size());
    for (const ChatMessageModel &m : messages)
        out.messages.append(static_cast<const ChatMessage &>(m));
    out.hasMore = hasMore;
    out.nextSince = nextSince;
    out.nextSinceId = nextSinceId;
    out.reset = reset;
    return out;
}

} // namespace tavrin
