/*
 * Pins down the small text and icon helpers: colours derived from a sender's name, initials, mail
 * address checks, terminal colours, file URLs, and the choice of file and flag icons. The colour
 * tests recompute the expected hue or contrast, while the rest compare against fixed results,
 * mostly from tables of named cases. Many cases cover fallbacks, since blank names, absent file
 * names and unlisted languages must still give something to show. The helpers are called directly
 * and the tests share no state, so they can run in any order.
 */
#include "utils/icons/file_extension_icon_util.h"
#include "utils/icons/my_svgs.h"
#include "utils/text/text_helpers.h"

#include "support/case_name.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

TEST(SenderAvatarColor, StableOpaqueColourPerName)
{
    // An empty name has no characters to derive a hue from and gets this fixed opaque colour,
    // written as alpha, red, green, blue.
    EXPECT_EQ(senderAvatarColor(u"").rgba(), 0xFF4F46E5u);
    const QColor ann = senderAvatarColor(u"Ann Lee");
    EXPECT_EQ(senderAvatarColor(u"Ann Lee"), ann);
    EXPECT_EQ(ann.alpha(), 255);
    // Saturation and lightness are the same for names in general and only the hue varies. The
    // tolerances allow for QColor storing its components as integers.
    EXPECT_NEAR(ann.hslSaturationF(), 0.55, 0.01);
    EXPECT_NEAR(ann.lightnessF(), 0.42, 0.01);
    // The UTF-16 code units of "Ann Lee" add up to 595.
    EXPECT_NEAR(ann.hslHueF() * 360.0, std::fmod(595 * 137.508, 360.0), 0.5);
    // "Bo" adds up to 177, which gives a hue near 219 degrees, far from the 97 degrees of "Ann
    // Lee" (595 * 137.508 = 81817.26, less 227 full turns).
    EXPECT_NE(senderAvatarColor(u"Bo").rgb(), ann.rgb());
}

TEST(SenderNameColor, EveryHueReadsOnLightAndDarkAndKeepsItsHue)
{
    struct Ground {
        const char *name;
        QColor colour;
    };
    // The mid grey is the hard ground. By the usual formula, (lighter + 0.05) / (darker + 0.05),
    // pure white reaches only about 4.4:1 on it while black reaches about 4.8:1, so the text has
    // to be darkened; simply lightening it on any ground that is not white would fail.
    for (const Ground ground :
         {Ground{"white", QColor(255, 255, 255)}, Ground{"near_black", QColor(18, 18, 18)},
          Ground{"mid_grey", QColor(120, 120, 120)}}) {
        // Names of one code unit, from 66 to 464, raise the sum by one each time, so the hue jumps
        // about 137.5 degrees per step and the loop samples the whole colour circle.
        for (char16_t c = 1; c < 400; ++c) {
            const QString name(QChar(u'A' + c));
            const QColor avatar = senderAvatarColor(name);
            const QColor text = senderNameColor(name, ground.colour);
            // 4.5:1 is the WCAG AA minimum for text of normal size.
            EXPECT_GE(contrastRatio(text, ground.colour), 4.5) << ground.name << " " << int(c);
            // Hue is a fraction of a full turn, so 0.01 allows a drift of 3.6 degrees: the name
            // must stay recognisably the colour of its avatar.
            EXPECT_NEAR(text.hslHueF(), avatar.hslHueF(), 0.01) << ground.name << " " << int(c);
        }
    }
    // Known ratios: black on white is 21:1, and a colour against itself 1:1.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    // QColor ignores the alpha bits of a plain RGB number, so this six-digit value is opaque.
    EXPECT_NEAR(contrastRatio(QColor(0x1D2AA6), QColor(0x1D2AA6)), 1.0, 1e-9);
}

struct InitialsCase {
    const char *name;
    QString text;
    QString expected;
};

class NameInitials : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(NameInitials, MatchesExpected)
{
    EXPECT_EQ(nameInitials(GetParam().text), GetParam().expected);
}

// The first two words count, not the first and last: "ann marie lee" gives "AM". Tabs and line
// feeds separate words like spaces, and leading blanks add no empty word. In the Burmese case only
// the base letter of each word is kept, without its vowel signs.
INSTANTIATE_TEST_SUITE_P(
    Names, NameInitials,
    ::testing::Values(InitialsCase{"two_words", u"alpha beta"_s, u"AB"_s},
                      InitialsCase{"one_word", u"alpha"_s, u"A"_s},
                      InitialsCase{"blank", u"   "_s, u"?"_s}, InitialsCase{"empty", u""_s, u"?"_s},
                      InitialsCase{"three_words_uses_two", u"ann marie lee"_s, u"AM"_s},
                      InitialsCase{"runs_of_white_space", u"  ann \t\n lee  "_s, u"AL"_s},
                      InitialsCase{"burmese", u"အောင် ကို"_s, u"အက"_s}),
    tavrin::test::CaseName{});

struct EmailCase {
    const char *name;
    QString text;
    bool valid;
};

class IsValidEmail : public ::testing::TestWithParam<EmailCase> {};

TEST_P(IsValidEmail, MatchesExpected)
{
    EXPECT_EQ(isValidEmail(GetParam().text), GetParam().valid);
}

// The length limit of two to four letters applies to the last label only: "example" passes in the
// middle of a domain, while "email" at the end fails. The trailing line feed has its own case
// because "$" in a Perl-style regular expression also matches just before a final line feed.
INSTANTIATE_TEST_SUITE_P(
    Addresses, IsValidEmail,
    ::testing::Values(EmailCase{"plain", u"ann.lee-2@mail.example.com"_s, true},
                      EmailCase{"underscore", u"ann_lee@example.org"_s, true},
                      EmailCase{"four_letter_label", u"a@b.info"_s, true},
                      EmailCase{"five_letter_label", u"a@example.email"_s, false},
                      EmailCase{"one_letter_label", u"a@example.c"_s, false},
                      EmailCase{"space", u"ann lee@example.com"_s, false},
                      EmailCase{"single_label_domain", u"ann@localhost"_s, false},
                      EmailCase{"trailing_line_feed", u"ann@example.com\n"_s, false},
                      EmailCase{"plus_not_allowed", u"ann+x@example.com"_s, false},
                      EmailCase{"non_ascii_letter", u"änn@example.com"_s, false}),
    tavrin::test::CaseName{});

TEST(TextHelpers, CapitalizeColoursAndFileUrls)
{
    EXPECT_EQ(capitalize(u""), u""_s);
    EXPECT_EQ(capitalize(u"hello world"), u"Hello world"_s);
    // Only the first letter changes; the rest keeps its case and is not lowered.
    EXPECT_EQ(capitalize(u"hELLO"), u"HELLO"_s);
    // ANSI escape sequences: 31 selects red, 35 magenta, and the closing 0 resets the terminal so
    // that later output is not coloured.
    EXPECT_EQ(red(u"x"), u"\x1b[31mx\x1b[0m"_s);
    EXPECT_EQ(magenta(u"x"), u"\x1b[35mx\x1b[0m"_s);

    const QString base = u"https://content.example.com/qx-ai-chat/"_s;
    // An absolute http or https address is returned untouched and the base is ignored. A relative
    // path is joined to the base, which here already ends in a slash.
    EXPECT_EQ(resolveFullFileUrl(u"https://cdn.example.com/a.png", base),
              u"https://cdn.example.com/a.png"_s);
    EXPECT_EQ(resolveFullFileUrl(u"http://cdn.example.com/a.png", base),
              u"http://cdn.example.com/a.png"_s);
    EXPECT_EQ(resolveFullFileUrl(u"uploads/x.png", base),
              u"https://content.example.com/qx-ai-chat/uploads/x.png"_s);
}

struct IconCase {
    const char *name;
    // Empty optional and empty string are separate cases, though both lead to the default icon.
    std::optional<QString> fileName;
    QString expected;
};

class FileExtensionIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(FileExtensionIcon, MatchesExpected)
{
    const auto &name = GetParam().fileName;
    // The view borrows the string held by the test parameter, which outlives the call.
    const QString icon = name ? FileExtensionIconUtil::iconFor(QStringView(*name))
                              : FileExtensionIconUtil::iconFor(std::nullopt);
    EXPECT_EQ(icon, u"assets/svgs/"_s + GetParam().expected);
}

// Only what follows the last dot of the final path part counts: "archive.tar.gz" is looked up as
// gz, and the dot in "v1.2/README" belongs to a folder. A leading dot marks a hidden file, so
// ".json" has no extension. Related extensions share an icon, as docx does with doc.
INSTANTIATE_TEST_SUITE_P(
    Names, FileExtensionIcon,
    ::testing::Values(
        IconCase{"upper_case_docx", u"Report.DOCX"_s, u"doc_extension_icon.svg"_s},
        IconCase{"jpeg", u"photo.jpeg"_s, u"jpg_extension_icon.svg"_s},
        IconCase{"htm", u"page.htm"_s, u"html_extension_icon.svg"_s},
        IconCase{"last_extension_only", u"archive.tar.gz"_s, u"default_extension_icon.svg"_s},
        IconCase{"no_dot", u"README"_s, u"default_extension_icon.svg"_s},
        IconCase{"dot_in_folder_only", u"v1.2/README"_s, u"default_extension_icon.svg"_s},
        IconCase{"path_with_folders", u"/home/ann/x.pdf"_s, u"pdf_extension_icon.svg"_s},
        IconCase{"hidden_file", u".json"_s, u"default_extension_icon.svg"_s},
        IconCase{"empty", u""_s, u"default_extension_icon.svg"_s},
        IconCase{"absent", std::nullopt, u"default_extension_icon.svg"_s}),
    tavrin::test::CaseName{});

TEST(MySvgs, FlagByLanguagePartOfTheCode)
{
    const QString myanmar = u"assets/svgs/flag_myanmar.svg"_s;
    // The part before the first "-" or "_" decides, whatever its case, so "zh_Hant_TW" gives the
    // flag for zh and its region is ignored. "mm" is accepted beside the language code "my". Other
    // languages and an empty code fall back to the international flag.
    EXPECT_EQ(MySvgs::flagForLanguageCode(u"my-MM"), myanmar);
    EXPECT_EQ(MySvgs::flagForLanguageCode(u"mm"), myanmar);
    EXPECT_EQ(MySvgs::flagForLanguageCode(u"MY"), myanmar);
    EXPECT_EQ(MySvgs::flagForLanguageCode(u"zh_Hant_TW"), u"assets/svgs/flag_china.svg"_s);
    EXPECT_EQ(MySvgs::flagForLanguageCode(u"th"), u"assets/svgs/flag_thailand.svg"_s);
    EXPECT_EQ(MySvgs::flagForLanguageCode(u"en-US"), u"assets/svgs/flag_international.svg"_s);
    EXPECT_EQ(MySvgs::flagForLanguageCode(u""), u"assets/svgs/flag_international.svg"_s);
}

} // namespace
} // namespace tavrin
