#pragma once

#include "core/state/provider.h"
#include "core/time/instant.h"
#include "features/chat/domain/expiring_message.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// The disappearing messages' clocks kept on this device. Never fails a
/// caller: a failed read is no clocks, a failed write is logged.
class MessageExpiryRepository {
public:
    virtual ~MessageExpiryRepository() = default;

    [[nodiscard]] virtual QCoro::Task<QList<ExpiringMessage>>
    clocksForConversation(QString slug) = 0;
    /// Stores a clock unless the message has one; the stored clock (the
    /// earlier one when there was one), or none when it could not be kept.
    [[nodiscard]] virtual QCoro::Task<std::optional<ExpiringMessage>>
    startClock(QString messageId, QString slug, Instant startedAt, qint64 windowSeconds) = 0;
    [[nodiscard]] virtual QCoro::Task<> markFired(QString messageId) = 0;
};

/// The session's clock store; the composition sets the one over the database.
extern const Provider<std::shared_ptr<MessageExpiryRepository>> messageExpiryRepositoryProvider;

} // namespace tavrin
