#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>

namespace tavrin {

/// How one request to the system's credential store ended.
struct KeychainAnswer {
    enum class Status : quint8 {
        done,
        notFound,
        /// No store, or it refused: locked, denied, no secret service.
        unreachable,
    };
    Status status = Status::unreachable;
    /// The secret a read found.
    QString text;
    /// The store's reason when it is unreachable: for the log.
    QString error;
};

/// The system's credential store (QtKeychain), behind the keychain back-end
/// plug-in ("keychain", loadBackendAs<KeychainBackend>), so that a start that
/// never reads a secret maps neither it nor the secret-service libraries. Each
/// request answers `done` once, later, on the thread that made it. UI thread.
class KeychainBackend {
public:
    using Done = std::function<void(KeychainAnswer)>;

    virtual ~KeychainBackend() = default;
    virtual void read(const QString &service, const QString &key, Done done) const = 0;
    virtual void write(const QString &service, const QString &key, const QString &value,
                       Done done) const = 0;
    virtual void remove(const QString &service, const QString &key, Done done) const = 0;
};

/// The keychain back end's plug-in name.
inline constexpr auto kKeychainBackendName = "keychain";

} // namespace tavrin

Q_DECLARE_INTERFACE(tavrin::KeychainBackend, "tavrin.backend.keychain/1")
