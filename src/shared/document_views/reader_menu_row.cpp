/*
 * Paints one popup menu entry by hand and supplies the colours and outline for the popup around
 * it. Painting, eliding and spinner placement work from two rectangles derived from the current
 * size, so they agree on where things go. The busy flag decides whether the leading box holds the
 * painted icon or a child spinner. A theme change needs just a repaint, because fonts and colours
 * are looked up on each paint.
 */
#include "shared/document_views/reader_menu_row.h"

#include "shared/controls/common_svg.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kReaderMenuSpinnerSide = 14;
constexpr qreal kReaderMenuIconSide = 18;

} // namespace

QPainterPath ReaderMenuSurface::shape(const QRectF &box) const
{
    QPainterPath path;
    // The half-pixel inset puts a 1-pixel outline on pixel centres: a box from 0 to 100 gives a
    // path from 0.5 to 99.5, so the stroke stays inside the box.
    path.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    return path;
}

ReaderMenuSurface readerMenuSurface(const AppTheme &theme)
{
    return ReaderMenuSurface{theme.isDark() ? theme.scheme.surfaceContainerHigh
                                            : theme.scheme.surface,
                             theme.scheme.outlineVariant, theme.radius.md};
}

ReaderMenuRow::ReaderMenuRow(QString icon, QString label, bool busy, QWidget *parent)
    : QWidget(parent)
    , m_icon(std::move(icon))
    , m_label(std::move(label))
    , m_busy(busy)
    , m_spinner(new AppLoadingIndicator(kReaderMenuSpinnerSide, std::nullopt, 2, this))
{
    setObjectName(u"readerMenuRow"_s);
    m_spinner->setObjectName(u"readerMenuRowSpinner"_s);
    m_spinner->setVisible(m_busy);
    setAccessibleName(m_label);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

ReaderMenuRow::~ReaderMenuRow() = default;

void ReaderMenuRow::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

QRect ReaderMenuRow::leadingRect() const
{
    // Centred vertically: a row 32 high puts the box at y = 6.
    return QRect(0, (height() - kLeadingSide) / 2, kLeadingSide, kLeadingSide);
}

QRect ReaderMenuRow::labelRect() const
{
    const int left = kLeadingSide + theme().spacing.md;
    // A row narrower than the leading box plus the gap gets an empty rectangle instead of a
    // negative width.
    return QRect(left, 0, std::max(0, width() - left), height());
}

QString ReaderMenuRow::shownLabel() const
{
    const QFontMetrics metrics(theme().font(theme().text.bodyMedium));
    return metrics.elidedText(m_label, Qt::ElideRight, labelRect().width());
}

QSize ReaderMenuRow::sizeHint() const
{
    const QFontMetrics metrics(theme().font(theme().text.bodyMedium));
    // Measures the whole label, not the elided one, so the hint does not depend on the current
    // width.
    return QSize(kLeadingSide + theme().spacing.md + metrics.horizontalAdvance(m_label),
                 std::max(kLeadingSide, metrics.height()));
}

void ReaderMenuRow::resizeEvent(QResizeEvent *)
{
    const QRect box = leadingRect();
    // The spinner is in no layout, so each resize has to place it.
    m_spinner->setGeometry(
        QRect(box.center() - QPoint(kReaderMenuSpinnerSide / 2, kReaderMenuSpinnerSide / 2),
              QSize(kReaderMenuSpinnerSide, kReaderMenuSpinnerSide)));
}

void ReaderMenuRow::paintEvent(QPaintEvent *)
{
    const auto &t = theme();
    // A row whose entry is off reads as off, icon and label alike.
    const QColor ink = isEnabled() ? t.colors.primaryText : t.disabledColor;
    QPainter p(this);
    if (!m_busy) {
        // The icon side is a qreal, so the inset is (20 - 18) / 2 = 1.0 on each side.
        const QRectF box = QRectF(leadingRect())
                               .adjusted((kLeadingSide - kReaderMenuIconSide) / 2,
                                         (kLeadingSide - kReaderMenuIconSide) / 2,
                                         -(kLeadingSide - kReaderMenuIconSide) / 2,
                                         -(kLeadingSide - kReaderMenuIconSide) / 2);
        CommonSvg::paint(p, box, m_icon, ink);
    }
    p.setFont(t.font(t.text.bodyMedium));
    p.setPen(ink);
    p.drawText(labelRect(), Qt::AlignVCenter | Qt::AlignLeft, shownLabel());
}

} // namespace tavrin

#include "moc_reader_menu_row.cpp"
