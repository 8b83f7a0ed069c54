/*
 * Checks how a widget finds the localization scope that applies to it, and how that scope passes
 * on a change of language. Lookup goes from the widget up through its parents, then to a scope on
 * the application object, and ends at English if there is none. The switch tests change one scope
 * and watch its signal, its bound callbacks and the labels they fill. Scopes on the application
 * object are held by unique_ptr, so they are gone before the next test looks one up.
 */
#include "l10n/localization_scope.h"

#include "l10n/app_localizations.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Tests compare these references by address, which works only if a language code yields the same
// object on every call.
const AppLocalizations &english()
{
    return AppLocalizations::forLanguageCode(u"en");
}

const AppLocalizations &burmese()
{
    return AppLocalizations::forLanguageCode(u"my");
}

TEST(LocalizationScopeLookup, NearestScopeWinsThenTheApplicationsThenNone)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *label = new QLabel(panel);
    QWidget elsewhere;

    EXPECT_EQ(LocalizationScope::of(label), nullptr);
    EXPECT_EQ(AppLocalizations::find(label), nullptr);
    EXPECT_EQ(&AppLocalizations::of(label), &english()) << "a widget outside any scope";
    EXPECT_EQ(&AppLocalizations::of(nullptr), &english());

    auto processWide = std::make_unique<LocalizationScope>(QCoreApplication::instance(), burmese());
    EXPECT_EQ(LocalizationScope::of(label), processWide.get());
    EXPECT_EQ(AppLocalizations::find(&elsewhere), &burmese());
    EXPECT_EQ(&AppLocalizations::of(label), &burmese());
    EXPECT_EQ(&AppLocalizations::of(nullptr), &burmese()) << "no context: the application's";

    // A scope made without a language starts in English. It hides the Burmese one for this window
    // and its children, while the other window still gets Burmese.
    auto *windowScope = new LocalizationScope(&window);
    EXPECT_EQ(LocalizationScope::of(label), windowScope);
    EXPECT_EQ(LocalizationScope::of(&window), windowScope);
    EXPECT_EQ(AppLocalizations::find(label), &english());
    EXPECT_EQ(&AppLocalizations::of(label), &english());
    EXPECT_EQ(LocalizationScope::of(&elsewhere), processWide.get());
}

TEST(LocalizationScopeSwitch, NotifiesOnceAndOnlyOnAChange)
{
    QObject host;
    LocalizationScope scope(&host);
    QSignalSpy changed(&scope, &LocalizationScope::localizationsChanged);

    scope.setLanguageCode(u"en");
    EXPECT_EQ(changed.count(), 0);

    scope.setLanguageCode(u"my");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(scope.localizations().isBurmese());

    // Burmese is already in use, so setting it by object is no change and sends no signal.
    scope.setLocalizations(burmese());
    EXPECT_EQ(changed.count(), 1);

    // An unknown code falls back to English. That still counts as a change, since the scope was
    // Burmese.
    scope.setLanguageCode(u"fr");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(scope.localizations().localeName(), u"en"_s);
}

// Two open windows under one process-wide scope both show the new language as
// soon as it is switched, without being rebuilt.
TEST(LocalizationScopeSwitch, OpenWindowsRetranslateAtOnce)
{
    auto scope = std::make_unique<LocalizationScope>(QCoreApplication::instance());
    QWidget first;
    QWidget second;
    auto *firstLabel = new QLabel(&first);
    auto *secondLabel = new QLabel(&second);
    first.show();
    second.show();
    // Binding calls the function at once, so the labels have text before any switch.
    for (QLabel *label : {firstLabel, secondLabel})
        LocalizationScope::of(label)->bind(
            label, [label](const AppLocalizations &l10n) { label->setText(l10n.cancel()); });
    EXPECT_EQ(firstLabel->text(), u"Cancel"_s);
    EXPECT_EQ(secondLabel->text(), u"Cancel"_s);

    scope->setLanguageCode(u"my");
    EXPECT_EQ(firstLabel->text(), u"ပယ်ဖျက်ရန်"_s);
    EXPECT_EQ(secondLabel->text(), u"ပယ်ဖျက်ရန်"_s);

    scope->setLanguageCode(u"en_US");
    EXPECT_EQ(firstLabel->text(), u"Cancel"_s);
}

// The receiver dies with the inner block. The later switch to English is a real change, yet the
// count stays at 2.
TEST(LocalizationScopeSwitch, BindingEndsWithItsReceiver)
{
    QObject host;
    LocalizationScope scope(&host);
    int calls = 0;
    {
        QObject receiver;
        scope.bind(&receiver, [&calls](const AppLocalizations &) { ++calls; });
        EXPECT_EQ(calls, 1);
        scope.setLanguageCode(u"my");
        EXPECT_EQ(calls, 2);
    }
    scope.setLanguageCode(u"en");
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace tavrin
