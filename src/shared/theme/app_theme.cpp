/*
 * Assembles the two complete themes and turns text styles into fonts. Each factory fills a
 * default-constructed value, so metrics, type scale and motion are the same in both, the text
 * scale starts at 1 and the revision at 0. The font() overloads scale the size first and then meet
 * in unscaledFont(), where the QFont is made.
 */
#include "shared/theme/app_theme.h"

#include "shared/theme/app_colors.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Latin first, then Burmese script and colour emoji. Where the designed
// family is not installed, fontconfig's next family stands in (docs/ui_kit.md).
QStringList themeFontFamilies()
{
    return {u"Poppins"_s, u"Noto Sans"_s, u"MyanUni"_s, u"Noto Sans Myanmar"_s,
            u"Noto Color Emoji"_s};
}

} // namespace

AppTheme AppTheme::lightTheme()
{
    AppTheme t;
    t.scheme = AppColors::lightColorScheme();
    t.colors = AppSemanticColors::light();
    t.hintColor = AppColors::fromArgb(0xFF8E8E8E);
    t.dividerColor = AppColors::fromArgb(0xFFDFE2FF);
    t.disabledColor = AppColors::fromArgb(0xFFBDBDBD);
    t.selectionColor = AppColors::fromArgb(0x661D2AA6);
    t.components = ComponentThemes::build(t.scheme);
    t.fontFamilies = themeFontFamilies();
    return t;
}

AppTheme AppTheme::darkTheme()
{
    AppTheme t;
    // The scheme comes first: the semantic colours and the component looks below are both derived
    // from it.
    t.scheme = AppColors::darkColorScheme();
    t.colors = AppSemanticColors::dark(t.scheme);
    t.hintColor = AppColors::fromArgb(0xFF697382);
    t.dividerColor = AppColors::fromArgb(0xFF272D37);
    t.disabledColor = AppColors::fromArgb(0xFF4E5664);
    // 0xFF6875F5 at 35 % alpha.
    t.selectionColor = AppColors::fromArgb(0x596875F5);
    t.components = ComponentThemes::build(t.scheme);
    t.fontFamilies = themeFontFamilies();
    return t;
}

QColor AppTheme::brandAccent(std::optional<QColor> color) const
{
    const QColor brand = AppColors::brandLight();
    const QColor c = color.value_or(brand);
    // A light brand blue passed in explicitly is swapped too. Comparing rgba() ignores the colour
    // spec, which QColor's == would also compare.
    if (isDark() && c.rgba() == brand.rgba())
        return AppColors::brandDark();
    return c;
}

QFont AppTheme::font(const TextStyle &style) const
{
    return font(style.size, style.weight);
}

QFont AppTheme::font(qreal size, QFont::Weight weight) const
{
    return unscaledFont(TextStyle{scaled(size), weight});
}

QFont AppTheme::unscaledFont(const TextStyle &style) const
{
    QFont f;
    f.setFamilies(fontFamilies);
    // Qt takes only whole pixel sizes above 0: 14 at text scale 1.3 is 18.2 and becomes 18, and a
    // tiny size stops at 1.
    f.setPixelSize(qMax(1, qRound(style.size)));
    f.setWeight(style.weight);
    return f;
}

const AppSemanticColors &appColors(const AppTheme &theme)
{
    // The reference points into the theme, so it must not outlive it.
    return theme.colors;
}

} // namespace tavrin
