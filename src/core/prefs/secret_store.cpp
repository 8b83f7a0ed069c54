/*
 * Implements two secret stores behind one asynchronous interface: one forwards requests to the
 * system's credential store, the other keeps each secret in its own file. The keychain methods
 * hand askKeychain a closure with the back-end call; it turns the callback into an awaitable
 * answer, whose status each method maps to its own result. The file methods do their work
 * directly, without suspending, on a path derived from folder and key.
 */
#include "core/prefs/secret_store.h"

#include "core/backends/backend_loader.h"
#include "core/prefs/keychain_backend.h"
#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QSaveFile>

#include <QCoroFuture>

#include <functional>
#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

namespace tavrin {

SecretStore::~SecretStore() = default;

namespace {

// Asks the keychain back end, loaded on the first request, and waits for its
// answer; without the back end the store cannot be reached.
QCoro::Task<KeychainAnswer>
askKeychain(std::function<void(const KeychainBackend &, KeychainBackend::Done)> request)
{
    auto backend = loadBackendAs<KeychainBackend>(QString::fromLatin1(kKeychainBackendName));
    if (const auto *problem = std::get_if<BackendProblem>(&backend))
        co_return KeychainAnswer{KeychainAnswer::Status::unreachable, {}, problem->detail};
    auto answer = std::make_shared<QPromise<KeychainAnswer>>();
    answer->start();
    QFuture<KeychainAnswer> answered = answer->future();
    // The promise is shared because std::function needs a copyable callback and QPromise can only
    // be moved; the callback's copy also keeps it alive until the answer arrives.
    request(*std::get<KeychainBackend *>(backend), [answer](KeychainAnswer result) {
        answer->addResult(std::move(result));
        answer->finish();
    });
    co_return co_await answered;
}

} // namespace

QCoro::Task<SecretRead> KeychainSecretStore::read(QString key)
{
    // Capturing by reference works because this coroutine's frame, which holds key, lasts until
    // the awaited answer is in.
    auto asking = askKeychain([&](const KeychainBackend &backend, KeychainBackend::Done done) {
        backend.read(m_service, key, std::move(done));
    });
    const KeychainAnswer answer = co_await std::move(asking);
    switch (answer.status) {
    case KeychainAnswer::Status::done:
        co_return SecretRead{SecretRead::Status::Found, answer.text, {}};
    case KeychainAnswer::Status::notFound:
        co_return SecretRead{SecretRead::Status::NotFound, {}, {}};
    case KeychainAnswer::Status::unreachable: break;
    }
    co_return SecretRead{SecretRead::Status::Unavailable, {}, answer.error};
}

QCoro::Task<bool> KeychainSecretStore::write(QString key, QString value)
{
    auto asking = askKeychain([&](const KeychainBackend &backend, KeychainBackend::Done done) {
        backend.write(m_service, key, value, std::move(done));
    });
    co_return (co_await std::move(asking)).status == KeychainAnswer::Status::done;
}

QCoro::Task<bool> KeychainSecretStore::remove(QString key)
{
    auto asking = askKeychain([&](const KeychainBackend &backend, KeychainBackend::Done done) {
        backend.remove(m_service, key, std::move(done));
    });
    // notFound counts as success here, whereas write accepts only done.
    co_return (co_await std::move(asking)).status != KeychainAnswer::Status::unreachable;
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
    // Absence was ruled out above, so a failed open is reported as Unavailable rather than
    // NotFound.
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
    // QSaveFile remembers a failed write: commit then returns false and leaves the old file in
    // place, so write's own result needs no check.
    co_return file.commit();
}

QCoro::Task<bool> PrivateFileSecretStore::remove(QString key)
{
    QFile file(pathFor(key));
    // QFile::remove fails on a missing file, so absence is tested first.
    co_return !file.exists() || file.remove();
}

} // namespace tavrin
