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

/// The room's view of the disappearing messages' clocks kept on the device
/// (the data layer's MessageExpiryRepository serves it). Never fails a caller.
class MessageExpiryClocks {
public:
    virtual ~MessageExpiryClocks() = default;

    [[nodiscard]] virtual QCoro::Task<QList<ExpiringMessage>>
    clocksForConversation(QString slug) = 0;
    /// The first start wins: a running clock is answered unchanged.
    [[nodiscard]] virtual QCoro::Task<std::optional<ExpiringMessage>>
    startClock(QString messageId, QString slug, Instant startedAt, qint64 windowSeconds) = 0;
    [[nodiscard]] virtual QCoro::Task<> markFired(QString messageId) = 0;
};

/// The session's clocks; the composition sets the ones of the database.
extern const Provider<std::shared_ptr<MessageExpiryClocks>> messageExpiryClocksProvider;

} // namespace tavrin
