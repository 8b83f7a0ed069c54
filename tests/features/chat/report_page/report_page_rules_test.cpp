/*
 * Tests the plain rules behind the report page, with no widgets involved. One table fixes which
 * actions a report offers for a role, a confidentiality setting and a send status. Another covers
 * the title made for sharing. The rest deals with comments: picked member names become mention
 * tokens on saving, and an edit turns the tokens back into names and picks. The final test sends
 * one text through both directions and expects it unchanged.
 */
#include "features/chat/presentation/report_page/report_page_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The body is a JSON insert and not plain text, so rules that look at the content have to read
// through that format. The status defaults to delivered, which the failed and sending rows
// override.
ChatMessage reportOf(QString id, bool isMe, MessageStatus status = MessageStatus::Delivered)
{
    ChatMessage m;
    m.id = std::move(id);
    m.isMe = isMe;
    m.status = status;
    m.message = u"[{\"insert\":\"Stock counted\\n\"}]"_s;
    return m;
}

// One row of the table; the whole action set is compared, so an extra action fails a row just as a
// missing one does.
struct ReportActionCase {
    const char *name;
    ChatMessage report;
    std::optional<QString> systemType;
    bool confidential;
    ReportActionSet expected;
};

class ReportActionsByRole : public ::testing::TestWithParam<ReportActionCase> {};

TEST_P(ReportActionsByRole, OfferWhatTheRoleAndPolicyAllow)
{
    const ReportActionCase &c = GetParam();
    EXPECT_EQ(reportActionsFor(c.report, ReportRole::fromSystemType(c.systemType), c.confidential),
              c.expected);
}

// Expected set for a delivered report. Comment, translate and edit history are on whatever the
// arguments; edit, retry and see more keep their default, so callers that need them set them
// afterwards.
ReportActionSet reportActionsOf(bool react, bool forward, bool share, bool exportMarkdown,
                                bool deleteReport)
{
    ReportActionSet s;
    s.react = react;
    s.comment = true;
    s.translate = true;
    s.forward = forward;
    s.shareInformation = share;
    s.editHistory = true;
    s.exportMarkdown = exportMarkdown;
    s.deleteReport = deleteReport;
    return s;
}

// An own report, seen by a plain member: no reacting, forwarding or sharing, but export, delete
// and edit.
ReportActionSet reportOwnActions()
{
    ReportActionSet s = reportActionsOf(false, false, false, true, true);
    s.edit = true;
    return s;
}

// Starts from an empty set, not from reportActionsOf, since a report that did not go out loses
// comment, translate and history too.
ReportActionSet reportFailedSend()
{
    ReportActionSet s;
    s.retry = true;
    s.deleteReport = true;
    return s;
}

// Rows next to each other differ in one respect where possible. Owner and management differ in
// sharing, and management and member in forwarding. The confidential row repeats the owner's case
// and loses forward and export but keeps share. The last two rows use an owner as well, which
// shows that the send status overrides what the role would allow.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportActionsByRole,
    ::testing::Values(
        ReportActionCase{"owner_reads_a_colleagues_report", reportOf(u"1"_s, false), u"owner"_s,
                         false, reportActionsOf(true, true, true, true, false)},
        ReportActionCase{"management_forwards_but_does_not_share", reportOf(u"1"_s, false),
                         u"management"_s, false, reportActionsOf(true, true, false, true, false)},
        ReportActionCase{"member_neither_forwards_nor_shares", reportOf(u"1"_s, false), u"member"_s,
                         false, reportActionsOf(true, false, false, true, false)},
        ReportActionCase{"no_role_is_a_member", reportOf(u"1"_s, false), std::nullopt, false,
                         reportActionsOf(true, false, false, true, false)},
        ReportActionCase{"own_report_is_edited_and_deleted_not_reacted_to", reportOf(u"1"_s, true),
                         u"member"_s, false, reportOwnActions()},
        ReportActionCase{"confidential_withdraws_forward_and_export_not_share",
                         reportOf(u"1"_s, false), u"owner"_s, true,
                         reportActionsOf(true, false, true, false, false)},
        ReportActionCase{"failed_send_offers_retry_and_discard",
                         reportOf(u"temp_1"_s, true, MessageStatus::Failed), u"owner"_s, false,
                         reportFailedSend()},
        ReportActionCase{"a_send_on_its_way_offers_nothing",
                         reportOf(u"temp_2"_s, true, MessageStatus::Sending), u"owner"_s, false,
                         ReportActionSet{}}),
    [](const ::testing::TestParamInfo<ReportActionsByRole::ParamType> &row) {
        return std::string(row.param.name);
    });

TEST(ReportActions, ACutBodyOffersSeeMoreAndAnEmptyOneNoTranslation)
{
    ChatMessage cut = reportOf(u"5"_s, false);
    cut.seeMore = true;
    EXPECT_TRUE(reportActionsFor(cut, {}, false).seeMore);
    ChatMessage blank = reportOf(u"6"_s, false);
    // Not an empty string: the JSON holds a lone line break. Translation is withheld because there
    // is no readable text in it.
    blank.message = u"[{\"insert\":\"\\n\"}]"_s;
    EXPECT_FALSE(reportActionsFor(blank, {}, false).translate);
}

// The input is the readable text, already free of JSON. An empty expectation means that there is
// no title at all, which differs from an empty title.
struct ShareTitleCase {
    const char *name;
    QString readable;
    std::optional<QString> expected;
};

class ReportShareTitles : public ::testing::TestWithParam<ShareTitleCase> {};

TEST_P(ReportShareTitles, TakeTheFirstLineCutAtEighty)
{
    EXPECT_EQ(reportShareTitle(GetParam().readable), GetParam().expected);
}

// The line is taken first and cut second. Eighty characters stay as they are; eighty-one become
// eighty plus three dots, 83 in total, so the limit does not count the dots. An empty first line
// gives no title, and the text on the next line is not used instead.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportShareTitles,
    ::testing::Values(ShareTitleCase{"first_line_only", u"Weekly stock\nsecond line"_s,
                                     u"Weekly stock"_s},
                      ShareTitleCase{"eighty_kept", QString(80, u'a'), QString(80, u'a')},
                      ShareTitleCase{"eighty_one_cut", QString(81, u'b') + u"\nrest"_s,
                                     QString(80, u'b') + u"..."_s},
                      ShareTitleCase{"empty_first_line", u"\nbody below"_s, std::nullopt},
                      ShareTitleCase{"empty", QString(), std::nullopt}),
    [](const ::testing::TestParamInfo<ReportShareTitles::ParamType> &row) {
        return std::string(row.param.name);
    });

// The first name is the beginning of the second, which the longest_first row depends on. The
// Burmese name ends in a combining mark, so letters alone cannot decide where a name stops.
const ReportCommentMention kCommentAnn{u"u3"_s, u"Ann"_s};
const ReportCommentMention kCommentAnnLee{u"u4"_s, u"Ann Lee"_s};
const ReportCommentMention kCommentBurmese{u"u7"_s, u"\u1019\u1031\u102C\u1004\u103A"_s};

// The picked list holds members chosen while typing; the typed text may no longer contain them, or
// may contain names that were not picked.
struct CommentBodyCase {
    const char *name;
    QString typed;
    QList<ReportCommentMention> picked;
    QString expected;
};

class ReportCommentBodies : public ::testing::TestWithParam<CommentBodyCase> {};

TEST_P(ReportCommentBodies, TokeniseOnlyPickedMembersStandingAsWords)
{
    EXPECT_EQ(reportCommentBody(GetParam().typed, GetParam().picked), GetParam().expected);
}

// A picked name becomes a token if it stands as a word after the @ sign. Longer names go first,
// whatever the order of picking: otherwise "@Ann Lee" would turn into "@[Ann](u3) Lee". Letters,
// an underscore or a combining mark carry the name on and prevent a match, while a comma or space
// ends it. Token syntax typed by hand is broken up by a zero width space after the @ or # sign, so
// it stays plain text. A closing bracket inside a name gets a backslash.
INSTANTIATE_TEST_SUITE_P(
    Table, ReportCommentBodies,
    ::testing::Values(
        CommentBodyCase{"nothing_picked", u"hi @Ann"_s, {}, u"hi @Ann"_s},
        CommentBodyCase{"longest_first",
                        u"@Ann Lee and @Ann"_s,
                        {kCommentAnn, kCommentAnnLee},
                        u"@[Ann Lee](u4) and @[Ann](u3)"_s},
        CommentBodyCase{"inside_an_address", u"x@Annco.com"_s, {kCommentAnn}, u"x@Annco.com"_s},
        CommentBodyCase{
            "name_goes_on", u"@Annco and @Ann_b"_s, {kCommentAnn}, u"@Annco and @Ann_b"_s},
        CommentBodyCase{"punctuation_ends_the_name",
                        u"thanks @Ann, done."_s,
                        {kCommentAnn},
                        u"thanks @[Ann](u3), done."_s},
        CommentBodyCase{
            "after_a_line_break", u"seen\n@Ann"_s, {kCommentAnn}, u"seen\n@[Ann](u3)"_s},
        CommentBodyCase{"deleted_before_sending", u"all done"_s, {kCommentAnn}, u"all done"_s},
        CommentBodyCase{"typed_token_escaped",
                        u"ask @[Bob](u9) and #[kpi](k1)"_s,
                        {kCommentAnn},
                        u"ask @\u200B[Bob](u9) and #\u200B[kpi](k1)"_s},
        CommentBodyCase{"typed_token_of_a_picked_name",
                        u"@[Ann](u3) @Ann"_s,
                        {kCommentAnn},
                        u"@\u200B[Ann](u3) @[Ann](u3)"_s},
        CommentBodyCase{"combining_mark_continues",
                        u"@\u1019\u1031\u102C\u1004\u103A\u1038"_s,
                        {kCommentBurmese},
                        u"@\u1019\u1031\u102C\u1004\u103A\u1038"_s},
        CommentBodyCase{"burmese_name",
                        u"@\u1019\u1031\u102C\u1004\u103A \u101E\u102D"_s,
                        {kCommentBurmese},
                        u"@[\u1019\u1031\u102C\u1004\u103A](u7) \u101E\u102D"_s},
        CommentBodyCase{"bracket_in_name_escaped",
                        u"@Ann] x"_s,
                        {ReportCommentMention{u"u5"_s, u"Ann]"_s}},
                        u"@[Ann\\]](u5) x"_s}),
    [](const ::testing::TestParamInfo<ReportCommentBodies::ParamType> &row) {
        return std::string(row.param.name);
    });

// An edit shows tokens as names and picks them again, so that saving keeps
// the mentions; typed look-alikes come back as typed.
TEST(ReportCommentSeeds, ShowNamesAndPickTheirMembersAgain)
{
    // The input mixes real tokens, one of them repeated, with a look-alike that was escaped on
    // saving.
    const ReportCommentSeed seed =
        reportCommentSeed(u"@[Ann Lee](u4) and @[Ann](u3) asked @\u200B[Bob](u9) @[Ann](u3)"_s);
    // The look-alike loses its zero width space here and shows just as it was typed, while real
    // tokens shrink to their names.
    EXPECT_EQ(seed.text, u"@Ann Lee and @Ann asked @[Bob](u9) @Ann"_s);
    // Members are listed in order of first appearance, and the repeated one is listed once.
    EXPECT_EQ(seed.mentions, (QList<ReportCommentMention>{kCommentAnnLee, kCommentAnn}));
    // Saving without changes has to restore the input exactly: both places of the repeated name
    // become tokens again, and the look-alike gets its zero width space back because its member is
    // not among the picks.
    EXPECT_EQ(reportCommentBody(seed.text, seed.mentions),
              u"@[Ann Lee](u4) and @[Ann](u3) asked @\u200B[Bob](u9) @[Ann](u3)"_s);
}

} // namespace
} // namespace tavrin
