/*
 * Stores conversations per company and per list, and reads, prunes and deletes them by list, id or
 * slug. Flat lists and collections share one table and are told apart by list_type alone:
 * collection rows carry the prefix "collection:", which several queries match with LIKE. A
 * collection may also hold placeholder rows with blank slug and raw_json, written by
 * markConversationInCollection and skipped by newestRowForList. Single-row and list reads share
 * one SELECT prefix and one row reader, so their column order must stay in step.
 */
#include "base_repositories/local_persistence/cached_conversations_dao.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCachedConversationsDao = u"CachedConversationsDao";

// Shared start of the four queries that return full rows. The trailing space separates the table
// name from the WHERE appended to it, and the column order is the one readCachedConversation
// indexes by.
const QString kCachedConversationSelect =
    u"SELECT conversation_id, company_id, list_type, slug, updated_at, raw_json, cached_at "
    "FROM cached_conversations "_s;
// list_type is part of the key, so one conversation can have a row in a flat list and another in
// "collection:7" at the same time, each with its own slug, times and JSON.
const QStringList kCachedConversationKey{u"conversation_id"_s, u"company_id"_s, u"list_type"_s};

// Positions match kCachedConversationSelect: 4 is updated_at and 6 is cached_at, both read as
// instants, and the rest are text.
CachedConversationRow readCachedConversation(const SqlRow &row)
{
    return CachedConversationRow{row.text(0),    row.text(1), row.text(2),   row.text(3),
                                 row.instant(4), row.text(5), row.instant(6)};
}

} // namespace

CachedConversationsCompanion CachedConversationsCompanion::insert(QString conversationId,
                                                                  QString companyId,
                                                                  QString listType, QString slug,
                                                                  Instant updatedAt,
                                                                  QString rawJson, Instant cachedAt)
{
    // The values fill the struct by position, so they must follow the order in which the companion
    // declares its fields. Five of the seven are strings, and exchanging two of those would still
    // compile.
    return CachedConversationsCompanion{std::move(conversationId),
                                        std::move(companyId),
                                        std::move(listType),
                                        std::move(slug),
                                        updatedAt,
                                        std::move(rawJson),
                                        cachedAt};
}

CachedConversationsCompanion CachedConversationsCompanion::fromRow(const CachedConversationRow &row)
{
    return insert(row.conversationId, row.companyId, row.listType, row.slug, row.updatedAt,
                  row.rawJson, row.cachedAt);
}

SqlColumnValues CachedConversationsCompanion::columns() const
{
    SqlColumnValues out;
    out.add("conversation_id", conversationId);
    out.add("company_id", companyId);
    out.add("list_type", listType);
    out.add("slug", slug);
    out.add("updated_at", updatedAt);
    out.add("raw_json", rawJson);
    out.add("cached_at", cachedAt);
    return out;
}

std::optional<Failure> CachedConversationsCompanion::validateInsert() const
{
    // All seven fields are required, but only their presence is tested. A blank slug or raw_json,
    // as in a placeholder, counts as set.
    return requireFields(u"cached_conversations"_s, {{"conversationId", conversationId.has_value()},
                                                     {"companyId", companyId.has_value()},
                                                     {"listType", listType.has_value()},
                                                     {"slug", slug.has_value()},
                                                     {"updatedAt", updatedAt.has_value()},
                                                     {"rawJson", rawJson.has_value()},
                                                     {"cachedAt", cachedAt.has_value()}});
}

QCoro::Task<VoidResult> CachedConversationsDao::upsert(CachedConversationsCompanion row)
{
    return upsertCompanions(m_db, u"cached_conversations"_s, kCachedConversationKey,
                            std::vector<CachedConversationsCompanion>{std::move(row)});
}

QCoro::Task<VoidResult>
CachedConversationsDao::upsertAll(std::vector<CachedConversationsCompanion> rows)
{
    return upsertAllLogged(m_db, kCachedConversationsDao.toString(), u"cached_conversations"_s,
                           kCachedConversationKey, std::move(rows));
}

QCoro::Task<Result<std::vector<CachedConversationRow>>>
CachedConversationsDao::conversationsForList(QString companyId, int limit, QString listType)
{
    // Placeholders are included, and rows with equal updated_at come in no fixed order. The bound
    // values follow the SQL, company, list type, then limit, not the parameter order.
    return selectRows<CachedConversationRow>(
        m_db,
        kCachedConversationSelect +
            u"WHERE company_id = ? AND list_type = ? ORDER BY updated_at DESC LIMIT ?;"_s,
        {std::move(companyId), std::move(listType), sqlValue(limit)}, readCachedConversation);
}

QCoro::Task<Result<std::optional<CachedConversationRow>>>
CachedConversationsDao::newestRowForList(QString companyId, QString listType)
{
    // Placeholders have to be left out because they are stamped with the time of marking: one
    // marked at 12:00 would otherwise hide a real row updated at 11:00. The second sort column
    // settles ties, so for equal updated_at the row with the greater conversation_id is returned
    // each time.
    return selectFirst<CachedConversationRow>(
        m_db,
        kCachedConversationSelect + u"WHERE company_id = ? AND list_type = ? AND raw_json <> '' "
                                    "ORDER BY updated_at DESC, conversation_id DESC LIMIT 1;"_s,
        {std::move(companyId), std::move(listType)}, readCachedConversation);
}

QCoro::Task<Result<std::optional<CachedConversationRow>>>
CachedConversationsDao::rowForSlug(QString companyId, QString listType, QString slug)
{
    // slug is not part of the key, so several rows of a list can share one, as a collection's
    // placeholders do with their blank slug. LIMIT 1 then returns one of them, in no set order.
    return selectFirst<CachedConversationRow>(
        m_db,
        kCachedConversationSelect +
            u"WHERE company_id = ? AND list_type = ? AND slug = ? LIMIT 1;"_s,
        {std::move(companyId), std::move(listType), std::move(slug)}, readCachedConversation);
}

QCoro::Task<Result<std::optional<CachedConversationRow>>>
CachedConversationsDao::flatRowForConversation(QString companyId, QString conversationId)
{
    // The prefix test keeps collection rows out, so a placeholder for this conversation is not
    // returned in place of its flat row. A conversation in several flat lists yields just one of
    // its rows.
    return selectFirst<CachedConversationRow>(
        m_db,
        kCachedConversationSelect +
            u"WHERE company_id = ? AND conversation_id = ? AND list_type NOT LIKE 'collection:%' LIMIT 1;"_s,
        {std::move(companyId), std::move(conversationId)}, readCachedConversation);
}

QCoro::Task<Result<QSet<QString>>> CachedConversationsDao::collectionMemberIds(QString companyId)
{
    // The lambda owns companyId through its capture, so the value does not depend on this
    // function's parameter, which is gone once the task has been returned.
    return m_db.run<QSet<QString>>([companyId = std::move(companyId)](
                                       SqlConnection &db) -> Result<QSet<QString>> {
        auto ids = db.select<QString>(
            u"SELECT conversation_id FROM cached_conversations WHERE company_id = ? AND list_type LIKE 'collection:%';"_s,
            {companyId}, [](const SqlRow &row) { return row.text(0); });
        if (const Failure *f = ids.failure())
            return *f;
        // The set folds repeats: a conversation in "collection:7" and "collection:9" has two rows
        // but gives one id. No matching rows give an empty set, not a failure.
        return Success{QSet<QString>(ids.data()->begin(), ids.data()->end())};
    });
}

QCoro::Task<Result<int>>
CachedConversationsDao::reconcileList(QString companyId, QStringList keepIds, QString listType,
                                      std::vector<CachedConversationsCompanion> rows,
                                      std::optional<Instant> floor)
{
    const size_t upserts = rows.size();
    // companyId and listType are bound to the two marks of the condition in that order, and are
    // copied because the log line needs them later. With a floor of 10:00, a row that is not kept
    // stays if updated at 09:59 and goes if updated at 10:00; without a floor, age does not
    // matter.
    PruneScope scope{u"company_id = ? AND list_type = ?"_s,
                     {companyId, listType},
                     u"conversation_id"_s,
                     std::move(keepIds),
                     u"updated_at"_s,
                     floor};
    auto prunedTask = reconcileRows(m_db, u"cached_conversations"_s, kCachedConversationKey,
                                    std::move(rows), std::move(scope));
    auto pruned = co_await std::move(prunedTask);
    // data() is null on failure, so only a completed reconcile is logged; the failure itself
    // reaches the caller through the co_return below.
    if (const int *count = pruned.data()) {
        daoLog(kCachedConversationsDao,
               u"reconcileList company=%1 type=%2 upserts=%3 pruned=%4"_s.arg(companyId, listType)
                   .arg(upserts)
                   .arg(*count));
    }
    co_return pruned;
}

QCoro::Task<Result<int>> CachedConversationsDao::deleteFlatRowsForConversations(QString companyId,
                                                                                QStringList ids)
{
    // Clears the given conversations from each flat list of the company in one statement while
    // their collection rows stay. For one id held under "open" and "collection:7", only the "open"
    // row goes. The %1 marks where the id list belongs.
    return executeWithList(
        m_db,
        u"DELETE FROM cached_conversations WHERE company_id = ? AND conversation_id IN (%1) "
        "AND list_type NOT LIKE 'collection:%';"_s,
        {companyId}, std::move(ids));
}

QCoro::Task<Result<int>> CachedConversationsDao::deleteByIds(QString companyId, QStringList ids,
                                                             QString listType)
{
    // Bound to one list, so rows with the same ids in the company's other lists remain, unlike
    // deleteFlatRowsForConversations, which spans the flat lists.
    return executeWithList(
        m_db,
        u"DELETE FROM cached_conversations WHERE company_id = ? AND list_type = ? AND conversation_id IN (%1);"_s,
        {companyId, listType}, std::move(ids));
}

QCoro::Task<Result<int>> CachedConversationsDao::deleteBySlugs(QString companyId, QString listType,
                                                               QStringList slugs)
{
    // One slug can remove more than one row, since the key does not make slugs unique within a
    // list.
    return executeWithList(
        m_db,
        u"DELETE FROM cached_conversations WHERE company_id = ? AND list_type = ? AND slug IN (%1);"_s,
        {companyId, listType}, std::move(slugs));
}

QCoro::Task<Result<int>> CachedConversationsDao::deleteBySlug(QString companyId, QString listType,
                                                              QString slug)
{
    return executeChange(
        m_db,
        u"DELETE FROM cached_conversations WHERE company_id = ? AND list_type = ? AND slug = ?;"_s,
        {std::move(companyId), std::move(listType), std::move(slug)});
}

QCoro::Task<Result<int>>
CachedConversationsDao::deleteById(QString companyId, QString conversationId, QString listType)
{
    // Names all three key columns, so the conversation's rows in other lists are untouched. The
    // values are bound in SQL order, conversation id first, although the parameters start with the
    // company id.
    return executeChange(
        m_db,
        u"DELETE FROM cached_conversations WHERE conversation_id = ? AND company_id = ? AND list_type = ?;"_s,
        {std::move(conversationId), std::move(companyId), std::move(listType)});
}

QCoro::Task<Result<int>> CachedConversationsDao::deleteForList(QString companyId, QString listType)
{
    // The list type is compared with =, not LIKE, so one collection is cleared by passing its full
    // type, such as "collection:7"; a % in the argument is not a wildcard.
    return executeChange(
        m_db, u"DELETE FROM cached_conversations WHERE company_id = ? AND list_type = ?;"_s,
        {std::move(companyId), std::move(listType)});
}

QCoro::Task<Result<int>> CachedConversationsDao::deleteAll()
{
    // Has no company condition, so the rows of every company go.
    return executeChange(m_db, u"DELETE FROM cached_conversations;"_s, {});
}

QCoro::Task<VoidResult> CachedConversationsDao::markConversationInCollection(QString collectionId,
                                                                             QString companyId,
                                                                             QString conversationId,
                                                                             Instant now)
{
    // Collection id 7 becomes list type "collection:7", the prefix that collectionMemberIds and
    // the flat-list queries rely on, so the two spellings must change together. Slug and raw_json
    // are left blank, and now fills both updated_at and cached_at. The final true is what sets
    // this call apart from upsert(): it keeps a full row already stored under the key from being
    // replaced by these blanks.
    return upsertCompanions(
        m_db, u"cached_conversations"_s, kCachedConversationKey,
        std::vector<CachedConversationsCompanion>{CachedConversationsCompanion::insert(
            std::move(conversationId), std::move(companyId), u"collection:"_s + collectionId,
            QString(), now, QString(), now)},
        true);
}

} // namespace tavrin
