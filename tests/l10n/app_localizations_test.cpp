/*
 * Checks the English and Burmese catalogues through their common AppLocalizations interface: which
 * catalogue a language code selects, what chosen texts say, and whether every sampled text renders
 * completely. forLanguageCode answers an unsupported code with English, while
 * lookupAppLocalizations reports it as a failure; for supported codes both must lead to the same
 * shared object. The parameterized suites take one table row per test, and the last test walks the
 * list from catalogueSamples() in both languages.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_my.h"
#include "l10n/catalogue_samples.h"
#include "support/case_name.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The expected locale and the supported flag are separate because English is also the fallback:
// "fr" yields the locale "en" and is still unsupported.
struct LanguageCodeCase {
    const char *name;
    QString code;
    QString expectedLocale;
    bool supported;
};
class CatalogueForLanguageCode : public ::testing::TestWithParam<LanguageCodeCase> {};

TEST_P(CatalogueForLanguageCode, PicksTheLanguageOrEnglish)
{
    const auto &row = GetParam();
    const AppLocalizations &l10n = AppLocalizations::forLanguageCode(row.code);
    EXPECT_EQ(l10n.localeName(), row.expectedLocale);
    EXPECT_EQ(l10n.isBurmese(), row.expectedLocale == u"my");
    EXPECT_EQ(AppLocalizations::isSupported(row.code), row.supported);

    const auto looked = lookupAppLocalizations(row.code);
    // This has to be an assertion that stops the test, since the result's data is dereferenced
    // below. value_or supplies an empty text when there is no error to print.
    ASSERT_EQ(looked.isSuccess(), row.supported)
        << looked.error().value_or(QString()).toStdString();
    if (row.supported) {
        // The result holds a pointer, so this compares addresses: the lookup must hand out the
        // shared catalogue and not an equal copy.
        EXPECT_EQ(*looked.data(), &l10n);
    }
}

// Only the part before the first "-" or "_" selects the language, in either letter case, so
// my-Mymr-MM and my_MM.UTF-8 both give "my". That part must match as a whole: "mya" begins with
// "my" but falls back to English. An empty code falls back in the same way.
INSTANTIATE_TEST_SUITE_P(
    Locales, CatalogueForLanguageCode,
    ::testing::Values(LanguageCodeCase{"english", u"en"_s, u"en"_s, true},
                      LanguageCodeCase{"burmese", u"my"_s, u"my"_s, true},
                      LanguageCodeCase{"english_united_states", u"en_US"_s, u"en"_s, true},
                      LanguageCodeCase{"burmese_myanmar", u"my_MM"_s, u"my"_s, true},
                      LanguageCodeCase{"burmese_bcp47_with_script", u"my-Mymr-MM"_s, u"my"_s, true},
                      LanguageCodeCase{"posix_with_encoding", u"my_MM.UTF-8"_s, u"my"_s, true},
                      LanguageCodeCase{"upper_case", u"MY"_s, u"my"_s, true},
                      LanguageCodeCase{"french_falls_back", u"fr"_s, u"en"_s, false},
                      LanguageCodeCase{"french_france_falls_back", u"fr_FR"_s, u"en"_s, false},
                      LanguageCodeCase{"nothing_saved", QString(), u"en"_s, false},
                      LanguageCodeCase{"prefix_is_not_a_language", u"mya"_s, u"en"_s, false}),
    tavrin::test::CaseName{});

TEST(CatalogueLookup, UnsupportedLocaleFailsWithTheLoaderMessage)
{
    const QString prefix =
        u"AppLocalizations.delegate failed to load unsupported locale \"fr_FR\". "_s;
    const auto looked = lookupAppLocalizations(u"fr_FR");
    ASSERT_TRUE(looked.isFailure());
    EXPECT_TRUE(looked.error()->startsWith(prefix)) << looked.error()->toStdString();
    EXPECT_GT(looked.error()->size(), prefix.size()); // the hint follows
}

TEST(CatalogueLookup, SharedInstancesAreTheLanguageClasses)
{
    // A dynamic_cast on a pointer gives null when the type differs, so these two checks prove the
    // concrete class and not merely the locale name it reports.
    EXPECT_NE(dynamic_cast<const AppLocalizationsEn *>(&AppLocalizations::forLanguageCode(u"en")),
              nullptr);
    EXPECT_NE(dynamic_cast<const AppLocalizationsMy *>(&AppLocalizations::forLanguageCode(u"my")),
              nullptr);
}

struct NamedTextCase {
    const char *name;
    // One pointer serves both languages, as the object it is called on decides the text. Its type
    // takes no arguments, so texts with a placeholder cannot be rows here and are checked in a
    // test of their own.
    QString (AppLocalizations::*text)() const;
    QString english;
    QString burmese;
};
class NamedTexts : public ::testing::TestWithParam<NamedTextCase> {};

TEST_P(NamedTexts, HaveTheirTextInEachLanguage)
{
    const auto &row = GetParam();
    // The parentheses around the .* expression are required, because a function call binds more
    // tightly than .* does.
    EXPECT_EQ((AppLocalizations::forLanguageCode(u"en").*row.text)(), row.english);
    EXPECT_EQ((AppLocalizations::forLanguageCode(u"my").*row.text)(), row.burmese);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, NamedTexts,
    ::testing::Values(
        NamedTextCase{"add", &AppLocalizations::add, u"Add"_s, u"ထည့်ရန်"_s},
        NamedTextCase{"cancel", &AppLocalizations::cancel, u"Cancel"_s, u"ပယ်ဖျက်ရန်"_s},
        NamedTextCase{"name", &AppLocalizations::name, u"Name"_s, u"အမည်"_s},
        NamedTextCase{"reply", &AppLocalizations::reply, u"Reply"_s, u"အကြောင်းပြန်ရန်"_s},
        // One word per action: the chat's menu says what the kit says.
        NamedTextCase{"copy_action", &AppLocalizations::messageViewCopy, u"Copy"_s, u"ကူးယူရန်"_s},
        NamedTextCase{"retry_action", &AppLocalizations::uiKitRetry, u"Retry"_s, u"ထပ်ကြိုးစားရန်"_s},
        // Texts the screens used to hold, one from each catalogue file.
        NamedTextCase{"organization_chart", &AppLocalizations::orgChartEditDepartment,
                      u"Edit department"_s, u"ဌာန ပြင်ဆင်ရန်"_s},
        NamedTextCase{"chatting_policy", &AppLocalizations::chattingPolicyTransparencyMode,
                      u"Transparency Mode"_s, u"ပွင့်လင်းမြင်သာမှုမုဒ်"_s},
        NamedTextCase{"member", &AppLocalizations::memberRemoveMember, u"Remove Member"_s,
                      u"အဖွဲ့ဝင်ကို ဖယ်ရှားရန်"_s},
        NamedTextCase{"profile", &AppLocalizations::profileConnectWithZoom, u"Connect with Zoom"_s,
                      u"Zoom နှင့် ချိတ်ဆက်ရန်"_s},
        NamedTextCase{"settings", &AppLocalizations::settingsCacheCleared, u"Cache cleared"_s,
                      u"ကက်ရှ် ရှင်းပြီးပါပြီ"_s},
        NamedTextCase{"tour", &AppLocalizations::tourCreateSubmitTitle, u"Create"_s, u"ဖန်တီးရန်"_s},
        NamedTextCase{"push", &AppLocalizations::pushIncomingCall, u"Incoming call"_s,
                      u"အဝင်ဖုန်း"_s}),
    tavrin::test::CaseName{});

// Texts that took a value by position now name it, and each language places it.
TEST(NamedTexts, PlaceTheirValueWhereEachLanguageNeedsIt)
{
    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    // The same argument lands in different places: first in the English text, between words in the
    // Burmese one. The digit stays a Western 3 in both.
    EXPECT_EQ(en.orgChartMemberCount(3), u"3 members"_s);
    EXPECT_EQ(my.orgChartMemberCount(3), u"အဖွဲ့ဝင် 3 ဦး"_s);
    EXPECT_EQ(en.companyCreatedSuccessfully(u"Nilar"_s),
              u"Company \"Nilar\" created successfully!"_s);
    EXPECT_EQ(my.memberConfirmRemoveMessage(u"Nilar"_s), u"Nilar ကို ဖယ်ရှားမှာ သေချာပါသလား?"_s);
}

TEST(CatalogueChoice, InlineTextsFollowTheBurmeseCatalogueOnly)
{
    // English comes first and Burmese second. Both are plain strings, so swapped arguments would
    // compile and show the wrong language.
    EXPECT_EQ(AppLocalizations::forLanguageCode(u"my").pick(u"Saved"_s, u"သိမ်းပြီး"_s), u"သိမ်းပြီး"_s);
    EXPECT_EQ(AppLocalizations::forLanguageCode(u"en").pick(u"Saved"_s, u"သိမ်းပြီး"_s), u"Saved"_s);
}

// Every key, in both languages, through its compiled accessor: a text is never
// empty and no placeholder is left unfilled.
TEST(CatalogueTexts, EveryKeyIsFilledInBothLanguages)
{
    const QList<CatalogueSample> samples = catalogueSamples();
    // Without this an empty list would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(samples.isEmpty());
    // Matches a braced name that starts with a letter, such as {count}. Braces around a bare
    // number, such as {0}, are not matched.
    static const QRegularExpression unfilled(u"\\{[A-Za-z][A-Za-z0-9]*\\}"_s);
    QSet<QString> labels;
    for (const CatalogueSample &sample : samples) {
        // Labels must be unique because the label is what identifies a text in the failure
        // messages below.
        EXPECT_FALSE(labels.contains(sample.label)) << sample.label.toStdString();
        labels.insert(sample.label);
        for (const QString &code : {u"en"_s, u"my"_s}) {
            const QString text = sample.render(AppLocalizations::forLanguageCode(code));
            // The checks after this do not stop the test, so one run can list many bad texts, and
            // the trace tells which label and language each belongs to.
            SCOPED_TRACE(sample.label.toStdString() + " in " + code.toStdString());
            // Trimming first makes a text of nothing but spaces count as empty.
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_FALSE(unfilled.match(text).hasMatch()) << text.toStdString();
        }
    }
}

} // namespace
} // namespace tavrin
