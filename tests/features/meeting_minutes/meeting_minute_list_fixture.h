#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "base_repositories/local_persistence/cached_meeting_minutes_dao.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/auth/domain/session_environment.h"
#include "features/meeting_minutes/data/meeting_minute_data_providers.h"
#include "features/meeting_minutes/data/meeting_minute_repository_impl.h"
#include "features/meeting_minutes/data/meeting_minute_socket_check.h"
#include "features/meeting_minutes/data/meeting_minute_socket_router.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"

#include "core/socket/session_socket_fixture.h"
#include "fake_minute_audio_gateway.h"
#include "fake_service/meeting_minute_routes.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The day most tests look at.
inline const QDate kMinuteDay(2026, 3, 3);

/// A wall time of `day` in the device's zone.
inline QDateTime localMeetingTime(QDate day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), QTimeZone::systemTimeZone());
}

/// The minute list of company c1 over the fake service (REST and socket), a
/// real SQLite file and a real preferences file, on the fixture's clock.
class MeetingMinuteListFixture : public SessionSocketFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = m_dir.path();
        m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(QStringLiteral("preferences.ini")), nullptr, folder, nullptr});
        runTask(m_prefs->init());
        SessionSocketFixture::SetUp();
        m_store->feed = m_feed;
        installMeetingMinuteRoutes(m_service, m_store);
    }

    void TearDown() override
    {
        // Writes started without waiting run in order on the database's
        // worker: a read queued behind them ends after them.
        for (int i = 0; i < 2; ++i)
            (void)cachedCount();
        m_list.reset();
        SessionSocketFixture::TearDown();
    }

    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides = meetingMinuteCheckOverrides();
        overrides.push_back(appDatabaseProvider.overrideWithValue(m_db.get()));
        overrides.push_back(sessionPrefsProvider.overrideWithValue(m_prefs.get()));
        // A recorded minute's players play by script on the fixture's clock.
        overrides.push_back(
            meetingMinuteAudioGatewayFactoryProvider.overrideWithValue(m_players.factory(m_clock)));
        // The detail's text tabs read the session's translations; nothing is
        // translated here.
        overrides.push_back(
            translateRepositoryProvider.overrideWithValue(std::shared_ptr<TranslateRepository>()));
        overrides.push_back(meetingMinuteRepositoryProvider.overrideWith(
            [this](Ref &ref) -> std::shared_ptr<MeetingMinuteRepository> {
                return std::make_shared<MeetingMinuteRepositoryImpl>(
                    std::make_unique<MeetingMinuteRemoteDatasource>(*m_api), *m_db, *m_prefs,
                    ref.clock());
            }));
        return overrides;
    }

    void connectWithRouter()
    {
        connectSession();
        (void)runTask(m_container->future(meetingMinuteSocketProvider(kSessionUser)));
        ASSERT_TRUE(userChannelConfirmed());
    }

    MeetingMinuteRepository &repository()
    {
        return *m_container->read(meetingMinuteRepositoryProvider);
    }

    /// Writes service objects into the company's cache as a page would.
    void cache(const QList<QJsonObject> &objects, const QString &company = kSessionCompany)
    {
        std::vector<MeetingMinuteModel> models;
        for (const QJsonObject &object : objects)
            models.push_back(*MeetingMinuteModel::fromJson(object));
        runTask(repository().cacheMinutes(company, std::move(models)));
    }

    QStringList cachedIds(const QString &company = kSessionCompany)
    {
        const Result<std::vector<CachedMeetingMinuteRow>> rows =
            runTask(m_db->cachedMeetingMinutesDao().minutes(company));
        QStringList ids;
        for (const CachedMeetingMinuteRow &row : *rows.data())
            ids.append(row.minuteId);
        return ids;
    }

    qsizetype cachedCount() { return cachedIds().size(); }

    MeetingMinuteCalendarNotifier &calendar()
    {
        return m_container->read(meetingMinuteCalendarProvider.notifier());
    }
    MeetingMinuteFilterNotifier &filter()
    {
        return m_container->read(meetingMinuteFilterProvider.notifier());
    }

    /// Opens the list as its page does, keeping it (and its inputs) alive.
    const MeetingMinuteListState &open()
    {
        m_list.emplace(
            m_container->listen(meetingMinuteListProvider, [](const MeetingMinuteListState &) {}));
        return list();
    }
    const MeetingMinuteListState &list() { return m_container->read(meetingMinuteListProvider); }
    MeetingMinuteListNotifier &notifier()
    {
        return m_container->read(meetingMinuteListProvider.notifier());
    }

    static QStringList idsOf(const MeetingMinuteListState &state)
    {
        QStringList ids;
        for (const MeetingMinute &minute : state.minutes)
            ids.append(minute.id);
        return ids;
    }

    FakeMinuteAudioPlayers m_players;
    QTemporaryDir m_dir;
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<FakeMeetingMinuteStore> m_store = std::make_shared<FakeMeetingMinuteStore>();
    std::optional<Subscription> m_list;
};

} // namespace tavrin::test
