/*
 * Checks how preferences are kept across restarts: plain values in an INI file, the saved user
 * encrypted, and the session token in a credential store or, without one, in a file only the user
 * can read. PrefsFixture opens SharedPrefUtils over one temporary folder, and opening it again
 * stands for a restart. Fake stores refuse, switch off or hold back their answers, so a test can
 * choose when the store is away at start, sign-in or sign-out. A pairing written in the INI file
 * ties a folder to its own store entry, which is why many tests check both places.
 */
#include "core/async/first_frame_gate.h"
#include "core/backends/backend_loader.h"
#include "core/prefs/data_storage_repository_impl.h"
#include "core/prefs/encryption_service.h"
#include "core/prefs/secret_store.h"
#include "core/prefs/session_token_source.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/prefs/ticketing_prefs_sweep.h"
#include "core/time/fake_clock.h"
#include "fake_service/wait_until.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QPromise>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <QCoroFuture>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// 32 characters, which selects AES-256. The same text in 16 or 24 characters would select AES-128
// or AES-192.
const QString kTestAesKey = u"0123456789abcdef0123456789abcdef"_s;

// A credential store that can never be reached, as on a machine without a secret service.
class UnreachableSecretStore final : public SecretStore {
public:
    QCoro::Task<SecretRead> read(QString) override
    {
        // Unavailable is not NotFound: the first says nothing about whether a token exists, the
        // second says there is none.
        co_return SecretRead{SecretRead::Status::Unavailable, {}, u"no secret service"_s};
    }
    // False tells the caller that nothing was kept, so it has to put the value elsewhere.
    QCoro::Task<bool> write(QString, QString) override { co_return false; }
    QCoro::Task<bool> remove(QString) override { co_return false; }
};

// A credential store in memory that can be cut off, as when the secret service
// is stopped or its collection is locked.
class SwitchableSecretStore final : public SecretStore {
public:
    QCoro::Task<SecretRead> read(QString key) override
    {
        // Counted before the reachability check, so refused calls count too and a test can prove
        // that the store was not asked at all.
        ++asks;
        if (!reachable)
            co_return SecretRead{SecretRead::Status::Unavailable, {}, u"collection locked"_s};
        const auto it = values.constFind(key);
        if (it == values.cend())
            co_return SecretRead{SecretRead::Status::NotFound, {}, {}};
        co_return SecretRead{SecretRead::Status::Found, *it, {}};
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        ++asks;
        if (reachable)
            values.insert(key, value);
        // A refusal leaves the values as they were, so an entry outlives a removal tried while the
        // store is cut off.
        co_return reachable;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        ++asks;
        if (reachable)
            values.remove(key);
        co_return reachable;
    }

    bool reachable = true;
    QHash<QString, QString> values;
    int asks = 0;
};

// A credential store whose reads answer only once released, as a secret
// service that is slow to start or waits for the user to unlock it.
class HeldSecretStore final : public SecretStore {
public:
    HeldSecretStore()
    {
        // Started up front, so a test may wait on any of the three before a read has been made.
        m_asked.start();
        m_released.start();
        m_answered.start();
    }
    QCoro::Task<SecretRead> read(QString key) override
    {
        // Several reads may pass through here, and only the first marks the moment.
        if (!m_asked.future().isFinished())
            m_asked.finish();
        QFuture<void> released = m_released.future();
        // Once released, the future stays finished, so later reads, such as those after a restart,
        // answer without a new release.
        co_await released;
        auto reading = inner.read(std::move(key));
        SecretRead answer = co_await std::move(reading);
        // Marked after the inner store has answered and before the caller goes on, so a test that
        // waits for it may still need to let the caller run.
        if (!m_answered.future().isFinished())
            m_answered.finish();
        co_return answer;
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        // Writes are not held back; only reads wait for the release.
        return inner.write(std::move(key), std::move(value));
    }
    QCoro::Task<bool> remove(QString key) override { return inner.remove(std::move(key)); }

    void release() { m_released.finish(); }
    /// Returns once a read has been asked for.
    QCoro::Task<> asked() { return waitFor(m_asked.future()); }
    /// Returns once a read has answered.
    QCoro::Task<> answered() { return waitFor(m_answered.future()); }

    // Open to the tests, which set its reachability, plant entries in it and look at what was
    // written.
    SwitchableSecretStore inner;

private:
    static QCoro::Task<> waitFor(QFuture<void> done) { co_await done; }

    QPromise<void> m_asked;
    QPromise<void> m_released;
    QPromise<void> m_answered;
};

class PrefsFixture : public ::testing::Test {
protected:
    QString iniPath() const { return QDir(m_dir.path()).filePath(u"preferences.ini"_s); }
    QString iniText() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Each call builds a new object over the same folder and runs its init to the end. The earlier
    // object should be gone first when a test means a restart. With a store that holds its reads,
    // this returns only if the start does not wait for one.
    std::unique_ptr<SharedPrefUtils> openPrefs(std::shared_ptr<SecretStore> secrets,
                                               QString key = kTestAesKey)
    {
        auto prefs = std::make_unique<SharedPrefUtils>(
            SharedPrefUtils::Options{iniPath(), std::move(secrets), m_dir.path(),
                                     std::make_shared<EncryptionService>([key] { return key; })});
        test::runTask(prefs->init());
        return prefs;
    }
    std::unique_ptr<SharedPrefUtils> openPrefs()
    {
        // The default has no reachable store, so a token saved through it goes to the user-only
        // file.
        return openPrefs(std::make_shared<UnreachableSecretStore>());
    }

    QTemporaryDir m_dir;
};

struct PrefValueCase {
    const char *name;
    QString key;
    QString value;
};

class PrefsRoundTrip
    : public PrefsFixture
    , public ::testing::WithParamInterface<PrefValueCase> {};

TEST_P(PrefsRoundTrip, ValueReadsBackAsTheSameTextAfterARestart)
{
    const PrefValueCase &row = GetParam();
    {
        // The inner scope closes the first object, so the second can know the value only from
        // disk.
        auto prefs = openPrefs();
        ASSERT_TRUE(test::runTask(prefs->saveString(row.key, row.value)));
        EXPECT_EQ(prefs->getString(row.key), row.value) << "reads answer from the in-memory copy";
    }
    auto reopened = openPrefs();
    EXPECT_EQ(reopened->getString(row.key), row.value);
}

// The awkward rows guard against the INI format's own rules: QSettings reads bare commas as a list
// and a leading @ as a typed value, so such texts must come back as one unchanged string. The
// empty slug must come back as an empty text and not as a missing key.
INSTANTIATE_TEST_SUITE_P(
    EveryKey, PrefsRoundTrip,
    ::testing::Values(
        PrefValueCase{"app_language", u"app_language"_s, u"my"_s},
        PrefValueCase{"active_chat_slug", u"active_chat_slug"_s, u"room-42"_s},
        PrefValueCase{"active_chat_slug_empty", u"active_chat_slug"_s, QString()},
        PrefValueCase{"notification_sound_on", u"notification_sound_on"_s, u"false"_s},
        PrefValueCase{"auto_download_photos", u"auto_download_photos"_s, u"true"_s},
        PrefValueCase{"auto_download_videos", u"auto_download_videos"_s, u"false"_s},
        PrefValueCase{"auto_download_documents", u"auto_download_documents"_s, u"true"_s},
        PrefValueCase{"auto_download_audio", u"auto_download_audio"_s, u"true"_s},
        PrefValueCase{"auto_download_catch_up_from", u"auto_download_catch_up_from"_s,
                      u"2024-05-01T10:00:00.000000Z"_s},
        PrefValueCase{"device_id", u"device_id"_s, u"5f0c2a9e-7d7b-4c55-9d0e-2b8c7a1e0f11"_s},
        PrefValueCase{"token_in_fallback_file", u"token"_s, u"42|secret-bearer"_s},
        PrefValueCase{"cursor_json_with_commas", u"conv_sync_cursor_c1_chat"_s,
                      u"{\"updated_since\":\"2024-01-01T00:00:00Z\",\"since_id\":\"9\"}"_s},
        PrefValueCase{"list_like_text", u"draft_x"_s, u"a, b, c"_s},
        PrefValueCase{"ini_specials", u"draft_y"_s, u"@at =eq ;semi \"quoted\" [x]"_s},
        PrefValueCase{"multiline_burmese", u"draft_z"_s, u"မင်္ဂလာပါ\nline two"_s}),
    test::CaseName{});

TEST_F(PrefsFixture, BooleansAreTheTextsTrueAndFalse)
{
    auto prefs = openPrefs();
    EXPECT_EQ(prefs->getBool(u"missing"_s), std::nullopt);
    // The default stands in only for a missing key. Below, the stored "false" wins over a default
    // of true.
    EXPECT_EQ(prefs->getBool(u"missing"_s, true), true);
    ASSERT_TRUE(test::runTask(prefs->saveBool(u"flag_off"_s, false)));
    EXPECT_EQ(prefs->getString(u"flag_off"_s), u"false"_s) << "false is stored, not removed";
    EXPECT_EQ(prefs->getBool(u"flag_off"_s, true), false);
    ASSERT_TRUE(test::runTask(prefs->saveBool(u"flag_on"_s, true)));
    EXPECT_EQ(prefs->getString(u"flag_on"_s), u"true"_s);
    ASSERT_TRUE(test::runTask(prefs->saveString(u"shouted"_s, u"TRUE"_s)));
    ASSERT_TRUE(test::runTask(prefs->saveString(u"other"_s, u"yes"_s)));
    // Letter case does not matter. A text that is neither word, such as "yes", reads as false and
    // not as missing.
    EXPECT_EQ(prefs->getBool(u"shouted"_s), true);
    EXPECT_EQ(prefs->getBool(u"other"_s), false);
    // Read past the class, to show that the file itself holds the word.
    QSettings raw(iniPath(), QSettings::IniFormat);
    EXPECT_EQ(raw.value(u"flag_off"_s).toString(), u"false"_s);
}

TEST_F(PrefsFixture, AWriteStillQueuedWhenTheEventLoopHasEndedReachesTheFile)
{
    auto prefs = openPrefs();
    // Started but never awaited: the batch waits for a turn of the loop that
    // never comes, as at exit.
    auto saving = prefs->saveString(u"app_language"_s, u"my"_s);
    // Has to carry out the queued batch by itself, since no one awaits the save.
    prefs->finishWrites();
    EXPECT_EQ(QSettings(iniPath(), QSettings::IniFormat).value(u"app_language"_s).toString(),
              u"my"_s);
}

TEST_F(PrefsFixture, SavedUserIsEncryptedWithAFreshVectorEachTime)
{
    auto prefs = openPrefs();
    const QJsonObject user{{u"id"_s, 7}, {u"name"_s, u"Aung"_s}};
    ASSERT_TRUE(test::runTask(prefs->saveObject(user)).data());
    const QString first = *prefs->getString(u"user"_s);
    ASSERT_TRUE(*test::runTask(prefs->saveObject(user)).data());
    const QString second = *prefs->getString(u"user"_s);
    // The same user under the same key gives two texts, because each save draws a new vector.
    EXPECT_NE(first, second);
    EXPECT_FALSE(iniText().contains(u"Aung"_s));
    EXPECT_EQ(prefs->getObjectJson(), user);
    EncryptionService service([] { return kTestAesKey; });
    // A separate service with the same key reads the older text, so the vector must travel with
    // the value. QJsonObject keeps its keys sorted, which fixes id before name.
    EXPECT_EQ(*service.decryptText(first).data(), u"{\"id\":7,\"name\":\"Aung\"}"_s);
    const auto named =
        prefs->getObject<QString>([](const QJsonObject &json) -> std::optional<QString> {
            return json.value(u"name"_s).toString();
        });
    EXPECT_EQ(named, u"Aung"_s);
}

struct DamagedUserCase {
    const char *name;
    QString stored;
};

class DamagedSavedUser
    : public PrefsFixture
    , public ::testing::WithParamInterface<DamagedUserCase> {};

TEST_P(DamagedSavedUser, RestoresAsNoUserAndKeepsTheValue)
{
    auto prefs = openPrefs();
    QString stored = GetParam().stored;
    // This row's text is a marker. The real value is made here under a 16-character key, while the
    // preferences use one of 32.
    if (stored == u"other-key"_s) {
        EncryptionService other([] { return u"fedcba9876543210"_s; });
        stored = *other.encryptText(u"{\"id\":1}"_s).data();
    }
    ASSERT_TRUE(test::runTask(prefs->saveString(u"user"_s, stored)));
    EXPECT_EQ(prefs->getObjectJson(), std::nullopt);
    // A value that cannot be read is left where it is; reading it must not erase it.
    EXPECT_EQ(prefs->getString(u"user"_s), stored);
}

// The first three rows cannot be split into a 16-byte vector and whole blocks of 16. The last has
// the right shape and fails on the key alone.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedSavedUser,
    ::testing::Values(DamagedUserCase{"not_base64", u"%%% not base64 %%%"_s},
                      DamagedUserCase{"shorter_than_a_vector", u"AAECAwQFBg=="_s},
                      DamagedUserCase{"partial_block", u"AAECAwQFBgcICQoLDA0ODxAREhM="_s},
                      DamagedUserCase{"written_under_another_key", u"other-key"_s}),
    test::CaseName{});

TEST(EncryptionServiceTest, KeyLengthSelectsTheCipherAndOtherLengthsAreStretched)
{
    // Keys of 16, 24 and 32 characters, for AES-128, AES-192 and AES-256.
    for (const QString &key : {u"0123456789abcdef"_s, u"0123456789abcdef01234567"_s, kTestAesKey}) {
        EncryptionService service([key] { return key; });
        const auto stored = service.encryptText(u"hello မင်္ဂလာ"_s);
        ASSERT_TRUE(stored.isSuccess());
        EXPECT_EQ(*service.decryptText(*stored.data()).data(), u"hello မင်္ဂလာ"_s);
    }
    // A key of another length still keeps the saved user: stretched, it
    // reads back what it wrote, and only that.
    EncryptionService shortKey([] { return u"short"_s; });
    const auto sealed = shortKey.encryptText(u"x"_s);
    ASSERT_TRUE(sealed.isSuccess());
    EXPECT_EQ(*shortKey.decryptText(*sealed.data()).data(), u"x"_s);
    // Four base64 characters give three bytes, less than the 16-byte vector, so there is nothing
    // to decrypt.
    EXPECT_TRUE(shortKey.decryptText(u"AAAA"_s).isFailure());
    const Result<QString> underAnother =
        EncryptionService([] { return u"shorter"_s; }).decryptText(*sealed.data());
    // Under a wrong key the padding can look right by chance, so a failure cannot be demanded.
    // Either a refusal or some other text will do.
    EXPECT_TRUE(!underAnother.data() || *underAnother.data() != u"x"_s);
    EncryptionService noKey([] { return QString(); });
    EXPECT_TRUE(noKey.encryptText(u"x"_s).isFailure());
}

// AES-CBC with PKCS7 padding as OpenSSL's EVP does it, which wrote the values
// of earlier versions: nothing when it refuses.
std::optional<QByteArray> openSslCbc(const QByteArray &key, const QByteArray &iv,
                                     const QByteArray &input, bool encrypt)
{
    // A size other than 16 or 24 is taken as 32, so callers must pass a key of one of these three
    // lengths.
    const EVP_CIPHER *cipher = key.size() == 16   ? EVP_aes_128_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                                                  : EVP_aes_256_cbc();
    // Padding adds at most one block of 16 bytes, so 32 spare bytes are enough.
    QByteArray output(input.size() + 32, Qt::Uninitialized);
    int written = 0;
    int tail = 0;
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    // The chain stops at the first step that refuses, and the context is still freed below. When
    // decrypting, the last step is the one that checks the padding.
    const bool done = EVP_CipherInit_ex(context, cipher, nullptr,
                                        reinterpret_cast<const unsigned char *>(key.constData()),
                                        reinterpret_cast<const unsigned char *>(iv.constData()),
                                        encrypt ? 1 : 0) == 1 &&
                      EVP_CipherUpdate(context, out, &written,
                                       reinterpret_cast<const unsigned char *>(input.constData()),
                                       int(input.size())) == 1 &&
                      EVP_CipherFinal_ex(context, out + written, &tail) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!done)
        return std::nullopt;
    // For 17 bytes to encrypt, the update writes 16 and the final step 16 more, so the result is
    // cut to 32.
    output.resize(written + tail);
    return output;
}

TEST(EncryptionServiceTest, ReadsAndWritesTheValuesOpenSslDoes)
{
    // Every key length, and texts on both sides of each block's end.
    const QString burmese = u"မင်္ဂလာပါ"_s;
    for (const QString &key : {u"0123456789abcdef"_s, u"0123456789abcdef01234567"_s, kTestAesKey}) {
        const EncryptionService service([key] { return key; });
        for (const qsizetype length : {0, 1, 15, 16, 17, 31, 32, 33, 1000}) {
            SCOPED_TRACE(testing::Message() << "key " << key.size() << ", text " << length);
            QString text;
            // The length is a lower bound: a Burmese letter takes three bytes in UTF-8, so the
            // text can grow past it. Length 0 leaves the text empty.
            while (text.toUtf8().size() < length)
                text += text.size() % 3 ? u"a"_s : burmese;
            const QByteArray plain = text.toUtf8();
            // Written here, read by OpenSSL.
            const Result<QString> sealed = service.encryptText(text);
            ASSERT_TRUE(sealed.isSuccess());
            // The stored form is base64 over the 16-byte vector followed by the encrypted blocks.
            // An empty text still gives one block, made of padding alone.
            const QByteArray bytes = QByteArray::fromBase64(sealed.data()->toLatin1());
            ASSERT_EQ((bytes.size() - 16) % 16, 0);
            EXPECT_GT(bytes.size() - 16, plain.size()) << "PKCS7 always pads";
            EXPECT_EQ(openSslCbc(key.toUtf8(), bytes.left(16), bytes.mid(16), false), plain);
            // Written by OpenSSL, read here.
            const QByteArray iv(16, char(length));
            const std::optional<QByteArray> theirs = openSslCbc(key.toUtf8(), iv, plain, true);
            ASSERT_TRUE(theirs.has_value());
            const QString stored = QString::fromLatin1((iv + *theirs).toBase64());
            const Result<QString> read = service.decryptText(stored);
            ASSERT_TRUE(read.isSuccess());
            EXPECT_EQ(*read.data(), text);
            // A padding byte turned out of range (through the block before it)
            // is refused, not read as text.
            QByteArray tampered = iv + *theirs;
            // In CBC a changed byte flips the same bits at the same place in the next block, so
            // the byte 17 from the end alters the last padding byte. Valid padding is 1 to 16, and
            // flipping 0x20 makes it 33 to 48, which no padding can be. With a single block this
            // changes the vector's last byte instead.
            tampered[tampered.size() - 17] = char(tampered.at(tampered.size() - 17) ^ 0x20);
            EXPECT_TRUE(service.decryptText(QString::fromLatin1(tampered.toBase64())).isFailure());
        }
    }
}

TEST(EncryptionServiceTest, MalformedUtf8DecryptsWithReplacementCharacters)
{
    // A value whose plain bytes are not UTF-8, encrypted here with OpenSSL directly.
    const QByteArray iv(16, '\x07');
    const std::optional<QByteArray> cipher =
        openSslCbc(kTestAesKey.toUtf8(), iv, QByteArray("ok\xc3\x28", 4), true);
    ASSERT_TRUE(cipher.has_value());
    EncryptionService service([] { return kTestAesKey; });
    const auto decrypted = service.decryptText(QString::fromLatin1((iv + *cipher).toBase64()));
    ASSERT_TRUE(decrypted.isSuccess());
    EXPECT_TRUE(decrypted.data()->startsWith(u"ok"_s));
    // The good text survives and the bad byte becomes U+FFFD; broken text is not a decryption
    // failure.
    EXPECT_TRUE(decrypted.data()->contains(QChar(0xFFFD)));
}

class KeychainPrefs : public PrefsFixture {
protected:
    void SetUp() override
    {
        // A fresh service name for each test keeps its entries apart from the user's own and from
        // tests running at the same time.
        m_service = u"tavrin-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_keychain = std::make_shared<KeychainSecretStore>(m_service);
        const SecretRead probe = test::runTask(m_keychain->read(u"probe"_s));
        // An entry that is merely not found is the expected answer and lets the test go on. Only a
        // store that cannot answer skips it.
        if (probe.status == SecretRead::Status::Unavailable)
            GTEST_SKIP() << "no secret service on this machine (scripts/test provides one): "
                         << probe.error.toStdString();
    }
    // Also runs after a failed or skipped test. It clears both names a token can have, the plain
    // one and the folder's own, and ignores removals that find nothing.
    void TearDown() override
    {
        if (m_keychain) {
            (void)test::runTask(m_keychain->remove(u"token"_s));
            (void)test::runTask(m_keychain->remove(pairedEntry()));
        }
    }

    // The credential entry this folder's preferences paired with.
    QString pairedEntry() const
    {
        // The INI file keeps only the changing part of the name, so this reads it afresh each time
        // and is useful only after the preferences have paired the folder.
        return u"token."_s +
               QSettings(iniPath(), QSettings::IniFormat).value(u"credential/entry"_s).toString();
    }

    QString m_service;
    std::shared_ptr<KeychainSecretStore> m_keychain;
};

TEST_F(KeychainPrefs, TokenReachesTheCredentialStoreAndNeverTheFile)
{
    {
        auto prefs = openPrefs(m_keychain);
        ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"bearer-secret-123"_s)));
        ASSERT_TRUE(test::runTask(prefs->saveString(u"app_language"_s, u"en"_s)));
        EXPECT_EQ(prefs->getString(u"token"_s), u"bearer-secret-123"_s);
        // The token is listed like other keys although it is not in the INI file.
        EXPECT_TRUE(prefs->keys().contains(u"token"_s));
    }
    EXPECT_FALSE(iniText().contains(u"bearer-secret-123"_s));
    // Shows that the file was written, so the absence of the token above means something.
    EXPECT_TRUE(iniText().contains(u"app_language"_s));
    // A second store object with the same service name reads the entry, so it cannot come from
    // memory of the first.
    const SecretRead stored = test::runTask(KeychainSecretStore(m_service).read(pairedEntry()));
    EXPECT_EQ(stored.status, SecretRead::Status::Found);
    EXPECT_EQ(stored.value, u"bearer-secret-123"_s);
    auto reopened = openPrefs(m_keychain);
    EXPECT_EQ(reopened->getString(u"token"_s), u"bearer-secret-123"_s);
    ASSERT_TRUE(test::runTask(reopened->remove(u"token"_s)));
    EXPECT_EQ(test::runTask(KeychainSecretStore(m_service).read(pairedEntry())).status,
              SecretRead::Status::NotFound);
}

TEST_F(KeychainPrefs, TheSessionTokenSourceKeepsTheTokenWhereEveryVersionReadsIt)
{
    {
        auto prefs = openPrefs(m_keychain);
        SessionTokenSource tokens(*prefs);
        EXPECT_EQ(tokens.stored(), std::nullopt);
        // Without a token, stored() gives nothing while token() gives an empty text.
        EXPECT_EQ(tokens.token(), QString());
        ASSERT_TRUE(test::runTask(tokens.save(u"source-bearer"_s)));
        EXPECT_EQ(tokens.token(), u"source-bearer"_s);
    }
    EXPECT_FALSE(iniText().contains(u"source-bearer"_s));
    // The plain key "token" reads what the token source saved, so both use the same place.
    auto reopened = openPrefs(m_keychain);
    EXPECT_EQ(reopened->getString(u"token"_s), u"source-bearer"_s);
    EXPECT_EQ(test::runTask(KeychainSecretStore(m_service).read(pairedEntry())).value,
              u"source-bearer"_s);
}

TEST_F(KeychainPrefs, TokenLeftInTheFileByAnOlderInstallMovesToTheCredentialStore)
{
    {
        // Written straight to the INI file, as a folder would hold it before the token had its own
        // place.
        QSettings old(iniPath(), QSettings::IniFormat);
        old.setValue(u"token"_s, u"legacy-bearer"_s);
        old.setValue(u"app_language"_s, u"my"_s);
    }
    auto prefs = openPrefs(m_keychain);
    EXPECT_EQ(prefs->getString(u"token"_s), u"legacy-bearer"_s);
    EXPECT_EQ(SessionTokenSource(*prefs).token(), u"legacy-bearer"_s)
        << "the session's token source reads what older installs stored";
    // The move is complete only when the text has left the file as well as reached the store.
    EXPECT_FALSE(iniText().contains(u"legacy-bearer"_s));
    EXPECT_EQ(prefs->getString(u"app_language"_s), u"my"_s);
    EXPECT_EQ(test::runTask(KeychainSecretStore(m_service).read(pairedEntry())).value,
              u"legacy-bearer"_s);
}

TEST_F(PrefsFixture, WithoutACredentialStoreTheTokenGoesToAUserOnlyFileAndThatIsLoggedOnce)
{
    test::LogCapture logs;
    auto prefs = openPrefs();
    ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"offline-bearer"_s)));
    // The second save shows two things at once: the file is replaced and not extended, and the
    // notice is not repeated.
    ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"offline-bearer-2"_s)));
    // This text is also the start of the second token, so one search covers both. The log check
    // below relies on the same.
    EXPECT_FALSE(iniText().contains(u"offline-bearer"_s));
    const QString file = PrivateFileSecretStore(m_dir.path()).pathFor(u"token"_s);
    QFile secret(file);
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), QByteArray("offline-bearer-2"));
    // Only the group and other bits are looked at; none of them may be set. The owner's bits are
    // left open.
    EXPECT_EQ(secret.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                      QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    int notices = 0;
    for (const QString &line : logs.lines())
        notices += line.contains(u"no credential store"_s) ? 1 : 0;
    EXPECT_EQ(notices, 1);
    for (const QString &line : logs.lines())
        EXPECT_FALSE(line.contains(u"offline-bearer"_s)) << "the token is never logged";
}

TEST_F(PrefsFixture, WithoutTheKeychainBackEndTheTokenGoesToTheUserOnlyFile)
{
    QTemporaryDir noBackends;
    setBackendFolder(noBackends.path());
    // The back-end folder is shared by the whole process, so it is put back even if a check ends
    // the test early.
    const auto restore = qScopeGuard([] { setBackendFolder({}); });
    auto keychain = std::make_shared<KeychainSecretStore>(u"tavrin-test"_s);
    const SecretRead read = test::runTask(keychain->read(u"token"_s));
    EXPECT_EQ(read.status, SecretRead::Status::Unavailable);
    EXPECT_TRUE(read.error.contains(u"keychain back end not installed"_s))
        << read.error.toStdString();

    {
        QSettings old(iniPath(), QSettings::IniFormat);
        // A saved user marks the folder as signed in, so its start looks for a token in the store
        // and meets the missing back end. The value need not decrypt.
        old.setValue(u"user"_s, u"c29tZSBlbmNyeXB0ZWQgdXNlcg=="_s);
    }
    auto prefs = openPrefs(keychain);
    ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"no-backend-bearer"_s)));
    QFile secret(PrivateFileSecretStore(m_dir.path()).pathFor(u"token"_s));
    ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
    EXPECT_EQ(secret.readAll(), QByteArray("no-backend-bearer"));
}

// When the store is reachable at each step of a session: at its start, at sign-in
// and at sign-out. Every row signs out while the store refuses the removal.
struct SignOutCase {
    const char *name;
    // Used for the first start after the sign-out. The earliest session in the test runs with the
    // store reachable in every row.
    bool reachableAtFirstStart;
    bool reachableAtSecondStart;
    bool reachableAtSecondSignIn;
};

class SignOutWithoutTheStore
    : public PrefsFixture
    , public ::testing::WithParamInterface<SignOutCase> {};

TEST_P(SignOutWithoutTheStore, LeavesNoTokenForAnyLaterStart)
{
    const SignOutCase &row = GetParam();
    auto store = std::make_shared<SwitchableSecretStore>();
    {
        // An earlier session signed in while the store answered.
        auto prefs = openPrefs(store);
        ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"old-bearer"_s)));
    }
    store->reachable = row.reachableAtSecondStart;
    {
        auto prefs = openPrefs(store);
        // Set between the start and the sign-in, so the store can come back or stay away after the
        // preferences have already looked for it.
        store->reachable = row.reachableAtSecondSignIn;
        ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"new-bearer"_s)));
        store->reachable = false;
        // The store refuses this removal, yet it counts as done because the folder remembers that
        // it is owed.
        EXPECT_TRUE(test::runTask(prefs->remove(u"token"_s)))
            << "the removal is recorded, so nothing a later start reads is left";
        EXPECT_EQ(prefs->getString(u"token"_s), std::nullopt);
    }
    store->reachable = row.reachableAtFirstStart;
    {
        auto prefs = openPrefs(store);
        EXPECT_EQ(prefs->getString(u"token"_s), std::nullopt) << "while the store is away";
    }
    // The store still holds what it could not remove, so this start must clear it and not read it
    // as a valid token.
    store->reachable = true;
    auto prefs = openPrefs(store);
    EXPECT_EQ(prefs->getString(u"token"_s), std::nullopt) << "once the store answers again";
    // Covers the first session's token as well as the second's.
    EXPECT_TRUE(store->values.isEmpty()) << "the owed removal ran at that start";
    EXPECT_FALSE(iniText().contains(u"bearer"_s));

    // Signing in again afterwards works and survives a restart.
    ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"third-bearer"_s)));
    // Closed before the next open, so the two objects do not share the file.
    prefs.reset();
    EXPECT_EQ(openPrefs(store)->getString(u"token"_s), u"third-bearer"_s);
}

// In the fallback row, old-bearer stays in the store while new-bearer goes to the file, so the
// sign-out has to deal with two tokens in two places. In the last row the store is away at the
// start and answers by the sign-in.
INSTANTIATE_TEST_SUITE_P(
    StoreGoneAtSignOut, SignOutWithoutTheStore,
    ::testing::Values(SignOutCase{"store_back_at_next_start", true, true, true},
                      SignOutCase{"store_still_away_at_next_start", false, true, true},
                      SignOutCase{"signed_in_to_the_fallback_file", true, false, false},
                      SignOutCase{"store_away_at_start_back_for_sign_in", false, false, true}),
    test::CaseName{});

TEST_F(PrefsFixture, AFreshDataFolderDoesNotReadTheTokenOfAnother)
{
    auto store = std::make_shared<SwitchableSecretStore>();
    auto first = openPrefs(store);
    ASSERT_TRUE(test::runTask(first->saveString(u"token"_s, u"first-folder-bearer"_s)));

    // The second folder shares the store but not the INI file, so only the pairing can tell the
    // two tokens apart.
    QTemporaryDir freshFolder;
    SharedPrefUtils fresh(SharedPrefUtils::Options{
        QDir(freshFolder.path()).filePath(u"preferences.ini"_s), store, freshFolder.path(),
        std::make_shared<EncryptionService>([] { return kTestAesKey; })});
    test::runTask(fresh.init());
    EXPECT_EQ(fresh.getString(u"token"_s), std::nullopt);
    EXPECT_FALSE(fresh.keys().contains(u"token"_s));
    ASSERT_TRUE(test::runTask(fresh.saveString(u"token"_s, u"fresh-folder-bearer"_s)));

    // The first folder is opened again after the second has saved, which would show an entry that
    // had been overwritten.
    first.reset();
    EXPECT_EQ(openPrefs(store)->getString(u"token"_s), u"first-folder-bearer"_s)
        << "each folder keeps its own";
}

struct HeldStoreCase {
    const char *name;
    bool reachable;
};

class SlowStoreAtAFreshStart
    : public PrefsFixture
    , public ::testing::WithParamInterface<HeldStoreCase> {};

// A folder that never held a user takes no token from the store, so its start
// does not wait for the store; the first token it writes does, and goes where
// the store's answer says.
TEST_P(SlowStoreAtAFreshStart, IsNotWaitedForAndTheFirstTokenGoesWhereTheStoreSays)
{
    const bool reachable = GetParam().reachable;
    auto store = std::make_shared<HeldSecretStore>();
    store->inner.reachable = reachable;
    // Returns although reads are held back. A start that waited for the store would not get past
    // this line.
    auto prefs = openPrefs(store);
    EXPECT_EQ(prefs->getString(u"token"_s), std::nullopt);
    auto saving = prefs->saveString(u"token"_s, u"first-bearer"_s);
    // Shows that the save itself asks the store, before the release lets it choose a place.
    test::runTask(store->asked());
    store->release();
    EXPECT_TRUE(test::runTask(std::move(saving)));

    const QString file = PrivateFileSecretStore(m_dir.path()).pathFor(u"token"_s);
    EXPECT_EQ(QFileInfo::exists(file), !reachable) << "the user-only file only without a store";
    // Searched by value, because the entry's name contains this folder's pairing.
    EXPECT_EQ(store->inner.values.values().contains(u"first-bearer"_s), reachable);
    EXPECT_FALSE(iniText().contains(u"first-bearer"_s));
    prefs.reset();
    // Reads are no longer held after the release, so this start may ask the store and get an
    // answer.
    EXPECT_EQ(openPrefs(store)->getString(u"token"_s), u"first-bearer"_s) << "after a restart";
}

INSTANTIATE_TEST_SUITE_P(FreshFolder, SlowStoreAtAFreshStart,
                         ::testing::Values(HeldStoreCase{"store_answers", true},
                                           HeldStoreCase{"store_unreachable", false}),
                         test::CaseName{});

TEST_F(PrefsFixture, ASignedInFolderWaitsForTheStoreForItsToken)
{
    {
        QSettings old(iniPath(), QSettings::IniFormat);
        old.setValue(u"user"_s, u"c29tZSBlbmNyeXB0ZWQgdXNlcg=="_s);
    }
    auto store = std::make_shared<HeldSecretStore>();
    // Under the plain name and without a pairing, as an older version left it.
    store->inner.values.insert(u"token"_s, u"kept-bearer"_s);
    SharedPrefUtils prefs(SharedPrefUtils::Options{iniPath(), store, m_dir.path(), {}});
    // Started by hand and not through openPrefs, which would wait for the end of init before the
    // test could release the store.
    auto opening = prefs.init();
    test::runTask(store->asked());
    // The read has been asked for and not answered, so init must still be open at this point.
    EXPECT_FALSE(prefs.isInitialised()) << "a signed-in start reads its token from the store";
    store->release();
    test::runTask(std::move(opening));
    EXPECT_EQ(prefs.getString(u"token"_s), u"kept-bearer"_s);
}

// A token kept in the user-only file while the store was away is read from
// there without asking the store, which it moves to once the first screen is
// painted; the store may still be away then.
struct FileTokenCase {
    const char *name;
    bool pairedFolder; // else signed in by a version that kept no pairing
    bool storeBack;
};

class TokenInTheUserOnlyFile
    : public PrefsFixture
    , public ::testing::WithParamInterface<FileTokenCase> {
protected:
    // Signs in while the store is away, so the token goes to the file.
    std::shared_ptr<SwitchableSecretStore> signInWithoutTheStore()
    {
        auto store = std::make_shared<SwitchableSecretStore>();
        if (GetParam().pairedFolder) {
            auto prefs = openPrefs(store);
            EXPECT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"store-bearer"_s)));
        } else {
            QSettings old(iniPath(), QSettings::IniFormat);
            old.setValue(u"user"_s, u"c29tZSBlbmNyeXB0ZWQgdXNlcg=="_s);
        }
        store->reachable = false;
        auto prefs = openPrefs(store);
        EXPECT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"file-bearer"_s)));
        EXPECT_TRUE(QFileInfo::exists(tokenFile()));
        // Set only after the sign-in, so the store's return is first noticed by the start under
        // test.
        store->reachable = GetParam().storeBack;
        // The set-up asked the store too; from here the count covers only the start under test.
        store->asks = 0;
        return store;
    }
    QString tokenFile() const { return PrivateFileSecretStore(m_dir.path()).pathFor(u"token"_s); }

    // The gate is one for the whole process, so it is opened even when a check ended the test
    // early; a later test would otherwise find it held.
    ~TokenInTheUserOnlyFile() override { m_gate.open(); }

    FakeClock m_clock;
    FirstFrameGate &m_gate = FirstFrameGate::instance();
};

TEST_P(TokenInTheUserOnlyFile, IsReadWithoutTheStoreAndMovesThereAfterTheFirstPaint)
{
    const auto store = signInWithoutTheStore();
    // No test advances this clock, so the hold does not run out and the gate opens only through
    // open().
    m_gate.hold(m_clock, std::chrono::seconds(1));
    auto prefs = openPrefs(store);
    EXPECT_EQ(prefs->getString(u"token"_s), u"file-bearer"_s);
    // Lets work that was queued at the start run, so an early question to the store would be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(store->asks, 0) << "the start asks the store nothing before its first paint";

    m_gate.open();
    const bool storeBack = GetParam().storeBack;
    // With the store back, the move is over when the token is there and the file is gone. With the
    // store away there is nothing to see but that it was asked.
    ASSERT_TRUE(test::waitUntil([&] {
        return storeBack ? store->values.values().contains(u"file-bearer"_s) &&
                               !QFileInfo::exists(tokenFile())
                         : store->asks > 0;
    }));
    EXPECT_EQ(QFileInfo::exists(tokenFile()), !storeBack) << "kept in the file while away";
    EXPECT_EQ(prefs->getString(u"token"_s), u"file-bearer"_s);
    EXPECT_FALSE(iniText().contains(u"bearer"_s));

    // A later token goes where the store's answer said, and every restart reads it.
    ASSERT_TRUE(test::runTask(prefs->saveString(u"token"_s, u"later-bearer"_s)));
    EXPECT_EQ(store->values.values().contains(u"later-bearer"_s), storeBack);
    prefs.reset();
    EXPECT_EQ(openPrefs(store)->getString(u"token"_s), u"later-bearer"_s);
}

// A sign-out before the first paint settles the store first, so the token it
// removes is not moved back there afterwards.
TEST_P(TokenInTheUserOnlyFile, SignedOutBeforeTheFirstPaintLeavesNoTokenAnywhere)
{
    const auto store = signInWithoutTheStore();
    m_gate.hold(m_clock, std::chrono::seconds(1));
    auto prefs = openPrefs(store);
    // The gate is still held, so the move has not run yet and the removal has to come before it.
    EXPECT_TRUE(test::runTask(prefs->remove(u"token"_s)));
    m_gate.open();
    // Written after anything a late settling of the store would write.
    QCoreApplication::processEvents();
    ASSERT_TRUE(test::runTask(prefs->saveString(u"after"_s, u"paint"_s)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->values.values().contains(u"file-bearer"_s));
    EXPECT_FALSE(QFileInfo::exists(tokenFile()));
    prefs.reset();
    // Made reachable for the last start, so a token left in the store would be found.
    store->reachable = true;
    EXPECT_EQ(openPrefs(store)->getString(u"token"_s), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(StoreAwayAtSignIn, TokenInTheUserOnlyFile,
                         ::testing::Values(FileTokenCase{"paired_store_back", true, true},
                                           FileTokenCase{"paired_store_still_away", true, false},
                                           FileTokenCase{"older_version_store_back", false, true},
                                           FileTokenCase{"older_version_store_still_away", false,
                                                         false}),
                         test::CaseName{});

TEST_F(PrefsFixture, ATokenWriteStillWaitingForTheStoreLandsBeforeTheWritesFinish)
{
    auto store = std::make_shared<HeldSecretStore>();
    auto prefs = openPrefs(store);
    // A sign-in just before the program quits: the store answers only once the
    // program is finishing its writes.
    (void)prefs->saveString(u"token"_s, u"quit-bearer"_s);
    QObject context;
    // The timer fires only when the event loop turns, and that happens inside finishWrites. The
    // call must therefore keep the loop going until the token write has had its answer.
    QTimer::singleShot(0, &context, [&store] { store->release(); });
    prefs->finishWrites();
    EXPECT_TRUE(store->inner.values.values().contains(u"quit-bearer"_s));
    // A token in the store is of no use to the next start unless the folder also knows the entry's
    // name.
    EXPECT_TRUE(iniText().contains(u"credential"_s)) << "its pairing reached the file";
}

TEST_F(PrefsFixture, AStoreAnsweringAfterThePreferencesAreGoneChangesNothing)
{
    auto store = std::make_shared<HeldSecretStore>();
    auto prefs = openPrefs(store);
    (void)prefs->saveString(u"token"_s, u"late-bearer"_s);
    // Makes sure the read is under way, so the preferences are destroyed while the save is waiting
    // for it.
    test::runTask(store->asked());
    prefs.reset();
    store->release();
    // Without this wait the checks could pass simply because the answer had not come yet.
    test::runTask(store->answered());
    EXPECT_TRUE(store->inner.values.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(PrivateFileSecretStore(m_dir.path()).pathFor(u"token"_s)));
    EXPECT_FALSE(iniText().contains(u"credential"_s)) << "no pairing written for a closed store";
}

struct UnpairedTokenCase {
    const char *name;
    bool folderHoldsASavedUser;
    std::optional<QString> expected;
};

class TokenOfAnOlderVersion
    : public PrefsFixture
    , public ::testing::WithParamInterface<UnpairedTokenCase> {};

// Older versions kept one entry per machine user, tied to no data folder.
TEST_P(TokenOfAnOlderVersion, IsKeptOnlyByTheFolderThatWasSignedIn)
{
    auto store = std::make_shared<SwitchableSecretStore>();
    // The plain name carries no pairing, so the store cannot tell which folder it belongs to; the
    // saved user in the INI file decides.
    store->values.insert(u"token"_s, u"older-version-bearer"_s);
    if (GetParam().folderHoldsASavedUser) {
        QSettings old(iniPath(), QSettings::IniFormat);
        old.setValue(u"user"_s, u"c29tZSBlbmNyeXB0ZWQgdXNlcg=="_s);
    }
    // Each object is a temporary and is gone at the end of its line, so the next line is a real
    // restart. A folder that took over the entry must then find it under its own name.
    EXPECT_EQ(openPrefs(store)->getString(u"token"_s), GetParam().expected);
    EXPECT_EQ(openPrefs(store)->getString(u"token"_s), GetParam().expected) << "after a restart";
    if (GetParam().expected)
        EXPECT_FALSE(store->values.contains(u"token"_s)) << "the entry moved to the folder's own";
    else
        EXPECT_TRUE(store->values.contains(u"token"_s)) << "another folder's entry is left alone";
}

INSTANTIATE_TEST_SUITE_P(Upgrade, TokenOfAnOlderVersion,
                         ::testing::Values(UnpairedTokenCase{"signed_in_folder", true,
                                                             u"older-version-bearer"_s},
                                           UnpairedTokenCase{"fresh_folder", false, std::nullopt}),
                         test::CaseName{});

TEST_F(PrefsFixture, TicketingSweepRemovesOnlyTheLeftoverKeys)
{
    auto prefs = openPrefs();
    for (const QString &key :
         {u"ticket_sanctum_token"_s, u"ticket_user_id"_s, u"ticketing_filter_status"_s,
          u"Ticketing_filter_kept"_s, u"app_language"_s})
        ASSERT_TRUE(test::runTask(prefs->saveString(key, u"x"_s)));
    test::LogCapture logs;
    test::runTask(TicketingPrefsSweep::removeResidue(*prefs));
    QStringList left = prefs->keys();
    // Sorted because keys() promises no order here; capitals come before small letters.
    left.sort();
    EXPECT_EQ(left, (QStringList{u"Ticketing_filter_kept"_s, u"app_language"_s}));
    EXPECT_TRUE(logs.contains(u"[TicketingPrefsSweep] cleared 3 leftover ticketing pref(s)"_s));
    logs.clear();
    test::runTask(TicketingPrefsSweep::removeResidue(*prefs));
    EXPECT_FALSE(logs.contains(u"TicketingPrefsSweep"_s)) << "nothing to remove logs nothing";
}

TEST_F(PrefsFixture, AutoDownloadFlagsAndTheCatchUpInstantKeepTheirKeys)
{
    auto prefs = openPrefs();
    // These microseconds are 2024-05-01 10:00:00.123456 UTC, the text expected at the end.
    FakeClock clock(Instant::fromMicros(1714557600123456));
    DataStorageRepositoryImpl repository(*prefs, clock);
    EXPECT_EQ(repository.loadAutoDownloadSettings(), AutoDownloadSettings{});
    ASSERT_TRUE(test::runTask(
        repository.saveAutoDownloadSettings(AutoDownloadSettings{false, true, true, false})));
    EXPECT_EQ(prefs->getString(u"auto_download_photos"_s), u"false"_s);
    EXPECT_EQ(prefs->getString(u"auto_download_videos"_s), u"true"_s);
    EXPECT_EQ(prefs->getString(u"auto_download_documents"_s), u"true"_s);
    EXPECT_EQ(prefs->getString(u"auto_download_audio"_s), u"false"_s);
    EXPECT_EQ(repository.loadAutoDownloadSettings(),
              (AutoDownloadSettings{false, true, true, false}));

    ASSERT_TRUE(
        test::runTask(prefs->saveString(u"auto_download_catch_up_from"_s, u"not a date"_s)));
    const Instant first = test::runTask(repository.ensureAutoDownloadCatchUpFrom());
    EXPECT_EQ(first, clock.now());
    clock.advance(std::chrono::hours(5));
    // Five hours later the stored instant comes back, not the new time, so the starting point of
    // the catch-up does not move.
    EXPECT_EQ(test::runTask(repository.ensureAutoDownloadCatchUpFrom()), first);
    EXPECT_EQ(prefs->getString(u"auto_download_catch_up_from"_s), u"2024-05-01T10:00:00.123456Z"_s);
}

} // namespace
} // namespace tavrin
