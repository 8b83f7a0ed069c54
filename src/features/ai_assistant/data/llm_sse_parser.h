#pragma once

#include "features/ai_assistant/data/answer_stream.h"
#include "features/ai_assistant/domain/llm_stream_chunk.h"

namespace tavrin::ai_assistant {

/// An outside provider's events: "meta", "delta", "done" and "error" (exact
/// names); "done" closes the stream.
struct LlmSseParser {
    [[nodiscard]] static DecodedEvent<LlmStreamChunk> decode(const SseEvent &event);
    [[nodiscard]] static bool closes(const LlmStreamChunk &chunk)
    {
        return chunk.kind == LlmStreamEventKind::Done;
    }
    [[nodiscard]] static LlmStreamChunk failure(const SseStreamFailure &failure)
    {
        return LlmStreamChunk::failure(failure.message);
    }
};

using LlmAnswerStream = AnswerStream<LlmStreamChunk, LlmSseParser>;

} // namespace tavrin::ai_assistant
