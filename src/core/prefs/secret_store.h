#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The outcome of reading a secret: found, absent, or the store cannot be reached.
struct SecretRead {
    enum class Status : quint8 { Found, NotFound, Unavailable };
    Status status = Status::NotFound;
    QString value;
    QString error;
};

/// Where secrets such as the session token are kept. UI thread only.
class SecretStore {
public:
    SecretStore() = default;
    SecretStore(const SecretStore &) = delete;
    SecretStore &operator=(const SecretStore &) = delete;
    virtual ~SecretStore();

    [[nodiscard]] virtual QCoro::Task<SecretRead> read(QString key) = 0;
    /// False when the store could not keep it.
    [[nodiscard]] virtual QCoro::Task<bool> write(QString key, QString value) = 0;
    /// True when the secret is gone afterwards (also when it was never there).
    [[nodiscard]] virtual QCoro::Task<bool> remove(QString key) = 0;
};

/// The operating system's credential store under `service`, through the keychain
/// back end (QtKeychain), loaded by the first request; without it the store
/// cannot be reached.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service)
        : m_service(std::move(service))
    {
    }

    [[nodiscard]] QCoro::Task<SecretRead> read(QString key) override;
    [[nodiscard]] QCoro::Task<bool> write(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<bool> remove(QString key) override;

private:
    QString m_service;
};

/// Secrets in files readable only by the user, one file per key in `folder`:
/// the fallback where no credential store can be reached.
class PrivateFileSecretStore final : public SecretStore {
public:
    explicit PrivateFileSecretStore(QString folder)
        : m_folder(std::move(folder))
    {
    }

    [[nodiscard]] QCoro::Task<SecretRead> read(QString key) override;
    [[nodiscard]] QCoro::Task<bool> write(QString key, QString value) override;
    [[nodiscard]] QCoro::Task<bool> remove(QString key) override;

    [[nodiscard]] QString pathFor(const QString &key) const;

private:
    QString m_folder;
};

} // namespace tavrin
