/*
 * Checks how a new-conversation frame becomes one of three decisions: insert into a certain list,
 * refetch because the frame says too little, or skip with a reason. Table rows pass a current
 * company and a payload built by frame() to the resolver and compare the whole decision, including
 * the payload or the reason it carries. A separate test covers fields of the wrong JSON type,
 * which give a failed Result and no decision.
 */
#include "core/socket/routing/new_conversation_route.h"
#include "support/case_name.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct RouteFrameCase {
    const char *name;
    // nullopt means there is no current company and leads to a refetch. An empty string is a value
    // like any other and is compared with the frame's company.
    std::optional<QString> current;
    QJsonObject payload;
    NewConversationRoute expected;
};

class NewConversationRouting : public ::testing::TestWithParam<RouteFrameCase> {};

TEST_P(NewConversationRouting, DecidesTheList)
{
    const Result<NewConversationRoute> route =
        resolveNewConversationRoute(GetParam().current, GetParam().payload);
    ASSERT_TRUE(route.isSuccess()) << route.error().value_or(QString()).toStdString();
    EXPECT_EQ(*route.data(), GetParam().expected);
}

// Leaves a key out when its argument is nullopt, so a row can tell a missing field from an empty
// or false one.
QJsonObject frame(std::optional<QString> company, QString action,
                  std::optional<bool> external = std::nullopt)
{
    QJsonObject object{{u"id"_s, u"9"_s}, {u"slug"_s, u"s-9"_s}, {u"ai_action"_s, action}};
    if (company)
        object.insert(u"company_id"_s, *company);
    if (external)
        object.insert(u"is_external_enabled"_s, *external);
    return object;
}

const QString kC1 = u"c1"_s;

// With action none the flag picks the list: false gives Chat, true gives Client even for c2 while
// c1 is current, and no flag leaves the two apart undecided, hence a refetch. With action feed the
// companies must match, so c2 against c1 is skipped. Two empty companies do match, yet no list
// belongs to them, so that frame is skipped as well.
INSTANTIATE_TEST_SUITE_P(
    Frames, NewConversationRouting,
    ::testing::Values(
        RouteFrameCase{"report", kC1, frame(kC1, u"feed"_s),
                       InsertIntoList{{kC1, ConversationListType::Report}, frame(kC1, u"feed"_s)}},
        RouteFrameCase{
            "chat", kC1, frame(kC1, u"none"_s, false),
            InsertIntoList{{kC1, ConversationListType::Chat}, frame(kC1, u"none"_s, false)}},
        RouteFrameCase{"external_other_company", kC1, frame(u"c2"_s, u"none"_s, true),
                       InsertIntoList{{QString(), ConversationListType::Client},
                                      frame(u"c2"_s, u"none"_s, true)}},
        RouteFrameCase{"none_without_flag", kC1, frame(kC1, u"none"_s), RefetchAfterSlimFrame{}},
        RouteFrameCase{"no_company_id", kC1, frame(std::nullopt, u"feed"_s),
                       RefetchAfterSlimFrame{}},
        RouteFrameCase{"no_current_company", std::nullopt, frame(kC1, u"feed"_s),
                       RefetchAfterSlimFrame{}},
        RouteFrameCase{"other_company", kC1, frame(u"c2"_s, u"feed"_s),
                       SkipConversationFrame{u"for another company — ignored"_s}},
        RouteFrameCase{"unknown_action", kC1, frame(kC1, u"other"_s),
                       SkipConversationFrame{u"unknown aiAction \"other\" — skipping"_s}},
        RouteFrameCase{"empty_companies", u""_s, frame(u""_s, u"feed"_s),
                       SkipConversationFrame{u"has no list to land in — skipping"_s}}),
    test::CaseName{});

TEST(NewConversationRouteTypes, WrongJsonTypesFail)
{
    QJsonObject numericCompany = frame(kC1, u"feed"_s);
    // insert replaces the text company that frame() has set.
    numericCompany.insert(u"company_id"_s, 7);
    EXPECT_TRUE(resolveNewConversationRoute(kC1, numericCompany).isFailure());
    QJsonObject textFlag = frame(kC1, u"none"_s);
    textFlag.insert(u"is_external_enabled"_s, u"yes"_s);
    EXPECT_TRUE(resolveNewConversationRoute(kC1, textFlag).isFailure());
    EXPECT_TRUE(resolveConversationListType(QJsonObject{{u"ai_action"_s, 1}}).isFailure());
}

} // namespace
} // namespace tavrin
