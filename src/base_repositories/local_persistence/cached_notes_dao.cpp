/*
 * Keeps notes per company in the cached_notes table. Each read starts from one SELECT that already
 * filters by company, and adds its own order and limit. A list refresh goes through reconcileList,
 * which hands the new rows and the scope for pruning to a shared helper in one call and reports
 * how many rows were pruned. Single deletes use both parts of the key, while clearing the table
 * ignores companies.
 */
#include "base_repositories/local_persistence/cached_notes_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedNotesDao = u"CachedNotesDao";
// A note is identified by its id within a company, so the same note id under two companies makes
// two rows.
const QStringList kCachedNoteKey{u"note_id"_s, u"company_id"_s};
// The WHERE clause is already part of the text: callers bind the company first and may append only
// what can follow a condition.
const QString kCachedNoteSelect =
    u"SELECT note_id, company_id, created_at, updated_at, raw_json, cached_at "
    "FROM cached_notes WHERE company_id = ? "_s;

CachedNoteRow readCachedNote(const SqlRow &row)
{
    // Read by position in the SELECT's column order. Both times are read as plain instants, so
    // unlike messages, a note must have an updated_at.
    return CachedNoteRow{row.text(0),    row.text(1), row.instant(2),
                         row.instant(3), row.text(4), row.instant(5)};
}

} // namespace

CachedNotesCompanion CachedNotesCompanion::insert(QString noteId, QString companyId,
                                                  Instant createdAt, Instant updatedAt,
                                                  QString rawJson, Instant cachedAt)
{
    return CachedNotesCompanion{std::move(noteId), std::move(companyId), createdAt,
                                updatedAt,         std::move(rawJson),   cachedAt};
}

SqlColumnValues CachedNotesCompanion::columns() const
{
    SqlColumnValues out;
    out.add("note_id", noteId);
    out.add("company_id", companyId);
    out.add("created_at", createdAt);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedNotesCompanion::validateInsert() const
{
    // All six columns are required, updatedAt included, because the row type has no way to express
    // a missing one.
    return requireFields(u"cached_notes"_s, {{"noteId", noteId.has_value()},
                                             {"companyId", companyId.has_value()},
                                             {"createdAt", createdAt.has_value()},
                                             {"updatedAt", updatedAt.has_value()},
                                             {"rawJson", rawJson.has_value()},
                                             {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<Result<std::vector<CachedNoteRow>>> CachedNotesDao::notes(QString companyId)
{
    // Sorted by creation, so editing a note does not move it in the list; newestRow goes by the
    // change time instead.
    return selectRows<CachedNoteRow>(
        m_db, kCachedNoteSelect + u"ORDER BY created_at DESC LIMIT %1;"_s.arg(kListPageSize),
        {std::move(companyId)}, readCachedNote);
}

QCoro::Task<VoidResult> CachedNotesDao::upsertAll(std::vector<CachedNotesCompanion> rows)
{
    return upsertAllLogged(m_db, kCachedNotesDao.toString(), u"cached_notes"_s, kCachedNoteKey,
                           std::move(rows));
}

QCoro::Task<Result<int>> CachedNotesDao::reconcileList(QString companyId, QStringList keepIds,
                                                       std::vector<CachedNotesCompanion> rows,
                                                       std::optional<Instant> floor)
{
    // Counted now because the rows are moved into the helper below, and the log line still needs
    // the number.
    const size_t upserts = rows.size();
    // companyId is copied into the scope rather than moved, since it is used again in the log
    // line. The floor may be empty and is tied to created_at, the column named just before it.
    PruneScope scope{u"company_id = ?"_s, {companyId},     u"note_id"_s,
                     std::move(keepIds),  u"created_at"_s, floor};
    auto prunedTask =
        reconcileRows(m_db, u"cached_notes"_s, kCachedNoteKey, std::move(rows), std::move(scope));
    auto pruned = co_await std::move(prunedTask);
    // data() is null after a failure, so only a successful run is logged; the result goes back to
    // the caller unchanged either way.
    if (const int *count = pruned.data()) {
        daoLog(kCachedNotesDao,
               u"reconcileList company=%1 upserts=%2 pruned=%3"_s.arg(companyId).arg(upserts).arg(
                   *count));
    }
    co_return pruned;
}

QCoro::Task<Result<int>> CachedNotesDao::deleteById(QString companyId, QString noteId)
{
    // Both key parts are in the condition, so the same note id under another company is left
    // alone.
    return executeChange(m_db, u"DELETE FROM cached_notes WHERE company_id = ? AND note_id = ?;"_s,
                         {std::move(companyId), std::move(noteId)});
}

QCoro::Task<Result<std::optional<CachedNoteRow>>> CachedNotesDao::newestRow(QString companyId)
{
    // The note id settles equal change times, which makes the single row returned predictable.
    return selectFirst<CachedNoteRow>(
        m_db, kCachedNoteSelect + u"ORDER BY updated_at DESC, note_id DESC LIMIT 1;"_s,
        {std::move(companyId)}, readCachedNote);
}

QCoro::Task<Result<int>> CachedNotesDao::deleteAll()
{
    return executeChange(m_db, u"DELETE FROM cached_notes;"_s, {});
}

} // namespace tavrin
