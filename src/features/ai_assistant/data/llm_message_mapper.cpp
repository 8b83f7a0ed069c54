/*
 * Turns a provider chat's message into the JSON text the cache stores, and reads such an object,
 * from the cache or the service, back into a ChatMessage. Both directions use the same member
 * names, so a name changed in one must change in the other. The chat_json readers throw ShapeError
 * on a member of the wrong kind; toChatMessage catches it, so callers see a Failure.
 */
#include "features/ai_assistant/data/llm_message_mapper.h"

#include "features/chat/domain/chat_json_read.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

// Keeps the member present with a JSON null when there is no text; an empty text is still written
// as a text.
QByteArray textOrNull(const std::optional<QString> &text)
{
    return text ? json_text::quoted(*text) : QByteArray("null");
}

// Unknown and zero stay apart: a size of 0 is written as 0, a missing one as null.
QByteArray attachmentJson(const Attachment &a)
{
    // QJsonObject sorts its keys: the order is written by hand.
    return "{\"id\":" + json_text::quoted(a.id) +
           ",\"data_type\":" + json_text::quoted(attachmentTypeName(a.type)) +
           ",\"file_url\":" + json_text::quoted(a.fileUrl) +
           ",\"file_resize_url\":" + textOrNull(a.fileResizeUrl) +
           ",\"file_name\":" + textOrNull(a.fileName) +
           ",\"size\":" + (a.size ? QByteArray::number(*a.size) : QByteArray("null")) +
           ",\"is_purged\":" + (a.isPurged ? "true" : "false") + ",\"purged_at\":" +
           textOrNull(a.purgedAt ? std::optional<QString>(a.purgedAt->toIsoString())
                                 : std::nullopt) +
           ",\"is_spotlight\":" + (a.isSpotlight ? "true" : "false") + "}";
}

} // namespace

QByteArray LlmMessageMapper::toJson(const ChatMessage &message)
{
    std::vector<QByteArray> files;
    files.reserve(size_t(message.attachments.size()));
    for (const Attachment &attachment : message.attachments)
        files.push_back(attachmentJson(attachment));
    // The role has just two written forms, chosen by isMe, and toChatMessage turns them back into
    // the same flag.
    return "{\"id\":" + json_text::quoted(message.id) +
           ",\"session_id\":" + json_text::quoted(message.conversationId) +
           ",\"role\":" + (message.isMe ? QByteArray("\"user\"") : QByteArray("\"assistant\"")) +
           ",\"content\":" + json_text::quoted(message.content) +
           ",\"attachments\":" + json_text::array(files) +
           ",\"created_at\":" + json_text::quoted(message.timestamp.toIsoString()) + "}";
}

Result<ChatMessage> LlmMessageMapper::toChatMessage(JsonNode object,
                                                    const std::optional<QString> &fallbackSessionId,
                                                    Instant now)
{
    if (!object.isObject())
        return Failure{u"Not a message object"_s};
    try {
        ChatMessage m;
        // The comparison is exact: "User" or a missing role makes the message an answer.
        const bool own = chat_json::optText(object, "role") == u"user";
        m.isMe = own;
        m.senderId = own ? u"current_user"_s : u"assistant"_s;
        m.senderName = own ? u"You"_s : u"AI Assistant"_s;
        m.id = chat_json::text(object, "id");
        // The fallback replaces only an absent id; an empty text in "session_id" is kept as it is.
        m.conversationId = chat_json::optText(object, "session_id")
                               .value_or(fallbackSessionId.value_or(QString()));
        m.content = chat_json::text(object, "content");
        const std::optional<QString> created = chat_json::optText(object, "created_at");
        // A time that is absent and one that does not parse both end as `now`, so a bad time alone
        // never loses the message.
        m.timestamp = (created ? Instant::parse(*created) : std::nullopt).value_or(now);
        m.type = MessageType::Text;
        m.status = MessageStatus::Read;
        // One unreadable attachment list fails the whole message, rather than showing it without
        // its files.
        Result<QList<AttachmentModel>> files = AttachmentModel::listFromJson(object["attachments"]);
        if (files.isFailure())
            return Failure{files.failure()->message};
        for (const AttachmentModel &file : *files.data())
            m.attachments.append(file);
        // Keeps the object's text as received, including members that have no field here.
        m.sourceJson = object.raw().toByteArray();
        return Success{std::move(m)};
    } catch (const chat_json::ShapeError &error) {
        return Failure{QString::fromUtf8(error.what())};
    }
}

} // namespace tavrin::ai_assistant
