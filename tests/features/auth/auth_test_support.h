/*
 * Supplies the storage, device and teardown doubles on which the sign-in fixtures are built.
 * TestPrefs runs the real preference store over a temporary folder, with MemorySecretStore as its
 * credential store, and can reopen it to play a restart. TestTeardown groups cleaners into the
 * lists that the session code asks for: RecordingCleaner notes its name in a shared log, while the
 * preference cleaners really delete keys from the store they were given.
 */
#pragma once

#include "base_repositories/api/base_api_service.h"
#include "core/device/device_repository.h"
#include "core/prefs/encryption_service.h"
#include "core/prefs/secret_store.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/system_clock.h"
#include "features/auth/domain/preference_keys_cleaner.h"
#include "features/auth/domain/session_teardown.h"
#include "support/run_task.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

/// Secrets kept in memory: the token never touches a file here.
class MemorySecretStore final : public SecretStore {
public:
    // The key is taken by value, so it lives in the coroutine's frame even if the caller's string
    // is gone before the task ends. An unknown key gives NotFound with empty fields.
    QCoro::Task<SecretRead> read(QString key) override
    {
        const auto it = values.constFind(key);
        if (it == values.cend())
            co_return SecretRead{SecretRead::Status::NotFound, {}, {}};
        co_return SecretRead{SecretRead::Status::Found, *it, {}};
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        values.remove(key);
        co_return true;
    }
    // Public, so a test can compare the whole content.
    QHash<QString, QString> values;
};

// Fixed answers, so that a test can expect "device-1" in the login request.
class FixedDeviceRepository final : public DeviceRepository {
public:
    QCoro::Task<Result<QString>> getDeviceId() override
    {
        co_return Result<QString>::success(QStringLiteral("device-1"));
    }
    QString getDeviceName() override { return QStringLiteral("Test PC"); }
    DevicePlatform getPlatform() const override { return DevicePlatform::desktop; }
    QCoro::Task<Result<DeviceInfo>> getDeviceInfo() override
    {
        co_return Result<DeviceInfo>::success(DeviceInfo{
            QStringLiteral("device-1"), DevicePlatform::desktop, QStringLiteral("Test PC")});
    }
};

/// A cleaner that only records that it ran (and may throw).
class RecordingCleaner final : public LocalDataCleaner {
public:
    RecordingCleaner(QString name, std::shared_ptr<QStringList> log, bool throws = false)
        : m_name(std::move(name))
        , m_log(std::move(log))
        , m_throws(throws)
    {
    }
    QString name() const override { return m_name; }
    QCoro::Task<> clear() override
    {
        // Recorded before the throw, so a failing cleaner still shows in the log. The exception
        // reaches whoever awaits the task.
        m_log->append(m_name);
        if (m_throws)
            throw std::runtime_error("cleaner failed");
        co_return;
    }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
    bool m_throws;
};

/// The shell's lists in small: recording stand-ins for the caches and the
/// outbox, the real preference cleaners.
class TestTeardown final : public SessionTeardown {
public:
    // The preference cleaners are built on this store, so a reopened TestPrefs needs a new
    // TestTeardown; openSession() makes one.
    explicit TestTeardown(SharedPrefUtils &prefs)
        : log(std::make_shared<QStringList>())
        , m_fileCache(std::make_shared<RecordingCleaner>(QStringLiteral("file_cache"), log))
        , m_outbox(std::make_shared<RecordingCleaner>(QStringLiteral("pending_messages"), log))
        , m_session(
              std::make_shared<PreferenceKeysCleaner>(prefs, PreferenceKeysCleaner::Scope::session))
        , m_drafts(
              std::make_shared<PreferenceKeysCleaner>(prefs, PreferenceKeysCleaner::Scope::drafts))
    {
    }
    LocalDataCleanerList serverCacheCleaners() override { return {m_fileCache}; }
    LocalDataCleanerList localWorkCleaners() override { return {m_outbox, m_drafts}; }
    LocalDataCleanerList signOutCleaners() override
    {
        return {m_fileCache, m_outbox, m_drafts, m_session};
    }
    // Leaves out the outbox and the drafts: unsent work stays until the next sign-in shows whether
    // the same user is back.
    LocalDataCleanerList forcedLogoutCleaners() override { return {m_fileCache, m_session}; }
    QCoro::Task<> clearSessionPreferences() override
    {
        auto clearing = m_session->clear();
        co_await std::move(clearing);
    }
    void resetSessionScope() override { ++resets; }

    // Must stay declared before the cleaners: members are initialised in order of declaration, and
    // the recording cleaners copy this pointer.
    std::shared_ptr<QStringList> log;
    int resets = 0;

private:
    std::shared_ptr<LocalDataCleaner> m_fileCache;
    std::shared_ptr<LocalDataCleaner> m_outbox;
    std::shared_ptr<LocalDataCleaner> m_session;
    std::shared_ptr<LocalDataCleaner> m_drafts;
};

/// Preferences in a temporary folder with an in-memory credential store.
class TestPrefs {
public:
    // The secret store is made once and handed to each store that reopen() builds, so the token
    // survives a restart although it is not in the file.
    TestPrefs()
        : secrets(std::make_shared<MemorySecretStore>())
    {
        reopen();
    }

    /// A fresh store over the same files, as after a restart: the old one
    /// finishes its writes first, as the program's does when it quits.
    void reopen()
    {
        if (prefs)
            prefs->finishWrites();
        // The old store is destroyed before the new one is made; assigning directly would have two
        // stores on the same files for a moment.
        prefs.reset();
        prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            iniPath(), secrets, dir.path(), std::make_shared<EncryptionService>([] {
                // The same key at each reopening, so what was encrypted before a restart can be
                // read after it.
                return QStringLiteral("0123456789abcdef0123456789abcdef");
            })});
        runTask(prefs->init());
    }
    [[nodiscard]] QString iniPath() const
    {
        return dir.filePath(QStringLiteral("preferences.ini"));
    }
    /// The session's token source over these preferences, as the program sets it.
    [[nodiscard]] Override tokenSourceOverride() const
    {
        // Bound to the store of this moment: after reopen() the override has to be asked for
        // again, as openSession() does.
        return sessionTokenSourceProvider.overrideWithValue(
            std::make_shared<SessionTokenSource>(*prefs));
    }

    // Declared first and so destroyed last: the store goes before the folder that holds its files.
    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets;
    std::unique_ptr<SharedPrefUtils> prefs;
};

} // namespace tavrin::test
