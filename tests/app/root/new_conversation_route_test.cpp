/*
 * Checks how a frame about a new conversation is matched with the current company: it goes into
 * one list, asks for a refetch, or is skipped with a reason, while a field of the wrong JSON type
 * gives a failure. A table of frames runs through one parameterised test, with the same helper
 * building both the input and the payload expected back. The other tests cover the guided tour:
 * keys and texts looked up per scope and step, and controls that come back from wrapping as the
 * same pointer.
 */
#include "app/root/new_conversation_route.h"
#include "app/root/tour_host.h"
#include "app/root/tour_ids.h"
#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct RouteFrameCase {
    const char *name;
    std::optional<QString> current;
    QJsonObject payload;
    NewConversationRoute expected;
};

class NewConversationRouting : public ::testing::TestWithParam<RouteFrameCase> {};

TEST_P(NewConversationRouting, DecidesTheList)
{
    const Result<NewConversationRoute> route =
        resolveNewConversationRoute(GetParam().current, GetParam().payload);
    // A fatal check, because the next line dereferences the data, which is there to compare only
    // after a success.
    ASSERT_TRUE(route.isSuccess()) << route.error().value_or(QString()).toStdString();
    EXPECT_EQ(*route.data(), GetParam().expected);
}

// An argument left empty leaves its key out of the object instead of writing null or false. The
// table depends on that difference: action "none" with the flag false lands in the Chat list,
// while "none" without the flag leads to a refetch.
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

// The external flag outranks the company check: a "none" frame from c2 with the flag true goes to
// the Client list under an empty company id, though c1 is current, while a "feed" frame from c2 is
// skipped. A missing id on either side means a refetch, but an id that is present and empty is
// skipped, even when both sides are equal.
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
    // Starts from a frame that resolves, then replaces one field, so the failure can only come
    // from the number standing where a string belongs.
    QJsonObject numericCompany = frame(kC1, u"feed"_s);
    numericCompany.insert(u"company_id"_s, 7);
    EXPECT_TRUE(resolveNewConversationRoute(kC1, numericCompany).isFailure());
    QJsonObject textFlag = frame(kC1, u"none"_s);
    textFlag.insert(u"is_external_enabled"_s, u"yes"_s);
    EXPECT_TRUE(resolveNewConversationRoute(kC1, textFlag).isFailure());
    EXPECT_TRUE(resolveConversationListType(QJsonObject{{u"ai_action"_s, 1}}).isFailure());
}

TEST(GuidedTour, KeysAndTextsPerScope)
{
    const auto keys = tourKeysFor(TourIds::kMainNav);
    EXPECT_EQ(keys.size(), 5);
    EXPECT_EQ(keys.value(u"note"_s).debugLabel, u"tour_main_nav_note"_s);
    EXPECT_TRUE(tourKeysFor(u"nowhere"_s).isEmpty());

    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    for (const QString &scope :
         {TourIds::kMainNav, TourIds::kCreateConversation, TourIds::kBusinessInfra}) {
        // Walks the steps the scopes themselves list, so a step added there without a text in both
        // languages fails here. Equal titles fail too, which catches an English text left in the
        // Burmese catalogue.
        for (const QString &step : TourIds::stepsOf(scope)) {
            const auto english = TourCopy::forStep(en, step);
            const auto burmese = TourCopy::forStep(my, step);
            ASSERT_TRUE(english && burmese) << step.toStdString();
            EXPECT_NE(english->title, burmese->title) << step.toStdString();
            EXPECT_FALSE(burmese->body.isEmpty());
        }
    }
    EXPECT_EQ(TourCopy::forStep(my, u"create_submit"_s)->title, u"ဖန်တီးရန်"_s);
    EXPECT_FALSE(TourCopy::forStep(en, u"nowhere"_s).has_value());
}

TEST(GuidedTour, ControlsStayUnchanged)
{
    QLineEdit field;
    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    const auto keys = tourKeysFor(TourIds::kCreateConversation);
    EXPECT_EQ(
        AppShowcase::wrap(&field, TourIds::kCreateConversation, u"conversation_name"_s, en, keys),
        &field);
    EXPECT_EQ(AppShowcase::wrap(&field, TourIds::kCreateConversation, u"nowhere"_s, en, keys),
              &field);
    TourHost host(TourIds::kMainNav, new QWidget);
    EXPECT_FALSE(TourHost::hostsScope(&host, TourIds::kMainNav)) << "no tour is ever started";
}

} // namespace
} // namespace tavrin
