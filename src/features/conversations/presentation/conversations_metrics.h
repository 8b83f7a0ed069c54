#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The conversation home's spaces and sizes that the theme's tokens do not
/// name, by role, in logical pixels (t.spacing, t.radius and t.iconSize give
/// the rest). The screens read them here so that each layout call names a role.
struct ConversationsMetrics {
    int rule = 1;                        ///< the width of a rule between columns and under headers
    int mobileHeader = 56;               ///< the narrow layout's header bar
    int searchField = 41;                ///< the archived chats' search field
    int memoryRow = 64;                  ///< a row of the report page's memory list
    int loadingMoreSpinner = 24;         ///< the spinner under a list that is loading more
    QSize errorIcon{48, 48};             ///< the picture above a failed list's message
    QSize searchIdleIcon{56, 56};        ///< the search page's picture before a query
    QSize invitationAvatar{50, 50};      ///< the inviting company's letter disc
    QSize archiveIllustration{150, 150}; ///< the archive confirmation's picture
    QSize emptyListPicture{120, 120};    ///< the picture of a company without conversations
};

/// The conversation home's metrics under the theme `t`.
[[nodiscard]] inline ConversationsMetrics conversationsMetrics(const AppTheme &t)
{
    ConversationsMetrics m;
    m.rule = int(t.components.dividerThickness);
    m.mobileHeader = t.components.appBar.height;
    return m;
}

} // namespace tavrin
