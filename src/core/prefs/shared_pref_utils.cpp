#include "core/prefs/shared_pref_utils.h"

#include "core/async/detached_task.h"
#include "core/async/first_frame_gate.h"
#include "core/logging/dev_log.h"
#include "core/prefs/logging.h"
#include "core/prefs/session_token_source.h"
#include "core/storage/lock_file_recovery.h"
#include "core/storage/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QPromise>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

struct PrefFileOp {
    QString key;
    std::optional<QString> value; // nullopt removes the key
};

namespace {

constexpr QStringView kPrefsComponent = u"SharedPrefUtils";
// Kept in the INI file beside the values, never among them: the id of this folder's
// credential entry, and the entries whose removal is still owed.
constexpr auto kEntryIdPrefKey = "credential/entry";
constexpr auto kStaleEntriesPrefKey = "credential/stale_entries";

QString lockPathOf(const QString &path)
{
    return path + u".lock"_s;
}

// What a writer killed mid-save leaves: a lock nobody holds (the next write
// would wait for it to age) and the temporary copy it had not renamed yet.
void recoverFromKilledWriter(const QString &path)
{
    const QString lockPath = lockPathOf(path);
    // The lock QLockFile takes while it removes a stale lock can be left too.
    removeDeadLockFile(lockPath + u".rmlock"_s);
    removeDeadLockFile(lockPath);
    // Taking the lock writes its file through to the disk: a start that finds
    // no copy, nearly every one, leaves it alone.
    if (leftoverSaveCopies(path).isEmpty())
        return;
    QLockFile lock(lockPath);
    if (!lock.tryLock(0))
        return; // a running writer's copy is its own
    const int removed = removeLeftoverSaveCopies(path);
    if (removed > 0)
        devLog(lcPrefs(), kPrefsComponent,
               u"removed %1 temporary copies left by an interrupted write"_s.arg(removed));
}

QHash<QString, QString> readPrefsFile(const QString &path)
{
    recoverFromKilledWriter(path);
    QHash<QString, QString> values;
    QSettings settings(path, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        values.insert(key, settings.value(key).toString());
    return values;
}

bool writePrefsFile(const QString &path, const std::vector<PrefFileOp> &ops)
{
    if (!makePrivateFolder(QFileInfo(path).absolutePath()) || !makePrivateFile(path))
        return false;
    // The file exists owner-only: each write replaces it keeping those rights.
    removeDeadLockFile(lockPathOf(path));
    QSettings settings(path, QSettings::IniFormat);
    for (const PrefFileOp &op : ops) {
        if (op.value)
            settings.setValue(op.key, *op.value);
        else
            settings.remove(op.key);
    }
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

struct SharedPrefUtils::PendingWrite {
    std::vector<PrefFileOp> ops;
    std::shared_ptr<QPromise<bool>> promise = std::make_shared<QPromise<bool>>();
};

SharedPrefUtils::SharedPrefUtils(Options options)
    : m_options(std::move(options))
    , m_context(std::make_unique<QObject>())
{
    // One writer thread keeps the writes in order.
    m_writer.setMaxThreadCount(1);
}

// Counts a token write or removal for finishWrites while its coroutine runs.
class SharedPrefUtils::TokenInFlight {
public:
    explicit TokenInFlight(SharedPrefUtils &prefs)
        : m_prefs(prefs)
        , m_alive(prefs.m_alive.token())
    {
        ++m_prefs.m_tokensInFlight;
    }
    TokenInFlight(const TokenInFlight &) = delete;
    TokenInFlight &operator=(const TokenInFlight &) = delete;
    ~TokenInFlight()
    {
        if (m_alive && --m_prefs.m_tokensInFlight == 0 && m_prefs.m_waitingForTokens)
            m_prefs.m_waitingForTokens->quit();
    }

private:
    SharedPrefUtils &m_prefs;
    AliveToken m_alive;
};

SharedPrefUtils::~SharedPrefUtils()
{
    flushAndWaitForFile();
}

void SharedPrefUtils::finishWrites()
{
    if (m_tokensInFlight > 0 && QCoreApplication::instance()) {
        QEventLoop loop;
        m_waitingForTokens = &loop;
        QTimer::singleShot(kTokenLandingLimitMs, &loop, &QEventLoop::quit);
        loop.exec();
        m_waitingForTokens = nullptr;
    }
    flushAndWaitForFile();
}

void SharedPrefUtils::flushAndWaitForFile()
{
    flushFileWrites();
    m_writer.waitForDone();
}

void SharedPrefUtils::setEncryptionService(std::shared_ptr<const EncryptionService> encryption)
{
    m_options.encryption = std::move(encryption);
}

bool SharedPrefUtils::ensureInitialised() const
{
    Q_ASSERT_X(m_initialised, "SharedPrefUtils", "used before init() completed");
    if (!m_initialised)
        devWarn(lcPrefs(), kPrefsComponent, u"the preferences store was not initialised"_s);
    return m_initialised;
}

QCoro::Task<> SharedPrefUtils::init()
{
    if (m_initialised)
        co_return;
    if (m_initialising) {
        QFuture<void> running = *m_initialising;
        co_await running;
        co_return;
    }
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_initialising = done->future();

    QFuture<QHash<QString, QString>> reading =
        QtConcurrent::run(&m_writer, readPrefsFile, m_options.iniPath);
    QHash<QString, QString> values = co_await reading;
    const QString tokenKey = QString(SessionTokenSource::kKey);
    const std::optional<QString> legacyToken =
        values.contains(tokenKey) ? std::optional<QString>(values.take(tokenKey)) : std::nullopt;
    const QString entryId = values.take(QString::fromLatin1(kEntryIdPrefKey));
    if (!entryId.isEmpty())
        m_entryId = entryId;
    m_staleEntries =
        values.take(QString::fromLatin1(kStaleEntriesPrefKey)).split(u',', Qt::SkipEmptyParts);
    // Only a folder that already held a signed-in user may claim an entry written
    // before entries were paired with their folder.
    const bool folderHadUser = values.contains(QString::fromLatin1(kUserKey));
    m_values = std::move(values);

    PrivateFileSecretStore fallback(m_options.fallbackFolder);
    auto fromFile = fallback.read(tokenKey);
    const SecretRead inFile = co_await std::move(fromFile);
    const std::optional<QString> fileToken =
        inFile.status == SecretRead::Status::Found ? std::optional(inFile.value) : std::nullopt;
    std::optional<QString> token;
    if (m_options.secrets && !m_entryId && !folderHadUser && m_staleEntries.isEmpty()) {
        // A folder that never held a user takes no token from the store (an
        // entry there is another folder's): its token is the fallback file's
        // whatever the store answers. That answer only says where the next
        // token goes, so the store is first asked by the next token write, not
        // by the start (reaching it can mean starting a session bus).
        token = fileToken;
        m_unsettledStore = UnsettledStore{fileToken, false};
    } else if (m_options.secrets && fileToken) {
        // The file's token is the newest whatever the store holds, so the
        // start needs nothing of the store: the removals owed to it and the
        // token's move into it wait for the first screen's paint (reaching the
        // store loads its libraries and can mean starting a session bus).
        token = fileToken;
        m_tokenInFallbackFile = true;
        m_unsettledStore = UnsettledStore{fileToken, folderHadUser};
        settleStoreAfterFirstFrame();
    } else {
        SecretRead stored{SecretRead::Status::Unavailable, {}, u"no credential store"_s};
        if (m_options.secrets) {
            // Removals owed since an earlier sign-out go first: no token is read before them.
            auto cleaning = removeStaleEntries();
            (void)co_await std::move(cleaning);
            if (m_entryId) {
                auto readingSecret = m_options.secrets->read(pairedEntry());
                stored = co_await std::move(readingSecret);
            } else {
                auto adopting = adoptUnpairedToken(folderHadUser);
                stored = co_await std::move(adopting);
            }
        }
        if (stored.status == SecretRead::Status::Unavailable) {
            noteStoreUnreachable(stored.error);
            token = fileToken;
        } else {
            if (stored.status == SecretRead::Status::Found)
                token = stored.value;
            if (fileToken) {
                token = fileToken;
                auto keeping = keepFileToken(*fileToken);
                co_await std::move(keeping);
            }
        }
    }
    m_initialised = true;
    m_mayOwnUnpairedEntry = folderHadUser && !m_entryId && m_options.secrets;
    if (token)
        m_values.insert(tokenKey, *token);
    if (legacyToken) {
        // An older install kept the token in the preferences file: it moves to the
        // credential store and leaves the file.
        if (!token) {
            m_values.insert(tokenKey, *legacyToken);
            auto storing = storeToken(*legacyToken);
            (void)co_await std::move(storing);
        }
        auto dropping = enqueueFileWrite(tokenKey, std::nullopt);
        (void)co_await dropping;
    }
    done->finish();
    m_initialising.reset();
}

QString SharedPrefUtils::pairedEntry() const
{
    return m_entryId ? QString(SessionTokenSource::kKey) + u'.' + *m_entryId
                     : QString(SessionTokenSource::kKey);
}

QCoro::Task<bool> SharedPrefUtils::writePairing()
{
    std::optional<QString> stale;
    if (!m_staleEntries.isEmpty())
        stale = m_staleEntries.join(u',');
    QFuture<bool> written = enqueueFileWrite(QString::fromLatin1(kEntryIdPrefKey), m_entryId);
    written = enqueueFileWrite(QString::fromLatin1(kStaleEntriesPrefKey), std::move(stale));
    co_return co_await written;
}

QCoro::Task<bool> SharedPrefUtils::removeStaleEntries()
{
    if (m_staleEntries.isEmpty())
        co_return true;
    QStringList owed;
    const QStringList entries = m_staleEntries;
    for (const QString &entry : entries) {
        auto removing = m_options.secrets->remove(entry);
        if (!co_await std::move(removing))
            owed.append(entry);
    }
    if (owed.size() == m_staleEntries.size())
        co_return false;
    devLog(lcPrefs(), kPrefsComponent,
           u"removed %1 credential entr(ies) left by an earlier sign-out"_s.arg(
               m_staleEntries.size() - owed.size()));
    m_staleEntries = std::move(owed);
    auto recording = writePairing();
    const bool recorded = co_await std::move(recording);
    co_return recorded &&m_staleEntries.isEmpty();
}

QCoro::Task<SecretRead> SharedPrefUtils::adoptUnpairedToken(bool folderHadUser)
{
    const QString unpaired = QString(SessionTokenSource::kKey);
    if (m_staleEntries.contains(unpaired)) {
        // Its removal was just refused again: the store is not usable now.
        co_return SecretRead{SecretRead::Status::Unavailable, {}, u"the store refused a removal"_s};
    }
    const AliveToken alive = m_alive.token();
    auto readingSecret = m_options.secrets->read(unpaired);
    SecretRead stored = co_await std::move(readingSecret);
    if (!alive || stored.status == SecretRead::Status::Unavailable)
        co_return stored;
    m_entryId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (stored.status == SecretRead::Status::Found && !folderHadUser) {
        // Left by another data folder: this one starts signed out.
        stored = SecretRead{SecretRead::Status::NotFound, {}, {}};
    } else if (stored.status == SecretRead::Status::Found) {
        auto moving = m_options.secrets->write(pairedEntry(), stored.value);
        if (!co_await std::move(moving)) {
            m_entryId.reset();
            co_return SecretRead{
                SecretRead::Status::Unavailable, {}, u"the store refused a write"_s};
        }
        auto removing = m_options.secrets->remove(unpaired);
        if (!co_await std::move(removing))
            m_staleEntries.append(unpaired);
    }
    auto recording = writePairing();
    (void)co_await std::move(recording);
    co_return stored;
}

void SharedPrefUtils::noteStoreUnreachable(const QString &why)
{
    m_tokenInFallbackFile = true;
    devWarn(
        lcPrefs(), kPrefsComponent,
        u"no credential store can be reached (%1); the session token is kept in a file only this user can read"_s
            .arg(why));
}

QCoro::Task<> SharedPrefUtils::keepFileToken(QString token)
{
    // A token kept in the fallback file while the store was unreachable is the
    // newer one: it replaces the store's entry and leaves the file.
    const AliveToken alive = m_alive.token();
    bool moved = false;
    if (m_entryId) {
        auto writing = m_options.secrets->write(pairedEntry(), std::move(token));
        moved = co_await std::move(writing);
        if (!alive)
            co_return;
    }
    if (!moved) {
        m_tokenInFallbackFile = true;
        co_return;
    }
    m_tokenInFallbackFile = false;
    PrivateFileSecretStore fallback(m_options.fallbackFolder);
    auto removing = fallback.remove(QString(SessionTokenSource::kKey));
    (void)co_await std::move(removing);
}

QCoro::Task<> SharedPrefUtils::settleStore(UnsettledStore unsettled,
                                           std::shared_ptr<QPromise<void>> settled)
{
    const AliveToken alive = m_alive.token();
    auto cleaning = removeStaleEntries();
    (void)co_await std::move(cleaning);
    if (!alive)
        co_return;
    if (m_entryId) {
        // Only a start that took its token from the file leaves a paired entry unsettled.
        auto keeping = keepFileToken(*unsettled.fileToken);
        co_await std::move(keeping);
        if (!alive)
            co_return;
        if (m_tokenInFallbackFile)
            noteStoreUnreachable(u"the store refused a write"_s);
    } else {
        auto adopting = adoptUnpairedToken(unsettled.folderHadUser);
        const SecretRead stored = co_await std::move(adopting);
        if (!alive)
            co_return;
        if (m_entryId)
            m_mayOwnUnpairedEntry = false;
        if (stored.status == SecretRead::Status::Unavailable) {
            noteStoreUnreachable(stored.error);
        } else if (unsettled.fileToken) {
            auto keeping = keepFileToken(*unsettled.fileToken);
            co_await std::move(keeping);
            if (!alive)
                co_return;
        }
    }
    m_storeSettling.reset();
    settled->finish();
}

void SharedPrefUtils::settleStoreAfterFirstFrame()
{
    startDetached(FirstFrameGate::instance().opened(), m_context.get(), [this] {
        // On a turn of its own: a gate opened by the program's teardown finds
        // no event loop, and the store is left for the next start.
        QTimer::singleShot(0, m_context.get(),
                           [this] { startDetached(storeSettled(), m_context.get(), [](bool) {}); });
    });
}

QCoro::Task<bool> SharedPrefUtils::storeSettled()
{
    const AliveToken alive = m_alive.token();
    if (m_unsettledStore) {
        auto settled = std::make_shared<QPromise<void>>();
        settled->start();
        m_storeSettling = settled->future();
        UnsettledStore unsettled = *std::exchange(m_unsettledStore, std::nullopt);
        startDetached(settleStore(std::move(unsettled), std::move(settled)));
    }
    if (!m_storeSettling)
        co_return true;
    QFuture<void> settling = *m_storeSettling;
    co_await settling;
    co_return alive.isAlive();
}

std::optional<QString> SharedPrefUtils::getString(const QString &key) const
{
    if (!ensureInitialised())
        return std::nullopt;
    const auto it = m_values.constFind(key);
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<bool> SharedPrefUtils::storeToken(QString token)
{
    const TokenInFlight inFlight(*this);
    auto settling = storeSettled();
    if (!co_await std::move(settling))
        co_return false;
    const QString tokenKey = QString(SessionTokenSource::kKey);
    if (!m_tokenInFallbackFile && m_options.secrets && m_entryId) {
        auto storing = m_options.secrets->write(pairedEntry(), token);
        if (co_await std::move(storing))
            co_return true;
        m_tokenInFallbackFile = true;
        devWarn(
            lcPrefs(), kPrefsComponent,
            u"the credential store refused the session token; keeping it in a file only this user can read"_s);
    }
    PrivateFileSecretStore fallback(m_options.fallbackFolder);
    auto storing = fallback.write(tokenKey, token);
    co_return co_await std::move(storing);
}

QCoro::Task<bool> SharedPrefUtils::dropToken()
{
    const TokenInFlight inFlight(*this);
    auto settling = storeSettled();
    if (!co_await std::move(settling))
        co_return false;
    PrivateFileSecretStore fallback(m_options.fallbackFolder);
    auto removingFile = fallback.remove(QString(SessionTokenSource::kKey));
    const bool fileGone = co_await std::move(removingFile);
    // Without a pairing this folder has written no entry of its own, but may still
    // own the one an older version wrote, unclaimed while the store was unreachable.
    if (!m_options.secrets || (!m_entryId && !m_mayOwnUnpairedEntry))
        co_return fileGone;
    // Tried even while the file holds the token: the store may hold an older one.
    const QString entry = pairedEntry();
    auto removing = m_options.secrets->remove(entry);
    if (co_await std::move(removing)) {
        m_mayOwnUnpairedEntry = false;
        co_return fileGone;
    }
    // The store refused: the entry is owed a removal and never read again; later
    // tokens go to a fresh one.
    m_staleEntries.append(entry);
    if (m_entryId)
        m_entryId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    else
        m_mayOwnUnpairedEntry = false;
    devWarn(
        lcPrefs(), kPrefsComponent,
        u"the credential store refused to remove the session token; it is retried at the next start"_s);
    auto recording = writePairing();
    const bool recorded = co_await std::move(recording);
    co_return fileGone &&recorded;
}

QCoro::Task<bool> SharedPrefUtils::saveString(QString key, QString value)
{
    if (!ensureInitialised())
        co_return false;
    m_values.insert(key, value);
    if (key == SessionTokenSource::kKey) {
        auto storing = storeToken(std::move(value));
        co_return co_await std::move(storing);
    }
    QFuture<bool> written = enqueueFileWrite(std::move(key), std::move(value));
    co_return co_await written;
}

std::optional<bool> SharedPrefUtils::getBool(const QString &key, std::optional<bool> fallback) const
{
    const std::optional<QString> text = getString(key);
    if (!text)
        return fallback;
    return text->toLower() == u"true"_s;
}

QCoro::Task<bool> SharedPrefUtils::saveBool(QString key, bool value)
{
    return saveString(std::move(key), value ? u"true"_s : u"false"_s);
}

QCoro::Task<bool> SharedPrefUtils::remove(QString key)
{
    if (!ensureInitialised())
        co_return false;
    m_values.remove(key);
    if (key == SessionTokenSource::kKey) {
        auto removing = dropToken();
        co_return co_await std::move(removing);
    }
    QFuture<bool> written = enqueueFileWrite(std::move(key), std::nullopt);
    co_return co_await written;
}

QStringList SharedPrefUtils::keys() const
{
    if (!ensureInitialised())
        return {};
    return m_values.keys();
}

std::optional<QJsonObject> SharedPrefUtils::getObjectJson() const
{
    const std::optional<QString> stored = getString(QString::fromLatin1(kUserKey));
    if (!stored || !m_options.encryption)
        return std::nullopt;
    const Result<QString> plain = m_options.encryption->decryptText(*stored);
    if (!plain.data())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(plain.data()->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QCoro::Task<Result<bool>> SharedPrefUtils::saveObject(QJsonObject userJson)
{
    if (!m_options.encryption)
        co_return Failure{u"no encryption service"_s, {}};
    const QString text = QString::fromUtf8(QJsonDocument(userJson).toJson(QJsonDocument::Compact));
    Result<QString> encrypted = m_options.encryption->encryptText(text);
    if (const Failure *f = encrypted.failure())
        co_return *f;
    auto saving = saveString(QString::fromLatin1(kUserKey), encrypted.takeData());
    const bool saved = co_await std::move(saving);
    co_return Success{saved};
}

QFuture<bool> SharedPrefUtils::enqueueFileWrite(QString key, std::optional<QString> value)
{
    if (!m_pending) {
        m_pending = std::make_unique<PendingWrite>();
        m_pending->promise->start();
        // Writes made in the same turn of the event loop go to the file together.
        QTimer::singleShot(0, m_context.get(), [this] { flushFileWrites(); });
    }
    m_pending->ops.push_back(PrefFileOp{std::move(key), std::move(value)});
    return m_pending->promise->future();
}

void SharedPrefUtils::flushFileWrites()
{
    if (!m_pending)
        return;
    std::unique_ptr<PendingWrite> batch = std::move(m_pending);
    std::shared_ptr<QPromise<bool>> promise = batch->promise;
    (void)QtConcurrent::run(&m_writer,
                            [path = m_options.iniPath, ops = std::move(batch->ops), promise] {
                                promise->addResult(writePrefsFile(path, ops));
                                promise->finish();
                            });
}

SharedPrefUtils &sharedPrefs()
{
    static SharedPrefUtils prefs([] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        return SharedPrefUtils::Options{
            QDir(folder).filePath(u"preferences.ini"_s),
            std::make_shared<KeychainSecretStore>(QCoreApplication::applicationName().isEmpty()
                                                      ? u"tavrin"_s
                                                      : QCoreApplication::applicationName()),
            folder,
            {}};
    }());
    // A write still queued when the application goes is finished then, not in
    // the static teardown after it, where Qt's own settings cache is gone.
    static const bool finishedAtExit = [] {
        qAddPostRoutine([] { sharedPrefs().flushAndWaitForFile(); });
        return true;
    }();
    (void)finishedAtExit;
    return prefs;
}

} // namespace tavrin
