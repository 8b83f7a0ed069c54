/*
 * Pins colour parsing, the light and dark colour sets and the theme controller to exact values.
 * The first tests check plain functions and values, partly through tables; the later ones switch
 * modes and look at what is published. The palette tests change the process-wide controller, so
 * they set the light mode again at the end. Packed colours are written as 0xAARRGGBB.
 */
#include "shared/theme/app_colors.h"
#include "shared/theme/app_semantic_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Differs from the colours that valid codes expect, so a valid code that wrongly falls back makes
// its case fail.
const QColor kFallback = AppColors::fromArgb(0xFF123456);

struct HexCase {
    const char *name;
    // No value means that no code was given at all, which is a different input from an empty
    // string; both end in the fallback.
    std::optional<QString> text;
    QColor expected;
};

class ParseHexColor : public ::testing::TestWithParam<HexCase> {};

TEST_P(ParseHexColor, GivesColourOrFallback)
{
    const HexCase &c = GetParam();
    // The view only points into the case's string. That works because the parameter outlives the
    // test body; a view of a temporary string would dangle.
    const std::optional<QStringView> view =
        c.text ? std::optional<QStringView>(*c.text) : std::nullopt;
    EXPECT_EQ(AppColors::parseHexColor(view, kFallback).rgba(), c.expected.rgba());
}

// Up to two leading hashes are accepted here. Six digits get full alpha, and eight digits carry
// alpha first, so 801D2AA6 has alpha 0x80. Three or seven digits fall back. "+12345" is six
// characters long, so a length check alone would let it through; the sign itself has to be
// refused.
INSTANTIATE_TEST_SUITE_P(
    Codes, ParseHexColor,
    ::testing::Values(
        HexCase{"six_digits_one_hash", u"#1D2AA6"_s, AppColors::fromArgb(0xFF1D2AA6)},
        HexCase{"six_digits_two_hashes", u"##1d2aa6"_s, AppColors::fromArgb(0xFF1D2AA6)},
        HexCase{"six_digits_no_hash", u"1D2AA6"_s, AppColors::fromArgb(0xFF1D2AA6)},
        HexCase{"eight_digits_keep_alpha", u"#801D2AA6"_s, AppColors::fromArgb(0x801D2AA6)},
        HexCase{"three_digits", u"#FFF"_s, kFallback},
        HexCase{"seven_digits", u"#1234567"_s, kFallback}, HexCase{"empty", u""_s, kFallback},
        HexCase{"absent", std::nullopt, kFallback}, HexCase{"not_hex", u"GGHHII"_s, kFallback},
        HexCase{"signed", u"+12345"_s, kFallback}),
    test::CaseName{});

TEST(AppColorsTest, HexStringDropsAlphaAndPads)
{
    // Alpha 0x80 is dropped and each channel keeps two digits: red 0x0A is written "0A", not "A".
    EXPECT_EQ(AppColors::toHexString(QColor::fromRgba(0x800A0B0C)), u"#0A0B0C"_s);
    EXPECT_EQ(AppColors::toHexString(AppColors::fromArgb(0xFF1d2aa6)), u"#1D2AA6"_s);
}

TEST(AppColorsTest, EventAccentFollowsBrightness)
{
    EXPECT_EQ(AppColors::eventAccent(AppTheme::lightTheme()).rgba(), 0xFF9C27B0u);
    EXPECT_EQ(AppColors::eventAccent(AppTheme::darkTheme()).rgba(), 0xFF6A76E6u);
}

TEST(AppSemanticColorsTest, DarkTokensShareSchemeRoles)
{
    // These tokens are meant to move together in the dark set: changing one shared role changes
    // its whole group.
    const AppSemanticColors dark = AppTheme::darkTheme().colors;
    EXPECT_EQ(dark.tintedSurface, dark.mutedSurface);
    EXPECT_EQ(dark.tintedSurface, dark.fieldBorder);
    EXPECT_EQ(dark.border, dark.tintedDivider);
    EXPECT_EQ(dark.border, dark.cardBorder);
    EXPECT_EQ(dark.border.rgba(), 0xFF272D37u);
    EXPECT_EQ(dark.primaryText.rgba(), 0xFFD9DEE7u);
    EXPECT_EQ(dark.brand.rgba(), 0xFF6A76E6u);
}

TEST(AppSemanticColorsTest, DarkFallsBackWhereTheSchemeIsSilent)
{
    AppColorScheme scheme = AppColors::darkColorScheme();
    // A default QColor is invalid and stands for a role that the scheme leaves out. The rest of
    // the scheme stays real, so each fallback is seen on its own: surface for the tint, secondary
    // for the info foreground.
    scheme.surfaceContainerHigh = QColor();
    scheme.tertiary = QColor();
    const AppSemanticColors dark = AppSemanticColors::dark(scheme);
    EXPECT_EQ(dark.tintedSurface, scheme.surface);
    EXPECT_EQ(dark.infoForeground, scheme.secondary);
}

TEST(AppSemanticColorsTest, LerpEndsAreTheSets)
{
    const AppSemanticColors a = AppSemanticColors::light();
    const AppSemanticColors b = AppTheme::darkTheme().colors;
    // The ends must be exact, with no rounding drift, so a finished blend equals the target set.
    EXPECT_EQ(a.lerp(b, 0), a);
    EXPECT_EQ(a.lerp(b, 1), b);
    const AppSemanticColors mid = a.lerp(b, 0.5);
    // Channels run from 0 to 1 and one 8-bit step is about 0.004, so 0.01 leaves room for rounding
    // only.
    EXPECT_NEAR(mid.brand.redF(), (a.brand.redF() + b.brand.redF()) / 2, 0.01);
}

struct AccentCase {
    const char *name;
    bool dark;
    // No value means that the caller has no colour of its own and takes the theme's brand colour.
    std::optional<QColor> given;
    quint32 expected;
};

class BrandAccent : public ::testing::TestWithParam<AccentCase> {};

// In the dark, 1D2AA6 becomes 6A76E6, while other given colours pass through. The nearby blue
// 2437E0 shows that the match is on the exact colour, not on similar blues.
TEST_P(BrandAccent, OnlyTheBrandBlueChangesInTheDark)
{
    const AccentCase &c = GetParam();
    const AppTheme t = c.dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
    EXPECT_EQ(t.brandAccent(c.given).rgba(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, BrandAccent,
    ::testing::Values(
        AccentCase{"light_default", false, std::nullopt, 0xFF1D2AA6},
        AccentCase{"dark_default", true, std::nullopt, 0xFF6A76E6},
        AccentCase{"dark_brand", true, AppColors::fromArgb(0xFF1D2AA6), 0xFF6A76E6},
        AccentCase{"dark_secondary", true, AppColors::fromArgb(0xFF2437E0), 0xFF2437E0},
        AccentCase{"light_secondary", false, AppColors::fromArgb(0xFF2437E0), 0xFF2437E0},
        AccentCase{"dark_red", true, AppColors::fromArgb(0xFFFF0000), 0xFFFF0000}),
    test::CaseName{});

TEST(ThemeControllerTest, ModeSwitchPublishesNewRevisionAndScaledFonts)
{
    ThemeController controller;
    // With motion off, the new theme is current as soon as setMode() returns, so the checks below
    // need no waiting.
    controller.setMotionEnabled(false);
    QSignalSpy changed(&controller, &ThemeController::themeChanged);
    const quint64 before = controller.revision();
    controller.setMode(ThemeMode::Dark);
    EXPECT_TRUE(controller.current().isDark());
    EXPECT_GT(controller.revision(), before);
    EXPECT_EQ(changed.count(), 1);
    // Setting the mode already in force must stay silent; otherwise listeners would restyle for
    // nothing.
    controller.setMode(ThemeMode::Dark);
    EXPECT_EQ(changed.count(), 1);
    controller.setTextScale(1.5);
    // 16 px at scale 1.5 gives 24 px.
    EXPECT_EQ(controller.current().font(16).pixelSize(), 24);
}

struct StylePaletteCase {
    const char *name;
    ThemeMode mode;
};

class StylePalette : public ::testing::TestWithParam<StylePaletteCase> {};

// Focus frames, selections and the toolkit's own tooltips are drawn by the
// style from the application palette: it must carry the theme's colours.
TEST_P(StylePalette, FollowsTheTheme)
{
    // Motion goes off before the mode changes, so the palette read below is the final one and not
    // a step of a blend.
    themeController().setMotionEnabled(false);
    themeController().setMode(GetParam().mode);
    const AppTheme &t = theme();
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Highlight),
              t.brandAccent());
    EXPECT_EQ(QApplication::palette().color(QPalette::HighlightedText), t.scheme.onPrimary);
    // Made after the switch on purpose: it takes its colours from the application palette when it
    // is built.
    QLineEdit field;
    EXPECT_EQ(field.palette().color(QPalette::Highlight), t.brandAccent())
        << "a widget made now draws its focus and selection in the theme";
    // QToolTip keeps a palette and font of its own, so setting the application palette alone would
    // not satisfy these checks.
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), t.scheme.surface);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), t.scheme.onSurface);
    EXPECT_EQ(QToolTip::font().pointSizeF(), t.font(t.text.bodySmall).pointSizeF());
    // The controller outlives this test. The checks above do not stop the test when they fail, so
    // this line still runs.
    themeController().setMode(ThemeMode::Light);
}

INSTANTIATE_TEST_SUITE_P(Theme, StylePalette,
                         ::testing::Values(StylePaletteCase{"light", ThemeMode::Light},
                                           StylePaletteCase{"dark", ThemeMode::Dark}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
