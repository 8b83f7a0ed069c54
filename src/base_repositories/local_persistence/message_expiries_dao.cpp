/*
 * Stores one expiry clock per message, keyed by message_id, and reads it back by message or by
 * conversation. A new clock goes in through a companion that leaves is_fired out, and markFired
 * later sets that flag without touching the start time or the window. Nothing here works out
 * whether a clock has run out; that is left to the caller, who gets both values in the row.
 */
#include "base_repositories/local_persistence/message_expiries_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Shared by both reads. The column order is tied to the indexes in readMessageExpiry, so change
// the two together.
const QString kMessageExpirySelect =
    u"SELECT message_id, conversation_slug, window_seconds, started_at, is_fired FROM message_expiries "_s;

MessageExpiryRow readMessageExpiry(const SqlRow &row)
{
    // Every column is read as NOT NULL; a NULL in one of them fails the query.
    return MessageExpiryRow{row.text(0), row.text(1), row.int64(2), row.instant(3), row.boolean(4)};
}

} // namespace

MessageExpiriesCompanion MessageExpiriesCompanion::insert(QString messageId,
                                                          QString conversationSlug,
                                                          qint64 windowSeconds, Instant startedAt)
{
    return MessageExpiriesCompanion{std::move(messageId), std::move(conversationSlug),
                                    windowSeconds, startedAt, std::nullopt};
}

SqlColumnValues MessageExpiriesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("message_id", messageId);
    out.add("conversation_slug", conversationSlug);
    out.add("window_seconds", windowSeconds);
    out.add("started_at", startedAt);
    out.add("is_fired", isFired);
    return out;
}

std::optional<Failure> MessageExpiriesCompanion::validateInsert() const
{
    // isFired is not required, since the column has a default.
    return requireFields(u"message_expiries"_s, {{"messageId", messageId.has_value()},
                                                 {"conversationSlug", conversationSlug.has_value()},
                                                 {"windowSeconds", windowSeconds.has_value()},
                                                 {"startedAt", startedAt.has_value()}});
}

QCoro::Task<VoidResult> MessageExpiriesDao::insertIfAbsent(MessageExpiriesCompanion row)
{
    // The final `true` selects the variant that keeps an existing row, so a repeated insert cannot
    // restart a running clock.
    return upsertCompanions(m_db, u"message_expiries"_s, {u"message_id"_s},
                            std::vector<MessageExpiriesCompanion>{std::move(row)}, true);
}

QCoro::Task<Result<std::optional<MessageExpiryRow>>> MessageExpiriesDao::rowById(QString messageId)
{
    return selectFirst<MessageExpiryRow>(m_db, kMessageExpirySelect + u"WHERE message_id = ?;"_s,
                                         {std::move(messageId)}, readMessageExpiry);
}

QCoro::Task<Result<std::vector<MessageExpiryRow>>> MessageExpiriesDao::rowsForSlug(QString slug)
{
    return selectRows<MessageExpiryRow>(m_db,
                                        kMessageExpirySelect + u"WHERE conversation_slug = ?;"_s,
                                        {std::move(slug)}, readMessageExpiry);
}

QCoro::Task<Result<int>> MessageExpiriesDao::markFired(QString messageId)
{
    // The condition ignores the present flag, so firing a message twice is harmless and matches
    // the row both times.
    return executeChange(m_db, u"UPDATE message_expiries SET is_fired = 1 WHERE message_id = ?;"_s,
                         {std::move(messageId)});
}

} // namespace tavrin
