/*
 * Builds a table from plain child widgets: a header band, then one band per row, stacked in a
 * column layout by the CommonDataTable constructor. Titles and cells pass through the same two
 * helpers with the same flex values and action width, which is what lines the columns up. Options
 * and theme values are read once during construction, so new data or another theme needs a new
 * table. The two free colour functions offer callers values for the options; the constructor does
 * not call them.
 */
#include "shared/tables/common_data_table.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// A row band: its background, a 1 px divider under it, rounded top
/// corners for the header.
class DataTableBand final : public QWidget {
public:
    DataTableBand(std::optional<QColor> background, QColor divider, qreal topRadius,
                  QWidget *parent)
        : QWidget(parent)
        , m_background(std::move(background))
        , m_divider(std::move(divider))
        , m_radius(topRadius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Without a background only the divider is painted, and whatever lies behind the band
        // shows through.
        if (m_background) {
            if (m_radius > 0) {
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath shape;
                const QRectF r = rect();
                shape.addRoundedRect(r, m_radius, m_radius);
                // Squares the bottom corners: with radius 5 and height 40 this rectangle covers y
                // 5 to 40, leaving only the top corners round. simplified() merges the two shapes;
                // the default odd-even fill would leave their overlap empty.
                shape.addRect(r.adjusted(0, m_radius, 0, 0));
                painter.fillPath(shape.simplified(), *m_background);
                painter.setRenderHint(QPainter::Antialiasing, false);
            } else {
                painter.fillRect(rect(), *m_background);
            }
        }
        // Painted last and inside the band, so it covers the background's bottom pixel row and
        // adds no height.
        painter.fillRect(QRect(0, height() - 1, width(), 1), m_divider);
    }

private:
    std::optional<QColor> m_background;
    QColor m_divider;
    qreal m_radius;
};

void addFlexCell(QHBoxLayout *row, QWidget *cell, int flex)
{
    // Ignored drops the cell's size hint, so width follows the stretch alone: flex 2 and 1 over
    // 300 px give 200 and 100 whatever the contents. The cell must not be null, as its vertical
    // policy is read here.
    cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
    // A flex of 0 or less counts as 1, so the cell still gets a share.
    row->addWidget(cell, qMax(1, flex));
}

void addActionCell(QHBoxLayout *row, QWidget *cell, int width)
{
    cell->setFixedWidth(width);
    row->addWidget(cell, 0);
}

} // namespace

QColor dataTableHeaderColor(const AppTheme &theme)
{
    if (!theme.isDark())
        return AppColors::tableStripe();
    // A scheme may leave the container colour unset (invalid); the plain surface colour then
    // stands in.
    return theme.scheme.surfaceContainerLow.isValid() ? theme.scheme.surfaceContainerLow
                                                      : theme.scheme.surface;
}

QColor dataTableDividerColor(const AppTheme &theme)
{
    if (!theme.isDark())
        return AppColors::softBrandTint();
    return theme.scheme.surfaceContainerHigh.isValid() ? theme.scheme.surfaceContainerHigh
                                                       : theme.scheme.surface;
}

CommonDataTable::CommonDataTable(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"commonDataTable"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);

    auto *header = new DataTableBand(m_options.headerBackground.value_or(t.scheme.surface),
                                     m_options.dividerColor, m_options.cornerRadius, this);
    header->setObjectName(u"dataTableHeader"_s);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(SpacingTokens::symmetric(theme().spacing.lg, theme().spacing.md));
    headerRow->setSpacing(0);
    const QColor headerText = m_options.headerTextColor.value_or(
        t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface);
    auto titleLabel = [&](const QString &text) {
        auto *label = new QLabel(m_options.upperCaseTitles ? text.toUpper() : text, header);
        QFont font = t.font(t.text.labelSmall.withWeight(QFont::Bold));
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, headerText);
        label->setPalette(pal);
        return label;
    };
    for (const CommonTableColumn &c : std::as_const(m_options.columns))
        addFlexCell(headerRow, titleLabel(c.title), c.flex);
    if (hasActionColumn())
        addActionCell(headerRow, titleLabel(m_options.actionTitle), m_options.actionWidth);
    column->addWidget(header);

    // Row columns line up with the titles as long as the left and right padding equal the header's
    // lg margin.
    const QMargins padding = m_options.rowPadding.value_or(
        SpacingTokens::symmetric(theme().spacing.lg, theme().spacing.md));
    for (int i = 0; i < m_options.rowCount; ++i) {
        std::optional<QColor> background;
        if (m_options.rowColor)
            background = m_options.rowColor(i);
        auto *band = new DataTableBand(background, m_options.dividerColor, 0, this);
        band->setObjectName(u"dataTableRow%1"_s.arg(i));
        auto *row = new QHBoxLayout(band);
        row->setContentsMargins(padding);
        row->setSpacing(0);
        const QList<QWidget *> cells =
            m_options.rowBuilder ? m_options.rowBuilder(i) : QList<QWidget *>();
        // value(k) yields a default column, flex 1, for a cell beyond the declared columns instead
        // of reading out of range. Adding the cell to the layout makes it a child of the band,
        // which then owns it.
        for (int k = 0; k < cells.size(); ++k)
            addFlexCell(row, cells.at(k), m_options.columns.value(k).flex);
        if (hasActionColumn() && m_options.actionBuilder)
            addActionCell(row, m_options.actionBuilder(i), m_options.actionWidth);
        column->addWidget(band);
        m_rows.append(band);
    }
}

CommonDataTable::~CommonDataTable() = default;

} // namespace tavrin

#include "moc_common_data_table.cpp"
