#include "features/chat/presentation/report_page/report_page_rules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

ChatMessage reportOf(QString id, bool isMe, MessageStatus status = MessageStatus::Delivered)
{
    ChatMessage m;
    m.id = std::move(id);
    m.isMe = isMe;
    m.status = status;
    m.message = u"[{\"insert\":\"Stock counted\\n\"}]"_s;
    return m;
}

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

ReportActionSet reportFailedSend()
{
    ReportActionSet s;
    s.retry = true;
    s.deleteReport = true;
    return s;
}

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
        ReportActionCase{"own_report_is_deleted_not_reacted_to", reportOf(u"1"_s, true),
                         u"member"_s, false, reportActionsOf(false, false, false, true, true)},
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
    blank.message = u"[{\"insert\":\"\\n\"}]"_s;
    EXPECT_FALSE(reportActionsFor(blank, {}, false).translate);
}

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

} // namespace
} // namespace tavrin
