#pragma once

#include "shared/theme/app_theme.h"

#include <QSize>

namespace tavrin {

/// The document viewer's spaces and sizes that the theme's tokens do not name,
/// by role, in logical pixels (t.spacing, t.radius and t.iconSize give the
/// rest; the PDF page layout keeps its own in pdf_page_metrics.h).
struct DocumentViewerMetrics {
    int rule = 1;                    ///< the rule under the header and beside the page rail
    int signatureRow = 88;           ///< a saved signature's row in the picker
    QSize signatureImagePad{40, 40}; ///< room around a typed signature's text in its picture
};

/// The document viewer's metrics under the theme `t`.
[[nodiscard]] inline DocumentViewerMetrics documentViewerMetrics(const AppTheme &t)
{
    DocumentViewerMetrics m;
    m.rule = int(t.components.dividerThickness);
    return m;
}

} // namespace tavrin
