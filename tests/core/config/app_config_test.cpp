/*
 * Exercises the reading of env settings in three steps: parsing text, loading a file and choosing
 * which file to load. Parsing and loading both answer with a variant, so each test first asserts
 * which alternative it holds and only then takes the value or the message out. The file tests
 * start from one complete text, alter a single line, write the result into a temporary folder of
 * their own and load it, so a refusal can only come from that line.
 */
#include "core/config/app_config.h"

#include "support/case_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace tavrin;

TEST(EnvConfig, ReadsTheEightKeysAndKeepsOthers)
{
    // The raw string hands quotes and line breaks to the parser untouched. One text mixes a
    // comment line, both quote styles, an export prefix, a trailing comment, an empty value and a
    // value that contains an equals sign.
    const auto parsed = parseEnvText(uR"(# deployment
DEFAULT_URL=http://127.0.0.1:8080/api
X_API_KEY="key with spaces"
WEBSOCKET_URL='ws://127.0.0.1:8081'
export REVERB_APP_KEY=app-key # trailing comment
SH_ENCRYPT_KEY=0123456789abcdef0123456789abcdef
QX_UPLOAD_SERVER_URL=http://127.0.0.1:8082
ERROR_REPORT_REMOTE_URL=
ERROR_REPORT_PROJECT_KEY=proj
EXTRA=1=2
)"_s);
    ASSERT_TRUE(std::holds_alternative<AppConfig>(parsed));
    const auto &config = std::get<AppConfig>(parsed);
    EXPECT_EQ(config.defaultUrl, u"http://127.0.0.1:8080/api"_s);
    EXPECT_EQ(config.xApiKey, u"key with spaces"_s);
    EXPECT_EQ(config.websocketUrl, u"ws://127.0.0.1:8081"_s);
    // The export prefix is no part of the key, and the value ends before the trailing comment,
    // leaving app-key.
    EXPECT_EQ(config.reverbAppKey, u"app-key"_s);
    EXPECT_EQ(config.qxUploadServerUrl, u"http://127.0.0.1:8082"_s);
    // Qt compares a null and an empty string as equal, so this holds for either.
    EXPECT_EQ(config.errorReportRemoteUrl, QString());
    EXPECT_EQ(config.errorReportProjectKey, u"proj"_s);
    // The line is split at its first equals sign only: EXTRA=1=2 gives the key EXTRA and the value
    // 1=2. A key without a field of its own stays reachable through the values map.
    EXPECT_EQ(config.values.value(u"EXTRA"_s), u"1=2"_s);
}

// One text that must not parse, with a fragment the error message has to contain; the rest of the
// wording stays free.
struct BadEnvCase {
    const char *name;
    QString text;
    QString mentions;
};
class EnvConfigRejects : public ::testing::TestWithParam<BadEnvCase> {};

TEST_P(EnvConfigRejects, NamesTheLine)
{
    const auto parsed = parseEnvText(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<ConfigError>(parsed));
    EXPECT_TRUE(std::get<ConfigError>(parsed).message.contains(GetParam().mentions))
        << std::get<ConfigError>(parsed).message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Env, EnvConfigRejects,
    ::testing::Values(BadEnvCase{"no_equals", u"A=1\nJUSTTEXT\n"_s, u"line 2"_s},
                      BadEnvCase{"empty_key", u"=value"_s, u"line 1"_s},
                      BadEnvCase{"bad_key", u"MY-KEY=1"_s, u"line 1"_s},
                      BadEnvCase{"open_quote", u"A=\"never closed"_s, u"unterminated"_s}),
    tavrin::test::CaseName{});

TEST(EnvConfig, MissingFileIsAnErrorNamingThePath)
{
    QTemporaryDir dir;
    // The folder is new and empty, so nothing exists at this path.
    const QString path = dir.filePath(u".env"_s);
    const auto loaded = loadEnvFile(path);
    ASSERT_TRUE(std::holds_alternative<ConfigError>(loaded));
    EXPECT_TRUE(std::get<ConfigError>(loaded).message.contains(QDir::toNativeSeparators(path)));
}

// The base text for the file tests: the five required keys, with secure schemes so that the URL
// rule accepts it. Every line ends in a newline, because the tests below find the end of a line by
// searching for one.
constexpr const char *kCompleteEnv = "DEFAULT_URL=https://x/api\nX_API_KEY=k\n"
                                     "WEBSOCKET_URL=wss://x:1\nREVERB_APP_KEY=a\n"
                                     "SH_ENCRYPT_KEY=0123456789abcdef0123456789abcdef\n";

// Writes the text and returns its path, or a null string if the file can't be opened. The file is
// closed as the function returns, so the content is on disk before the caller loads it. The caller
// must keep the folder object alive until then, as its destructor deletes the files.
QString writeEnv(const QTemporaryDir &dir, const QByteArray &text)
{
    QFile file(dir.filePath(u"custom.env"_s));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text);
    return file.fileName();
}

TEST(EnvConfig, LoadsAFileWithTheRequiredKeysAndNoOptionalOnes)
{
    QTemporaryDir dir;
    const auto loaded = loadEnvFile(writeEnv(dir, kCompleteEnv));
    ASSERT_TRUE(std::holds_alternative<AppConfig>(loaded));
    EXPECT_EQ(std::get<AppConfig>(loaded).defaultUrl, u"https://x/api"_s);
    // An absent optional key is read as an empty string and is no error.
    EXPECT_TRUE(std::get<AppConfig>(loaded).errorReportRemoteUrl.isEmpty());
}

struct MissingKeyCase {
    const char *name;
    QByteArray key;
    QByteArray replacement; ///< what stands in the key's line
};
class EnvConfigRequiredKeys : public ::testing::TestWithParam<MissingKeyCase> {};

TEST_P(EnvConfigRequiredKeys, AFileWithoutOneIsAnErrorNamingIt)
{
    QByteArray text(kCompleteEnv);
    // Searching for the key together with its equals sign finds the assignment and not a longer
    // key that starts the same way.
    const qsizetype start = text.indexOf(GetParam().key + '=');
    // A key that is not in the base text would give -1 here and make the replacement below
    // meaningless.
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf('\n', start);
    // The newline itself stays, so the next key keeps its own line. For DEFAULT_URL the range is 0
    // to 25, and an empty replacement leaves a blank line, which must not be what the error is
    // about.
    text.replace(start, end - start, GetParam().replacement);
    QTemporaryDir dir;
    const auto loaded = loadEnvFile(writeEnv(dir, text));
    ASSERT_TRUE(std::holds_alternative<ConfigError>(loaded));
    EXPECT_TRUE(std::get<ConfigError>(loaded).message.contains(QString::fromLatin1(GetParam().key)))
        << std::get<ConfigError>(loaded).message.toStdString();
}

// A key counts as missing when its line is gone or commented out, when nothing follows the equals
// sign, and when the quoted value holds only spaces.
INSTANTIATE_TEST_SUITE_P(
    Env, EnvConfigRequiredKeys,
    ::testing::Values(MissingKeyCase{"no_api_key", "X_API_KEY", "# no key"},
                      MissingKeyCase{"empty_api_key", "X_API_KEY", "X_API_KEY="},
                      MissingKeyCase{"blank_base_url", "DEFAULT_URL", "DEFAULT_URL=\"  \""},
                      MissingKeyCase{"no_socket", "WEBSOCKET_URL", ""},
                      MissingKeyCase{"no_app_key", "REVERB_APP_KEY", ""},
                      MissingKeyCase{"no_encryption_key", "SH_ENCRYPT_KEY", ""}),
    tavrin::test::CaseName{});

struct ServiceUrlCase {
    const char *name;
    QByteArray key;
    QByteArray value;
    /// Empty: the file loads.
    QString refusedKey;
};
class EnvConfigServiceUrls : public ::testing::TestWithParam<ServiceUrlCase> {};

// The API key, the session token and the upload and report credentials would
// travel in clear to any other host.
TEST_P(EnvConfigServiceUrls, PlainSchemesReachOnlyALoopbackHost)
{
    QByteArray text(kCompleteEnv);
    // Drops the key's line with its newline, hence the + 1, so that the key appears once in the
    // file and the result doesn't depend on how duplicates are treated. For WEBSOCKET_URL that is
    // 24 characters from position 38. The upload and report keys are not in the base text and are
    // only appended.
    if (const qsizetype start = text.indexOf(GetParam().key + '='); start >= 0)
        text.remove(start, text.indexOf('\n', start) - start + 1);
    text += GetParam().key + '=' + GetParam().value + '\n';
    QTemporaryDir dir;
    const auto loaded = loadEnvFile(writeEnv(dir, text));
    if (GetParam().refusedKey.isEmpty()) {
        // The streamed message is evaluated only when the check fails, so the error is not taken
        // out of a variant that holds a config.
        EXPECT_TRUE(std::holds_alternative<AppConfig>(loaded))
            << std::get<ConfigError>(loaded).message.toStdString();
        return;
    }
    ASSERT_TRUE(std::holds_alternative<ConfigError>(loaded));
    const QString message = std::get<ConfigError>(loaded).message;
    EXPECT_TRUE(message.contains(GetParam().refusedKey + u" must be"_s)) << message.toStdString();
    // The message names the key but must not repeat the refused value. Every refused case has a
    // non-empty value; an empty one would be found in any message.
    EXPECT_FALSE(message.contains(QString::fromLatin1(GetParam().value))) << message.toStdString();
}

// The host has to match as a whole: 127.0.0.1.example.test starts like a loopback address but is
// an ordinary remote name. Scheme and host ignore case, and all of 127.x.x.x, ::1 and the
// IPv4-mapped form count as loopback. A missing scheme is refused for the base URL but accepted
// for the socket, and the optional URLs may be empty.
INSTANTIATE_TEST_SUITE_P(
    Env, EnvConfigServiceUrls,
    ::testing::Values(
        ServiceUrlCase{"base_http_remote", "DEFAULT_URL", "http://api.example.test/api",
                       u"DEFAULT_URL"_s},
        ServiceUrlCase{"base_http_upper_case_scheme", "DEFAULT_URL", "HTTP://api.example.test/api",
                       u"DEFAULT_URL"_s},
        ServiceUrlCase{"base_without_scheme", "DEFAULT_URL", "api.example.test/api",
                       u"DEFAULT_URL"_s},
        ServiceUrlCase{"base_other_scheme", "DEFAULT_URL", "ftp://api.example.test/api",
                       u"DEFAULT_URL"_s},
        ServiceUrlCase{"base_loopback_look_alike", "DEFAULT_URL",
                       "http://127.0.0.1.example.test/api", u"DEFAULT_URL"_s},
        ServiceUrlCase{"base_localhost_look_alike", "DEFAULT_URL", "http://localhost.example.test",
                       u"DEFAULT_URL"_s},
        ServiceUrlCase{"socket_ws_remote", "WEBSOCKET_URL", "ws://rt.example.test:6001",
                       u"WEBSOCKET_URL"_s},
        ServiceUrlCase{"upload_http_remote", "QX_UPLOAD_SERVER_URL", "http://up.example.test",
                       u"QX_UPLOAD_SERVER_URL"_s},
        ServiceUrlCase{"report_http_remote", "ERROR_REPORT_REMOTE_URL",
                       "http://reports.example.test/api/1/envelope", u"ERROR_REPORT_REMOTE_URL"_s},
        ServiceUrlCase{"base_https", "DEFAULT_URL", "https://api.example.test/api", QString()},
        ServiceUrlCase{"base_http_ipv4_loopback", "DEFAULT_URL", "http://127.0.0.1:8780/api",
                       QString()},
        ServiceUrlCase{"base_http_other_loopback_address", "DEFAULT_URL", "http://127.8.9.1/api",
                       QString()},
        ServiceUrlCase{"base_http_localhost", "DEFAULT_URL", "http://LocalHost:8780/api",
                       QString()},
        ServiceUrlCase{"base_http_ipv6_loopback", "DEFAULT_URL", "http://[::1]:8780/api",
                       QString()},
        ServiceUrlCase{"base_http_mapped_loopback", "DEFAULT_URL",
                       "http://[::ffff:127.0.0.1]:8780/api", QString()},
        ServiceUrlCase{"socket_ws_loopback", "WEBSOCKET_URL", "ws://127.0.0.1:8781", QString()},
        ServiceUrlCase{"socket_without_scheme", "WEBSOCKET_URL", "rt.example.test:443", QString()},
        ServiceUrlCase{"upload_left_empty", "QX_UPLOAD_SERVER_URL", "", QString()},
        ServiceUrlCase{"report_left_empty", "ERROR_REPORT_REMOTE_URL", "", QString()}),
    tavrin::test::CaseName{});

TEST(EnvConfig, CommandLinePathWinsOverTheOneBesideTheExecutable)
{
    // The first argument is the program name. The path may follow the option as the next argument
    // or after an equals sign; without the option it is .env in the given folder.
    EXPECT_EQ(resolveEnvPath({u"tavrin"_s, u"--env"_s, u"/tmp/a.env"_s}, u"/opt/t"_s),
              u"/tmp/a.env"_s);
    EXPECT_EQ(resolveEnvPath({u"tavrin"_s, u"--env=/tmp/b.env"_s}, u"/opt/t"_s), u"/tmp/b.env"_s);
    EXPECT_EQ(resolveEnvPath({u"tavrin"_s}, u"/opt/t"_s), u"/opt/t/.env"_s);
}
