#pragma once

#include "core/time/instant.h"
#include "features/chat/domain/expiring_message.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class MessageExpiriesDao;

/// The local clocks of disappearing messages. Never fails to its callers:
/// errors are logged and become none, an empty list or no change.
class MessageExpiryRepository final {
public:
    /// `dao` must outlive the repository.
    explicit MessageExpiryRepository(MessageExpiriesDao &dao);

    /// The first start wins: a clock already running is answered unchanged.
    [[nodiscard]] QCoro::Task<std::optional<ExpiringMessage>> startClock(QString messageId,
                                                                         QString conversationSlug,
                                                                         Instant startedAt,
                                                                         qint64 windowSeconds);
    [[nodiscard]] QCoro::Task<QList<ExpiringMessage>> clocksForConversation(QString slug);
    [[nodiscard]] QCoro::Task<> markFired(QString messageId);

private:
    MessageExpiriesDao &m_dao;
};

} // namespace tavrin
