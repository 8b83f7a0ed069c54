/*
 * Builds the shared pieces of the kit dialogs: an icon button with a round highlight, the rounded
 * surface with its content column, and plain text labels. The two helper functions read the theme
 * or the metrics once, when called, while the button looks up its colours at each paint.
 */
#include "shared/dialogs/dialog_parts.h"

#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_metrics.h"
#include "shared/sheets/sheet_panel.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrin {

IconTapButton::IconTapButton(QString iconPath, QSize iconSize, std::optional<QColor> color,
                             QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(iconPath))
    , m_iconSize(iconSize)
    , m_color(std::move(color))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

IconTapButton::~IconTapButton() = default;

QSize IconTapButton::sizeHint() const
{
    // The padding is added on both sides, so a 20 by 20 icon asks for 28 by 28.
    const int pad = dialogMetrics().iconTapPadding;
    return m_iconSize.grownBy(QMargins(pad, pad, pad, pad));
}

void IconTapButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus()) {
        QColor hover = theme().colors.brand;
        hover.setAlphaF(0.1f);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawEllipse(QRectF(rect()));
    }
    // Half the spare room goes on each side: a 20 wide icon in a 28 wide button starts at x = 4.
    const QRectF box(QPointF(width() - m_iconSize.width(), height() - m_iconSize.height()) / 2,
                     QSizeF(m_iconSize));
    CommonSvg::paint(p, box, m_icon, m_color.value_or(theme().colors.primaryText));
}

QVBoxLayout *dialogSurfaceColumn(QWidget *dialog, QMargins margins)
{
    // The layout below installs itself on `dialog`, so the dialog must not have a layout yet.
    auto *surface = new SheetPanel(5, SheetCorners::All, std::nullopt, dialog);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(QMargins());
    outer->addWidget(surface);
    auto *column = new QVBoxLayout(surface);
    column->setContentsMargins(margins);
    column->setSpacing(dialogMetrics().rowGap);
    return column;
}

QLabel *kitLabel(const QString &text, const TextStyle &style, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(theme().font(style));
    // The colour is copied into the label's palette, so a later theme change does not reach it.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

} // namespace tavrin

#include "moc_dialog_parts.cpp"
