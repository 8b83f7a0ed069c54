#include "core/prefs/encryption_service.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kCipherIvLength = 16;

const EVP_CIPHER *cipherForKey(const QByteArray &key)
{
    switch (key.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

Failure cipherFailure(const QString &message)
{
    return Failure{message, {}};
}

Result<QByteArray> runCipher(const EVP_CIPHER *cipher, const QByteArray &key, const QByteArray &iv,
                             const QByteArray &input, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    if (!context)
        return cipherFailure(u"cipher context unavailable"_s);
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *ivBytes = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1)
        return cipherFailure(u"cipher setup failed"_s);
    QByteArray output(input.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written,
                         reinterpret_cast<const unsigned char *>(input.constData()),
                         int(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1)
        return cipherFailure(encrypt ? u"encryption failed"_s
                                     : u"decryption failed (wrong key or padding)"_s);
    output.resize(written + finalWritten);
    return Success{output};
}

// The configured key's UTF-8 bytes select AES-128, -192 or -256. A key of
// another length would make every write of the saved user fail, so that a
// restart found nobody signed in: such a key is stretched to 32 bytes by
// SHA-256. Nothing was ever stored under it, so nothing stored changes.
QByteArray usableKey(const QString &configured)
{
    QByteArray key = configured.toUtf8();
    if (key.isEmpty() || cipherForKey(key))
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
    const EVP_CIPHER *cipher = cipherForKey(key);
    if (!cipher)
        return cipherFailure(u"no encryption key is configured"_s);
    QByteArray iv(kCipherIvLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), kCipherIvLength) != 1)
        return cipherFailure(u"no secure random bytes"_s);
    auto cipherText = runCipher(cipher, key, iv, plainText.toUtf8(), true);
    if (const Failure *f = cipherText.failure())
        return *f;
    return Success{QString::fromLatin1((iv + *cipherText.data()).toBase64())};
}

Result<QString> EncryptionService::decryptText(const QString &stored) const
{
    const QByteArray key = usableKey(m_keySource ? m_keySource() : QString());
    const EVP_CIPHER *cipher = cipherForKey(key);
    if (!cipher)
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
    auto plain = runCipher(cipher, key, bytes.left(kCipherIvLength), cipherText, false);
    if (const Failure *f = plain.failure())
        return *f;
    // Malformed sequences become U+FFFD rather than failing.
    return Success{QString::fromUtf8(*plain.data())};
}

} // namespace tavrin
