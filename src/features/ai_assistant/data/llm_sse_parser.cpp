/*
 * Turns one framed event of a provider's answer into a stream chunk. The event's name picks the
 * kind, the shared decoder parses the data, and readLlmChunk fills just the fields that belong to
 * that kind. A value of the wrong shape leaves by exception, which the shared decoder turns into
 * an unreadable event.
 */
#include "features/ai_assistant/data/llm_sse_parser.h"

#include "features/ai_assistant/data/sse_event_json.h"
#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

LlmStreamChunk readLlmChunk(LlmStreamEventKind kind, JsonNode data)
{
    LlmStreamChunk chunk;
    chunk.kind = kind;
    switch (kind) {
    case LlmStreamEventKind::Meta: {
        if (const JsonNode session = chat_json::optObject(data, "session"); session.exists()) {
            chunk.sessionId = chat_json::optText(session, "id");
            chunk.sessionTitle = chat_json::optText(session, "title");
        }
        // Read apart from the session, so either object may be missing without losing the other.
        if (const JsonNode question = chat_json::optObject(data, "user_message"); question.exists())
            chunk.userMessageId = chat_json::optText(question, "id");
        break;
    }
    case LlmStreamEventKind::Delta:
        // A delta without text becomes an empty piece, not an error.
        chunk.deltaText = chat_json::optText(data, "text").value_or(QString());
        break;
    case LlmStreamEventKind::Done: {
        const JsonNode message = chat_json::optObject(data, "message");
        // A "done" without a message still gives a chunk, and its kind alone closes the stream.
        if (!message.exists())
            break;
        chunk.sessionId = chat_json::optText(message, "session_id");
        chunk.messageId = chat_json::optText(message, "id");
        chunk.content = chat_json::optText(message, "content");
        if (const std::optional<QString> created = chat_json::optText(message, "created_at"))
            chunk.createdAt = Instant::parse(*created);
        Result<QList<AttachmentModel>> files =
            AttachmentModel::listFromJson(message["attachments"]);
        // The list reports its failure as a Result; throwing makes the whole event unreadable
        // instead of passing on a message without its files.
        if (files.isFailure())
            throw chat_json::ShapeError("attachments");
        for (const AttachmentModel &file : *files.data())
            chunk.attachments.append(file);
        break;
    }
    case LlmStreamEventKind::Error:
        // The first key with a value wins: {"message": null, "error": "busy"} gives "busy".
        chunk.errorMessage = sse_json::firstText(data, {"message", "error", "detail"});
        break;
    }
    return chunk;
}

} // namespace

DecodedEvent<LlmStreamChunk> LlmSseParser::decode(const SseEvent &event)
{
    using K = LlmStreamEventKind;
    // An unnamed event or a name such as "Delta" gets no kind and is skipped before its data is
    // parsed.
    return sse_json::decodeEvent<LlmStreamChunk>(
        event,
        sse_json::kindNamed<K>(
            event.name,
            {{u"meta", K::Meta}, {u"delta", K::Delta}, {u"done", K::Done}, {u"error", K::Error}}),
        readLlmChunk);
}

} // namespace tavrin::ai_assistant
