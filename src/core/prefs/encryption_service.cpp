#include "core/prefs/encryption_service.h"

#include "core/backends/backend_loader.h"
#include "core/prefs/cipher_backend.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kCipherIvLength = 16;

bool isCipherKey(const QByteArray &key)
{
    return key.size() == 16 || key.size() == 24 || key.size() == 32;
}

Failure cipherFailure(const QString &message)
{
    return Failure{message, {}};
}

// The cipher back end, loaded by the first encryption or decryption; without
// it nothing is encrypted or read, and the failure says why.
Result<const CipherBackend *> cipherBackend()
{
    auto backend = loadBackendAs<CipherBackend>(QString::fromLatin1(kCipherBackendName));
    if (const auto *problem = std::get_if<BackendProblem>(&backend))
        return cipherFailure(u"this installation cannot encrypt: "_s + problem->detail);
    return Success<const CipherBackend *>{std::get<CipherBackend *>(backend)};
}

Result<QByteArray> runCipher(const QByteArray &key, const QByteArray &iv, const QByteArray &input,
                             bool encrypt)
{
    const Result<const CipherBackend *> backend = cipherBackend();
    if (const Failure *f = backend.failure())
        return *f;
    std::optional<QByteArray> output = (*backend.data())->aesCbc(key, iv, input, encrypt);
    if (!output)
        return cipherFailure(encrypt ? u"encryption failed"_s
                                     : u"decryption failed (wrong key or padding)"_s);
    return Success{std::move(*output)};
}

// The configured key's UTF-8 bytes select AES-128, -192 or -256. A key of
// another length would make every write of the saved user fail, so that a
// restart found nobody signed in: such a key is stretched to 32 bytes by
// SHA-256. Nothing was ever stored under it, so nothing stored changes.
QByteArray usableKey(const QString &configured)
{
    QByteArray key = configured.toUtf8();
    if (key.isEmpty() || isCipherKey(key))
        return key;
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256);
}

} // namespace

EncryptionService::EncryptionService(std::function<QString()> keySource)
    : m_keySource(std::move(keySource))
{
}

Result<QString> EncryptionService::encryptText(const QString &plainText) const
{
    const QByteArray key = usableKey(m_keySource ? m_keySource() : QString());
    if (!isCipherKey(key))
        return cipherFailure(u"no encryption key is configured"_s);
    const Result<const CipherBackend *> backend = cipherBackend();
    if (const Failure *f = backend.failure())
        return *f;
    QByteArray iv(kCipherIvLength, Qt::Uninitialized);
    if (!(*backend.data())->fillRandom(iv))
        return cipherFailure(u"no secure random bytes"_s);
    auto cipherText = runCipher(key, iv, plainText.toUtf8(), true);
    if (const Failure *f = cipherText.failure())
        return *f;
    return Success{QString::fromLatin1((iv + *cipherText.data()).toBase64())};
}

Result<QString> EncryptionService::decryptText(const QString &stored) const
{
    const QByteArray key = usableKey(m_keySource ? m_keySource() : QString());
    if (!isCipherKey(key))
        return cipherFailure(u"no encryption key is configured"_s);
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || stored.isEmpty())
        return cipherFailure(u"stored value is not Base64"_s);
    const QByteArray bytes = *decoded;
    if (bytes.size() < kCipherIvLength)
        return cipherFailure(u"stored value is too short"_s);
    const QByteArray cipherText = bytes.mid(kCipherIvLength);
    if (cipherText.size() % 16 != 0)
        return cipherFailure(u"ciphertext is not whole blocks"_s);
    auto plain = runCipher(key, bytes.left(kCipherIvLength), cipherText, false);
    if (const Failure *f = plain.failure())
        return *f;
    // Malformed sequences become U+FFFD rather than failing.
    return Success{QString::fromUtf8(*plain.data())};
}

} // namespace tavrin
