/*
 * Declares a repository that pairs remote calls for minutes with a local cache kept per company.
 * The two halves do not call each other: a caller fetches first, then passes the models to the
 * cache methods and saves the cursor last. The repository owns its data source but only borrows
 * the database, preferences and clock, which must outlive it and its running coroutines.
 */
#pragma once

#include "features/meeting_minutes/data/meeting_minute_remote_datasource.h"
#include "features/meeting_minutes/domain/meeting_minute_repository.h"

#include <QSet>

#include <memory>

namespace tavrin {

class AppDatabase;
class Clock;
class SharedPrefUtils;

/// The remote calls over the data source, and each company's cached list over
/// the app database with its cursor in the preferences under
/// "meeting_minute_sync_cursor_{company}".
class MeetingMinuteRepositoryImpl final : public MeetingMinuteRepository {
public:
    MeetingMinuteRepositoryImpl(std::unique_ptr<MeetingMinuteRemoteDatasource> remote,
                                AppDatabase &database, SharedPrefUtils &prefs, Clock &clock);
    ~MeetingMinuteRepositoryImpl() override;

    // Changing this text leaves the cursors already saved under keys that are no longer read.
    static constexpr QStringView kCursorPrefix = u"meeting_minute_sync_cursor_";
    // Each company has its own key, so one company's cursor is not used for another's list.
    [[nodiscard]] static QString cursorKey(const QString &companyId);

    [[nodiscard]] QCoro::Task<Result<MeetingMinutePage>>
    getMinutes(int page, MeetingMinuteQuery query) override;
    [[nodiscard]] QCoro::Task<Result<MeetingMinuteModel>> getById(QString id) override;
    [[nodiscard]] QCoro::Task<Result<SocketCheckResult>>
    checkMinutes(std::optional<Instant> since) override;
    [[nodiscard]] QCoro::Task<Result<MeetingMinuteSyncResult>> syncMinutes(QString cursor) override;
    [[nodiscard]] QCoro::Task<Result<QList<MeetingMinuteTemplate>>> getTemplates() override;

    [[nodiscard]] QCoro::Task<VoidResult> summarize(QString id,
                                                    std::optional<QString> templateId) override;
    [[nodiscard]] QCoro::Task<VoidResult> saveSummary(QString id, QString summary) override;
    [[nodiscard]] QCoro::Task<VoidResult> editSummary(QString id, QString summary) override;
    [[nodiscard]] QCoro::Task<VoidResult> saveTranscript(QString id, qint64 recordingSeconds,
                                                         QString transcript) override;
    [[nodiscard]] QCoro::Task<Result<QString>> getMemberNote(QString minuteId,
                                                             QString userId) override;

    [[nodiscard]] QCoro::Task<QList<MeetingMinute>> cachedMinutes(QString companyId) override;
    [[nodiscard]] QCoro::Task<> cacheMinutes(QString companyId,
                                             std::vector<MeetingMinuteModel> minutes) override;
    // Pass `complete` as true only when `minutes` is the company's whole list. It removes the time
    // floor, so with a single page the cached minutes beyond that page would count as gone.
    [[nodiscard]] QCoro::Task<>
    reconcileCachedMinutes(QString companyId, bool complete,
                           std::vector<MeetingMinuteModel> minutes) override;
    [[nodiscard]] QCoro::Task<> deleteCachedMinute(QString companyId, QString minuteId) override;
    [[nodiscard]] QCoro::Task<std::optional<QString>> cachedMinuteSince(QString companyId) override;
    [[nodiscard]] QCoro::Task<> persistMinuteSince(QString companyId, QString cursor) override;
    [[nodiscard]] QCoro::Task<> clearMinuteSince(QString companyId) override;

private:
    // Must not be null: the remote methods call through it without a check.
    std::unique_ptr<MeetingMinuteRemoteDatasource> m_remote;
    AppDatabase &m_database;
    SharedPrefUtils &m_prefs;
    // Supplies the cachedAt time of the rows being written, read once per cache call.
    Clock &m_clock;
    /// Rows already reported unreadable: each is logged once, not on every read.
    QSet<QString> m_reportedRows;
};

} // namespace tavrin
