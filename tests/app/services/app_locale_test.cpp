/*
 * Checks how the chosen app language is read, saved and pushed to open windows. The setting lives
 * under the app_language key of a preferences store in a temporary folder, and appLocaleProvider
 * reads it through a container built on that store. Tests imitate a sign-out with a second
 * container on the same store, and a restart with a second store on the same folder. bindAppLocale
 * links the provider to a LocalizationScope, which refreshes the texts bound to it.
 */
#include "app/services/app_locale_notifier.h"

#include "app/services/temp_prefs.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "features/auth/domain/session_environment.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/run_task.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class AppLocaleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_prefs = openPrefs();
    }

    // Each call opens another store on the same folder, so a second call sees what has reached the
    // disk.
    std::unique_ptr<SharedPrefUtils> openPrefs() { return test::openTempPrefs(m_dir); }

    // The container receives a plain pointer to prefs, so the caller must keep the store alive
    // longer than the container.
    std::unique_ptr<ProviderContainer> newContainer(SharedPrefUtils &prefs)
    {
        return std::make_unique<ProviderContainer>(
            std::vector<Override>{sessionPrefsProvider.overrideWithValue(&prefs)}, m_clock);
    }

    // Members are destroyed in reverse order: the store goes first, and the folder is removed
    // last.
    QTemporaryDir m_dir;
    FakeClock m_clock;
    std::unique_ptr<SharedPrefUtils> m_prefs;
};

TEST_F(AppLocaleFixture, AFreshInstallationStartsInEnglishAndChoosingItWritesNothing)
{
    auto container = newContainer(*m_prefs);
    EXPECT_EQ(container->read(appLocaleProvider), u"en"_s);

    test::runTask(container->read(appLocaleProvider.notifier()).setLocale(u"en"_s));
    EXPECT_FALSE(m_prefs->getString(u"app_language"_s).has_value());
    // The open store could hide a value that was written to disk, so a freshly opened one is
    // checked too.
    EXPECT_FALSE(openPrefs()->getString(u"app_language"_s).has_value());
}

TEST_F(AppLocaleFixture, TheChoiceSurvivesANewContainerAndARestart)
{
    auto first = newContainer(*m_prefs);
    test::runTask(first->read(appLocaleProvider.notifier()).setLocale(u"my"_s));
    EXPECT_EQ(first->read(appLocaleProvider), u"my"_s);
    // The first container is gone before the next one reads, so the value cannot come from its
    // state.
    first.reset();

    // A sign-out builds a new container; a restart opens the file again.
    EXPECT_EQ(newContainer(*m_prefs)->read(appLocaleProvider), u"my"_s);
    auto reopened = openPrefs();
    EXPECT_EQ(newContainer(*reopened)->read(appLocaleProvider), u"my"_s);
}

TEST_F(AppLocaleFixture, ABlankSavedLanguageReadsAsEnglish)
{
    // A saved empty string differs from an absent key: the value is present, yet it must still
    // fall back to en.
    ASSERT_TRUE(test::runTask(m_prefs->saveString(u"app_language"_s, QString())));
    EXPECT_EQ(newContainer(*m_prefs)->read(appLocaleProvider), u"en"_s);
}

TEST_F(AppLocaleFixture, SwitchingUpdatesAnOpenWindowAtOnce)
{
    auto container = newContainer(*m_prefs);
    QWidget window;
    LocalizationScope scope(&window);
    auto *label = new QLabel(&window);
    scope.bind(label,
               [label](const AppLocalizations &l10n) { label->setText(l10n.sharePickerTitle()); });
    // The subscription is held in a local because the link between provider and scope has to last
    // through both switches below.
    const Subscription binding = bindAppLocale(*container, scope);
    window.show();
    EXPECT_EQ(label->text(), u"Share"_s);

    test::runTask(container->read(appLocaleProvider.notifier()).setLocale(u"my"_s));
    EXPECT_EQ(label->text(), u"မျှဝေရန်"_s);
    // Looking the localizations up from the label shows that the scope itself switched, not just
    // this one text.
    EXPECT_TRUE(AppLocalizations::find(label)->isBurmese());

    test::runTask(container->read(appLocaleProvider.notifier()).setLocale(u"en"_s));
    EXPECT_EQ(label->text(), u"Share"_s);
}

TEST_F(AppLocaleFixture, AWindowOpenedLaterStartsInTheSavedLanguage)
{
    // The language is saved before the container exists, so the scope must take it when it is
    // bound, without any later change to trigger it.
    ASSERT_TRUE(test::runTask(m_prefs->saveString(u"app_language"_s, u"my"_s)));
    auto container = newContainer(*m_prefs);
    QWidget window;
    LocalizationScope scope(&window);
    const Subscription binding = bindAppLocale(*container, scope);
    EXPECT_TRUE(scope.localizations().isBurmese());
}

} // namespace
} // namespace tavrin
