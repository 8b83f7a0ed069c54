#pragma once

#include "shared/theme/app_color_scheme.h"

#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

namespace tavrin {

class AppTheme;

/// The colour schemes, the named colours screens use in the dark theme, and
/// the colour-code helpers.
class AppColors final {
public:
    AppColors() = delete;

    [[nodiscard]] static AppColorScheme lightColorScheme();
    [[nodiscard]] static AppColorScheme darkColorScheme();

    /// A colour from "#RRGGBB" or "#AARRGGBB" (any number of hash signs), or
    /// the fallback for anything else.
    [[nodiscard]] static QColor parseHexColor(std::optional<QStringView> text,
                                              const QColor &fallback);
    /// The colour with its opacity set to `alpha` (0 to 1).
    [[nodiscard]] static QColor withAlpha(QColor color, qreal alpha);
    /// "#RRGGBB", upper case, alpha dropped.
    [[nodiscard]] static QString toHexString(const QColor &color);
    /// Accent of calendar events in the given theme.
    [[nodiscard]] static QColor eventAccent(const AppTheme &theme);

    [[nodiscard]] static QColor darkOnSurface();
    [[nodiscard]] static QColor avatarFallbackBgDark();
    [[nodiscard]] static QColor avatarFallbackTextDark();
    [[nodiscard]] static QColor mentionMeBgDark();
    [[nodiscard]] static QColor replyCardBgDark();
    [[nodiscard]] static QColor darkPanelBg();

    /// Fixed kit colours that several components use in both themes.
    [[nodiscard]] static QColor brandLight();      ///< 0xFF1D2AA6
    [[nodiscard]] static QColor brandDark();       ///< 0xFF6A76E6
    [[nodiscard]] static QColor secondaryBlue();   ///< 0xFF2437E0
    [[nodiscard]] static QColor dangerRed();       ///< 0xFFEF4444
    [[nodiscard]] static QColor paleFieldBorder(); ///< 0xFF979DD6
    [[nodiscard]] static QColor lightHint();       ///< 0xFF9E9E9E
    [[nodiscard]] static QColor white();
    [[nodiscard]] static QColor black();
    [[nodiscard]] static QColor transparent();

    /// The dimming behind dialogs, pickers, the right side-sheet route and
    /// blocking progress (black at 54 %).
    [[nodiscard]] static QColor dialogBarrier();
    /// The dimming behind slide-over side sheets (black at 60 %).
    [[nodiscard]] static QColor sideSheetBarrier();
    /// The light dimming behind the emoji picker (black at 26 %).
    [[nodiscard]] static QColor popupBarrier();
    /// Pale brand tint of selected rows, cells and cards in the light theme.
    [[nodiscard]] static QColor paleBrandTint(); ///< 0xFFEBEDFF
    /// Soft brand tint of table headers and bar rules in the light theme.
    [[nodiscard]] static QColor softBrandTint();   ///< 0xFFDFE2FF
    [[nodiscard]] static QColor tableStripe();     ///< 0xFFFAFAFE, alternate table rows
    [[nodiscard]] static QColor neutralFill();     ///< 0xFFE0E0E0, avatar fallback, dial rule
    [[nodiscard]] static QColor pictureBackdrop(); ///< 0xFFEEEEEE, a picture not there yet
    [[nodiscard]] static QColor lightRule();       ///< 0xFFEEEEEE, menu separators
    [[nodiscard]] static QColor mutedGreyText();   ///< 0xFF757575, switch labels, idle rows
    [[nodiscard]] static QColor greyText();        ///< 0xFF616161
    [[nodiscard]] static QColor coolGreyText();    ///< 0xFF6B7280, toast subtitles
    [[nodiscard]] static QColor inkText();         ///< 0xFF1F2937, card titles
    [[nodiscard]] static QColor emptyStateText();  ///< 0xFF9CA0C8
    [[nodiscard]] static QColor dialFaceLight();   ///< 0xFFF5F5F5
    [[nodiscard]] static QColor disconnectBadge(); ///< 0xFFFFDEDF
    [[nodiscard]] static QColor tagPanelRule();    ///< 0xFFF3F4F6
    /// Red of failed uploads and error messages in both themes.
    [[nodiscard]] static QColor failureRed(); ///< 0xFFB00020
    /// The member counts: active members and removed ones.
    [[nodiscard]] static QColor memberActiveGreen(); ///< 0xFF0F9461
    [[nodiscard]] static QColor memberRemovedRed();  ///< 0xFFE03B2F
    /// Dotted outline of "add" tiles in both themes.
    [[nodiscard]] static QColor neutralOutline(); ///< 0xFFBDBDBD
    /// Black at 35 % over picture tiles, so that their badges read.
    [[nodiscard]] static QColor thumbnailScrim();
    /// The editor's toolbar and composer icons at rest in the given theme.
    [[nodiscard]] static QColor idleEditorIcon(const AppTheme &theme);
    /// The row under the pointer or keys in the mention picker.
    [[nodiscard]] static QColor mentionPickerHighlight(const AppTheme &theme);

    /// The chosen policy card's radio, gradient ring and fill in one theme.
    struct PolicyCardColors {
        QColor radio;
        QColor ringStart;
        QColor ringEnd;
        QColor fillStart;
        QColor fillEnd;
    };
    [[nodiscard]] static PolicyCardColors policyCard(bool dark);

    /// The violet ring of the "Secret" badge, left to right, and its word.
    struct SecretRingColors {
        QColor start;  ///< 0xFF5246F8
        QColor middle; ///< 0xFF8D80EA, at 0.416
        QColor end;    ///< 0xFFA376FF
    };
    [[nodiscard]] static SecretRingColors secretRing();

    /// A mention chip's colours in one theme.
    struct MentionChipColors {
        QColor fill;       ///< a mention of someone else, and keyword chips
        QColor text;       ///< its name
        QColor ownFill;    ///< a mention of the reader
        QColor ownText;    ///< its name
        QColor letterFill; ///< the circle behind the initial
        QColor letterText; ///< the initial
    };
    [[nodiscard]] static MentionChipColors mentionChip(bool dark);

    /// The chat's media views: the image viewer's chrome, the countdown bands,
    /// the voice-note waveform and the dark chips over pictures.
    struct MediaViewColors {
        QColor viewerPage;    ///< the viewer's background
        QColor chromeFill;    ///< round buttons, pills, the strip, the countdown chip
        QColor chromeTint;    ///< glyphs, spinners, the countdown text
        QColor progressTrack; ///< the countdown bar's track
        QColor countdownLow;  ///< 0xFFFF2C2C, below 0.3 left
        QColor countdownMid;  ///< 0xFFEEB404, 0.3 to below 0.6
        QColor countdownHigh; ///< 0xFF1D2AA6, from 0.6
        QColor wavePlayed;    ///< 0xFF1D2AA6
        QColor waveUnplayed;  ///< 0xFF979DD6
        QColor overlayChip;   ///< black at 45 %, caption chips and the play disc
        QColor onOverlay;     ///< white, text and glyphs on those chips
        QColor busyPillText;  ///< 0xFFD3D3D3
        QColor failureText;   ///< orange, a voice note's playback failure
    };
    [[nodiscard]] static MediaViewColors mediaView(const AppTheme &theme);

    /// The four colours our own drawings are made in (ink, accent, soft fill,
    /// paper, as "#RRGGBB" in upper case) and what the dark theme draws
    /// each as.
    using PaletteSwap = std::pair<QByteArrayView, QByteArrayView>;
    [[nodiscard]] static const std::array<PaletteSwap, 4> &darkDrawingPalette();
    /// An ARGB value as a colour (0xAARRGGBB), for colours a component
    /// receives as data.
    [[nodiscard]] static QColor fromArgb(quint32 argb);

    /// The painted message bubbles' own colours in the light theme.
    [[nodiscard]] static QColor bubbleSelectedLight();    ///< 0xFFBCC3FF, a selected bubble
    [[nodiscard]] static QColor bubbleReplyTintLight();   ///< 0x80D6E4FF, the quote card
    [[nodiscard]] static QColor bubbleRuleLight();        ///< 0xFFD3D0F5, translation rule
    [[nodiscard]] static QColor bubbleMutedVioletLight(); ///< 0xFF7B7A99, translation state
    [[nodiscard]] static QColor bubbleFailureDisc();      ///< 0xFFFDE2E2, failure buttons
    [[nodiscard]] static QColor bubbleForwardedGrey();    ///< 0xFF8A8A8A, "Forwarded"
};

} // namespace tavrin
