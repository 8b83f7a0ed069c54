/*
 * Builds the two theme schemes and the fixed colours from 0xAARRGGBB literals, and converts
 * between colours and hex text. Functions given a theme or a dark flag pick between scheme roles,
 * named colours and literals of their own. Several reuse the named colours, so a change to
 * brandLight() also reaches mention chips, policy cards and media views. The schemes repeat such
 * values as literals and don't follow that change.
 */
#include "shared/theme/app_colors.h"

#include "shared/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace tavrin {

QColor AppColors::fromArgb(quint32 argb)
{
    // fromRgba keeps the alpha byte. The QColor constructor that takes a QRgb ignores it and would
    // turn a barrier such as 0x8A000000 into opaque black.
    return QColor::fromRgba(argb);
}

AppColorScheme AppColors::lightColorScheme()
{
    AppColorScheme s;
    s.brightness = Brightness::Light;
    s.primary = fromArgb(0xFF1D2AA6);
    s.onPrimary = fromArgb(0xFFFFFFFF);
    // Roles the light scheme leaves to its defaults.
    s.primaryContainer = fromArgb(0xFFDFE2FF);
    s.onPrimaryContainer = fromArgb(0xFF000F5C);
    s.secondary = fromArgb(0xFF2437E0);
    s.onSecondary = fromArgb(0xFF000000);
    // These two copy roles set just above, so they must stay after them; copied earlier, they
    // would hold invalid colours.
    s.tertiary = s.secondary;
    s.onTertiary = s.onSecondary;
    s.tertiaryContainer = fromArgb(0xFFE0F2FE);
    s.onTertiaryContainer = fromArgb(0xFF0369A1);
    s.error = fromArgb(0xFFB00020);
    s.onError = fromArgb(0xFFFFFFFF);
    s.errorContainer = fromArgb(0xFFFFDAD6);
    s.onErrorContainer = fromArgb(0xFF410002);
    s.surface = fromArgb(0xFFFFFFFF);
    s.onSurface = fromArgb(0xFF000000);
    s.surfaceContainerLowest = fromArgb(0xFFFFFFFF);
    s.surfaceContainerLow = fromArgb(0xFFF7F7F7);
    s.surfaceContainer = fromArgb(0xFFF2F2F2);
    s.surfaceContainerHigh = fromArgb(0xFFEDEDED);
    s.surfaceContainerHighest = fromArgb(0xFFE7E7E7);
    s.onSurfaceVariant = fromArgb(0xFF5E5E5E);
    s.outline = fromArgb(0xFFBDBDBD);
    s.outlineVariant = fromArgb(0xFFE0E0E0);
    s.shadow = fromArgb(0xFF000000);
    return s;
}

AppColorScheme AppColors::darkColorScheme()
{
    AppColorScheme s;
    s.brightness = Brightness::Dark;
    s.primary = fromArgb(0xFF6875F5);
    s.onPrimary = fromArgb(0xFFFFFFFF);
    s.primaryContainer = fromArgb(0xFF242B59);
    s.onPrimaryContainer = fromArgb(0xFFD9DDFF);
    s.secondary = fromArgb(0xFF2437E0);
    s.onSecondary = fromArgb(0xFF000000);
    // Unlike in the light scheme, tertiary has its own colour here, and the same value is the text
    // on its container.
    s.tertiary = fromArgb(0xFF38BDF8);
    s.onTertiary = fromArgb(0xFF042231);
    s.tertiaryContainer = fromArgb(0xFF0C2230);
    s.onTertiaryContainer = fromArgb(0xFF38BDF8);
    s.error = fromArgb(0xFFF87171);
    s.onError = fromArgb(0xFF2A0A0A);
    s.errorContainer = fromArgb(0xFF2A1414);
    s.onErrorContainer = fromArgb(0xFFF87171);
    s.surface = fromArgb(0xFF12161C);
    s.onSurface = fromArgb(0xFFD9DEE7);
    // From lowest to highest the containers get lighter here, while in the light scheme they get
    // darker.
    s.surfaceContainerLowest = fromArgb(0xFF0B0E12);
    s.surfaceContainerLow = fromArgb(0xFF171B22);
    s.surfaceContainer = fromArgb(0xFF1C2028);
    s.surfaceContainerHigh = fromArgb(0xFF222731);
    s.surfaceContainerHighest = fromArgb(0xFF292F3A);
    s.onSurfaceVariant = fromArgb(0xFF8E97A7);
    s.outline = fromArgb(0xFF363D49);
    s.outlineVariant = fromArgb(0xFF272D37);
    s.shadow = fromArgb(0xFF000000);
    return s;
}

QColor AppColors::parseHexColor(std::optional<QStringView> text, const QColor &fallback)
{
    if (!text || text->isEmpty())
        return fallback;
    QString digits = text->toString();
    // Removes hash signs anywhere, not just in front, so the length test below counts the
    // remaining characters.
    digits.remove(u'#');
    // Six digits carry no alpha, so an opaque one is put in front: "#1D2AA6" becomes "FF1D2AA6".
    // Eight digits are read alpha first, and a short form such as "#FFF" gives the fallback.
    if (digits.size() == 6)
        digits.prepend(u"FF"_s);
    else if (digits.size() != 8)
        return fallback;
    // QString::toUInt accepts a leading sign and spaces; a colour code may not.
    for (const QChar c : std::as_const(digits)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return fallback;
    }
    bool ok = false;
    const uint argb = digits.toUInt(&ok, 16);
    // Eight hex digits reach at most FFFFFFFF, which fits a 32-bit uint, so text that passed the
    // checks above converts.
    return ok ? QColor::fromRgba(argb) : fallback;
}

QColor AppColors::withAlpha(QColor color, qreal alpha)
{
    // Replaces the alpha instead of scaling it: a colour already at 54 % given 0.5 ends at 50 %.
    // The parameter is a copy, so the caller's colour stays as it was.
    color.setAlphaF(alpha);
    return color;
}

QString AppColors::toHexString(const QColor &color)
{
    // Each channel is padded to two digits, so 5 gives "05" and the text always has seven
    // characters. For example, 29, 42, 166 gives "#1D2AA6".
    return u"#%1%2%3"_s.arg(color.red(), 2, 16, QChar(u'0'))
        .arg(color.green(), 2, 16, QChar(u'0'))
        .arg(color.blue(), 2, 16, QChar(u'0'))
        .toUpper();
}

QColor AppColors::eventAccent(const AppTheme &theme)
{
    return theme.isDark() ? fromArgb(0xFF6A76E6) : fromArgb(0xFF9C27B0);
}

QColor AppColors::darkOnSurface()
{
    return fromArgb(0xFFD9DEE7);
}
QColor AppColors::avatarFallbackBgDark()
{
    return fromArgb(0xFF252C5A);
}
QColor AppColors::avatarFallbackTextDark()
{
    return fromArgb(0xFFAEB7FF);
}
QColor AppColors::mentionMeBgDark()
{
    return fromArgb(0xFF303A70);
}
QColor AppColors::replyCardBgDark()
{
    return fromArgb(0xFF1A2028);
}
QColor AppColors::darkPanelBg()
{
    return fromArgb(0xFF080B0F);
}
QColor AppColors::brandLight()
{
    return fromArgb(0xFF1D2AA6);
}
QColor AppColors::brandDark()
{
    return fromArgb(0xFF6A76E6);
}
QColor AppColors::secondaryBlue()
{
    return fromArgb(0xFF2437E0);
}
QColor AppColors::dangerRed()
{
    return fromArgb(0xFFEF4444);
}
QColor AppColors::paleFieldBorder()
{
    return fromArgb(0xFF979DD6);
}
QColor AppColors::lightHint()
{
    return fromArgb(0xFF9E9E9E);
}
QColor AppColors::white()
{
    return fromArgb(0xFFFFFFFF);
}
QColor AppColors::black()
{
    return fromArgb(0xFF000000);
}
QColor AppColors::transparent()
{
    // A valid colour with zero alpha, unlike a default-constructed QColor, which is invalid.
    return fromArgb(0x00000000);
}

QColor AppColors::dialogBarrier()
{
    // The first byte is the opacity out of 255: 0x8A is 138, and 138 / 255 is about 0.54. The
    // other barriers work the same way.
    return fromArgb(0x8A000000);
}

QColor AppColors::sideSheetBarrier()
{
    return fromArgb(0x99000000);
}

QColor AppColors::popupBarrier()
{
    return fromArgb(0x42000000);
}

QColor AppColors::paleBrandTint()
{
    return fromArgb(0xFFEBEDFF);
}

QColor AppColors::softBrandTint()
{
    return fromArgb(0xFFDFE2FF);
}

QColor AppColors::tableStripe()
{
    return fromArgb(0xFFFAFAFE);
}

QColor AppColors::neutralFill()
{
    return fromArgb(0xFFE0E0E0);
}

QColor AppColors::pictureBackdrop()
{
    return fromArgb(0xFFEEEEEE);
}

QColor AppColors::lightRule()
{
    return fromArgb(0xFFEEEEEE);
}

QColor AppColors::mutedGreyText()
{
    return fromArgb(0xFF757575);
}

QColor AppColors::greyText()
{
    return fromArgb(0xFF616161);
}

QColor AppColors::coolGreyText()
{
    return fromArgb(0xFF6B7280);
}

QColor AppColors::inkText()
{
    return fromArgb(0xFF1F2937);
}

QColor AppColors::emptyStateText()
{
    return fromArgb(0xFF9CA0C8);
}

QColor AppColors::dialFaceLight()
{
    return fromArgb(0xFFF5F5F5);
}

QColor AppColors::disconnectBadge()
{
    return fromArgb(0xFFFFDEDF);
}

QColor AppColors::tagPanelRule()
{
    return fromArgb(0xFFF3F4F6);
}

QColor AppColors::memberActiveGreen()
{
    return fromArgb(0xFF0F9461);
}
QColor AppColors::memberRemovedRed()
{
    return fromArgb(0xFFE03B2F);
}
QColor AppColors::failureRed()
{
    return fromArgb(0xFFB00020);
}

QColor AppColors::neutralOutline()
{
    return fromArgb(0xFFBDBDBD);
}

QColor AppColors::thumbnailScrim()
{
    return fromArgb(0x59000000);
}

QColor AppColors::idleEditorIcon(const AppTheme &theme)
{
    // The dark icon follows the scheme, while the light one is a fixed colour that scheme changes
    // don't reach.
    return theme.isDark() ? theme.scheme.onSurfaceVariant : paleFieldBorder();
}

QColor AppColors::mentionPickerHighlight(const AppTheme &theme)
{
    return theme.isDark() ? brandLight() : softBrandTint();
}

AppColors::MentionChipColors AppColors::mentionChip(bool dark)
{
    // The values fill MentionChipColors by position, so their order must match the fields. The
    // reader's own mention looks the same in both themes.
    if (dark)
        return {mentionMeBgDark(),    white(),        brandLight(), white(),
                fromArgb(0xFF051070), paleBrandTint()};
    return {fromArgb(0xFFD3D8FF), inkText(), brandLight(), white(), paleBrandTint(), brandLight()};
}

AppColors::SecretRingColors AppColors::secretRing()
{
    return {fromArgb(0xFF5246F8), fromArgb(0xFF8D80EA), fromArgb(0xFFA376FF)};
}

AppColors::PolicyCardColors AppColors::policyCard(bool dark)
{
    // Also filled by position: radio, ring start and end, fill start and end. In the light theme
    // the radio and the ring's start share one colour.
    if (dark)
        return {fromArgb(0xFF3747DE), fromArgb(0xFF2C3EEC), fromArgb(0xFFAF09AA),
                fromArgb(0xFF111329), fromArgb(0xFF0F1666)};
    return {brandLight(), brandLight(), fromArgb(0xFF91008C), white(), fromArgb(0xFFF3DBFF)};
}

const std::array<AppColors::PaletteSwap, 4> &AppColors::darkDrawingPalette()
{
    // Static because callers get a reference, and the views inside point at string literals, which
    // also last for the whole run. No replacement equals another entry's first colour, so swaps
    // applied one after another don't chain.
    static const std::array<PaletteSwap, 4> swaps{{
        {"#1D2AA6", "#8C95F2"}, // ink
        {"#6A76E6", "#4F5BC9"}, // accent
        {"#DFE2FF", "#2A2F55"}, // soft fill
        {"#FFFFFF", "#383D5E"}, // paper
    }};
    return swaps;
}

QColor AppColors::bubbleSelectedLight()
{
    return fromArgb(0xFFBCC3FF);
}

QColor AppColors::bubbleReplyTintLight()
{
    // Half transparent (0x80 is 128 of 255), so the shade seen depends on what lies beneath.
    return fromArgb(0x80D6E4FF);
}

QColor AppColors::bubbleRuleLight()
{
    return fromArgb(0xFFD3D0F5);
}

QColor AppColors::bubbleMutedVioletLight()
{
    return fromArgb(0xFF7B7A99);
}

QColor AppColors::bubbleFailureDisc()
{
    return fromArgb(0xFFFDE2E2);
}

QColor AppColors::bubbleForwardedGrey()
{
    return fromArgb(0xFF8A8A8A);
}

AppColors::MediaViewColors AppColors::mediaView(const AppTheme &theme)
{
    const AppColorScheme &s = theme.scheme;
    const bool dark = theme.isDark();
    MediaViewColors c;
    c.viewerPage = dark ? s.surfaceContainerLowest : fromArgb(0xFFF4F5F9);
    // Fill and tint switch together: brand blue on a pale tint in the light theme, light text on a
    // raised dark surface in the dark one.
    c.chromeFill = dark ? s.surfaceContainerHigh : paleBrandTint();
    c.chromeTint = dark ? s.onSurface : brandLight();
    c.progressTrack = dark ? s.outlineVariant : fromArgb(0xFFEEEEEE);
    // From here on the values are the same in both themes.
    c.countdownLow = fromArgb(0xFFFF2C2C);
    c.countdownMid = fromArgb(0xFFEEB404);
    c.countdownHigh = brandLight();
    c.wavePlayed = brandLight();
    c.waveUnplayed = paleFieldBorder();
    c.overlayChip = fromArgb(0x73000000);
    c.onOverlay = white();
    c.busyPillText = fromArgb(0xFFD3D3D3);
    c.failureText = fromArgb(0xFFFF9800);
    return c;
}

} // namespace tavrin
