#pragma once

#include <QCoroTask>

#include <optional>

namespace tavrin::ai_assistant {

/// An answer arriving as chunks: next() until nullopt; failures come as a last
/// error chunk. cancel() ends it silently.
template <class Chunk>
class ChunkStream {
public:
    ChunkStream() = default;
    ChunkStream(const ChunkStream &) = delete;
    ChunkStream &operator=(const ChunkStream &) = delete;
    virtual ~ChunkStream() = default;

    [[nodiscard]] virtual QCoro::Task<std::optional<Chunk>> next() = 0;
    virtual void cancel() = 0;
};

} // namespace tavrin::ai_assistant
