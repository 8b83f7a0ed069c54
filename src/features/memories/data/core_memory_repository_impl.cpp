/*
 * Serves memory requests in two separate halves: remote calls awaited on the data source and
 * handed back as a Result, and a cache per company and list, kept in the database with a sync
 * cursor in the preferences. A remote failure reaches the caller as a failure, while a cache
 * failure is logged and becomes an empty list, zero, nullopt or a plain return. Cached rows carry
 * the raw JSON beside a few columns, and reads rebuild entities from that JSON. The remote methods
 * here write neither cache nor cursor, so the caller passes fetched models to the cache methods
 * and saves the cursor itself.
 */
#include "features/memories/data/core_memory_repository_impl.h"

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cached_core_memories_dao.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/clock.h"
#include "core/types/json_text.h"
#include "features/memories/data/logging.h"

#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Two names under one logging category tell remote lines and cache lines apart.
const QString kRepositoryLogName = u"CoreMemoryRepository"_s;
const QString kLocalLogName = u"CoreMemoryLocalDataSource"_s;

// Logs only whether the operation failed, not the failure's content. The result is taken by const
// reference, so the caller can still return it afterwards.
template <class T>
void logOutcome(const QString &operation, const Result<T> &result)
{
    devLog(lcCoreMemoryData(), kRepositoryLogName,
           operation + (result.isFailure() ? u" failed"_s : u" done"_s));
}

// Narrows a model result to the entity alone: a failure is copied into a result of the new type,
// and on success the raw map is dropped.
Result<CoreMemory> toEntity(const QString &operation, Result<CoreMemoryModel> result)
{
    if (const Failure *failure = result.failure()) {
        devLog(lcCoreMemoryData(), kRepositoryLogName, operation + u" failed"_s);
        return *failure;
    }
    const CoreMemory &memory = result.data()->memory;
    devLog(lcCoreMemoryData(), kRepositoryLogName,
           operation + u" id="_s + memory.id + u" status="_s + memory.status);
    // A copy has to leave here, because the reference points into the by-value parameter, which
    // ends with this call.
    return Result<CoreMemory>::success(memory);
}

// Builds the cache row of a model, or nullopt when it has no id or no raw map. Without an id the
// row could not be addressed later, and without the raw map cachedCoreMemories would have nothing
// to rebuild it from.
std::optional<CachedCoreMemoriesCompanion> toCompanion(const QString &companyId,
                                                       const QString &list,
                                                       const CoreMemoryModel &model, Instant now)
{
    if (model.memory.id.isEmpty() || model.rawMap.isEmpty())
        return std::nullopt;
    CachedCoreMemoriesCompanion row;
    row.memoryId = model.memory.id;
    row.companyId = companyId;
    row.listType = list;
    row.status = model.memory.status;
    row.type = model.memory.type;
    row.createdAt = model.memory.createdAt;
    row.updatedAt = model.memory.updatedAt;
    // This text is what reads parse again; the columns beside it are not used to rebuild the
    // entity. When the model comes from fromJson, the map is already the object inside any "data"
    // envelope.
    row.rawJson = QString::fromUtf8(QJsonDocument(model.rawMap).toJson(QJsonDocument::Compact));
    row.cachedAt = now;
    return row;
}

} // namespace

CoreMemoryRepositoryImpl::CoreMemoryRepositoryImpl(
    std::unique_ptr<CoreMemoryRemoteDataSource> remote, AppDatabase &database,
    SharedPrefUtils &prefs, Clock &clock)
    : m_remote(std::move(remote))
    , m_database(database)
    , m_prefs(prefs)
    , m_clock(clock)
{
}

CoreMemoryRepositoryImpl::~CoreMemoryRepositoryImpl() = default;

// Company "7" with list "feed" gives "core_memory_sync_cursor_7_feed". Reading, saving and
// clearing all build the key here; changing its form would leave cursors already saved under the
// old keys unfound.
QString CoreMemoryRepositoryImpl::cursorKey(const QString &companyId, const QString &list)
{
    return u"core_memory_sync_cursor_"_s + companyId + u'_' + list;
}

// Arguments come by value, here and in the other coroutines, so the coroutine frame owns them
// across the suspension. A reference could dangle once the caller's expression has ended.
QCoro::Task<Result<CoreMemoryPage>>
CoreMemoryRepositoryImpl::getCoreMemories(int page, QStringList statuses,
                                          std::optional<CoreMemoryType> type)
{
    auto call = m_remote->getCoreMemories(page, std::move(statuses), type);
    Result<CoreMemoryPage> result = co_await std::move(call);
    logOutcome(u"getCoreMemories page=%1"_s.arg(page), result);
    co_return result;
}

QCoro::Task<Result<CoreMemoryPage>>
CoreMemoryRepositoryImpl::getAnnouncements(std::optional<int> page, std::optional<int> perPage,
                                           std::optional<QString> status)
{
    auto call = m_remote->getAnnouncements(page, perPage, std::move(status));
    Result<CoreMemoryPage> result = co_await std::move(call);
    logOutcome(u"getAnnouncements"_s, result);
    co_return result;
}

QCoro::Task<Result<CoreMemory>>
CoreMemoryRepositoryImpl::createCoreMemory(CreateCoreMemoryRequest request)
{
    // Logged before the call because the request is moved away just below.
    devLog(lcCoreMemoryData(), kRepositoryLogName,
           u"Creating memory (type=%1, draft=%2)"_s.arg(coreMemoryTypeWire(request.type))
               .arg(request.saveAsDraft));
    auto call = m_remote->createCoreMemory(std::move(request));
    co_return toEntity(u"create"_s, co_await std::move(call));
}

QCoro::Task<Result<CoreMemory>>
CoreMemoryRepositoryImpl::updateCoreMemory(QString id, CreateCoreMemoryRequest request)
{
    auto call = m_remote->updateCoreMemory(std::move(id), std::move(request));
    co_return toEntity(u"update"_s, co_await std::move(call));
}

QCoro::Task<Result<CoreMemory>>
CoreMemoryRepositoryImpl::sendCoreMemory(QString id, CreateCoreMemoryRequest request)
{
    auto call = m_remote->sendCoreMemory(std::move(id), std::move(request));
    co_return toEntity(u"send"_s, co_await std::move(call));
}

QCoro::Task<Result<QString>> CoreMemoryRepositoryImpl::deleteCoreMemory(QString id)
{
    // The id is passed without a move, since the log line after the await still needs it.
    auto call = m_remote->deleteCoreMemory(id);
    Result<QString> result = co_await std::move(call);
    logOutcome(u"delete id="_s + id, result);
    co_return result;
}

QCoro::Task<Result<CoreMemory>> CoreMemoryRepositoryImpl::getCoreMemoryById(QString id)
{
    auto call = m_remote->getCoreMemoryById(std::move(id));
    co_return toEntity(u"fetch"_s, co_await std::move(call));
}

// Strips each model down to its entity and keeps the order of the answer. No pending memories is a
// success with an empty list, not a failure.
QCoro::Task<Result<QList<CoreMemory>>> CoreMemoryRepositoryImpl::getPendingForcedMemories()
{
    auto call = m_remote->getPendingForcedMemories();
    Result<std::vector<CoreMemoryModel>> result = co_await std::move(call);
    logOutcome(u"getPendingForcedMemories"_s, result);
    if (const Failure *failure = result.failure())
        co_return *failure;
    QList<CoreMemory> memories;
    for (const CoreMemoryModel &model : *result.data())
        memories.append(model.memory);
    co_return Result<QList<CoreMemory>>::success(std::move(memories));
}

QCoro::Task<Result<std::monostate>> CoreMemoryRepositoryImpl::markCoreMemorySeen(QString id)
{
    auto call = m_remote->markCoreMemorySeen(id);
    Result<std::monostate> result = co_await std::move(call);
    logOutcome(u"markSeen id="_s + id, result);
    co_return result;
}

// Passes the result through without logging its outcome. The saved cursor does not advance here;
// that takes a later persistCoreMemorySince.
QCoro::Task<Result<CoreMemorySyncResult>>
CoreMemoryRepositoryImpl::syncCoreMemories(QString since, QStringList statuses,
                                           std::optional<CoreMemoryType> type)
{
    auto call = m_remote->syncCoreMemories(std::move(since), std::move(statuses), type);
    co_return co_await std::move(call);
}

QCoro::Task<Result<SocketCheckResult>>
CoreMemoryRepositoryImpl::checkCoreMemories(std::optional<Instant> since)
{
    auto call = m_remote->checkCoreMemories(since);
    co_return co_await std::move(call);
}

// A failed read and an empty cache both give an empty list, and only the log tells them apart.
QCoro::Task<QList<CoreMemory>> CoreMemoryRepositoryImpl::cachedCoreMemories(QString companyId,
                                                                            QString list)
{
    auto read = m_database.cachedCoreMemoriesDao().memoriesForList(companyId, list);
    Result<std::vector<CachedCoreMemoryRow>> rows = co_await std::move(read);
    QList<CoreMemory> out;
    if (rows.isFailure()) {
        devLog(lcCoreMemoryData(), kLocalLogName, u"getCoreMemories failed"_s);
        co_return out;
    }
    // Taken once, so all rows of this read share it. It stands in for a missing or unreadable
    // created_at or updated_at, which means an undated row gets a new time on each read rather
    // than the one in its column.
    const Instant now = m_clock.now();
    for (const CachedCoreMemoryRow &row : *rows.data()) {
        const std::optional<QJsonObject> raw = jsonObjectOfText(row.rawJson);
        std::optional<CoreMemoryModel> model =
            raw ? CoreMemoryModel::fromJson(*raw, now) : std::nullopt;
        if (!model) {
            // A damaged row stays (and counts) but is never shown.
            devLog(lcCoreMemoryData(), kLocalLogName, u"row parse failed: "_s + row.memoryId);
            continue;
        }
        out.append(std::move(model->memory));
    }
    co_return out;
}

// Counts stored rows without parsing them, so the number can exceed what cachedCoreMemories
// returns: five rows with one damaged give 5 here and 4 entities there. A failed count is reported
// as 0.
QCoro::Task<qint64> CoreMemoryRepositoryImpl::cachedCoreMemoryCount(QString companyId, QString list)
{
    auto read =
        m_database.cachedCoreMemoriesDao().countForList(std::move(companyId), std::move(list));
    Result<qint64> count = co_await std::move(read);
    if (count.isFailure())
        devLog(lcCoreMemoryData(), kLocalLogName, u"countCoreMemories failed"_s);
    co_return count.data() ? *count.data() : 0;
}

// Upserts the usable models and asks for no removal, so it suits partial batches;
// reconcileCachedCoreMemories is the one that prunes.
QCoro::Task<> CoreMemoryRepositoryImpl::cacheCoreMemories(QString companyId, QString list,
                                                          std::vector<CoreMemoryModel> models)
{
    // One time for the batch gives all its rows the same cachedAt.
    const Instant now = m_clock.now();
    std::vector<CachedCoreMemoriesCompanion> rows;
    for (const CoreMemoryModel &model : models) {
        if (std::optional<CachedCoreMemoriesCompanion> row =
                toCompanion(companyId, list, model, now))
            rows.push_back(std::move(*row));
    }
    // With no usable model the database is not called at all.
    if (rows.empty())
        co_return;
    auto write = m_database.cachedCoreMemoriesDao().upsertAll(std::move(rows));
    const VoidResult written = co_await std::move(write);
    if (written.isFailure())
        devLog(lcCoreMemoryData(), kLocalLogName, u"upsertCoreMemories failed"_s);
}

// Makes the cached list follow a fetched one: the DAO gets the ids to keep, the rows to write and
// a creation-time floor, and reports back a count.
QCoro::Task<> CoreMemoryRepositoryImpl::reconcileCachedCoreMemories(
    QString companyId, bool complete, QString list, std::vector<CoreMemoryModel> models)
{
    const Instant now = m_clock.now();
    QStringList keep;
    std::optional<Instant> earliest;
    std::vector<CachedCoreMemoriesCompanion> rows;
    for (const CoreMemoryModel &model : models) {
        // The id is kept under its own condition, so a model without a raw map still names its
        // cached row as present although no new row is written for it.
        if (!model.memory.id.isEmpty())
            keep.append(model.memory.id);
        // Finds the oldest creation time whatever the order of the models. A model read without a
        // date carries its parse time here, so it rarely sets the minimum.
        if (!earliest || model.memory.createdAt < *earliest)
            earliest = model.memory.createdAt;
        if (std::optional<CachedCoreMemoriesCompanion> row =
                toCompanion(companyId, list, model, now))
            rows.push_back(std::move(*row));
    }
    // Models created at 10:00, 09:00 and 11:00 give a floor of 09:00 when the list is incomplete
    // and no floor when it is complete.
    const std::optional<Instant> floor = complete ? std::nullopt : earliest;
    // Called even when there are no rows, unlike in cacheCoreMemories, because an emptied list
    // must still reach the DAO.
    auto write = m_database.cachedCoreMemoriesDao().reconcileList(
        std::move(companyId), std::move(keep), std::move(list), std::move(rows), floor);
    const Result<int> pruned = co_await std::move(write);
    if (pruned.isFailure())
        devLog(lcCoreMemoryData(), kLocalLogName, u"reconcileCoreMemories failed"_s);
}

QCoro::Task<> CoreMemoryRepositoryImpl::deleteCachedCoreMemory(QString companyId, QString list,
                                                               QString memoryId)
{
    // The memory id is not moved, as the failure log below uses it. The list's cursor stays as it
    // was.
    auto remove = m_database.cachedCoreMemoriesDao().deleteById(std::move(companyId),
                                                                std::move(list), memoryId);
    const Result<int> removed = co_await std::move(remove);
    if (removed.isFailure())
        devLog(lcCoreMemoryData(), kLocalLogName, u"deleteById failed for "_s + memoryId);
}

// Finds the time to sync from in three steps: require a cached row, then prefer the saved cursor,
// then fall back to the newest row's own updated_at.
QCoro::Task<std::optional<QString>>
CoreMemoryRepositoryImpl::cachedCoreMemorySince(QString companyId, QString list)
{
    auto read = m_database.cachedCoreMemoriesDao().newestRowForList(companyId, list);
    const Result<std::optional<CachedCoreMemoryRow>> newest = co_await std::move(read);
    if (newest.isFailure()) {
        devLog(lcCoreMemoryData(), kLocalLogName, u"getSince failed"_s);
        co_return std::nullopt;
    }
    // Checked before the preferences on purpose: with no cached rows a leftover cursor must not be
    // used, since a delta from it would not bring back the older memories.
    if (!newest.data()->has_value())
        co_return std::nullopt;
    const std::optional<QString> saved = m_prefs.getString(cursorKey(companyId, list));
    // An empty saved string counts as no cursor and falls through to the row.
    if (saved && !saved->isEmpty())
        co_return saved;
    // Read from the raw JSON and not from the updatedAt column, which may hold the parse time when
    // the service sent no date. The text is returned exactly as it was stored.
    const std::optional<QJsonObject> raw = jsonObjectOfText((*newest.data())->rawJson);
    const QJsonValue updated = raw ? raw->value(u"updated_at"_s) : QJsonValue();
    if (!updated.isString() || updated.toString().isEmpty())
        co_return std::nullopt;
    co_return updated.toString();
}

// Stores the cursor unchecked; an empty one is accepted, but cachedCoreMemorySince will treat it
// as absent.
QCoro::Task<> CoreMemoryRepositoryImpl::persistCoreMemorySince(QString companyId, QString list,
                                                               QString cursor)
{
    auto save = m_prefs.saveString(cursorKey(companyId, list), std::move(cursor));
    if (!co_await std::move(save))
        devLog(lcCoreMemoryData(), kLocalLogName, u"setSince failed"_s);
}

// Removes only the preference entry. While rows remain cached, cachedCoreMemorySince can still
// answer with the newest row's updated_at, so this alone does not force a sync from the start.
QCoro::Task<> CoreMemoryRepositoryImpl::clearCoreMemorySince(QString companyId, QString list)
{
    auto remove = m_prefs.remove(cursorKey(companyId, list));
    if (!co_await std::move(remove))
        devLog(lcCoreMemoryData(), kLocalLogName, u"clearSince failed"_s);
}

} // namespace tavrin
