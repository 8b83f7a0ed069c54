#pragma once

#include "core/time/timer_handle.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/message_events_repository.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace tavrin {

class Clock;

/// A room's live rows and reaction changes on their way to the device, in
/// batches: at kBatchRows waiting, or kBatchDelay after the first of them.
/// Whatever reads the device back flushes first; destroying the writer
/// flushes too. UI thread.
class RoomCacheWriter final {
public:
    static constexpr int kBatchRows = 1000;
    static constexpr std::chrono::milliseconds kBatchDelay{500};

    /// `clock` must outlive the writer.
    RoomCacheWriter(std::shared_ptr<MessageEventsRepository> repository, QString slug,
                    Clock &clock);
    ~RoomCacheWriter();
    RoomCacheWriter(const RoomCacheWriter &) = delete;
    RoomCacheWriter &operator=(const RoomCacheWriter &) = delete;

    /// The service's copy of a message (its own text); a bubble or a row
    /// without the service's text is never kept.
    void queueMessage(ChatMessageModel model);
    void queueReaction(MessageEventsRepository::ReactionChange change);
    /// Sends what waits to the device now.
    void flush();

    /// Batches handed to the device so far (for benches).
    [[nodiscard]] int batches() const { return m_batches; }
    [[nodiscard]] bool hasWaiting() const
    {
        return !m_messages.isEmpty() || !m_reactions.isEmpty();
    }

private:
    void armFlush();

    std::shared_ptr<MessageEventsRepository> m_repository;
    QString m_slug;
    Clock &m_clock;
    QList<ChatMessageModel> m_messages;
    QList<MessageEventsRepository::ReactionChange> m_reactions;
    int m_batches = 0;
    TimerHandle m_flushTimer;
};

} // namespace tavrin
