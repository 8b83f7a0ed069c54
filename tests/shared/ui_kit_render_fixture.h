#pragma once

#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_fixture.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace tavrin::test {

/// One look of a rendering test: a theme and a language.
struct UiKitRenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

/// Every theme in every language, for INSTANTIATE_TEST_SUITE_P.
inline auto uiKitRenderCases()
{
    return ::testing::Values(UiKitRenderCase{"light_en", ThemeMode::Light, "en"},
                             UiKitRenderCase{"dark_en", ThemeMode::Dark, "en"},
                             UiKitRenderCase{"light_my", ThemeMode::Light, "my"},
                             UiKitRenderCase{"dark_my", ThemeMode::Dark, "my"});
}

/// A kit test run once per look: the app-wide language and the theme are set
/// before the test and put back after it.
class UiKitRenderTest
    : public UiKitTest
    , public ::testing::WithParamInterface<UiKitRenderCase> {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        scope = new LocalizationScope(qApp);
        scope->setLanguageCode(QString::fromLatin1(GetParam().language));
        themeController().setMode(GetParam().mode);
    }
    void TearDown() override
    {
        window.reset();
        delete scope;
        themeController().setMode(ThemeMode::Light);
        UiKitTest::TearDown();
    }

    LocalizationScope *scope = nullptr;
};

} // namespace tavrin::test
