/*
 * Stores when each disappearing message began its countdown and for how long, and hands the rows
 * back as ExpiringMessage values. A clock is inserted once, read back by message or by
 * conversation, and later marked fired. Database failures end here as a warning in the log, so
 * callers see only an empty answer.
 */
#include "features/chat/data/message_expiry_repository.h"

#include "base_repositories/local_persistence/message_expiries_dao.h"
#include "core/logging/dev_log.h"
#include "features/chat/data/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kExpiryComponent = u"MessageExpiryRepository"_s;

ExpiringMessage expiringMessageOf(const MessageExpiryRow &row)
{
    return ExpiringMessage{row.messageId, row.conversationSlug, row.windowSeconds, row.startedAt,
                           row.isFired};
}

} // namespace

MessageExpiryRepository::MessageExpiryRepository(MessageExpiriesDao &dao)
    : m_dao(dao)
{
}

QCoro::Task<std::optional<ExpiringMessage>>
MessageExpiryRepository::startClock(QString messageId, QString conversationSlug, Instant startedAt,
                                    qint64 windowSeconds)
{
    // messageId is copied because the read below and the log lines still need it; the slug has its
    // last use here and can be moved.
    auto inserting = m_dao.insertIfAbsent(MessageExpiriesCompanion::insert(
        messageId, std::move(conversationSlug), windowSeconds, startedAt));
    const VoidResult inserted = co_await std::move(inserting);
    if (inserted.failure()) {
        devWarn(lcChatExpiry(), kExpiryComponent, u"Clock start failed for "_s + messageId);
        co_return std::nullopt;
    }
    // The answer comes from the table and not from the arguments, since an earlier start may have
    // stored another time or window, and that one holds.
    auto reading = m_dao.rowById(messageId);
    const auto row = co_await std::move(reading);
    if (row.failure()) {
        devWarn(lcChatExpiry(), kExpiryComponent, u"Clock start failed for "_s + messageId);
        co_return std::nullopt;
    }
    // A read can succeed and still find no row, so success of the query and presence of the row
    // are tested apart.
    if (!*row.data())
        co_return std::nullopt;
    co_return expiringMessageOf(**row.data());
}

QCoro::Task<QList<ExpiringMessage>> MessageExpiryRepository::clocksForConversation(QString slug)
{
    auto reading = m_dao.rowsForSlug(slug);
    const auto rows = co_await std::move(reading);
    if (rows.failure()) {
        devWarn(lcChatExpiry(), kExpiryComponent, u"Clock read failed for "_s + slug);
        co_return {};
    }
    QList<ExpiringMessage> clocks;
    for (const MessageExpiryRow &row : *rows.data())
        clocks.append(expiringMessageOf(row));
    co_return clocks;
}

QCoro::Task<> MessageExpiryRepository::markFired(QString messageId)
{
    auto marking = m_dao.markFired(messageId);
    const auto marked = co_await std::move(marking);
    if (marked.failure())
        devWarn(lcChatExpiry(), kExpiryComponent, u"Clock fire-mark failed for "_s + messageId);
}

} // namespace tavrin
