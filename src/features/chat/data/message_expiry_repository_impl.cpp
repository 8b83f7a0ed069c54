/*
 * Serves the domain's clock interface from the message expiry table. Starting a clock is an insert
 * followed by a read of the same row, so the caller gets what is stored, not what it passed.
 * Errors do not travel up: a reader gets an empty list or no clock, and a failed fired mark shows
 * only in the log.
 */
#include "features/chat/data/message_expiry_repository_impl.h"

#include "base_repositories/local_persistence/message_expiries_dao.h"
#include "core/logging/dev_log.h"
#include "features/chat/data/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kExpiryStore = u"MessageExpiryRepository";

ExpiringMessage clockOfRow(const MessageExpiryRow &row)
{
    return ExpiringMessage{row.messageId, row.conversationSlug, row.windowSeconds, row.startedAt,
                           row.isFired};
}

} // namespace

MessageExpiryRepositoryImpl::MessageExpiryRepositoryImpl(MessageExpiriesDao &dao)
    : m_dao(dao)
{
}

QCoro::Task<QList<ExpiringMessage>> MessageExpiryRepositoryImpl::clocksForConversation(QString slug)
{
    auto reading = m_dao.rowsForSlug(slug);
    const Result<std::vector<MessageExpiryRow>> rows = co_await std::move(reading);
    QList<ExpiringMessage> out;
    if (rows.isFailure()) {
        devWarn(lcChatExpiry(), kExpiryStore, u"clocks unreadable for "_s + slug);
        co_return out;
    }
    for (const MessageExpiryRow &row : *rows.data())
        out.append(clockOfRow(row));
    co_return out;
}

QCoro::Task<std::optional<ExpiringMessage>>
MessageExpiryRepositoryImpl::startClock(QString messageId, QString slug, Instant startedAt,
                                        qint64 windowSeconds)
{
    // With a 30 second clock already stored, a start asking for 60 seconds leaves the row alone,
    // and the read below answers 30.
    auto inserting = m_dao.insertIfAbsent(
        MessageExpiriesCompanion::insert(messageId, std::move(slug), windowSeconds, startedAt));
    if ((co_await std::move(inserting)).isFailure()) {
        devWarn(lcChatExpiry(), kExpiryStore, u"clock not stored for "_s + messageId);
        co_return std::nullopt;
    }
    auto reading = m_dao.rowById(messageId);
    const Result<std::optional<MessageExpiryRow>> row = co_await std::move(reading);
    // The failure test must come first, because data() is dereferenced only after a successful
    // read. A failed read and a missing row give the caller the same answer.
    if (row.isFailure() || !*row.data())
        co_return std::nullopt;
    co_return clockOfRow(**row.data());
}

QCoro::Task<> MessageExpiryRepositoryImpl::markFired(QString messageId)
{
    auto marking = m_dao.markFired(messageId);
    if ((co_await std::move(marking)).isFailure())
        devWarn(lcChatExpiry(), kExpiryStore, u"fired mark not stored for "_s + messageId);
}

} // namespace tavrin
