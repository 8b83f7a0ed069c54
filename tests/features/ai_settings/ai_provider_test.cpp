// The provider catalogue, the key mask and the merge of stored configurations
// into the built-in list.
#include "features/ai_settings/domain/ai_provider.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kBullets22 = QString(22, QChar(0x2022));
const QString kBullets8 = QString(8, QChar(0x2022));

struct MaskCase {
    const char *name;
    QString key;
    QString shown;
};

class ProviderKeyMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(ProviderKeyMask, ShowsOnlyTheTailOfLongKeys)
{
    EXPECT_EQ(maskProviderKey(GetParam().key), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProviderKeyMask,
    ::testing::Values(MaskCase{"Empty", QString(), QString()},
                      MaskCase{"OneCharacter", u"a"_s, kBullets8},
                      MaskCase{"FourCharacters", u"abcd"_s, kBullets8},
                      MaskCase{"EightCharacters", u"abcdefgh"_s, kBullets8},
                      MaskCase{"NineCharacters", u"abcdefghi"_s, kBullets22 + u"efghi"_s},
                      MaskCase{"LongKey", u"sk-test-0123456789abcdef"_s, kBullets22 + u"bcdef"_s}),
    test::CaseName{});

struct CatalogueCase {
    const char *name;
    QString key;
    QString displayName;
    QString label;
    QString icon;
    bool hasLink;
    QRgb colour;
};

class ProviderCatalogue : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(ProviderCatalogue, NamesIconsLinksAndColours)
{
    const CatalogueCase &c = GetParam();
    EXPECT_EQ(AiProvider::displayName(c.key), c.displayName);
    EXPECT_EQ(AiProviderLabels::localizedName(c.key), c.label);
    EXPECT_EQ(AiProvider::svgIconForProvider(c.key), c.icon);
    EXPECT_EQ(!AiProvider::providerUrl(c.key).isEmpty(), c.hasLink);
    EXPECT_EQ(AiProviderLabels::brandColor(c.key).rgba(), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProviderCatalogue,
    ::testing::Values(CatalogueCase{"Chatgpt", u"chatgpt"_s, u"ChatGPT"_s, u"ChatGPT"_s,
                                    u"assets/svgs/chatGPT.svg"_s, true, 0xFF67A090},
                      CatalogueCase{"Mimo", u"mimo"_s, u"Mimo"_s, u"Xiaomi MIMO"_s,
                                    u"assets/svgs/ai_mimo_icon.svg"_s, true, 0xFF655E5A},
                      CatalogueCase{"Openrouter", u"openrouter"_s, u"OpenRouter"_s, u"OpenRouter"_s,
                                    u"assets/svgs/openrouter_icon.svg"_s, true, 0xFF2437E0},
                      CatalogueCase{"Superai", u"superai"_s, u"Super AI"_s, u"Super AI"_s,
                                    u"assets/svgs/superai_icon.svg"_s, false, 0xFF2437E0},
                      CatalogueCase{"Ollama", u"ollama"_s, u"Qxlama"_s, u"Qxlama"_s,
                                    u"assets/svgs/qxlama.svg"_s, false, 0xFF2437E0},
                      CatalogueCase{"Unknown", u"acme"_s, u"acme"_s, u"acme"_s,
                                    u"assets/svgs/ai_api.svg"_s, false, 0xFF2437E0}),
    test::CaseName{});

QStringList keysOf(const QList<AiProvider> &list)
{
    QStringList keys;
    for (const AiProvider &entry : list)
        keys.append(entry.provider);
    return keys;
}

const QStringList kBuiltInKeys{u"chatgpt"_s, u"gemini"_s,     u"claude"_s, u"deepseek"_s,
                               u"mimo"_s,    u"openrouter"_s, u"nvidia"_s, u"superai"_s};

TEST(ProviderList, TheBuiltInListHoldsEightKeysWithoutTheLocalModel)
{
    EXPECT_EQ(keysOf(AiProvider::defaultProviders()), kBuiltInKeys);
    for (const AiProvider &entry : AiProvider::defaultProviders()) {
        EXPECT_FALSE(entry.keyConnected);
        EXPECT_FALSE(entry.isSetup);
        EXPECT_TRUE(entry.enabled);
    }
}

TEST(ProviderList, StoredConfigurationsTakeTheirKeysPlaceAndOthersFollowInArrivalOrder)
{
    AiProvider ollama = AiProvider::builtIn(u"ollama"_s);
    ollama.id = u"9"_s;
    AiProvider firstClaude = AiProvider::builtIn(u"claude"_s);
    firstClaude.id = u"1"_s;
    AiProvider acme = AiProvider::builtIn(u"acme"_s);
    AiProvider laterClaude = AiProvider::builtIn(u"claude"_s);
    laterClaude.id = u"2"_s;

    const QList<AiProvider> merged =
        mergeWithDefaultProviders({ollama, firstClaude, acme, laterClaude});

    EXPECT_EQ(keysOf(merged), kBuiltInKeys + QStringList({u"ollama"_s, u"acme"_s}));
    EXPECT_EQ(merged.at(2).id, u"2"_s);
    EXPECT_EQ(merged.at(8).id, u"9"_s);
}

TEST(ProviderList, ASavedKeyKeepsTheEntrysNamesAndLeavesOthersAlone)
{
    QList<AiProvider> list = AiProvider::defaultProviders();
    list[1].name = u"Shown Gemini"_s;
    AiProvider saved = AiProvider::builtIn(u"gemini"_s);
    saved.id = u"7"_s;
    saved.name = u"ignored"_s;
    saved.keyConnected = true;
    saved.maskedApiKey = kBullets22 + u"abcde"_s;

    const QList<AiProvider> after = withSavedProvider(list, saved);

    EXPECT_EQ(after.at(1).id, u"7"_s);
    EXPECT_EQ(after.at(1).name, u"Shown Gemini"_s);
    EXPECT_TRUE(after.at(1).keyConnected);
    EXPECT_EQ(after.at(0), list.at(0));
    AiProvider stranger = AiProvider::builtIn(u"acme"_s);
    EXPECT_EQ(withSavedProvider(list, stranger), list);
}

} // namespace
} // namespace tavrin
