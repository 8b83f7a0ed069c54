/*
 * Gathers a room's messages and reaction changes in two lists and hands them to the repository in
 * batches. The limit counts per list, but one flush empties both and a single timer serves both.
 */
#include "features/chat/presentation/room_cache_writer.h"

#include "core/time/clock.h"
#include "features/chat/presentation/room_list.h"

namespace tavrin {

RoomCacheWriter::RoomCacheWriter(std::shared_ptr<MessageEventsRepository> repository, QString slug,
                                 Clock &clock)
    : m_repository(std::move(repository))
    , m_slug(std::move(slug))
    , m_clock(clock)
{
}

RoomCacheWriter::~RoomCacheWriter()
{
    flush();
}

void RoomCacheWriter::queueMessage(ChatMessageModel model)
{
    if (model.isOptimistic() || !model.rawJson)
        return; // only the service's own text is kept on the device
    m_messages.append(std::move(model));
    if (m_messages.size() >= kBatchRows)
        flush();
    else
        armFlush();
}

void RoomCacheWriter::queueReaction(MessageEventsRepository::ReactionChange change)
{
    m_reactions.append(std::move(change));
    if (m_reactions.size() >= kBatchRows)
        flush();
    else
        armFlush();
}

void RoomCacheWriter::armFlush()
{
    // A running timer is left alone, so a steady stream of rows cannot keep pushing the write
    // back.
    if (!m_flushTimer.isActive())
        m_flushTimer = m_clock.startTimer(kBatchDelay, [this] { flush(); });
}

void RoomCacheWriter::flush()
{
    m_flushTimer.cancel();
    if (!m_messages.isEmpty()) {
        ++m_batches;
        // std::exchange empties the list while the batch is handed over, so rows queued later
        // start a new one and none goes out twice.
        startRoomTask(m_repository,
                      m_repository->cacheMessages(std::exchange(m_messages, {}), m_slug));
    }
    if (!m_reactions.isEmpty()) {
        ++m_batches;
        startRoomTask(m_repository, m_repository->cacheReactions(std::exchange(m_reactions, {})));
    }
}

} // namespace tavrin
