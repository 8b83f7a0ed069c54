#pragma once

#include <QByteArray>
#include <QtPlugin>

#include <optional>

namespace tavrin {

/// AES-CBC with PKCS7 padding and secure random bytes (OpenSSL's libcrypto),
/// behind the cipher back-end plug-in ("cipher", loadBackendAs<CipherBackend>),
/// so that a start that reads and writes no encrypted preference (the sign-in
/// screen) maps no libcrypto. Stateless: any thread.
class CipherBackend {
public:
    virtual ~CipherBackend() = default;
    /// `key` of 16, 24 or 32 bytes selects AES-128, -192 or -256; `iv` is 16
    /// bytes. Nothing when the cipher fails (a wrong key or padding).
    [[nodiscard]] virtual std::optional<QByteArray> aesCbc(const QByteArray &key,
                                                           const QByteArray &iv,
                                                           const QByteArray &input,
                                                           bool encrypt) const = 0;
    /// Fills `bytes` from the secure random source; false when it cannot.
    [[nodiscard]] virtual bool fillRandom(QByteArray &bytes) const = 0;
};

/// The cipher back end's plug-in name.
inline constexpr auto kCipherBackendName = "cipher";

} // namespace tavrin

Q_DECLARE_INTERFACE(tavrin::CipherBackend, "tavrin.backend.cipher/1")
