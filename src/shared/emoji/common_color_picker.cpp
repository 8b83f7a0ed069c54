/*
 * Lays out, paints and hit-tests a wrapped row of colour discs from one piece of geometry,
 * swatchRect(), so what is drawn and what is tapped agree. A click or a confirming key reports
 * through the callback; the tick follows the selected colour in the options, which the picker does
 * not change. The keyboard focus index is its own state, apart from the tick.
 */
#include "shared/emoji/common_color_picker.h"

#include "shared/menus/kit_icon_painter.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

QList<QColor> commonColorPalette()
{
    QList<QColor> colors;
    for (const quint32 argb : {0xFF2437E0u, 0xFFE53935u, 0xFFFF5722u, 0xFFFF9800u, 0xFF4CAF50u,
                               0xFF00BFA5u, 0xFFCE93D8u, 0xFFE91E63u, 0xFF78909Cu, 0xFF7C4DFFu})
        colors.append(AppColors::fromArgb(argb));
    return colors;
}

CommonColorPicker::CommonColorPicker(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"commonColorPicker"_s);
    setFocusPolicy(m_options.enabled ? Qt::StrongFocus : Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Keyboard focus starts on the ticked swatch, or on the first when none is ticked.
    if (const auto ticked = tickedIndex())
        m_focused = *ticked;
}

CommonColorPicker::~CommonColorPicker() = default;

int CommonColorPicker::perRow(int width) const
{
    const int step = m_options.swatchSize + m_options.spacing;
    // The last swatch in a row needs no gap after it, hence the added spacing. With 28 px swatches
    // and 8 px gaps, width 136 gives (136 + 8) / 36 = 4 and width 135 gives 3. The floor of 1
    // keeps divisions by this count valid; swatch size and spacing must add up to more than 0.
    return qMax(1, (width + m_options.spacing) / step);
}

QRect CommonColorPicker::swatchRect(int index) const
{
    const int n = perRow(width());
    const int step = m_options.swatchSize + m_options.spacing;
    return {(index % n) * step, (index / n) * step, m_options.swatchSize, m_options.swatchSize};
}

std::optional<int> CommonColorPicker::tickedIndex() const
{
    if (!m_options.selected)
        return std::nullopt;
    // Colours compare as 8-bit ARGB, alpha included, and the first of two equal ones takes the
    // tick.
    for (int i = 0; i < m_options.colors.size(); ++i)
        if (m_options.colors.at(i).rgba() == m_options.selected->rgba())
            return i;
    return std::nullopt;
}

int CommonColorPicker::heightForWidth(int width) const
{
    const int count = int(m_options.colors.size());
    // Rounds up to whole rows: 10 colours at 4 a row give (10 + 3) / 4 = 3 rows, so 3 * 36 - 8 =
    // 100 px. With no colours the -8 is raised to 0.
    const int rows = (count + perRow(width) - 1) / perRow(width);
    return qMax(0, rows * (m_options.swatchSize + m_options.spacing) - m_options.spacing);
}

QSize CommonColorPicker::sizeHint() const
{
    const int count = int(m_options.colors.size());
    const int w = qMax(0, count * (m_options.swatchSize + m_options.spacing) - m_options.spacing);
    return {w, m_options.swatchSize};
}

void CommonColorPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<int> ticked = tickedIndex();
    for (int i = 0; i < m_options.colors.size(); ++i) {
        const QRectF box = swatchRect(i);
        painter.setPen(hasFocus() && i == m_focused ? QPen(theme().colors.brand, 2)
                                                    : QPen(Qt::NoPen));
        painter.setBrush(m_options.colors.at(i));
        // The 1 px inset leaves room for the outer half of the 2 px focus pen.
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        const qreal tick = theme().iconSize.sm;
        if (ticked == i)
            paintPickerIcon(painter,
                            QRectF(box.center() - QPointF(tick, tick) / 2, QSizeF(tick, tick)),
                            u"assets/svgs/markup_crop_confirm_icon.svg"_s, AppColors::white());
    }
}

void CommonColorPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_options.enabled || event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < m_options.colors.size(); ++i)
        if (swatchRect(i).contains(event->position().toPoint())) {
            m_focused = i;
            if (m_options.onSelected)
                m_options.onSelected(m_options.colors.at(i));
            return;
        }
}

void CommonColorPicker::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_options.colors.size());
    // An empty palette must stop here, or the remainders below would divide by zero.
    if (!m_options.enabled || count == 0)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    // Adding count first avoids a negative remainder: from 0 of 10, (0 + 10 - 1) % 10 = 9, the
    // last swatch. Arrows only move the focus; nothing is reported until a confirming key.
    case Qt::Key_Left: m_focused = (m_focused + count - 1) % count; break;
    case Qt::Key_Right: m_focused = (m_focused + 1) % count; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_options.onSelected)
            m_options.onSelected(m_options.colors.at(m_focused));
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    update();
}

} // namespace tavrin

#include "moc_common_color_picker.cpp"
