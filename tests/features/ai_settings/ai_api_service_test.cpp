// The AI client against the fake service: strict reading of provider
// configurations, key tests on the company and member paths, disconnects and
// the avatar list.
#include "ai_service_fixture.h"

#include "core/constants/credential_requests.h"
#include "support/case_name.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The text a caller gets when an answer arrives but cannot be read. The configuration tests and
// the avatar test both compare with it, as opposed to the specific messages expected from the key
// tests below.
const QString kGeneric = u"Something went wrong. Please try again."_s;

// Starts from a row with id "c1" and provider "claude", then lays the given fields over it.
// QJsonObject::insert replaces the value of a key that is already there, so a case can spoil the
// id by passing its own. A field cannot be taken away like this, which is why the cases lacking an
// id or a provider build their row by hand.
QJsonObject config(QJsonObject fields)
{
    QJsonObject row{{u"id"_s, u"c1"_s}, {u"provider"_s, u"claude"_s}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// The body is the whole answer, not just the list, so a case can also leave out or mistype the
// "data" field itself. A count of 0 expects a successful empty list, which is a different outcome
// from no count.
struct ConfigsCase {
    const char *name;
    QJsonValue body;
    /// None: the call fails with the generic text.
    std::optional<qsizetype> count;
    // Runs on the first provider of the list, so a case that sets it must expect a count of at
    // least 1.
    std::function<void(const AiProvider &)> check = {};
};

class AiConfigsReading
    : public AiServiceFixture
    , public ::testing::WithParamInterface<ConfigsCase> {};

TEST_P(AiConfigsReading, ReadsWholeOrFailsWhole)
{
    const ConfigsCase &c = GetParam();
    m_service.script("GET", u"/llm/configs"_s, FakeAnswer{FakeResponse::json(c.body)});
    const Result<QList<AiProvider>> result = runTask(service().getLlmConfigs());
    if (!c.count) {
        ASSERT_NE(result.failure(), nullptr);
        EXPECT_EQ(result.failure()->message, kGeneric);
        return;
    }
    // The streamed text is evaluated only when the assertion fails, which is when a failure is
    // there to read; on success failure() is not dereferenced here.
    ASSERT_NE(result.data(), nullptr) << result.failure()->message.toStdString();
    ASSERT_EQ(result.data()->size(), *c.count);
    if (c.check)
        c.check(result.data()->first());
}

QJsonObject withData(QJsonValue data)
{
    return QJsonObject{{u"data"_s, data}};
}

QJsonObject one(QJsonObject fields)
{
    return withData(QJsonArray{config(std::move(fields))});
}

// A null "data" reads as an empty list, while a missing one is a failure. A present field of the
// wrong type (a numeric id, a boolean key, a text flag) fails the whole call instead of being
// dropped from its row.
INSTANTIATE_TEST_SUITE_P(
    Answers, AiConfigsReading,
    ::testing::Values(ConfigsCase{"NullData", withData(QJsonValue::Null), 0},
                      ConfigsCase{"NoData", QJsonObject{}, std::nullopt},
                      ConfigsCase{"DataAnObject", withData(QJsonObject{}), std::nullopt},
                      ConfigsCase{"ElementNotAnObject", withData(QJsonArray{1}), std::nullopt},
                      ConfigsCase{"NoProvider",
                                  withData(QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}}}),
                                  std::nullopt},
                      ConfigsCase{"NumericId", one({{u"id"_s, 4}}), std::nullopt},
                      ConfigsCase{"KeyOfWrongType", one({{u"api_key"_s, true}}), std::nullopt},
                      ConfigsCase{"SetupAsText", one({{u"is_setup"_s, u"yes"_s}}), std::nullopt},
                      ConfigsCase{"Defaults", one({{u"enabled"_s, QJsonValue::Null}}), 1,
                                  [](const AiProvider &p) {
                                      // An explicit null for "enabled" still reads as true, while
                                      // the flags absent from the row read as false. The two
                                      // defaults point in opposite directions, so one shared
                                      // fallback would break this case.
                                      EXPECT_TRUE(p.enabled);
                                      EXPECT_FALSE(p.isSetup);
                                      EXPECT_FALSE(p.supportsVision);
                                      EXPECT_FALSE(p.keyConnected);
                                      EXPECT_EQ(p.name, u"Claude"_s);
                                      EXPECT_EQ(p.icon, u"assets/svgs/claude.svg"_s);
                                  }},
                      ConfigsCase{"EmptyKeyCountsAsConnected", one({{u"api_key"_s, u""_s}}), 1,
                                  [](const AiProvider &p) {
                                      EXPECT_TRUE(p.keyConnected);
                                      EXPECT_EQ(p.maskedApiKey, QString());
                                  }},
                      ConfigsCase{"UnknownProviderGetsTheGenericIcon",
                                  withData(QJsonArray{QJsonObject{{u"provider"_s, u"acme"_s}}}), 1,
                                  [](const AiProvider &p) {
                                      // With no known display name, the provider key itself is
                                      // shown unchanged. The hand-built row also has no id, so a
                                      // missing id is accepted here, unlike the numeric one above,
                                      // which fails the read.
                                      EXPECT_EQ(p.name, u"acme"_s);
                                      EXPECT_EQ(p.icon, u"assets/svgs/ai_api.svg"_s);
                                      EXPECT_EQ(p.id, std::nullopt);
                                  }}),
    CaseName{});

// One value is sent as both the file count and the file size limit, so both fields must follow the
// same reading rule.
struct LimitCase {
    const char *name;
    QJsonValue value;
    std::optional<qint64> limit;
};

class AiLimitRule
    : public AiServiceFixture
    , public ::testing::WithParamInterface<LimitCase> {};

TEST_P(AiLimitRule, ReadsTheAttachmentLimits)
{
    m_service.script("GET", u"/llm/configs"_s,
                     FakeAnswer{FakeResponse::json(one({{u"max_files"_s, GetParam().value},
                                                        {u"max_file_size"_s, GetParam().value}}))});
    const Result<QList<AiProvider>> result = runTask(service().getLlmConfigs());
    // An unusable limit must not cost the caller the configuration: the call succeeds for each
    // value, and only the limit is left unset.
    ASSERT_NE(result.data(), nullptr);
    EXPECT_EQ(result.data()->first().maxFiles, GetParam().limit);
    EXPECT_EQ(result.data()->first().maxFileSize, GetParam().limit);
}

// Text is trimmed and fractions are cut off, not rounded: "2.9" gives 2 and 3.7 gives 3. Zero is
// kept as a real limit, while negative numbers, words, booleans and null give no limit at all.
INSTANTIATE_TEST_SUITE_P(
    Values, AiLimitRule,
    ::testing::Values(LimitCase{"Text", u"10"_s, 10}, LimitCase{"PaddedText", u" 12 "_s, 12},
                      LimitCase{"DecimalText", u"2.9"_s, 2}, LimitCase{"DecimalNumber", 3.7, 3},
                      LimitCase{"NegativeText", u"-1"_s, std::nullopt},
                      LimitCase{"Letters", u"ten"_s, std::nullopt},
                      LimitCase{"Flag", true, std::nullopt}, LimitCase{"Zero", 0, 0},
                      LimitCase{"Null", QJsonValue::Null, std::nullopt}),
    CaseName{});

struct ExtensionsCase {
    const char *name;
    QJsonValue value;
    // None means the answer gave no usable list; the cases never expect an empty list in its
    // place.
    std::optional<QStringList> extensions;
};

class AiExtensionRule
    : public AiServiceFixture
    , public ::testing::WithParamInterface<ExtensionsCase> {};

TEST_P(AiExtensionRule, CleansTheExtensionList)
{
    m_service.script(
        "GET", u"/llm/configs"_s,
        FakeAnswer{FakeResponse::json(one({{u"allowed_extensions"_s, GetParam().value}}))});
    const Result<QList<AiProvider>> result = runTask(service().getLlmConfigs());
    ASSERT_NE(result.data(), nullptr);
    EXPECT_EQ(result.data()->first().allowedExtensions, GetParam().extensions);
}

// Each entry is trimmed, loses all its leading dots and is lowercased, so " .PDF" becomes "pdf"
// and "..Txt" becomes "txt", with the order kept. An entry with nothing left, such as ".", is
// dropped. A bare text is not taken as a list of one, yet it does not fail the read either.
INSTANTIATE_TEST_SUITE_P(
    Values, AiExtensionRule,
    ::testing::Values(ExtensionsCase{"Mixed", QJsonArray{u" .PDF"_s, u"docx"_s, u"..Txt"_s, u""_s},
                                     QStringList{u"pdf"_s, u"docx"_s, u"txt"_s}},
                      ExtensionsCase{"SingleText", u"pdf"_s, std::nullopt},
                      ExtensionsCase{"OnlyEmpties", QJsonArray{u"."_s, u""_s}, std::nullopt}),
    CaseName{});

TEST_F(AiServiceFixture, AStoredKeyAnsweredWholeIsKeptOnlyMasked)
{
    m_store->addCompanyKey(u"chatgpt"_s, u"sk-sentinel-key-0123456789-TAIL5"_s);
    m_store->answerFullKeys = true;
    const Result<QList<AiProvider>> result = runTask(service().getLlmConfigs());
    ASSERT_NE(result.data(), nullptr);
    ASSERT_EQ(result.data()->size(), 1);
    const AiProvider &entry = result.data()->first();
    EXPECT_TRUE(entry.keyConnected);
    // U+2022 is the bullet. The key has 32 characters and its last five stay readable, so 27 are
    // hidden behind 22 bullets: the mask is not one bullet per hidden character.
    EXPECT_EQ(entry.maskedApiKey, QString(22, QChar(0x2022)) + u"TAIL5"_s);
}

struct SaveCase {
    const char *name;
    bool individual;
    QString path;
};

class AiKeySave
    : public AiServiceFixture
    , public ::testing::WithParamInterface<SaveCase> {
protected:
    // Lets each test below run unchanged against both the company and the member call; the case's
    // path must belong to the call that its flag selects.
    Result<AiProvider> save(const QString &key, const QString &provider)
    {
        return GetParam().individual ? runTask(service().testIndividualApiKey(key, provider))
                                     : runTask(service().testApiKey(key, provider));
    }
};

TEST_P(AiKeySave, SendsTheKeyAsTypedAndReadsTheSavedConfiguration)
{
    const Result<AiProvider> result = save(u" sk-typed-with-blanks-12345 "_s, u"gemini"_s);
    ASSERT_NE(result.data(), nullptr) << result.failure()->message.toStdString();
    const std::optional<FakeRequest> sent = m_service.lastRequest("POST", GetParam().path);
    ASSERT_TRUE(sent);
    // The whole body is compared, so an added field would fail too. The blanks around the key must
    // survive: the client sends what was typed and does not trim it.
    EXPECT_EQ(sent->json(), (QJsonObject{{u"provider"_s, u"gemini"_s},
                                         {u"api_key"_s, u" sk-typed-with-blanks-12345 "_s}}));
    EXPECT_TRUE(result.data()->isSetup);
    EXPECT_TRUE(result.data()->keyConnected);
    EXPECT_FALSE(result.data()->supportsVision);
    EXPECT_EQ(result.data()->name, u"Google Gemini"_s);
    // Checks the path that was really sent, so moving the endpoint without updating the credential
    // rule fails here.
    EXPECT_TRUE(CredentialRequests::matches(sent->path));
}

TEST_P(AiKeySave, ARefusedKeyGivesTheServicesMessage)
{
    m_store->refusedKeys.insert(u"sk-wrong"_s);
    const Result<AiProvider> result = save(u"sk-wrong"_s, u"claude"_s);
    ASSERT_NE(result.failure(), nullptr);
    // The refusal text is passed on as the service gave it, not replaced by the generic one.
    EXPECT_EQ(result.failure()->message, m_store->refusalMessage);
}

TEST_P(AiKeySave, AnAnswerWithoutAConfigurationIdIsNoSave)
{
    // Both answers arrive without an error but carry no id, first because "data" is null and then
    // because the id inside it is. Neither may be reported as a saved key.
    for (const QJsonValue &data :
         {QJsonValue(QJsonValue::Null), QJsonValue(QJsonObject{{u"id"_s, QJsonValue::Null}})}) {
        m_service.script("POST", GetParam().path,
                         FakeAnswer{FakeResponse::json(QJsonObject{{u"data"_s, data}})});
        const Result<AiProvider> result = save(u"sk-anything-12345"_s, u"claude"_s);
        ASSERT_NE(result.failure(), nullptr);
        EXPECT_EQ(result.failure()->message, u"Failed to save API key"_s);
    }
    // For an array in place of the object only the failure matters; its text is deliberately not
    // compared.
    m_service.script("POST", GetParam().path,
                     FakeAnswer{FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{}}})});
    ASSERT_NE(save(u"sk-anything-12345"_s, u"claude"_s).failure(), nullptr);
    m_service.script(
        "POST", GetParam().path,
        FakeAnswer{FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{{u"id"_s, u"x9"_s}}}})});
    // An id alone is enough for a save. The answer names no provider, so the result takes the one
    // passed to the call, "deepseek".
    const Result<AiProvider> withoutProvider = save(u"sk-anything-12345"_s, u"deepseek"_s);
    ASSERT_NE(withoutProvider.data(), nullptr);
    EXPECT_EQ(withoutProvider.data()->provider, u"deepseek"_s);
    EXPECT_EQ(withoutProvider.data()->id, u"x9"_s);
}

TEST_P(AiKeySave, DisconnectNamesTheConfigurationOrTheProviderKey)
{
    // Two keys are stored so that each way of naming a target has one to remove: the first goes by
    // its configuration id, the second by the provider key "gemini".
    const QString id = GetParam().individual
                           ? m_store->addMemberKey(kUserId, u"claude"_s, u"sk-a-123456789"_s)
                           : m_store->addCompanyKey(u"claude"_s, u"sk-a-123456789"_s);
    if (GetParam().individual)
        m_store->addMemberKey(kUserId, u"gemini"_s, u"sk-b-123456789"_s);
    else
        m_store->addCompanyKey(u"gemini"_s, u"sk-b-123456789"_s);
    auto disconnect = [&](const QString &target) {
        return GetParam().individual ? runTask(service().disconnectIndividualProvider(target))
                                     : runTask(service().disconnectProvider(target));
    };
    EXPECT_NE(disconnect(id).data(), nullptr);
    EXPECT_NE(disconnect(u"gemini"_s).data(), nullptr);
    // The target travels as the last segment of the path, in a POST to the same address that saves
    // a key.
    EXPECT_TRUE(m_service.lastRequest("POST", GetParam().path + u"/gemini"_s));
    EXPECT_TRUE(
        (GetParam().individual ? m_store->memberKeys(kUserId) : m_store->companyKeys()).isEmpty());
    // The claude key is already gone, removed by its id above, so naming its provider now finds
    // nothing. That must come back as a failure, not as a quiet success.
    const Result<bool> missing = disconnect(u"claude"_s);
    ASSERT_NE(missing.failure(), nullptr);
    EXPECT_EQ(missing.failure()->message, u"Configuration not found."_s);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AiKeySave,
    ::testing::Values(SaveCase{"Company", false, u"/llm/company-config/provider"_s},
                      SaveCase{"Individual", true, u"/llm/individual-configs/provider"_s}),
    CaseName{});

TEST_F(AiServiceFixture, AvatarsAreReadInOrderAndAMalformedOneFailsTheList)
{
    // The first avatar has no name or creation time and the second has no url, yet both must be
    // read: these fields are optional.
    m_store->avatars = {QJsonObject{{u"id"_s, u"a1"_s}, {u"url"_s, u"https://x/a.svg"_s}},
                        QJsonObject{{u"id"_s, u"a2"_s},
                                    {u"name"_s, u"Bo"_s},
                                    {u"created_at"_s, u"2026-01-02T03:04:05.000Z"_s}}};
    const Result<QList<AiAvatar>> result = runTask(service().getAvatars());
    ASSERT_NE(result.data(), nullptr);
    ASSERT_EQ(result.data()->size(), 2);
    EXPECT_EQ(result.data()->at(0).name, QString());
    EXPECT_EQ(result.data()->at(0).url, u"https://x/a.svg"_s);
    EXPECT_EQ(result.data()->at(1).name, u"Bo"_s);
    EXPECT_TRUE(result.data()->at(1).createdAt);

    // The added entry has no id. The two good avatars are still in the list, so the failure shows
    // that they are not handed out as a partial result.
    m_store->avatars.append(QJsonObject{{u"name"_s, u"no id"_s}});
    const Result<QList<AiAvatar>> broken = runTask(service().getAvatars());
    ASSERT_NE(broken.failure(), nullptr);
    EXPECT_EQ(broken.failure()->message, kGeneric);
}

TEST(AiCredentialPaths, KeyCarryingCallsAreKeptOutOfCallRecords)
{
    // The paths carry the "/api" prefix, and one ends in a slash, which must not keep it from
    // matching. The configuration lists are included because their answers can hold keys as well.
    for (const QString &path : {u"/api/llm/configs"_s, u"/api/llm/company-config/provider"_s,
                                u"/api/llm/individual-configs/provider/"_s,
                                u"/api/voices/configs"_s, u"/api/voices/company-config/provider"_s})
        EXPECT_TRUE(CredentialRequests::matches(path)) << path.toStdString();
}

} // namespace
} // namespace tavrin::test
