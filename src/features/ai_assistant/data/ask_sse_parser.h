#pragma once

#include "features/ai_assistant/data/answer_stream.h"
#include "features/ai_assistant/domain/ask_stream_chunk.h"

namespace tavrin::ai_assistant {

/// The built-in assistant's events: "meta", "progress", "delta", "done" and
/// "error" (exact names); "done" closes the stream.
struct AskSseParser {
    [[nodiscard]] static DecodedEvent<AskStreamChunk> decode(const SseEvent &event);
    [[nodiscard]] static bool closes(const AskStreamChunk &chunk)
    {
        return chunk.kind == AskStreamEventKind::Done;
    }
    [[nodiscard]] static AskStreamChunk failure(const SseStreamFailure &failure)
    {
        return AskStreamChunk::failure(failure.message, failure.retryable);
    }
};

using AskAnswerStream = AnswerStream<AskStreamChunk, AskSseParser>;

} // namespace tavrin::ai_assistant
