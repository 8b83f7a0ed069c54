/*
 * Keeps unsent messages in the pending_messages table, one row per temp_id. A message is written
 * with upsert, its send_state is changed while the request runs, and deleteByTempId removes it.
 * failInterruptedSends and deleteExpiredMediaBefore work across all conversations, not on one
 * slug. Writes travel as companions, and reads map columns by position.
 */
#include "base_repositories/local_persistence/pending_messages_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPendingMessagesDao = u"PendingMessagesDao";

// The indexes follow the SELECT list in pendingForSlug; a column added to one must be added at the
// same place in the other. The opt readers accept NULL, while a NULL in temp_id,
// conversation_slug, content or created_at fails the whole query.
PendingMessageRow readPendingMessage(const SqlRow &row)
{
    return PendingMessageRow{row.text(0),    row.text(1),    row.text(2),      row.optText(3),
                             row.optText(4), row.optText(5), row.instant(6),   row.optText(7),
                             row.optText(8), row.optText(9), row.optInt64(10), row.optText(11),
                             row.optText(12)};
}

} // namespace

// An empty optional of the row becomes a present field holding nullopt. A saved reply that is
// later removed is therefore overwritten with NULL instead of keeping its old value.
PendingMessagesCompanion PendingMessagesCompanion::fromRow(const PendingMessageRow &row)
{
    return PendingMessagesCompanion{
        row.tempId,          row.conversationSlug,  row.content,
        row.replyToId,       row.replyToSenderName, row.replyToContent,
        row.createdAt,       row.messageType,       row.uploadIds,
        row.attachmentsJson, row.autoDeleteSeconds, row.spotlightUploadIds,
        row.sendState};
}

SqlColumnValues PendingMessagesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("temp_id", tempId);
    out.add("conversation_slug", conversationSlug);
    out.add("content", content);
    out.add("reply_to_id", replyToId);
    out.add("reply_to_sender_name", replyToSenderName);
    out.add("reply_to_content", replyToContent);
    out.add("created_at", createdAt);
    out.add("message_type", messageType);
    out.add("upload_ids", uploadIds);
    out.add("attachments_json", attachmentsJson);
    out.add("auto_delete_seconds", autoDeleteSeconds);
    out.add("spotlight_upload_ids", spotlightUploadIds);
    out.add("send_state", sendState);
    return out;
}

std::optional<Failure> PendingMessagesCompanion::validateInsert() const
{
    // Only the columns that the reader treats as NOT NULL are required; the rest may be left out.
    return requireFields(u"pending_messages"_s, {{"tempId", tempId.has_value()},
                                                 {"conversationSlug", conversationSlug.has_value()},
                                                 {"content", content.has_value()},
                                                 {"createdAt", createdAt.has_value()}});
}

QCoro::Task<VoidResult> PendingMessagesDao::upsert(PendingMessagesCompanion row)
{
    return upsertCompanions(m_db, u"pending_messages"_s, {u"temp_id"_s},
                            std::vector<PendingMessagesCompanion>{std::move(row)});
}

QCoro::Task<Result<std::vector<PendingMessageRow>>> PendingMessagesDao::pendingForSlug(QString slug)
{
    // Times are stored in whole seconds, so two messages created within the same second have no
    // defined order between them.
    return selectRows<PendingMessageRow>(
        m_db,
        u"SELECT temp_id, conversation_slug, content, reply_to_id, reply_to_sender_name, "
        u"reply_to_content, "
        "created_at, message_type, upload_ids, attachments_json, auto_delete_seconds, "
        "spotlight_upload_ids, send_state FROM pending_messages "
        "WHERE conversation_slug = ? ORDER BY created_at ASC;"_s,
        {std::move(slug)}, readPendingMessage);
}

QCoro::Task<Result<int>> PendingMessagesDao::deleteByTempId(QString tempId)
{
    return executeChange(m_db, u"DELETE FROM pending_messages WHERE temp_id = ?;"_s,
                         {std::move(tempId)});
}

QCoro::Task<Result<int>> PendingMessagesDao::deleteExpiredMediaBefore(Instant cutoff)
{
    // Binding drops the fraction of the cut-off, in line with the stored seconds: 10.9 s is bound
    // as 10 and still matches a row stored as 10.
    std::vector<SqlValue> args{sqlValue(cutoff)};
    // Both a NULL and an empty upload_ids mean no uploads, so plain text messages are kept however
    // old they are.
    auto removedTask = executeChange(
        m_db,
        u"DELETE FROM pending_messages WHERE upload_ids IS NOT NULL AND upload_ids <> '' AND created_at <= ?;"_s,
        std::move(args));
    auto removed = co_await std::move(removedTask);
    // Logs only when rows went, so that a run with nothing to remove stays quiet.
    if (const int *count = removed.data(); count && *count > 0)
        daoLog(kPendingMessagesDao, u"deleteExpiredMediaBefore removed=%1"_s.arg(*count));
    co_return removed;
}

QCoro::Task<Result<bool>> PendingMessagesDao::hasAny()
{
    // LIMIT 1 stops at the first row, so the cost does not grow with the table. The reader's value
    // is ignored: only whether a row came back counts.
    return m_db.run<bool>([](SqlConnection &db) -> Result<bool> {
        auto row = db.selectOne<int>(u"SELECT 1 FROM pending_messages LIMIT 1;"_s, {},
                                     [](const SqlRow &) { return 1; });
        if (const Failure *f = row.failure())
            return *f;
        return Success{row.data()->has_value()};
    });
}

QCoro::Task<Result<int>> PendingMessagesDao::setSendState(QString tempId, QString state)
{
    // The placeholders are filled in order, so the state comes before the id. The state is stored
    // as given, without a check against the known words.
    return executeChange(m_db, u"UPDATE pending_messages SET send_state = ? WHERE temp_id = ?;"_s,
                         {std::move(state), std::move(tempId)});
}

QCoro::Task<Result<int>> PendingMessagesDao::failInterruptedSends()
{
    // Cannot tell a leftover from a request that is still out, so it must run before any new send
    // starts. Rows with a NULL state do not match and stay NULL.
    return executeChange(
        m_db, u"UPDATE pending_messages SET send_state = 'failed' WHERE send_state = 'sending';"_s,
        std::vector<SqlValue>());
}

QCoro::Task<Result<int>> PendingMessagesDao::deleteAll()
{
    auto removedTask =
        executeChange(m_db, u"DELETE FROM pending_messages;"_s, std::vector<SqlValue>());
    auto removed = co_await std::move(removedTask);
    // Unlike the expiry delete, this logs a count of zero too.
    if (const int *count = removed.data())
        daoLog(kPendingMessagesDao, u"deleteAll removed=%1"_s.arg(*count));
    co_return removed;
}

} // namespace tavrin
