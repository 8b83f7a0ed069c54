/*
 * Paints a button by hand from a glyph callback, a colour function, the expanded flag and the
 * inherited text. The setters store their value and ask for a repaint, and paintEvent() works out
 * the layout afresh from the current width and theme.
 */
#include "app/company_menu/menu_pill.h"

#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// In the 30 px pill this leaves 4 px above and below, the same as the left inset while expanded.
constexpr qreal kMenuPillGlyphSize = 22;

} // namespace

MenuPill::MenuPill(QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedHeight(kPillHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Colours and font are looked up while painting, so a theme change needs only a repaint.
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

MenuPill::~MenuPill() = default;

void MenuPill::setGlyph(Glyph glyph)
{
    m_glyph = std::move(glyph);
    update();
}

void MenuPill::setExpanded(bool expanded)
{
    m_expanded = expanded;
    // The tooltip stands in for the label that a collapsed pill doesn't draw. It is a copy, so the
    // text must be set before this call.
    setToolTip(expanded ? QString() : text());
    update();
}

void MenuPill::setLabelColor(ThemeColorFn color)
{
    m_labelColor = color;
    update();
}

QSize MenuPill::sizeHint() const
{
    return {m_expanded ? 200 : kPillHeight + 10, kPillHeight};
}

void MenuPill::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_expanded) {
        QPainterPath frame;
        // The half-pixel inset leaves a frame 29 px high. Qt limits the radius of 15 to half of
        // that, which makes both ends half circles.
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPillHeight / 2.0,
                             kPillHeight / 2.0);
        painter.fillPath(frame, t.colors.tintedSurface);
    }
    const qreal top = (height() - kMenuPillGlyphSize) / 2.0;
    const qreal left = m_expanded ? 4 : (width() - kMenuPillGlyphSize) / 2.0;
    const QRectF glyph(left, top, kMenuPillGlyphSize, kMenuPillGlyphSize);
    if (m_glyph)
        m_glyph(painter, glyph);
    if (!m_expanded)
        return;
    const QFont font = t.font(t.text.caption.withWeight(QFont::Medium));
    painter.setFont(font);
    painter.setPen(m_labelColor ? m_labelColor(t) : t.colors.primaryText);
    // Expanded, the glyph ends at 26, so the text starts at 34 and stops 4 px short of the
    // chevron. At a width of 200 it runs from 34 to 172, with the chevron at 176. Below 62 the
    // width would turn negative, hence the floor of 0.
    const QRectF textBox(glyph.right() + 8, 0, std::max<qreal>(0, width() - glyph.right() - 36),
                         height());
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(text(), Qt::ElideRight, int(textBox.width())));
    CommonSvg::paint(painter, QRectF(width() - 24, (height() - 14) / 2.0, 14, 14),
                     u"assets/svgs/chevron_down_icon.svg"_s, t.colors.primaryText);
}

} // namespace tavrin

#include "moc_menu_pill.cpp"
