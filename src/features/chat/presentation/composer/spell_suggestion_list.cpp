/*
 * Draws a small themed list of spelling suggestions and reports the text of a clicked row through
 * a callback given at construction. The layout is fixed arithmetic: rowRect() gives the place of a
 * row, and both painting and hit testing use it, so a click lands on the row the user sees.
 * sizeHint() must count the same header, rows and dividers, and setSuggestions() turns it into the
 * widget's fixed height.
 */
#include "features/chat/presentation/composer/spell_suggestion_list.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The heights leave out the 1-pixel outline and dividers, which rowRect() and sizeHint() add
// themselves.
constexpr int kSpellListHeaderHeight = 28;
constexpr int kSpellListRowHeight = 34;
constexpr int kSpellListPadding = 12;
constexpr int kSpellListCheckSize = 16;

} // namespace

SpellSuggestionList::SpellSuggestionList(std::function<void(const QString &)> onSelected,
                                         QWidget *parent)
    : QWidget(parent)
    , m_onSelected(std::move(onSelected))
{
    setObjectName(u"composerSpellSuggestions"_s);
    setFixedWidth(kMaxWidth);
    setCursor(Qt::PointingHandCursor);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void SpellSuggestionList::setSuggestions(QStringList suggestions)
{
    m_suggestions = std::move(suggestions);
    setAccessibleDescription(m_suggestions.join(u", "_s));
    // sizeHint() counts the rows in m_suggestions, so the new list must be stored first.
    setFixedHeight(sizeHint().height());
    update();
}

void SpellSuggestionList::setHeader(const QString &header)
{
    m_header = header;
    setAccessibleName(header);
    update();
}

// Row 0 starts at 1 + 28 + 1 = 30 and row 1 at 30 + 35 = 65. The pixel left out on either side
// belongs to the outline.
QRect SpellSuggestionList::rowRect(int index) const
{
    // The header and its divider come first; each row is followed by a divider.
    return QRect(1, 1 + kSpellListHeaderHeight + 1 + index * (kSpellListRowHeight + 1), width() - 2,
                 kSpellListRowHeight);
}

// The 2 is the outline's top and bottom, and the final - 1 drops the divider after the last row:
// three rows give 2 + 28 + 1 + 105 - 1 = 135.
QSize SpellSuggestionList::sizeHint() const
{
    const int rows = int(m_suggestions.size());
    return {kMaxWidth, 2 + kSpellListHeaderHeight + 1 + rows * (kSpellListRowHeight + 1) - 1};
}

void SpellSuggestionList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme &t = theme();
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(box, t.isDark() ? t.scheme.surfaceContainerHigh : t.scheme.surface);
    painter.save();
    // The clip keeps the highlight and dividers inside the rounded corners. restore() below lifts
    // it and brings antialiasing back for the outline, which is drawn after the fills so they
    // can't cover it.
    painter.setClipPath(box);
    const QColor selection = t.isDark() ? AppColors::brandLight() : AppColors::softBrandTint();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, kSpellListHeaderHeight + 1, width(), 1), t.scheme.outlineVariant);
    for (int i = 0; i < m_suggestions.size(); ++i) {
        const QRect row = rowRect(i);
        if (i == 0)
            painter.fillRect(row, selection);
        if (i + 1 < m_suggestions.size())
            painter.fillRect(QRect(0, row.bottom() + 1, width(), 1), t.scheme.outlineVariant);
    }
    painter.restore();
    painter.setPen(QPen(t.scheme.outlineVariant, 1));
    painter.drawPath(box);

    painter.setFont(t.font(t.text.labelSmall.withWeight(QFont::Normal)));
    painter.setPen(t.scheme.onSurfaceVariant);
    painter.drawText(
        QRect(kSpellListPadding, 1, width() - 2 * kSpellListPadding, kSpellListHeaderHeight),
        Qt::AlignVCenter | Qt::AlignLeading, m_header);
    for (int i = 0; i < m_suggestions.size(); ++i) {
        const QRect row = rowRect(i);
        const bool highlighted = i == 0;
        QFont font = t.font(t.text.bodyMedium);
        font.setWeight(highlighted ? QFont::DemiBold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(t.scheme.onSurface);
        int textWidth = row.width() - 2 * kSpellListPadding;
        if (highlighted) {
            // The check mark and an 8-pixel gap come off the text width: other rows have 218 - 24
            // = 194, the first one 170.
            textWidth -= kSpellListCheckSize + 8;
            const QRectF check(row.right() - kSpellListPadding - kSpellListCheckSize,
                               row.center().y() - kSpellListCheckSize / 2.0, kSpellListCheckSize,
                               kSpellListCheckSize);
            CommonSvg::paint(painter, check, u"assets/svgs/markup_crop_confirm_icon.svg"_s,
                             t.scheme.onSurface);
        }
        const QString shown =
            QFontMetrics(font).elidedText(m_suggestions.at(i), Qt::ElideRight, textWidth);
        painter.drawText(QRect(row.left() + kSpellListPadding, row.top(), textWidth, row.height()),
                         Qt::AlignVCenter | Qt::AlignLeading, shown);
    }
}

void SpellSuggestionList::mouseReleaseEvent(QMouseEvent *event)
{
    for (int i = 0; i < m_suggestions.size(); ++i) {
        // Dividers, header and outline belong to no row, so a release there goes on to QWidget.
        if (rowRect(i).contains(event->position().toPoint())) {
            if (m_onSelected)
                m_onSelected(m_suggestions.at(i));
            return;
        }
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tavrin

#include "moc_spell_suggestion_list.cpp"
