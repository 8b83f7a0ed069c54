#include "features/chat/domain/expiry_labels.h"
#include "l10n/app_localizations.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct ExpiryLabelCase {
    const char *name;
    qint64 seconds;
    QString englishLong;
    QString burmeseLong;
    QString shortForm;
};

class ExpiryLabels : public ::testing::TestWithParam<ExpiryLabelCase> {};

TEST_P(ExpiryLabels, WordTheWindowInSecondsOrWholeMinutes)
{
    const ExpiryLabelCase &c = GetParam();
    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    const AppLocalizations &my = AppLocalizations::forLanguageCode(u"my");
    EXPECT_EQ(expiryLongLabel(en, c.seconds), c.englishLong);
    EXPECT_EQ(expiryLongLabel(my, c.seconds), c.burmeseLong);
    EXPECT_EQ(expiryShortLabel(en, c.seconds), c.shortForm);
    EXPECT_EQ(expiryShortLabel(my, c.seconds), c.shortForm);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ExpiryLabels,
    ::testing::Values(
        ExpiryLabelCase{"zero_is_plural", 0, u"0 seconds"_s, u"0 စက္ကန့်"_s, u"0s"_s},
        ExpiryLabelCase{"one_second", 1, u"1 second"_s, u"1 စက္ကန့်"_s, u"1s"_s},
        ExpiryLabelCase{"under_a_minute", 59, u"59 seconds"_s, u"59 စက္ကန့်"_s, u"59s"_s},
        ExpiryLabelCase{"one_minute", 60, u"1 minute"_s, u"1 မိနစ်"_s, u"1m"_s},
        ExpiryLabelCase{"minutes_never_add_seconds", 90, u"1 minute"_s, u"1 မိနစ်"_s, u"1m"_s},
        ExpiryLabelCase{"rounded_down", 125, u"2 minutes"_s, u"2 မိနစ်"_s, u"2m"_s}),
    test::CaseName{});

} // namespace
} // namespace tavrin
