#pragma once

#include <QColor>
#include <QList>

namespace tavrin {

/// The fixed colours of a minute's detail and its AI summary sheets, the same
/// in both themes.
struct MinuteDetailColors {
    QColor keyNoteAccent;    ///< 0xFF5D12F7
    QColor transcriptAccent; ///< 0xFF1447E6
    QColor summaryAccent;    ///< 0xFF7008E7
    QColor generate;         ///< 0xFF7B00E6, "AI Generate All Note"
    QColor streamingDot;     ///< 0xFF9C27B0
    /// A key-note author's name, picked by a stable hash of the member id.
    QList<QColor> memberNames;
    QColor avatarBackgroundDark;  ///< 0xFF252C5A
    QColor avatarLetterDark;      ///< 0xFFAEB7FF
    QColor avatarBackgroundLight; ///< 0xFFDFE2FF
    QColor avatarLetterLight;     ///< 0xFF1D2AA6
    QColor draftBadge;            ///< 0xFFEF4444, the count of unsubmitted notes
    QColor onBadge;               ///< white digits on the badge
    QColor transcriptionTitle;    ///< 0xFF2437E0, a fresh recording's "Edit Transcription"
};

[[nodiscard]] MinuteDetailColors minuteDetailColors();

} // namespace tavrin
