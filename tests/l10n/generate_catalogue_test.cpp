// Built against the catalogue in fixtures/sample_catalogue.json, not the
// application's: it checks what the generator makes of escapes, placeholders
// and plural forms, and that it refuses broken catalogue files.
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_my.h"
#include "l10n/service_error_texts.h"
#include "support/case_name.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Both objects are built directly, not looked up by language code, so a failing test here points
// at the generated texts and not at the language lookup. They are const and the tests share them,
// since no text depends on an earlier call.
const AppLocalizationsEn kSampleEnglish;
const AppLocalizationsMy kSampleBurmese;

// Each text is compared with a literal written out by hand, so a character lost or doubled on the
// way from JSON through generated C++ to QString shows up.
TEST(GeneratedCatalogue, KeepsEveryCharacterOfTheText)
{
    EXPECT_EQ(kSampleEnglish.samplePlain(), u"Plain"_s);
    EXPECT_EQ(kSampleBurmese.samplePlain(), u"ရိုးရိုး"_s);
    // After C++ reads this literal, the text holds plain quotes, one backslash, a real line feed
    // and a real tab. The braces around the word belong to the text too, although braces elsewhere
    // mark a placeholder.
    EXPECT_EQ(kSampleEnglish.sampleEscapes(), u"Say \"hi\" \\ back\nthen {braces} and\ta tab"_s);
    // The emoji lies outside the 16-bit range and takes two UTF-16 units in a QString, so an
    // escape that allows four hex digits per character would break it. The lone closing brace must
    // survive as well.
    EXPECT_EQ(kSampleBurmese.sampleEscapes(), u"မြန်မာ 😀 \"q\" }"_s);
}

// The arguments come in the same order for both languages, name first and then count. Only the
// text decides where they land: Burmese puts the count before the name.
TEST(GeneratedCatalogue, FillsPlaceholdersInEachLanguagesOrder)
{
    EXPECT_EQ(kSampleEnglish.sampleOrder(u"Aye"_s, 3), u"Aye sent 3 files"_s);
    EXPECT_EQ(kSampleBurmese.sampleOrder(u"Aye"_s, 3), u"ဖိုင် 3 ခုကို Aye ပို့ခဲ့သည်"_s);
    // Values go in verbatim, never read again as placeholders or %-markers.
    EXPECT_EQ(kSampleEnglish.sampleOrder(u"%2 {count}"_s, -4), u"%2 {count} sent -4 files"_s);
    // QString compares a null and an empty string as equal, so this accepts either one. What it
    // rules out is leftover placeholder text when the value is empty.
    EXPECT_EQ(kSampleEnglish.sampleOnlyValue(QString()), QString());
    EXPECT_EQ(kSampleBurmese.sampleOnlyValue(u"Ko Ko"_s), u"Ko Ko"_s);
}

// A double is expected in its shortest plain form: no trailing ".0" on 3.0, no exponent on large
// values and no rounding noise on 0.1.
TEST(GeneratedCatalogue, PrintsNumbersPlainly)
{
    EXPECT_EQ(kSampleEnglish.sampleScale(2.5), u"Scale 2.5x"_s);
    EXPECT_EQ(kSampleEnglish.sampleScale(3.0), u"Scale 3x"_s);
    // QString::number with its default format keeps six significant digits and would give
    // "1.25e+06" here, so this value catches a fall back to that default.
    EXPECT_EQ(kSampleEnglish.sampleScale(1250000.0), u"Scale 1250000x"_s);
    EXPECT_EQ(kSampleBurmese.sampleScale(0.1), u"0.1 ဆ"_s);
}

// One count with the text expected in each language. The name becomes part of the test's name
// through CaseName.
struct PluralCase {
    const char *name;
    qint64 count;
    QString english;
    QString burmese;
};
class GeneratedPlural : public ::testing::TestWithParam<PluralCase> {};

// A form written for one exact number is tried first, and only then the form for the plural
// category that the language assigns to the count.
TEST_P(GeneratedPlural, ExactFormThenTheLanguagesCategory)
{
    const auto &row = GetParam();
    EXPECT_EQ(kSampleEnglish.sampleReplies(row.count), row.english);
    EXPECT_EQ(kSampleBurmese.sampleReplies(row.count), row.burmese);
}

// In English, 0 has its own exact form, "Reply", which shows no number at all. 1 takes the
// singular, and 2 and 21 take the general form; 21 is there because some languages treat numbers
// ending in 1 as singular. -1 is expected to take the general form too, not the singular. Burmese
// uses one wording for all these counts and shows the number even for 0.
INSTANTIATE_TEST_SUITE_P(
    Replies, GeneratedPlural,
    ::testing::Values(PluralCase{"zero_exact", 0, u"Reply"_s, u"အကြောင်းပြန်ချက် 0 ခု"_s},
                      PluralCase{"one", 1, u"1 Reply"_s, u"အကြောင်းပြန်ချက် 1 ခု"_s},
                      PluralCase{"two", 2, u"2 Replies"_s, u"အကြောင်းပြန်ချက် 2 ခု"_s},
                      PluralCase{"many", 21, u"21 Replies"_s, u"အကြောင်းပြန်ချက် 21 ခု"_s},
                      PluralCase{"negative", -1, u"-1 Replies"_s, u"အကြောင်းပြန်ချက် -1 ခု"_s}),
    tavrin::test::CaseName{});

// The name must be filled in whichever form the count selects. Exact forms belong to one
// language's text: here Burmese has its own wording for 0, without a number, while English uses
// its general form and prints "0 Meetings".
TEST(GeneratedCatalogue, PluralFormsKeepTheirOtherPlaceholders)
{
    EXPECT_EQ(kSampleEnglish.sampleMeetings(u"Mya"_s, 0), u"0 Meetings of Mya"_s);
    EXPECT_EQ(kSampleEnglish.sampleMeetings(u"Mya"_s, 1), u"1 Meeting of Mya"_s);
    EXPECT_EQ(kSampleBurmese.sampleMeetings(u"Mya"_s, 0), u"Mya ၏ အစည်းအဝေး မရှိ"_s);
    EXPECT_EQ(kSampleBurmese.sampleMeetings(u"Mya"_s, 1), u"Mya ၏ အစည်းအဝေး 1 ခု"_s);
}

// The table holds exactly the entries with a service key, in the order a
// binary search over QStringView needs (upper case sorts before lower case).
TEST(GeneratedCatalogue, ServiceErrorTableIsSortedAndAnswersEachKey)
{
    // Rows are copied into owned strings so that one vector comparison checks keys, texts, order
    // and the number of rows together.
    std::vector<std::pair<QString, QString>> rows;
    // Each row stores a pointer to a member function, not a text, so the same table serves every
    // language. The object it is called on, Burmese here, decides the wording.
    for (const ServiceErrorText &row : serviceErrorTexts())
        rows.emplace_back(row.key.toString(), (kSampleBurmese.*(row.text))());
    // "Z" is code 0x5A and "a" is 0x61, so Z_upper comes first. A sort that ignores case would put
    // it last and fail here.
    const std::vector<std::pair<QString, QString>> expected{{u"Z_upper"_s, u"အကြီး"_s},
                                                            {u"already_taken"_s, u"ယူပြီးသား"_s},
                                                            {u"not_found"_s, u"မတွေ့ပါ"_s}};
    EXPECT_EQ(rows, expected);
}

// The defaults describe a run that never finished: -1 matches neither the 0 of an accepted file
// nor the 1 of a refused one, so such a run fails both kinds of test.
struct GeneratorRun {
    int exitCode = -1;
    QString errors;
    bool wroteOutput = false;
};

// Runs the generator over files written into a fresh folder.
GeneratorRun runGenerator(const std::vector<std::pair<QString, QByteArray>> &files)
{
    // The folder is deleted when this object goes out of scope, so the check for the output file
    // must happen before the function returns.
    QTemporaryDir dir;
    // The process started is the Python interpreter, so the generator script has to be the first
    // argument. The input folder is also passed as the root, and the expected messages name files
    // relative to it, as in "a.json: ...".
    QStringList arguments{QStringLiteral(TAVRIN_CATALOGUE_GENERATOR), u"--out-dir"_s,
                          dir.filePath(u"out"_s), u"--root"_s, dir.path()};
    // Files are passed in the order given, which the cases with two files rely on: the clash is
    // reported against b.json, the later one. Each QFile closes at the end of its round, so
    // buffered content is on disk before the generator starts.
    for (const auto &[name, content] : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            ADD_FAILURE() << "cannot write " << name.toStdString();
        arguments << file.fileName();
    }
    // Declared after the folder and so destroyed before it: if the wait times out, the process is
    // killed before its files are removed.
    QProcess process;
    process.start(QStringLiteral(TAVRIN_PYTHON3), arguments);
    GeneratorRun run;
    // The wait also returns false when the interpreter cannot be started, so this failure does not
    // always mean that 30 seconds went by.
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "the generator did not finish";
        return run;
    }
    // After a crash the exit code means nothing, so it is replaced by -1 and cannot pass for an
    // orderly refusal.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromUtf8(process.readAllStandardError());
    run.wroteOutput = QFile::exists(dir.filePath(u"out/app_localizations_texts.h"_s));
    return run;
}

// The counterpart to the rejection cases: it shows that the command line and folder set-up work,
// and that a placeholder may stand in a different place in each language.
TEST(CatalogueGenerator, AcceptsAGoodFile)
{
    const GeneratorRun run =
        runGenerator({{u"good.json"_s, R"({"greeting": {"en": "Hi {who}", "my": "{who} မင်္ဂလာပါ",
                              "placeholders": {"who": "String"}}})"}});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.wroteOutput);
}

// The message is the text expected straight after "error: ". It may stop early, because the test
// looks for it anywhere in the error output.
struct BadCatalogueCase {
    const char *name;
    std::vector<std::pair<QString, QByteArray>> files;
    QString message;
};
class CatalogueGeneratorRejects : public ::testing::TestWithParam<BadCatalogueCase> {};

// The exit code must be exactly 1, not just nonzero, so a crash or a timeout does not count as a
// refusal. A refused catalogue must also leave no texts header behind.
TEST_P(CatalogueGeneratorRejects, FailsWithAClearMessage)
{
    const GeneratorRun run = runGenerator(GetParam().files);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains(u"error: "_s + GetParam().message)) << run.errors.toStdString();
    EXPECT_FALSE(run.wroteOutput);
}

// Each row breaks one rule and keeps the rest of the entry plausible, with fillers such as "x" for
// the other language, so that the message can be tied to that rule. Python's json module silently
// keeps the last of two equal keys, so same_key_twice_in_a_file passes only if the generator looks
// for repeats while parsing. The plural rows cover a missing "other" form, a category Burmese does
// not have and a count that is not an int.
INSTANTIATE_TEST_SUITE_P(
    Validation, CatalogueGeneratorRejects,
    ::testing::Values(
        BadCatalogueCase{"missing_burmese",
                         {{u"a.json"_s, R"({"save": {"en": "Save"}})"}},
                         u"a.json: key \"save\": missing the \"my\" text"_s},
        BadCatalogueCase{"blank_text",
                         {{u"a.json"_s, R"({"save": {"en": "  ", "my": "x"}})"}},
                         u"a.json: key \"save\": \"en\" text is empty"_s},
        BadCatalogueCase{"text_not_a_string",
                         {{u"a.json"_s, R"({"save": {"en": 3, "my": "x"}})"}},
                         u"a.json: key \"save\": \"en\" text is not a string"_s},
        BadCatalogueCase{
            "undeclared_placeholder",
            {{u"a.json"_s, R"({"hi": {"en": "Hi {who}", "my": "{who}"}})"}},
            u"a.json: key \"hi\": \"en\" text uses \"{who}\", which is not declared"_s},
        BadCatalogueCase{
            "placeholder_missing_in_one_language",
            {{u"a.json"_s, R"({"hi": {"en": "Hi {who}", "my": "x",
                                         "placeholders": {"who": "String"}}})"}},
            u"a.json: key \"hi\": \"my\" text does not use the declared placeholder \"{who}\""_s},
        BadCatalogueCase{"unknown_placeholder_type",
                         {{u"a.json"_s, R"({"n": {"en": "{v}", "my": "{v}",
                                         "placeholders": {"v": "float"}}})"}},
                         u"a.json: key \"n\": placeholder \"v\" has type \"float\""_s},
        BadCatalogueCase{"same_key_in_two_files",
                         {{u"a.json"_s, R"({"save": {"en": "Save", "my": "x"}})"},
                          {u"b.json"_s, R"({"save": {"en": "Keep", "my": "y"}})"}},
                         u"b.json: key \"save\" is already defined in a.json"_s},
        BadCatalogueCase{"same_key_twice_in_a_file",
                         {{u"a.json"_s, R"({"save": {"en": "Save", "my": "x"},
                                         "save": {"en": "Keep", "my": "y"}})"}},
                         u"a.json: duplicate key \"save\""_s},
        BadCatalogueCase{"cpp_keyword_key",
                         {{u"a.json"_s, R"({"delete": {"en": "Delete", "my": "x"}})"}},
                         u"a.json: key \"delete\": \"delete\" is reserved"_s},
        BadCatalogueCase{"not_camel_case",
                         {{u"a.json"_s, R"({"Save-all": {"en": "Save", "my": "x"}})"}},
                         u"a.json: key \"Save-all\": a key is a camelCase name"_s},
        BadCatalogueCase{"stray_brace",
                         {{u"a.json"_s, R"({"save": {"en": "Save {", "my": "x"}})"}},
                         u"a.json: key \"save\": \"en\" text: stray \"{\""_s},
        BadCatalogueCase{
            "misspelt_field",
            {{u"a.json"_s, R"({"save": {"en": "Save", "my": "x", "placeholder": {}}})"}},
            u"a.json: key \"save\": unknown field \"placeholder\""_s},
        BadCatalogueCase{
            "plural_without_other",
            {{u"a.json"_s, R"({"files": {"en": {"one": "1 file"}, "my": {"other": "{n}"},
                                         "placeholders": {"n": "int"}, "plural": "n"}})"}},
            u"a.json: key \"files\": the \"en\" forms lack \"other\""_s},
        BadCatalogueCase{"plural_category_the_language_lacks",
                         {{u"a.json"_s, R"({"files": {"en": {"other": "{n} files"},
                                         "my": {"one": "x", "other": "{n}"},
                                         "placeholders": {"n": "int"}, "plural": "n"}})"}},
                         u"a.json: key \"files\": \"my\" has no plural form \"one\""_s},
        BadCatalogueCase{
            "plural_over_a_string",
            {{u"a.json"_s, R"({"files": {"en": {"other": "{n}"}, "my": {"other": "{n}"},
                                         "placeholders": {"n": "String"}, "plural": "n"}})"}},
            u"a.json: key \"files\": the plural placeholder \"n\" must have type \"int\""_s},
        BadCatalogueCase{
            "service_error_with_placeholders",
            {{u"a.json"_s, R"({"gone": {"en": "{n} gone", "my": "{n}", "serviceError": "gone",
                                         "placeholders": {"n": "String"}}})"}},
            u"a.json: key \"gone\": an entry with \"serviceError\" takes no placeholders"_s},
        BadCatalogueCase{"service_error_answered_twice",
                         {{u"a.json"_s, R"({"gone": {"en": "Gone", "my": "x",
                                         "serviceError": "gone"}})"},
                          {u"b.json"_s, R"({"lost": {"en": "Lost", "my": "y",
                                         "serviceError": "gone"}})"}},
                         u"b.json: key \"lost\": service error \"gone\" is already answered by "
                         u"\"gone\""_s},
        BadCatalogueCase{"blank_service_error",
                         {{u"a.json"_s, R"({"gone": {"en": "Gone", "my": "x",
                                         "serviceError": " "}})"}},
                         u"a.json: key \"gone\": \"serviceError\" is a service error key"_s},
        BadCatalogueCase{"broken_json",
                         {{u"a.json"_s, R"({"save": {"en": "Save",)"}},
                         u"a.json: not valid JSON"_s},
        BadCatalogueCase{"not_an_object",
                         {{u"a.json"_s, R"(["save"])"}},
                         u"a.json: a catalogue file is one JSON object"_s}),
    tavrin::test::CaseName{});

} // namespace
} // namespace tavrin
