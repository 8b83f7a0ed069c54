#pragma once

#include "features/meeting_minutes/presentation/templates/template_walker.h"
#include "shared/theme/app_theme.h"

#include <QColor>
#include <QFont>

namespace tavrin {

/// The colours and text styles every house-style block shares, for one theme.
struct TemplateDesign {
    QColor accent;    ///< headings, labels, badges (the semantic accent)
    QColor tintFill;  ///< panels, call-outs, chips
    QColor hairline;  ///< card and table frames, row dividers
    QColor muted;     ///< values and secondary text
    QColor onSurface; ///< titles and table values
    QColor surface;
    QColor stripe; ///< every second row of group cards and tables
    QColor badge;  ///< the section number's square, the same in both themes
    QColor onBadge;
    /// Text on the accent (the letter badge): the accent is light in the dark theme.
    QColor onAccent;
    QColor link;
    QColor pros;
    QColor cons;
    QColor risks;
    bool light = true;

    [[nodiscard]] static TemplateDesign of(const AppTheme &theme);

    /// The colour of a column word ("Pros", "Cons", "Risks"), else the accent.
    [[nodiscard]] QColor columnAccent(TemplateAccent accent) const;
    /// A font of the theme at `size` logical pixels (text-scaled).
    [[nodiscard]] QFont font(qreal size, QFont::Weight weight = QFont::Normal) const;

    /// The theme the colours came from (its fonts and text scale).
    AppTheme theme;
};

/// Sizes of the house style by role, in logical pixels before the text scale:
/// the desktop and the narrow layouts differ by a point.
struct TemplateMetrics {
    qreal body = 13;
    qreal eyebrow = 10;
    qreal title = 24;
    qreal headingTitle = 15;
    qreal headingNote = 12;
    qreal panelTitle = 13;
    qreal signOff = 13;
    qreal footnote = 10;
    qreal table = 12;
    qreal lineHeight = 1.6;      ///< of body text
    qreal tableLineHeight = 1.5; ///< of table cells
    qreal blockGap = 12;         ///< between blocks of the document
    qreal innerGap = 8;          ///< between blocks inside a panel
    qreal groupLineGap = 6;      ///< between the lines of a group card's row
    qreal padding = 12;          ///< inside panels, cards and call-outs
    qreal cellPadding = 8;
    qreal sectionBadge = 20;
    qreal letterBadge = 18;
    qreal badgeGap = 8;
    qreal radius = 8;
    qreal calloutEdge = 4;
    qreal ruleHeight = 2;
    qreal bulletDot = 4;
    qreal bulletIndent = 14;
    qreal bulletDrop = 0.62; ///< of the body size: the dot sits on the first line
    qreal eyebrowSpacing = 1.2;
    qreal accentBorder = 2; ///< under a "Pros", "Cons" or "Risks" header cell
    qreal sectionBadgeText = 11;
    qreal letterBadgeText = 10;

    [[nodiscard]] static TemplateMetrics forLayout(bool desktop);
};

} // namespace tavrin
