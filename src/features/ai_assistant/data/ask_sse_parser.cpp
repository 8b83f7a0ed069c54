#include "features/ai_assistant/data/ask_sse_parser.h"

#include "core/network/exception_handler.h"
#include "features/ai_assistant/data/sse_event_json.h"
#include "features/chat/domain/chat_json_read.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

QString unreadableStreamText()
{
    return ExceptionHandler::handleException(Failure{});
}

namespace {

std::optional<int> wholeNumber(JsonNode value)
{
    const std::optional<qint64> number = chat_json::truncatedNumber(value);
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

AskStreamChunk readAskChunk(AskStreamEventKind kind, JsonNode data)
{
    using sse_json::firstText;
    AskStreamChunk chunk;
    chunk.kind = kind;
    switch (kind) {
    case AskStreamEventKind::Meta: {
        const JsonNode session = chat_json::optObject(data, "session");
        chunk.conversationId = session.exists() ? chat_json::optText(session, "id") : std::nullopt;
        if (!chunk.conversationId)
            chunk.conversationId = chat_json::optText(data, "conversation_id");
        const JsonNode question = chat_json::optObject(data, "user_message");
        chunk.questionMessageId =
            question.exists() ? chat_json::optText(question, "id") : std::nullopt;
        if (!chunk.questionMessageId)
            chunk.questionMessageId = chat_json::optText(data, "question_message_id");
        break;
    }
    case AskStreamEventKind::Progress: {
        chunk.step = wholeNumber(data["step"]);
        chunk.total = wholeNumber(data["total"]);
        if (data["message"].isString())
            chunk.progressMessage = data["message"].text();
        break;
    }
    case AskStreamEventKind::Delta:
        chunk.delta = firstText(data, {"text", "content", "delta"}).value_or(QString());
        break;
    case AskStreamEventKind::Done: {
        const JsonNode message = chat_json::optObject(data, "message");
        if (!message.exists())
            break;
        chunk.messageJson = message.raw().toByteArray();
        chunk.conversationId = firstText(message, {"conversation_id", "session_id"});
        chunk.messageId = chat_json::optText(message, "id");
        chunk.content = firstText(message, {"message", "content", "text"});
        if (const std::optional<QString> created = chat_json::optText(message, "created_at"))
            chunk.createdAt = Instant::parse(*created);
        break;
    }
    case AskStreamEventKind::Error:
        if (data["message"].isString())
            chunk.error = data["message"].text();
        break;
    }
    return chunk;
}

} // namespace

DecodedEvent<AskStreamChunk> AskSseParser::decode(const SseEvent &event)
{
    using K = AskStreamEventKind;
    return sse_json::decodeEvent<AskStreamChunk>(
        event,
        sse_json::kindNamed<K>(event.name, {{u"meta", K::Meta},
                                            {u"progress", K::Progress},
                                            {u"delta", K::Delta},
                                            {u"done", K::Done},
                                            {u"error", K::Error}}),
        readAskChunk);
}

} // namespace tavrin::ai_assistant
