#pragma once

#include "shared/theme/app_theme.h"

namespace tavrin {

/// The AI keyword page's and sheets' sizes by role, in logical pixels, for
/// what the theme's tokens do not name.
struct AiMentionMetrics {
    int sheetWidth = 420;          ///< the detail and form sheets on a wide window
    qreal narrowSheetHeight = 0.5; ///< and their share of a narrow window's height
    int searchWidth = 300;         ///< the search field beside the title
    int rowHeight = 56;            ///< one listed keyword
    int rowIcon = 18;              ///< a row's edit and arrow icons
    int rowAction = 32;            ///< and the disc behind each
    int chipHeight = 28;           ///< one related word
    int addButton = 44;            ///< the square plus beside the key field
    int fieldHeight = 44;          ///< the name and key fields
    int loadMoreDistance = 200;    ///< from the end, where the next page loads
};

[[nodiscard]] inline AiMentionMetrics aiMentionMetrics(const AppTheme &)
{
    return AiMentionMetrics{};
}

} // namespace tavrin
