#pragma once

#include "core/types/result.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tavrin {

/// AES-CBC with PKCS7 padding under the configured key; the stored form is
/// Base64 of a fresh 16-byte vector followed by the ciphertext. The key's
/// length (16, 24 or 32 bytes of UTF-8) selects AES-128, -192 or -256; it is
/// read from `keySource` at every call and never stored.
class EncryptionService final {
public:
    explicit EncryptionService(std::function<QString()> keySource);

    [[nodiscard]] Result<QString> encryptText(const QString &plainText) const;
    /// Fails on text that is not Base64, fewer than 16 bytes, a ciphertext that
    /// is not whole blocks, wrong padding or a bad key. Malformed UTF-8 in the
    /// plain bytes becomes U+FFFD.
    [[nodiscard]] Result<QString> decryptText(const QString &stored) const;

private:
    std::function<QString()> m_keySource;
};

} // namespace tavrin
