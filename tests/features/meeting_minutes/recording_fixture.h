/*
 * Gives tests a provider container over a temporary database, test preferences and a temporary
 * recordings folder. SetUp opens the database and then the container, whose overrides point at the
 * fixture's members; a test can call openContainer again to start afresh over the same stored
 * data. The sign-in and draft helpers work through the current container's notifiers. The
 * container holds raw pointers to the database and the preferences, so it must be dropped before
 * either of them.
 */
#pragma once

#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/app_database_provider.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/auth/auth_test_support.h"
#include "features/auth/domain/session_environment.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/data/meeting_minute_data_providers.h"
#include "features/meeting_minutes/domain/live_recording_notifier.h"
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin::test {

/// A session container over a real SQLite file, real preferences and a
/// recordings folder of its own, on a fake clock; signing in and out as the
/// session does, with the last session's user recorded as the hand-over does.
class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dbDir.isValid());
        ASSERT_TRUE(m_recordingsRoot.isValid());
        // Called on the class before a container exists: this state is not tied to one container,
        // so an earlier test in the same process could otherwise affect what is offered here.
        TranscriptDraftRestoreNotifier::resetRunForTests();
        openDatabase();
        openContainer();
    }

    void TearDown() override
    {
        // The container goes before the database it points to.
        m_container.reset();
        if (m_db)
            (void)runTask(m_db->transcriptDraftsDao().deleteById(QStringLiteral("-")));
        m_db.reset();
    }

    /// Further overrides a test adds (a gateway, captions) before the container opens.
    virtual std::vector<Override> extraOverrides() { return {}; }

    // Replaces the database that an open container still points to, so a test that calls this
    // again must reset the container first.
    void openDatabase()
    {
        const QString folder = m_dbDir.path();
        m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
    }

    void openContainer()
    {
        // The old container is closed before the new one is built, so the two are not open on the
        // same database together.
        m_container.reset();
        const QString recordings = recordingsFolder();
        std::vector<Override> overrides{
            sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()),
            m_prefs.tokenSourceOverride(),
            appDatabaseProvider.overrideWithValue(m_db.get()),
            transcriptDraftRepositoryImplOverride(),
            transcriptDraftJournalImplOverride(),
            liveRecordingDirectoryProvider.overrideWithValue(
                LiveRecordingDirectory([recordings]() -> QCoro::Task<QString> {
                    // A coroutine lambda's captures stay in the closure and are not copied into
                    // the coroutine's frame, so the closure must outlive the task.
                    co_return makeLiveRecordingDirectory(recordings);
                }))};
        // The loop keeps the returned vector alive, so its elements can be moved out. They come
        // after the fixture's own overrides.
        for (Override &each : extraOverrides())
            overrides.push_back(std::move(each));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
        m_container->read(sessionProvider.notifier()).restoreSession();
    }

    [[nodiscard]] QString recordingsFolder() const { return m_recordingsRoot.path(); }
    // Builds the path without creating the folder.
    [[nodiscard]] QString recordingsDirectory() const
    {
        return m_recordingsRoot.filePath(QStringLiteral("meeting_recordings"));
    }

    // Needs an open container. The token and name derive from the id, so "a" gives "token-a" and
    // "User a" and two users stay distinct. A failed assertion leaves this function alone, and the
    // calling test runs on.
    void signIn(const QString &userId)
    {
        ASSERT_TRUE(
            runTask(m_prefs.prefs->saveString(QStringLiteral("last_session_user_id"), userId)));
        LoginResponse answer;
        answer.token = QStringLiteral("token-") + userId;
        User user;
        user.id = userId;
        user.name = QStringLiteral("User ") + userId;
        answer.user = user;
        answer.hasCompany = true;
        m_container->read(sessionProvider.notifier()).saveSession(answer);
    }

    /// The session ends without the sign-out's clean-up (the service refused
    /// the token): the unsent local work stays.
    void forcedSignOut() { runTask(m_container->read(sessionProvider.notifier()).clearSession()); }

    TranscriptDraftsDao &drafts() { return m_db->transcriptDraftsDao(); }

    /// What a first look of a new run offers, consumed as the host does.
    std::optional<TranscriptDraft> offeredInANewRun()
    {
        // The container and the stored drafts stay; what starts over is the notifier's record of
        // the run.
        TranscriptDraftRestoreNotifier::resetRunForTests();
        return offered();
    }

    // Leaves the run's state as it is, so an earlier look in the same run counts. The draft is
    // copied out before the offer is consumed, and is empty when nothing was offered.
    std::optional<TranscriptDraft> offered()
    {
        auto &restore = m_container->read(transcriptDraftRestoreProvider.notifier());
        runTask(restore.maybeRestore());
        std::optional<TranscriptDraft> draft = restore.state();
        restore.consumeRestore();
        return draft;
    }

    // Ask again after openContainer, as the reference comes from the container that call replaces.
    LiveRecordingNotifier &recorder()
    {
        return m_container->read(liveRecordingNotifierProvider.notifier());
    }

    TestPrefs m_prefs;
    QTemporaryDir m_dbDir;
    QTemporaryDir m_recordingsRoot;
    FakeClock m_clock;
    // Declared ahead of m_container and so destroyed after it, the same order as in TearDown.
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
