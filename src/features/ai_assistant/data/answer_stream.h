#pragma once

#include "features/ai_assistant/data/sse_event_json.h"
#include "features/ai_assistant/data/sse_response_reader.h"
#include "features/ai_assistant/domain/chunk_stream.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin::ai_assistant {

/// The text shown for an event or a response that cannot be read.
[[nodiscard]] QString unreadableStreamText();

/// A typed answer stream over one streamed request: chunks through next(),
/// failures as one last error chunk, nothing after the chunk that closes it.
/// `Codec` gives `static DecodedEvent<Chunk> decode(const SseEvent &)`,
/// `static bool closes(const Chunk &)` and
/// `static Chunk failure(const SseStreamFailure &)`.
template <class Chunk, class Codec>
class AnswerStream final : public ChunkStream<Chunk> {
public:
    explicit AnswerStream(std::shared_ptr<SseResponseReader> reader)
        : m_reader(std::move(reader))
    {
    }
    /// A stream that fails at once with `failure`, sending nothing.
    [[nodiscard]] static std::shared_ptr<AnswerStream> failed(SseStreamFailure failure)
    {
        auto reader = std::make_shared<SseResponseReader>(SseResponseReader::Open());
        reader->finish(std::move(failure));
        return std::make_shared<AnswerStream>(std::move(reader));
    }

    /// The next chunk; nullopt at the end or after cancel().
    [[nodiscard]] QCoro::Task<std::optional<Chunk>> next() override { return nextOf(m_reader); }
    /// Ends the stream silently and releases the connection.
    void cancel() override { m_reader->cancel(); }
    /// Body bytes received so far.
    [[nodiscard]] qint64 bytesRead() const { return m_reader->bytesRead(); }

private:
    static QCoro::Task<std::optional<Chunk>> nextOf(std::shared_ptr<SseResponseReader> reader)
    {
        while (true) {
            if (reader->ended()) {
                if (std::optional<SseStreamFailure> failure = reader->takeFailure())
                    co_return Codec::failure(*failure);
                co_return std::nullopt;
            }
            auto reading = reader->next();
            std::optional<SseEvent> event = co_await std::move(reading);
            if (!event)
                continue;
            DecodedEvent<Chunk> decoded = Codec::decode(*event);
            if (decoded.unreadable) {
                logUnreadableEvent(*event);
                reader->finish();
                co_return Codec::failure(SseStreamFailure{unreadableStreamText(), false});
            }
            if (!decoded.chunk)
                continue;
            if (Codec::closes(*decoded.chunk))
                reader->finish();
            co_return std::move(decoded.chunk);
        }
    }

    std::shared_ptr<SseResponseReader> m_reader;
};

} // namespace tavrin::ai_assistant
