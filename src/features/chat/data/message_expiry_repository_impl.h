/*
 * Declares the database-backed form of the domain's clock repository, meant to be used through
 * that interface. It holds only a reference to the DAO, so a forward declaration is enough and
 * includers do not pull in the database header.
 */
#pragma once

#include "features/chat/domain/message_expiry_repository.h"

namespace tavrin {

class MessageExpiriesDao;

/// The clocks in the session's database.
class MessageExpiryRepositoryImpl final : public MessageExpiryRepository {
public:
    /// `dao` must outlive the repository.
    explicit MessageExpiryRepositoryImpl(MessageExpiriesDao &dao);

    [[nodiscard]] QCoro::Task<QList<ExpiringMessage>> clocksForConversation(QString slug) override;
    [[nodiscard]] QCoro::Task<std::optional<ExpiringMessage>>
    startClock(QString messageId, QString slug, Instant startedAt, qint64 windowSeconds) override;
    [[nodiscard]] QCoro::Task<> markFired(QString messageId) override;

private:
    MessageExpiriesDao &m_dao;
};

} // namespace tavrin
