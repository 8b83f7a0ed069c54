#pragma once

#include <QMargins>
#include <QSize>

namespace tavrin {

/// The composer sheet's and its attachments' spaces and sizes that the
/// theme's tokens do not name, by role, in logical pixels (t.spacing,
/// t.radius and t.iconSize give the rest).
struct ComposerSheetMetrics {
    QMargins sheetPadding{10, 2, 10, 16};   ///< inside the composer sheet
    QSize closeIcon{22, 22};                ///< the composer sheet's close cross
    int emojiPanelHeight = 300;             ///< the emoji picker under the editor
    QSize clearAllButton{32, 32};           ///< the images' clear-all button
    QSize fileKindBox{38, 38};              ///< the tile of a file card's type icon
    QSize fileKindIcon{22, 22};             ///< the type icon in that tile
    int fileLineGap = 2;                    ///< between a file card's name, size and retry
    int progressGap = 6;                    ///< above a file card's progress line
    int progressHeight = 3;                 ///< the progress line's thickness
    QSize removeButton{16, 16};             ///< a file card's remove cross
    QMargins pickerPadding{24, 16, 24, 60}; ///< inside the attachment picker sheet
    QSize optionTile{80, 80};               ///< an attachment option's tile
    QSize optionIcon{30, 30};               ///< the icon centred in that tile
};

/// The composer sheet's metrics.
[[nodiscard]] inline ComposerSheetMetrics composerSheetMetrics()
{
    return {};
}

} // namespace tavrin
