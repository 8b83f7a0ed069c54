/*
 * Pins down which link texts openableLink turns into a URL and which it refuses. A table runs one
 * text against the message set and then the document set, and a text that opens in messages must
 * also yield its own trimmed form and pass isOpenableLink. A separate test covers an empty set, an
 * empty URL and a set holding a single scheme.
 */
#include "utils/links/openable_link.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct OpenableLinkCase {
    const char *name;
    QString text;
    bool inMessage;  // web, mail and phone
    bool inDocument; // web and mail
};

class OpenableLinkCheck : public ::testing::TestWithParam<OpenableLinkCase> {};

TEST_P(OpenableLinkCheck, OpensOnlyAllowedSchemesWithAnAddress)
{
    const OpenableLinkCase &row = GetParam();
    EXPECT_EQ(openableLink(row.text, kMessageLinkSchemes).has_value(), row.inMessage);
    // The same text is asked again with the narrower set, so the tel row opens in a message and
    // stays closed in a document.
    EXPECT_EQ(openableLink(row.text, kDocumentLinkSchemes).has_value(), row.inDocument);
    // The address that opens is the text, never something read beside it.
    if (const auto url = openableLink(row.text, kMessageLinkSchemes)) {
        // The expected URL is parsed strictly from the trimmed text. The row with blanks around it
        // therefore has to lose them, and an address repaired by tolerant parsing would not count
        // as equal.
        EXPECT_EQ(*url, QUrl(row.text.trimmed(), QUrl::StrictMode));
        // The overload that takes a parsed URL has to agree with the one that took the text.
        EXPECT_TRUE(isOpenableLink(*url, kMessageLinkSchemes));
    }
}

// An allowed scheme is not enough: a web link needs a host, and three slashes after the scheme
// leave it empty, while mail and phone links need something after the colon. The lookalike row has
// a dot inside its scheme, so a match on the leading letters would wrongly let it through.
INSTANTIATE_TEST_SUITE_P(
    Schemes, OpenableLinkCheck,
    ::testing::Values(
        OpenableLinkCase{"Https", u"https://a.example/path?q=1#f"_s, true, true},
        OpenableLinkCase{"Http", u"http://a.example"_s, true, true},
        OpenableLinkCase{"Mailto", u"mailto:ann@b.example"_s, true, true},
        OpenableLinkCase{"TelOnlyInMessages", u"tel:+9591234567"_s, true, false},
        OpenableLinkCase{"MixedCaseScheme", u"HtTpS://A.Example/x"_s, true, true},
        OpenableLinkCase{"MixedCaseMailto", u"MailTo:ann@b.example"_s, true, true},
        OpenableLinkCase{"BlanksAround", u"  \t https://a.example \n"_s, true, true},
        OpenableLinkCase{"HttpWithoutHost", u"http://"_s, false, false},
        OpenableLinkCase{"HttpsPathOnly", u"https:/etc/passwd"_s, false, false},
        OpenableLinkCase{"HttpsEmptyHostWithPath", u"https:///x"_s, false, false},
        OpenableLinkCase{"MailtoWithoutAddress", u"mailto:"_s, false, false},
        OpenableLinkCase{"TelWithoutNumber", u"tel:"_s, false, false},
        OpenableLinkCase{"Javascript", u"javascript:alert(1)"_s, false, false},
        OpenableLinkCase{"JavascriptMixedCaseAndBlanks", u"  JaVaScRiPt:alert(1)"_s, false, false},
        OpenableLinkCase{"JavascriptWithTabInside", u"java\tscript:alert(1)"_s, false, false},
        OpenableLinkCase{"File", u"file:///etc/passwd"_s, false, false},
        OpenableLinkCase{"Smb", u"smb://server/share"_s, false, false},
        OpenableLinkCase{"Data", u"data:text/html,<script>x</script>"_s, false, false},
        OpenableLinkCase{"Ftp", u"ftp://a.example/f"_s, false, false},
        OpenableLinkCase{"CustomHandler", u"tavrin-helper://run?x=1"_s, false, false},
        OpenableLinkCase{"SchemeLookalike", u"https.evil:a.example"_s, false, false},
        OpenableLinkCase{"NoScheme", u"a.example/path"_s, false, false},
        OpenableLinkCase{"InvalidPercentEncoding", u"https://a.example/%zz"_s, false, false},
        OpenableLinkCase{"Empty", QString(), false, false},
        OpenableLinkCase{"OnlyBlanks", u"   "_s, false, false}),
    test::CaseName{});

TEST(OpenableLinkSchemes, AnEmptySetOpensNothingAndOneSchemeOnlyItself)
{
    EXPECT_FALSE(openableLink(u"https://a.example", OpenableSchemes()).has_value());
    EXPECT_FALSE(isOpenableLink(QUrl(u"https://a.example"_s), OpenableSchemes()));
    // A default QUrl is empty and has no scheme that could match the set.
    EXPECT_FALSE(isOpenableLink(QUrl(), kMessageLinkSchemes));
    // One scheme allowed does not let its secure or plain sibling through.
    EXPECT_TRUE(openableLink(u"https://a.example", OpenableScheme::Https).has_value());
    EXPECT_FALSE(openableLink(u"http://a.example", OpenableScheme::Https).has_value());
}

} // namespace
} // namespace tavrin
