#include "core/prefs/secret_store.h"

#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

SecretStore::~SecretStore() = default;

// Outside the anonymous namespace: coroutine frames hold it.
struct KeychainJobDeleter {
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

namespace {

template <class Job>
std::unique_ptr<Job, KeychainJobDeleter> makeKeychainJob(const QString &service, const QString &key)
{
    std::unique_ptr<Job, KeychainJobDeleter> job(new Job(service));
    job->setAutoDelete(false);
    // Never the library's plain-text fallback: that choice is ours to make.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

bool keychainUnreachable(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound: return false;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::OtherError: return true;
    }
    return true;
}

} // namespace

QCoro::Task<SecretRead> KeychainSecretStore::read(QString key)
{
    auto job = makeKeychainJob<QKeychain::ReadPasswordJob>(m_service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError)
        co_return SecretRead{SecretRead::Status::Found, job->textData(), {}};
    if (job->error() == QKeychain::EntryNotFound)
        co_return SecretRead{SecretRead::Status::NotFound, {}, {}};
    co_return SecretRead{keychainUnreachable(job->error()) ? SecretRead::Status::Unavailable
                                                           : SecretRead::Status::NotFound,
                         {},
                         job->errorString()};
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value)
{
    auto job = makeKeychainJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job->error() == QKeychain::NoError;
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key)
{
    auto job = makeKeychainJob<QKeychain::DeletePasswordJob>(m_service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}

QString PrivateFileSecretStore::pathFor(const QString &key) const
{
    return QDir(m_folder).filePath(u"secret_"_s + key);
}

QCoro::Task<SecretRead> PrivateFileSecretStore::read(QString key)
{
    QFile file(pathFor(key));
    if (!file.exists())
        co_return SecretRead{SecretRead::Status::NotFound, {}, {}};
    if (!file.open(QIODevice::ReadOnly))
        co_return SecretRead{SecretRead::Status::Unavailable, {}, file.errorString()};
    co_return SecretRead{SecretRead::Status::Found, QString::fromUtf8(file.readAll()), {}};
}

QCoro::Task<bool> PrivateFileSecretStore::write(QString key, QString value)
{
    if (!makePrivateFolder(m_folder))
        co_return false;
    QSaveFile file(pathFor(key));
    if (!file.open(QIODevice::WriteOnly))
        co_return false;
    // Owner-only before any byte is written; the rename keeps these rights.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(value.toUtf8());
    co_return file.commit();
}

QCoro::Task<bool> PrivateFileSecretStore::remove(QString key)
{
    QFile file(pathFor(key));
    co_return !file.exists() || file.remove();
}

} // namespace tavrin
