// The cipher back end: OpenSSL's libcrypto. A plug-in of its own, so that a
// start that encrypts nothing does not map the library.
#include "core/prefs/cipher_backend.h"

#include <QObject>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace tavrin {

namespace {

// The key's length alone picks the AES variant. Any other length gives null, which aesCbc reports
// as an empty result.
const EVP_CIPHER *cipherForKey(const QByteArray &key)
{
    switch (key.size()) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

// Lets unique_ptr release the context on every return path of aesCbc.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

class OpenSslCipherBackend final
    : public QObject
    , public CipherBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tavrin.backend.cipher/1")
    Q_INTERFACES(tavrin::CipherBackend)
public:
    std::optional<QByteArray> aesCbc(const QByteArray &key, const QByteArray &iv,
                                     const QByteArray &input, bool encrypt) const override
    {
        const EVP_CIPHER *cipher = cipherForKey(key);
        std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
        // OpenSSL takes the iv as a bare pointer without a length, so a shorter one would be read
        // past its end. The null test on cipher has to come before its iv length is asked for.
        if (!cipher || !context || iv.size() != EVP_CIPHER_iv_length(cipher))
            return std::nullopt;
        const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
        const auto *ivBytes = reinterpret_cast<const unsigned char *>(iv.constData());
        if (EVP_CipherInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) !=
            1)
            return std::nullopt;
        // Padding can make the output longer than the input, hence the extra block: encrypting 16
        // bytes writes 16 in the update and 16 more in the final step, 32 in all.
        QByteArray output(input.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
        int written = 0;
        int finalWritten = 0;
        auto *out = reinterpret_cast<unsigned char *>(output.data());
        // The final step continues where the update stopped. When decrypting, it also checks the
        // padding and fails if that is malformed.
        if (EVP_CipherUpdate(context.get(), out, &written,
                             reinterpret_cast<const unsigned char *>(input.constData()),
                             int(input.size())) != 1 ||
            EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1)
            return std::nullopt;
        // Cuts off the unused, uninitialised tail.
        output.resize(written + finalWritten);
        return output;
    }

    // The caller sets the size beforehand; exactly that many bytes are overwritten.
    bool fillRandom(QByteArray &bytes) const override
    {
        return RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(bytes.size())) == 1;
    }
};

} // namespace

} // namespace tavrin

#include "cipher_backend_plugin.moc"
