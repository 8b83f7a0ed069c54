/*
 * Wires the real data classes together for the keyword tests: the repository's remote side goes
 * through the API service to the fake server, its local side to a temporary database and
 * preferences file. `SetUp` builds this chain from the server upwards. A test then changes the
 * store or scripts an answer, calls the repository, and reads back request counts, cached names
 * and the cursor.
 */
#pragma once

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/fake_clock.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/fake_service.h"
#include "features/ai_settings/data/ai_mention_remote_datasource.h"
#include "features/ai_settings/data/ai_mention_repository_impl.h"
#include "features/ai_settings/data/mentionable_keywords_local_data_source.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace tavrin {

// Lets gtest show the cursor's values when a comparison fails. It must stand in the cursor's own
// namespace, because gtest finds it by argument-dependent lookup.
inline void PrintTo(const MentionableKeywordsCursor &cursor, std::ostream *out)
{
    *out << '{' << cursor.updatedSince.toStdString() << ", " << cursor.sinceId.toStdString() << '}';
}

} // namespace tavrin

namespace tavrin::test {

/// The keyword repository over a real database file, real preferences and
/// the fake service on loopback; HTTP time-outs run on the test's clock.
class AiKeywordServiceFixture : public ::testing::Test {
protected:
    static inline const QString kToken = QStringLiteral("token-kw");
    static inline const QString kRoom = QStringLiteral("room-kw");

    void SetUp() override
    {
        // Comes first, as the base URL is read from the running server further down.
        ASSERT_TRUE(m_service.start());
        m_service.addUser(FakeUser{QStringLiteral("u1"), kToken, {}});
        m_store = installAiKeywordRoutes(m_service);
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(QStringLiteral("preferences.ini")), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
        BaseApiEnvironment env;
        env.apiKey = m_service.options().apiKey;
        // The repository gets the same clock, so one advance moves both.
        env.clock = &m_clock;
        env.sessionToken = [] { return kToken; };
        env.deviceId = []() -> QCoro::Task<Result<QString>> {
            co_return Result<QString>::success(QStringLiteral("device-1"));
        };
        m_api = std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), std::move(env));
        m_local = std::make_shared<MentionableKeywordsLocalDataSource>(
            m_db.db().cachedMentionableKeywordsDao(), *m_prefs);
        // The null stands where a socket would go; the whisper test relies on it.
        m_repository = std::make_shared<AiMentionRepositoryImpl>(
            std::make_shared<AiMentionRemoteDatasource>(*m_api), m_local, nullptr, m_clock);
    }

    void TearDown() override { m_repository.reset(); }

    // An empty tail names the full list; `/check` and `/sync` are counted apart from it.
    QString path(const QString &tail) const
    {
        return QStringLiteral("/conversation/") + kRoom + QStringLiteral("/mentionable-keywords") +
               tail;
    }
    qsizetype requestsTo(const QString &tail) const
    {
        return m_service.requests("GET", path(tail)).size();
    }

    QStringList cachedNames()
    {
        QStringList names;
        for (const MentionableKeyword &keyword :
             runTask(m_repository->getCachedMentionableKeywords(kRoom)))
            names.append(keyword.name);
        return names;
    }

    std::optional<MentionableKeywordsCursor> cursor() { return runTask(m_local->getCursor(kRoom)); }

    // Members are destroyed from last to first, so each one stands after what it refers to: the
    // data source after database and preferences, the API service after the clock.
    FakeService m_service;
    std::shared_ptr<FakeAiKeywordStore> m_store;
    QTemporaryDir m_dir;
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    FakeClock m_clock;
    std::unique_ptr<BaseAPIService> m_api;
    std::shared_ptr<MentionableKeywordsLocalDataSource> m_local;
    std::shared_ptr<AiMentionRepositoryImpl> m_repository;
};

} // namespace tavrin::test
