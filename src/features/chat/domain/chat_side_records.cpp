#include "features/chat/domain/chat_side_records.h"

#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

Failure sideFailure(const char *what, const std::exception &e)
{
    return Failure{QString::fromLatin1(what) + u": "_s + QString::fromUtf8(e.what())};
}

// A non-empty text that parses; anything else none.
std::optional<Instant> lenientNonEmptyTime(JsonNode value)
{
    if (!value.isString() || value.text().isEmpty())
        return std::nullopt;
    return chat_json::parseTime(value.text());
}

CommentReact readCommentReact(JsonNode o)
{
    return CommentReact{chat_json::text(o, "id"), chat_json::text(o, "user_id"),
                        chat_json::text(o, "user_name"), chat_json::text(o, "type")};
}

} // namespace

Result<MessageDraft> MessageDraft::fromJson(JsonNode object, Instant now)
{
    try {
        const JsonNode o = chat_json::unwrapData(object);
        MessageDraft d;
        if (const JsonNode ids = o["upload_ids"]; ids.isArray()) {
            for (const JsonNode &id : ids.children()) {
                if (id.isString())
                    d.uploadIds.append(id.text());
            }
        }
        Result<QList<AttachmentModel>> attachments =
            AttachmentModel::listFromJson(o["attachments"]);
        if (const Failure *f = attachments.failure())
            return *f;
        for (const AttachmentModel &a : *attachments.data())
            d.attachments.append(a);
        d.id = chat_json::text(o, "id");
        d.conversationId = chat_json::text(o, "conversation_id");
        d.conversationSlug = chat_json::text(o, "conversation_slug");
        d.message = chat_json::text(o, "message");
        d.messageType = chat_json::text(o, "message_type", u"text"_s);
        d.replyToId = chat_json::optText(o, "reply_to_id");
        d.scheduledAt = lenientNonEmptyTime(o["scheduled_at"]);
        d.createdAt = lenientNonEmptyTime(o["created_at"]).value_or(now);
        return Success{d};
    } catch (const chat_json::ShapeError &e) {
        return sideFailure("draft", e);
    }
}

Result<CommentReact> CommentReact::fromJson(JsonNode object)
{
    try {
        return Success{readCommentReact(object)};
    } catch (const chat_json::ShapeError &e) {
        return sideFailure("comment reaction", e);
    }
}

Result<CommentResponse> CommentResponse::fromJson(JsonNode object, Instant now)
{
    try {
        const JsonNode o = chat_json::unwrapData(object);
        CommentResponse c;
        if (const JsonNode reacts = o["reacts"]; reacts.isArray()) {
            for (const JsonNode &entry : reacts.children()) {
                if (entry.isObject())
                    c.reacts.append(readCommentReact(entry));
            }
        }
        c.id = chat_json::text(o, "id");
        c.userId = chat_json::text(o, "user_id");
        c.userName = chat_json::text(o, "user_name");
        c.content = chat_json::text(o, "content");
        c.profile = chat_json::optText(o, "profile");
        c.createdAt = lenientNonEmptyTime(o["created_at"]).value_or(now);
        c.updatedAt = lenientNonEmptyTime(o["updated_at"]).value_or(now);
        return Success{c};
    } catch (const chat_json::ShapeError &e) {
        return sideFailure("comment", e);
    }
}

Result<BuzzResult> BuzzResult::fromJson(JsonNode object, const QString &requestedId)
{
    try {
        BuzzResult b;
        b.messageId = chat_json::optText(object, "message_id").value_or(requestedId);
        b.targetCount = chat_json::truncatedNumber(object["target_count"]).value_or(0);
        if (const std::optional<QString> at = chat_json::optText(object, "buzzed_at"))
            b.buzzedAt = chat_json::parseTime(*at);
        return Success{b};
    } catch (const chat_json::ShapeError &e) {
        return sideFailure("buzz", e);
    }
}

Result<TypingEvent> TypingEvent::fromJson(JsonNode object)
{
    try {
        return Success{
            TypingEvent{chat_json::text(object, "user_id"), chat_json::flag(object, "is_typing")}};
    } catch (const chat_json::ShapeError &e) {
        return sideFailure("typing", e);
    }
}

bool LinkPreview::hasContent() const
{
    for (const std::optional<QString> *value : {&title, &description, &image}) {
        if (*value && !(*value)->trimmed().isEmpty())
            return true;
    }
    return false;
}

} // namespace tavrin
