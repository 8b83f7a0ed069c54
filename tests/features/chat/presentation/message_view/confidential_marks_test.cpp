/*
 * Checks when a confidential conversation gets a watermark and a document spotlight, and which
 * open slug the sidebar is given. For the watermark and the spotlight, a call whose inputs all
 * pass stands beside calls that spoil one input each, so a dropped condition shows up as one
 * failing line. The inputs are plain values, and the tests share no state.
 */
#include "features/chat/presentation/message_view/confidential_marks.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

TEST(ConfidentialMarks, TheWatermarkNeedsASlugAConfidentialConversationAndAName)
{
    const std::optional<QString> slug = u"room"_s;
    EXPECT_EQ(confidentialWatermarkName(slug, true, u"Kyaw Zin"_s), u"Kyaw Zin"_s);
    EXPECT_EQ(confidentialWatermarkName(slug, true, QString()), std::nullopt);
    EXPECT_EQ(confidentialWatermarkName(slug, false, u"Kyaw Zin"_s), std::nullopt);
    EXPECT_EQ(confidentialWatermarkName(std::nullopt, true, u"Kyaw Zin"_s), std::nullopt);
}

TEST(ConfidentialMarks, SpotlightOnlyWhileTheConversationIsConfidential)
{
    Attachment flagged;
    flagged.isSpotlight = true;
    Attachment plain;
    const std::optional<QString> slug = u"room"_s;
    EXPECT_TRUE(confidentialDocumentSpotlight(slug, true, flagged));
    EXPECT_FALSE(confidentialDocumentSpotlight(slug, false, flagged));
    EXPECT_FALSE(confidentialDocumentSpotlight(slug, true, plain));
    EXPECT_FALSE(confidentialDocumentSpotlight(std::nullopt, true, flagged));
    EXPECT_TRUE(confidentialSpotlightLockAvailable(slug, true));
    EXPECT_FALSE(confidentialSpotlightLockAvailable(std::nullopt, true));
}

TEST(ConfidentialMarks, TheSelectedReportGivesNoSidebarWatermark)
{
    EXPECT_EQ(openConfidentialConversationSlug(u"a"_s, u"b"_s, true), u"a"_s);
    // Only the second slug differs from the line above: a against b gives a, but a against itself
    // gives nothing.
    EXPECT_EQ(openConfidentialConversationSlug(u"a"_s, u"a"_s, true), std::nullopt);
    EXPECT_EQ(openConfidentialConversationSlug(u"a"_s, std::nullopt, false), std::nullopt);
    EXPECT_EQ(openConfidentialConversationSlug(std::nullopt, std::nullopt, true), std::nullopt);
}

} // namespace
} // namespace tavrin
