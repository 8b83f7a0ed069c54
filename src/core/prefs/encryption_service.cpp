#include "core/prefs/encryption_service.h"

#include "plugin_interface/system/gcrypt_ready.h"

#include <QCryptographicHash>

#include <sys/random.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kCipherBlock = 16;
constexpr int kCipherIvLength = kCipherBlock;

bool isCipherKey(const QByteArray &key)
{
    return key.size() == 16 || key.size() == 24 || key.size() == 32;
}

Failure cipherFailure(const QString &message)
{
    return Failure{message, {}};
}

// libgcrypt (gcryptReady), whose values are those OpenSSL's AES-CBC with
// PKCS7 padding wrote in earlier versions.
class CipherHandle {
public:
    CipherHandle(const QByteArray &key, const QByteArray &iv)
    {
        const int algorithm = key.size() == 16   ? GCRY_CIPHER_AES128
                              : key.size() == 24 ? GCRY_CIPHER_AES192
                                                 : GCRY_CIPHER_AES256;
        if (gcry_cipher_open(&m_handle, algorithm, GCRY_CIPHER_MODE_CBC, 0) != 0) {
            m_handle = nullptr;
            return;
        }
        if (gcry_cipher_setkey(m_handle, key.constData(), size_t(key.size())) != 0 ||
            gcry_cipher_setiv(m_handle, iv.constData(), size_t(iv.size())) != 0) {
            gcry_cipher_close(m_handle);
            m_handle = nullptr;
        }
    }
    ~CipherHandle()
    {
        if (m_handle)
            gcry_cipher_close(m_handle);
    }
    CipherHandle(const CipherHandle &) = delete;
    CipherHandle &operator=(const CipherHandle &) = delete;

    [[nodiscard]] gcry_cipher_hd_t get() const { return m_handle; }

private:
    gcry_cipher_hd_t m_handle = nullptr;
};

// `key` of a cipher key's length, `iv` of one block; a decryption's input is
// whole blocks.
Result<QByteArray> runCipher(const QByteArray &key, const QByteArray &iv, const QByteArray &input,
                             bool encrypt)
{
    if (!gcryptReady())
        return cipherFailure(u"the cipher library cannot be used"_s);
    const CipherHandle cipher(key, iv);
    if (!cipher.get())
        return cipherFailure(u"the cipher cannot be set up"_s);
    QByteArray data = input;
    if (encrypt) {
        // PKCS7: a whole block of padding when the input fills its last one.
        const auto pad = char(kCipherBlock - data.size() % kCipherBlock);
        data.append(qsizetype(pad), pad);
        if (gcry_cipher_encrypt(cipher.get(), data.data(), size_t(data.size()), nullptr, 0) != 0)
            return cipherFailure(u"encryption failed"_s);
        return Success{std::move(data)};
    }
    // A wrong key shows as padding that is not PKCS7's.
    const Failure badPadding = cipherFailure(u"decryption failed (wrong key or padding)"_s);
    if (data.isEmpty() || data.size() % kCipherBlock != 0 ||
        gcry_cipher_decrypt(cipher.get(), data.data(), size_t(data.size()), nullptr, 0) != 0)
        return badPadding;
    const int pad = static_cast<unsigned char>(data.back());
    if (pad < 1 || pad > kCipherBlock)
        return badPadding;
    for (qsizetype i = data.size() - pad; i < data.size(); ++i) {
        if (static_cast<unsigned char>(data.at(i)) != pad)
            return badPadding;
    }
    data.chop(pad);
    return Success{std::move(data)};
}

// The kernel's generator, which fails with an error where libgcrypt's own
// would end the process.
bool fillRandom(QByteArray &bytes)
{
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, size_t(bytes.size() - filled), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += got;
    }
    return true;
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
    QByteArray iv(kCipherIvLength, Qt::Uninitialized);
    if (!fillRandom(iv))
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
    if (cipherText.size() % kCipherBlock != 0)
        return cipherFailure(u"ciphertext is not whole blocks"_s);
    auto plain = runCipher(key, bytes.left(kCipherIvLength), cipherText, false);
    if (const Failure *f = plain.failure())
        return *f;
    // Malformed sequences become U+FFFD rather than failing.
    return Success{QString::fromUtf8(*plain.data())};
}

} // namespace tavrin
