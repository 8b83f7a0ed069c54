/*
 * Checks that tour steps have keys and texts in both languages, and that wrapping a control for a
 * tour hands back the control itself.
 */
#include "l10n/app_localizations.h"
#include "shared/tour/tour_host.h"
#include "shared/tour/tour_ids.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

TEST(GuidedTour, KeysAndTextsPerScope)
{
    const auto keys = tourKeysFor(TourIds::kMainNav);
    EXPECT_EQ(keys.size(), 5);
    // The map is keyed by the bare step id, while the label joins "tour", the scope and the step.
    EXPECT_EQ(keys.value(u"note"_s).debugLabel, u"tour_main_nav_note"_s);
    EXPECT_TRUE(tourKeysFor(u"nowhere"_s).isEmpty());

    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    // Walks the steps of these three scopes. Differing titles catch a step whose English text was
    // left in place of the Burmese, so a new step needs copy in both languages.
    for (const QString &scope :
         {TourIds::kMainNav, TourIds::kCreateConversation, TourIds::kBusinessInfra}) {
        for (const QString &step : TourIds::stepsOf(scope)) {
            const auto english = TourCopy::forStep(en, step);
            const auto burmese = TourCopy::forStep(my, step);
            // Has to stop the test on failure, because the lines below dereference both results.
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
    // The same pointer comes back for a known step and for an unknown one, so a caller can put the
    // result into its layout without checking the step.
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
