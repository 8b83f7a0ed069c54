#pragma once

#include "core/async/alive_guard.h"
#include "core/prefs/encryption_service.h"
#include "core/prefs/secret_store.h"
#include "core/types/result.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QEventLoop;
QT_END_NAMESPACE

namespace tavrin {

/// The per-user key/value preferences: text values under text keys, kept in an
/// INI file with an in-memory copy. Reads answer at once from the copy; writes
/// change it at once and complete when the file holds them (written off the UI
/// thread, in order). The session token (under SessionTokenSource::kKey) never
/// reaches the file: it lives in the credential store (a user-only file where
/// none can be reached), in an entry paired with this data folder: a fresh
/// folder never reads the token of another. A token whose removal the store
/// refused is recorded and removed before any later start reads a token. UI
/// thread only.
class SharedPrefUtils final {
public:
    struct Options {
        /// The INI file of the preferences.
        QString iniPath;
        /// The credential store; null means the user-only file store alone.
        std::shared_ptr<SecretStore> secrets;
        /// Folder of the user-only fallback file for the token.
        QString fallbackFolder;
        /// Encrypts the saved user; null until one is set.
        std::shared_ptr<const EncryptionService> encryption;
    };

    static constexpr auto kUserKey = "user";

    explicit SharedPrefUtils(Options options);
    ~SharedPrefUtils();
    SharedPrefUtils(const SharedPrefUtils &) = delete;
    SharedPrefUtils &operator=(const SharedPrefUtils &) = delete;

    /// Opens the store the first time; later calls return at once. Moves a token
    /// left in the file by an older install into the credential store. A folder
    /// that never held a user asks the credential store nothing until its first
    /// token write or removal; one whose token is in the user-only file (the
    /// store was unreachable when it was written) asks it once the first
    /// screen is painted (FirstFrameGate), to move the token there.
    [[nodiscard]] QCoro::Task<> init();
    [[nodiscard]] bool isInitialised() const { return m_initialised; }

    [[nodiscard]] std::optional<QString> getString(const QString &key) const;
    [[nodiscard]] QCoro::Task<bool> saveString(QString key, QString value);
    /// "true" in any letter case gives true, other text false, a missing key `fallback`.
    [[nodiscard]] std::optional<bool> getBool(const QString &key,
                                              std::optional<bool> fallback = std::nullopt) const;
    /// Stores "true" or "false" (false is stored, not removed).
    [[nodiscard]] QCoro::Task<bool> saveBool(QString key, bool value);
    [[nodiscard]] QCoro::Task<bool> remove(QString key);
    /// Every stored key, the token's included.
    [[nodiscard]] QStringList keys() const;

    /// The saved user's JSON object; nullopt when there is none or it cannot be
    /// decrypted or decoded (the stored value is left as it is).
    [[nodiscard]] std::optional<QJsonObject> getObjectJson() const;
    /// The saved user through `factory`, which gives nullopt to reject it.
    template <class T>
    [[nodiscard]] std::optional<T>
    getObject(const std::function<std::optional<T>(const QJsonObject &)> &factory) const
    {
        const std::optional<QJsonObject> json = getObjectJson();
        return json ? factory(*json) : std::nullopt;
    }
    /// Encrypts and stores the user; fails (keeping the old value) when it cannot
    /// be encrypted, else gives the store's flag.
    [[nodiscard]] QCoro::Task<Result<bool>> saveObject(QJsonObject userJson);

    void setEncryptionService(std::shared_ptr<const EncryptionService> encryption);

    /// Writes what is still queued and waits for the file. The program calls it
    /// before its application object goes: a write left to the static teardown
    /// would run while the process is exiting. A token write or removal still
    /// waiting for the credential store (a sign-in just before the program
    /// quits) is waited for too, running the event loop, for at most
    /// kTokenLandingLimitMs: lost, the next start would not be signed in.
    void finishWrites();
    /// Writes what is still queued and waits for the file, without waiting
    /// for the credential store: what the application's end does.
    void flushAndWaitForFile();

    static constexpr int kTokenLandingLimitMs = 3000;

private:
    struct PendingWrite;
    class TokenInFlight;
    [[nodiscard]] QFuture<bool> enqueueFileWrite(QString key, std::optional<QString> value);
    void flushFileWrites();
    [[nodiscard]] QCoro::Task<bool> storeToken(QString token);
    [[nodiscard]] QCoro::Task<bool> dropToken();
    [[nodiscard]] QCoro::Task<bool> removeStaleEntries();
    [[nodiscard]] QCoro::Task<SecretRead> adoptUnpairedToken(bool folderHadUser);
    [[nodiscard]] QCoro::Task<bool> writePairing();
    void noteStoreUnreachable(const QString &why);
    [[nodiscard]] QCoro::Task<> keepFileToken(QString token);
    struct UnsettledStore;
    [[nodiscard]] QCoro::Task<> settleStore(UnsettledStore unsettled,
                                            std::shared_ptr<QPromise<void>> settled);
    /// Asks the store what a start that took its token from the file owes it,
    /// once the first screen is painted, unless a token write asked it first.
    void settleStoreAfterFirstFrame();
    /// Returns once the store's first answer, if one is still owed, has landed
    /// (asking for it the first time): false when these preferences are gone.
    [[nodiscard]] QCoro::Task<bool> storeSettled();
    [[nodiscard]] QString pairedEntry() const;
    [[nodiscard]] bool ensureInitialised() const;

    Options m_options;
    bool m_initialised = false;
    std::optional<QFuture<void>> m_initialising;
    /// A start that did not ask the store: what its first answer must settle.
    struct UnsettledStore {
        std::optional<QString> fileToken;
        bool folderHadUser = false;
    };
    std::optional<UnsettledStore> m_unsettledStore;
    /// That answer while it is awaited.
    std::optional<QFuture<void>> m_storeSettling;
    bool m_tokenInFallbackFile = false;
    /// The id of this folder's credential entry; nullopt until one is recorded.
    std::optional<QString> m_entryId;
    /// Credential entries whose removal is still owed; never read.
    QStringList m_staleEntries;
    /// No pairing yet, and the entry of an older version may be this folder's.
    bool m_mayOwnUnpairedEntry = false;
    QHash<QString, QString> m_values;
    std::unique_ptr<PendingWrite> m_pending;
    QThreadPool m_writer;
    std::unique_ptr<QObject> m_context;
    /// Token writes and removals not finished yet, and the loop finishWrites
    /// runs while it waits for them.
    int m_tokensInFlight = 0;
    QEventLoop *m_waitingForTokens = nullptr;
    AliveGuard m_alive;
};

/// The process-wide store over the application-data folder, with the
/// credential store of the operating system. Created on first use.
SharedPrefUtils &sharedPrefs();

} // namespace tavrin
