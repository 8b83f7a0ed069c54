/*
 * Serves meeting minutes from two sides: remote calls go straight to the data source and come back
 * unchanged, while the cached calls read and write one company's rows in the app database. A
 * minute is stored as compact JSON beside a few columns and parsed again on each read. The sync
 * cursor lives apart from the rows, in the preferences, and counts only while the company has a
 * cached row. Cache failures are logged here and not passed on, so a caller cannot tell a failed
 * cache read from an empty cache.
 */
#include "features/meeting_minutes/data/meeting_minute_repository_impl.h"

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/clock.h"
#include "core/types/json_text.h"
#include "features/meeting_minutes/data/logging.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kLocalLogName = u"MeetingMinuteLocalDataSource"_s;

void logLocal(const QString &line)
{
    devLog(lcMeetingMinuteData(), kLocalLogName, line);
}

// Gives no row for a minute without an id, which names the row, or without its source JSON, since
// cachedMinutes rebuilds the minute from that text alone.
std::optional<CachedMeetingMinutesCompanion>
toCompanion(const QString &companyId, const MeetingMinuteModel &model, Instant now)
{
    if (model.minute.id.isEmpty() || model.json.isEmpty())
        return std::nullopt;
    CachedMeetingMinutesCompanion row;
    row.minuteId = model.minute.id;
    row.companyId = companyId;
    row.meetingAt = model.minute.meetingAt;
    row.updatedAt = model.updatedAt;
    row.rawJson = QString::fromUtf8(QJsonDocument(model.json).toJson(QJsonDocument::Compact));
    row.cachedAt = now;
    return row;
}

// Minutes that cannot be stored are dropped without a log line, so the result can be shorter than
// the input: three models of which one has no id give two rows. The rows of one call share the
// same `now`.
std::vector<CachedMeetingMinutesCompanion>
toCompanions(const QString &companyId, const std::vector<MeetingMinuteModel> &models, Instant now)
{
    std::vector<CachedMeetingMinutesCompanion> rows;
    for (const MeetingMinuteModel &model : models) {
        if (std::optional<CachedMeetingMinutesCompanion> row = toCompanion(companyId, model, now))
            rows.push_back(std::move(*row));
    }
    return rows;
}

} // namespace

MeetingMinuteRepositoryImpl::MeetingMinuteRepositoryImpl(
    std::unique_ptr<MeetingMinuteRemoteDatasource> remote, AppDatabase &database,
    SharedPrefUtils &prefs, Clock &clock)
    : m_remote(std::move(remote))
    , m_database(database)
    , m_prefs(prefs)
    , m_clock(clock)
{
}

MeetingMinuteRepositoryImpl::~MeetingMinuteRepositoryImpl() = default;

QString MeetingMinuteRepositoryImpl::cursorKey(const QString &companyId)
{
    return kCursorPrefix.toString() + companyId;
}

// Nothing fetched here reaches the cache by itself; the caller hands the models to cacheMinutes or
// reconcileCachedMinutes.
QCoro::Task<Result<MeetingMinutePage>>
MeetingMinuteRepositoryImpl::getMinutes(int page, MeetingMinuteQuery query)
{
    auto call = m_remote->getMinutes(page, std::move(query));
    co_return co_await std::move(call);
}

QCoro::Task<Result<MeetingMinuteModel>> MeetingMinuteRepositoryImpl::getById(QString id)
{
    auto call = m_remote->getById(std::move(id));
    co_return co_await std::move(call);
}

QCoro::Task<Result<SocketCheckResult>>
MeetingMinuteRepositoryImpl::checkMinutes(std::optional<Instant> since)
{
    auto call = m_remote->checkMinutes(since);
    co_return co_await std::move(call);
}

QCoro::Task<Result<MeetingMinuteSyncResult>>
MeetingMinuteRepositoryImpl::syncMinutes(QString cursor)
{
    auto call = m_remote->syncMinutes(std::move(cursor));
    co_return co_await std::move(call);
}

QCoro::Task<Result<QList<MeetingMinuteTemplate>>> MeetingMinuteRepositoryImpl::getTemplates()
{
    auto call = m_remote->getTemplates();
    co_return co_await std::move(call);
}

QCoro::Task<Result<QString>> MeetingMinuteRepositoryImpl::getMemberNote(QString minuteId,
                                                                        QString userId)
{
    auto call = m_remote->getMemberNote(std::move(minuteId), std::move(userId));
    co_return co_await std::move(call);
}

QCoro::Task<VoidResult> MeetingMinuteRepositoryImpl::summarize(QString id,
                                                               std::optional<QString> templateId)
{
    auto call = m_remote->summarize(std::move(id), std::move(templateId));
    co_return co_await std::move(call);
}

QCoro::Task<VoidResult> MeetingMinuteRepositoryImpl::saveSummary(QString id, QString summary)
{
    auto call = m_remote->saveSummary(std::move(id), std::move(summary));
    co_return co_await std::move(call);
}

QCoro::Task<VoidResult> MeetingMinuteRepositoryImpl::editSummary(QString id, QString summary)
{
    auto call = m_remote->editSummary(std::move(id), std::move(summary));
    co_return co_await std::move(call);
}

QCoro::Task<VoidResult>
MeetingMinuteRepositoryImpl::saveTranscript(QString id, qint64 recordingSeconds, QString transcript)
{
    auto call = m_remote->saveTranscript(std::move(id), recordingSeconds, std::move(transcript));
    co_return co_await std::move(call);
}

// Keeps the order in which the DAO gives the rows and skips those that cannot be read: five rows
// with one unreadable give four minutes.
QCoro::Task<QList<MeetingMinute>> MeetingMinuteRepositoryImpl::cachedMinutes(QString companyId)
{
    auto read = m_database.cachedMeetingMinutesDao().minutes(companyId);
    Result<std::vector<CachedMeetingMinuteRow>> rows = co_await std::move(read);
    QList<MeetingMinute> out;
    if (rows.isFailure()) {
        logLocal(u"getMinutes failed"_s);
        co_return out;
    }
    for (const CachedMeetingMinuteRow &row : *rows.data()) {
        const std::optional<QJsonObject> raw = jsonObjectOfText(row.rawJson);
        // Text that is no JSON object and an object that fromJson refuses both end as an empty
        // model and take the same path below.
        std::optional<MeetingMinuteModel> model =
            raw ? MeetingMinuteModel::fromJson(*raw) : std::nullopt;
        if (!model) {
            // The row stays (a later sync may replace it) but is never shown.
            const QString key = row.companyId + u'/' + row.minuteId;
            // The company is part of the key, so the same minute id under two companies is
            // reported once for each. The set lasts as long as this repository.
            if (!m_reportedRows.contains(key)) {
                m_reportedRows.insert(key);
                logLocal(u"row parse failed: "_s + row.minuteId);
            }
            continue;
        }
        out.append(std::move(model->minute));
    }
    co_return out;
}

// Passes on only rows to add or replace, with no word about minutes missing from the list, so it
// suits a partial set. Removal goes through reconcileCachedMinutes or deleteCachedMinute.
QCoro::Task<> MeetingMinuteRepositoryImpl::cacheMinutes(QString companyId,
                                                        std::vector<MeetingMinuteModel> minutes)
{
    std::vector<CachedMeetingMinutesCompanion> rows =
        toCompanions(companyId, minutes, m_clock.now());
    if (rows.empty())
        co_return;
    auto write = m_database.cachedMeetingMinutesDao().upsertAll(std::move(rows));
    if ((co_await std::move(write)).isFailure())
        logLocal(u"upsertMinutes failed"_s);
}

// Stores a fetched list and tells the DAO which ids to keep and from which time on the list can be
// relied upon. A complete list has no floor. For an incomplete one the floor is the oldest known
// meeting time, because older minutes may lie on a later page: meetings at 12:00, 10:00 and 11:00
// give a floor of 10:00.
QCoro::Task<>
MeetingMinuteRepositoryImpl::reconcileCachedMinutes(QString companyId, bool complete,
                                                    std::vector<MeetingMinuteModel> minutes)
{
    QStringList keep;
    std::optional<Instant> oldest;
    for (const MeetingMinuteModel &model : minutes) {
        // The id is kept even when the model yields no row for lack of JSON, so a minute the
        // service still lists is not taken for a deleted one.
        if (!model.minute.id.isEmpty())
            keep.append(model.minute.id);
        // A minute without a known time must not set the floor, as its meetingAt does not show how
        // far back the page reaches.
        if (model.minute.hasKnownTime() && (!oldest || model.minute.meetingAt < *oldest))
            oldest = model.minute.meetingAt;
    }
    std::vector<CachedMeetingMinutesCompanion> rows =
        toCompanions(companyId, minutes, m_clock.now());
    if (!complete && !oldest) {
        // An incomplete page with no dated minute says nothing about which
        // cached rows are gone.
        if (rows.empty())
            co_return;
        auto write = m_database.cachedMeetingMinutesDao().upsertAll(std::move(rows));
        if ((co_await std::move(write)).isFailure())
            logLocal(u"reconcileMinutes failed"_s);
        co_return;
    }
    // A complete but empty list also gets here, with nothing to keep and no floor, which is how
    // the DAO learns that the company has no minutes left.
    const std::optional<Instant> floor = complete ? std::nullopt : oldest;
    auto write = m_database.cachedMeetingMinutesDao().reconcileList(
        std::move(companyId), std::move(keep), std::move(rows), floor);
    if ((co_await std::move(write)).isFailure())
        logLocal(u"reconcileMinutes failed"_s);
}

QCoro::Task<> MeetingMinuteRepositoryImpl::deleteCachedMinute(QString companyId, QString minuteId)
{
    // The minute id is copied rather than moved because the failure line below still needs it.
    auto remove = m_database.cachedMeetingMinutesDao().deleteById(std::move(companyId), minuteId);
    if ((co_await std::move(remove)).isFailure())
        logLocal(u"deleteById failed for "_s + minuteId);
}

// Gives the point to sync from. Without a cached row there is none, even if a cursor is saved,
// because changes since that cursor could not rebuild an empty list. Otherwise a saved, non-empty
// cursor wins over the newest row's own time.
QCoro::Task<std::optional<QString>>
MeetingMinuteRepositoryImpl::cachedMinuteSince(QString companyId)
{
    auto read = m_database.cachedMeetingMinutesDao().newestRow(companyId);
    const Result<std::optional<CachedMeetingMinuteRow>> newest = co_await std::move(read);
    if (newest.isFailure()) {
        logLocal(u"getSince failed"_s);
        co_return std::nullopt;
    }
    if (!newest.data()->has_value())
        co_return std::nullopt;
    const std::optional<QString> saved = m_prefs.getString(cursorKey(companyId));
    if (saved && !saved->isEmpty())
        co_return saved;
    // The fallback passes on the stored "updated_at" text unparsed, so its format stays as it was.
    // Unreadable JSON, or a field that is absent, empty or no string, gives no value.
    const std::optional<QJsonObject> raw = jsonObjectOfText((*newest.data())->rawJson);
    const QJsonValue updated = raw ? raw->value(u"updated_at"_s) : QJsonValue();
    if (!updated.isString() || updated.toString().isEmpty())
        co_return std::nullopt;
    co_return updated.toString();
}

// The cursor and the rows are written separately. Save the cursor after its rows: if it went first
// and the row write failed, the next sync would start past those changes. An empty cursor later
// counts as none.
QCoro::Task<> MeetingMinuteRepositoryImpl::persistMinuteSince(QString companyId, QString cursor)
{
    auto save = m_prefs.saveString(cursorKey(companyId), std::move(cursor));
    if (!co_await std::move(save))
        logLocal(u"setSince failed"_s);
}

// The cached rows stay, so cachedMinuteSince then falls back to the newest row's "updated_at"
// instead of giving nothing at once.
QCoro::Task<> MeetingMinuteRepositoryImpl::clearMinuteSince(QString companyId)
{
    auto remove = m_prefs.remove(cursorKey(companyId));
    if (!co_await std::move(remove))
        logLocal(u"clearSince failed"_s);
}

} // namespace tavrin
