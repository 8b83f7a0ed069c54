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
    EXPECT_EQ(config.reverbAppKey, u"app-key"_s);
    EXPECT_EQ(config.qxUploadServerUrl, u"http://127.0.0.1:8082"_s);
    EXPECT_EQ(config.errorReportRemoteUrl, QString());
    EXPECT_EQ(config.errorReportProjectKey, u"proj"_s);
    EXPECT_EQ(config.values.value(u"EXTRA"_s), u"1=2"_s);
}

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
    const QString path = dir.filePath(u".env"_s);
    const auto loaded = loadEnvFile(path);
    ASSERT_TRUE(std::holds_alternative<ConfigError>(loaded));
    EXPECT_TRUE(std::get<ConfigError>(loaded).message.contains(QDir::toNativeSeparators(path)));
}

constexpr const char *kCompleteEnv = "DEFAULT_URL=http://x/api\nX_API_KEY=k\n"
                                     "WEBSOCKET_URL=ws://x:1\nREVERB_APP_KEY=a\n"
                                     "SH_ENCRYPT_KEY=0123456789abcdef0123456789abcdef\n";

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
    EXPECT_EQ(std::get<AppConfig>(loaded).defaultUrl, u"http://x/api"_s);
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
    const qsizetype start = text.indexOf(GetParam().key + '=');
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf('\n', start);
    text.replace(start, end - start, GetParam().replacement);
    QTemporaryDir dir;
    const auto loaded = loadEnvFile(writeEnv(dir, text));
    ASSERT_TRUE(std::holds_alternative<ConfigError>(loaded));
    EXPECT_TRUE(std::get<ConfigError>(loaded).message.contains(QString::fromLatin1(GetParam().key)))
        << std::get<ConfigError>(loaded).message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Env, EnvConfigRequiredKeys,
    ::testing::Values(MissingKeyCase{"no_api_key", "X_API_KEY", "# no key"},
                      MissingKeyCase{"empty_api_key", "X_API_KEY", "X_API_KEY="},
                      MissingKeyCase{"blank_base_url", "DEFAULT_URL", "DEFAULT_URL=\"  \""},
                      MissingKeyCase{"no_socket", "WEBSOCKET_URL", ""},
                      MissingKeyCase{"no_app_key", "REVERB_APP_KEY", ""},
                      MissingKeyCase{"no_encryption_key", "SH_ENCRYPT_KEY", ""}),
    tavrin::test::CaseName{});

TEST(EnvConfig, CommandLinePathWinsOverTheOneBesideTheExecutable)
{
    EXPECT_EQ(resolveEnvPath({u"tavrin"_s, u"--env"_s, u"/tmp/a.env"_s}, u"/opt/t"_s),
              u"/tmp/a.env"_s);
    EXPECT_EQ(resolveEnvPath({u"tavrin"_s, u"--env=/tmp/b.env"_s}, u"/opt/t"_s), u"/tmp/b.env"_s);
    EXPECT_EQ(resolveEnvPath({u"tavrin"_s}, u"/opt/t"_s), u"/opt/t/.env"_s);
}
