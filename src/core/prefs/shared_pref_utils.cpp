#include "core/prefs/shared_pref_utils.h"

#include "core/logging/dev_log.h"
#include "core/prefs/logging.h"
#include "core/storage/lock_file_recovery.h"
#include "core/storage/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QPromise>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent>

#include <QCoroFuture>

using namespace Qt::StringLiterals;

namespace tavrin {

struct PrefFileOp {
    QString key;
    std::optional<QString> value; // nullopt removes the key
};

namespace {

constexpr QStringView kPrefsComponent = u"SharedPrefUtils";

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

SharedPrefUtils::~SharedPrefUtils()
{
    if (m_pending)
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
    const std::optional<QString> legacyToken =
        values.contains(QString::fromLatin1(kTokenKey))
            ? std::optional<QString>(values.take(QString::fromLatin1(kTokenKey)))
            : std::nullopt;
    m_values = std::move(values);

    PrivateFileSecretStore fallback(m_options.fallbackFolder);
    std::optional<QString> token;
    const QString tokenKey = QString::fromLatin1(kTokenKey);
    SecretRead stored{SecretRead::Status::Unavailable, {}, u"no credential store"_s};
    if (m_options.secrets) {
        auto readingSecret = m_options.secrets->read(tokenKey);
        stored = co_await std::move(readingSecret);
    }
    if (stored.status == SecretRead::Status::Unavailable) {
        m_tokenInFallbackFile = true;
        devWarn(
            lcPrefs(), kPrefsComponent,
            u"no credential store can be reached (%1); the session token is kept in a file only this user can read"_s
                .arg(stored.error));
        auto fromFile = fallback.read(tokenKey);
        const SecretRead inFile = co_await std::move(fromFile);
        if (inFile.status == SecretRead::Status::Found)
            token = inFile.value;
    } else {
        if (stored.status == SecretRead::Status::Found)
            token = stored.value;
        // A token kept in the fallback file while the store was unreachable moves in.
        auto fromFile = fallback.read(tokenKey);
        const SecretRead inFile = co_await std::move(fromFile);
        if (inFile.status == SecretRead::Status::Found) {
            bool moved = true;
            if (!token) {
                token = inFile.value;
                auto writing = m_options.secrets->write(tokenKey, inFile.value);
                moved = co_await std::move(writing);
            }
            if (moved) {
                auto removing = fallback.remove(tokenKey);
                (void)co_await std::move(removing);
            }
        }
    }
    m_initialised = true;
    if (token)
        m_values.insert(tokenKey, *token);
    if (legacyToken) {
        // An older install kept the token in the preferences file: it moves to the
        // credential store and leaves the file.
        if (!token) {
            m_values.insert(tokenKey, *legacyToken);
            auto storing = storeToken(legacyToken);
            (void)co_await std::move(storing);
        }
        auto dropping = enqueueFileWrite(tokenKey, std::nullopt);
        (void)co_await dropping;
    }
    done->finish();
    m_initialising.reset();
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

QCoro::Task<bool> SharedPrefUtils::storeToken(std::optional<QString> token)
{
    const QString tokenKey = QString::fromLatin1(kTokenKey);
    PrivateFileSecretStore fallback(m_options.fallbackFolder);
    if (!m_tokenInFallbackFile && m_options.secrets) {
        auto storing = token ? m_options.secrets->write(tokenKey, *token)
                             : m_options.secrets->remove(tokenKey);
        if (co_await std::move(storing))
            co_return true;
        m_tokenInFallbackFile = true;
        devWarn(
            lcPrefs(), kPrefsComponent,
            u"the credential store refused the session token; keeping it in a file only this user can read"_s);
    }
    auto storing = token ? fallback.write(tokenKey, *token) : fallback.remove(tokenKey);
    co_return co_await std::move(storing);
}

QCoro::Task<bool> SharedPrefUtils::saveString(QString key, QString value)
{
    if (!ensureInitialised())
        co_return false;
    m_values.insert(key, value);
    if (key == QString::fromLatin1(kTokenKey)) {
        auto storing = storeToken(value);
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
    if (key == QString::fromLatin1(kTokenKey)) {
        auto removing = storeToken(std::nullopt);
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
    return prefs;
}

} // namespace tavrin
