/*
 * Checks how text is split into web, mail and phone links and where each link leads. The stages
 * are tested apart: splitting text into segments with a kind, turning a segment into an address,
 * and judging a link attribute by its scheme and by whether the visible text names the same place.
 * The functions are called directly with strings, so no window or layout is involved.
 */
#include "shared/message_body/link_segments.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {

// Readable failure output for segment lists.
inline void PrintTo(const LinkSegment &segment, std::ostream *os)
{
    *os << "{" << int(segment.kind) << ", \"" << segment.text.toStdString() << "\"}";
}

namespace {

// Short names for the kinds keep the expected segment lists below readable.
constexpr LinkKind kNone = LinkKind::None;
constexpr LinkKind kUrl = LinkKind::Url;
constexpr LinkKind kEmail = LinkKind::Email;
constexpr LinkKind kPhone = LinkKind::Phone;

// expected holds the segments in reading order. Joined together, their texts give the input again
// with nothing dropped or repeated, blanks included.
struct LinkSplitCase {
    const char *name;
    QString text;
    QList<LinkSegment> expected;
};

class LinkSplit : public ::testing::TestWithParam<LinkSplitCase> {};

TEST_P(LinkSplit, CoversTheTextInOrder)
{
    EXPECT_EQ(splitLinkSegments(GetParam().text), GetParam().expected);
}

// Empty text gives one segment of no kind, not an empty list. A web address takes the closing
// bracket and full stop with it, while a mail address stops after its last letters, so the "2" of
// "example2" is left over as text. Without a plus, eight digits from zero count as a phone number;
// six from zero do not, nor do seven starting with 1, nor eight glued to a letter.
INSTANTIATE_TEST_SUITE_P(
    Detection, LinkSplit,
    ::testing::Values(
        LinkSplitCase{"no_link", u"just words"_s, {{kNone, u"just words"_s}}},
        LinkSplitCase{"empty", QString(), {{kNone, QString()}}},
        LinkSplitCase{"url_keeps_trailing_punctuation",
                      u"see (https://a.example/x)."_s,
                      {{kNone, u"see ("_s}, {kUrl, u"https://a.example/x)."_s}}},
        LinkSplitCase{"capital_scheme",
                      u"HTTPS://A.EXAMPLE now"_s,
                      {{kUrl, u"HTTPS://A.EXAMPLE"_s}, {kNone, u" now"_s}}},
        LinkSplitCase{"email_then_full_stop",
                      u"mail ann@b.example."_s,
                      {{kNone, u"mail "_s}, {kEmail, u"ann@b.example"_s}, {kNone, u"."_s}}},
        LinkSplitCase{"email_then_digit",
                      u"ann@b.example2"_s,
                      {{kEmail, u"ann@b.example"_s}, {kNone, u"2"_s}}},
        LinkSplitCase{"phone_with_country_code",
                      u"call +95 9 123-4567 now"_s,
                      {{kNone, u"call "_s}, {kPhone, u"+95 9 123-4567"_s}, {kNone, u" now"_s}}},
        LinkSplitCase{"phone_from_zero", u"01234567"_s, {{kPhone, u"01234567"_s}}},
        LinkSplitCase{"seven_digits_no_plus", u"1234567"_s, {{kNone, u"1234567"_s}}},
        LinkSplitCase{"six_digits_from_zero", u"012345"_s, {{kNone, u"012345"_s}}},
        LinkSplitCase{"phone_glued_to_letter", u"a01234567"_s, {{kNone, u"a01234567"_s}}},
        LinkSplitCase{"burmese_around_url",
                      u"ကြည့်ပါ https://a.example ဒီမှာ"_s,
                      {{kNone, u"ကြည့်ပါ "_s}, {kUrl, u"https://a.example"_s}, {kNone, u" ဒီမှာ"_s}}},
        LinkSplitCase{"three_kinds",
                      u"https://a.example ann@b.example 09123456789"_s,
                      {{kUrl, u"https://a.example"_s},
                       {kNone, u" "_s},
                       {kEmail, u"ann@b.example"_s},
                       {kNone, u" "_s},
                       {kPhone, u"09123456789"_s}}}),
    test::CaseName{});

// Blanks and the hyphen are dropped for dialling, while the leading plus stays. nullopt means
// there is nothing to open: plain text has no target, and neither does a web scheme with no host
// after it.
TEST(LinkTarget, PhoneDialsDigitsAndMailGoesToMailto)
{
    EXPECT_EQ(linkTargetFor({kPhone, u"+95 9 123-4567"_s}), QUrl(u"tel:+9591234567"_s));
    EXPECT_EQ(linkTargetFor({kEmail, u"ann@b.example"_s}), QUrl(u"mailto:ann@b.example"_s));
    EXPECT_EQ(linkTargetFor({kUrl, u"https://a.example/x"_s}), QUrl(u"https://a.example/x"_s));
    EXPECT_EQ(linkTargetFor({kNone, u"text"_s}), std::nullopt);
    EXPECT_EQ(linkTargetFor({kUrl, u"https://"_s}), std::nullopt);
}

struct OpenableCase {
    const char *name;
    QString value;
    bool openable;
};

class OpenableLink : public ::testing::TestWithParam<OpenableCase> {};

// Only the presence of a result is checked, so the table fixes which attributes are accepted and
// says nothing about the resulting address.
TEST_P(OpenableLink, OnlyWebMailAndPhoneSchemesOpen)
{
    EXPECT_EQ(openableLinkAttribute(GetParam().value).has_value(), GetParam().openable);
}

// An accepted scheme is not enough by itself: the https case with three slashes has an empty host
// and is refused. Text without a scheme is refused rather than completed, and blanks give no
// value.
INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenableLink,
    ::testing::Values(OpenableCase{"https", u"https://a.example/path?q=1"_s, true},
                      OpenableCase{"http", u"http://a.example"_s, true},
                      OpenableCase{"mailto", u"mailto:ann@b.example"_s, true},
                      OpenableCase{"tel", u"tel:+9591234567"_s, true},
                      OpenableCase{"javascript", u"javascript:alert(1)"_s, false},
                      OpenableCase{"file", u"file:///etc/passwd"_s, false},
                      OpenableCase{"smb", u"smb://host/share/run.exe"_s, false},
                      OpenableCase{"data", u"data:text/html,<script>x</script>"_s, false},
                      OpenableCase{"custom_handler", u"tavrin-helper://run?cmd=x"_s, false},
                      OpenableCase{"no_scheme", u"a.example"_s, false},
                      OpenableCase{"web_without_host", u"https:///path"_s, false},
                      OpenableCase{"blank", u"  "_s, false}),
    test::CaseName{});

// differs is true where the visible text does not name the place the link leads to.
struct DiffersCase {
    const char *name;
    QString text;
    QString target;
    bool differs;
};

class LinkTextDiffers : public ::testing::TestWithParam<DiffersCase> {};

TEST_P(LinkTextDiffers, AsksOnlyWhenTheTextNamesAnotherPlace)
{
    EXPECT_EQ(linkTextDiffersFromTarget(GetParam().text, QUrl(GetParam().target)),
              GetParam().differs);
}

// Differences that leave the place the same are ignored: letter case in scheme and host, a closing
// slash, a scheme missing from the text, and the mailto prefix. The path does count, so x and y on
// one host differ. Words such as "click here" name no place and count as differing.
INSTANTIATE_TEST_SUITE_P(
    Targets, LinkTextDiffers,
    ::testing::Values(
        DiffersCase{"same", u"https://a.example/x"_s, u"https://a.example/x"_s, false},
        DiffersCase{"case_and_slash", u"HTTPS://A.example/"_s, u"https://a.example"_s, false},
        DiffersCase{"no_scheme_in_text", u"a.example"_s, u"https://a.example"_s, false},
        DiffersCase{"other_host", u"https://a.example"_s, u"https://evil.example/a"_s, true},
        DiffersCase{"words", u"click here"_s, u"https://a.example"_s, true},
        DiffersCase{"other_path", u"https://a.example/x"_s, u"https://a.example/y"_s, true},
        DiffersCase{"mail_address", u"ann@b.example"_s, u"mailto:ann@b.example"_s, false}),
    test::CaseName{});

} // namespace
} // namespace tavrin
