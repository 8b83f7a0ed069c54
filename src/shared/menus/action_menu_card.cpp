/*
 * Shows a raised card of action rows and works out where such a card opens next to its subject.
 * The card turns its row descriptions into buttons once, in the constructor, and its fixed size
 * comes from the same formula that callers can use before a card exists. A press or key on a
 * button reports the choice first and runs the row's action afterwards. Keyboard movement goes
 * through one function that circles within the rows. The placement function is independent of the
 * card and works on plain rectangles.
 */
#include "shared/menus/action_menu_card.h"

#include "shared/menus/anchored_placement.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/menus/menu_colors.h"
#include "shared/sheets/elevation_shadow.h"
#include "shared/states/view_binding.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrin {

namespace {

// One row: the icon, then the label, on a tint while hovered or focused.
class ActionMenuRowButton final : public QAbstractButton {
public:
    ActionMenuRowButton(const ActionMenuRow &row, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(row.icon)
        , m_destructive(row.destructive)
    {
        setObjectName(row.name);
        setText(row.label);
        setAccessibleName(row.label);
        setFixedHeight(actionMenuMetrics(theme()).rowHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        m_binding = bindView(this, [this] { update(); });
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return and Enter go through click(), so they raise the same clicked signal as the mouse
        // and end up in the card's handler.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void enterEvent(QEnterEvent *event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        // The tint needs hover or focus; a press only deepens it from 0.07 to 0.12.
        if (underMouse() || hasFocus())
            p.fillRect(rect(), AppColors::withAlpha(m_destructive ? t.scheme.error : t.colors.brand,
                                                    isDown() ? 0.12 : 0.07));
        const QColor ink = m_destructive ? t.scheme.error : t.scheme.onSurface;
        const QColor glyph = m_destructive ? t.scheme.error : menuMutedTextColor(t);
        const int icon = t.iconSize.sm;
        p.setRenderHint(QPainter::Antialiasing);
        // The icon is centred by height: in a row of 44, an icon of 20 starts at 12. Dividing by
        // 2.0 keeps the half pixel for odd differences.
        paintPickerIcon(p, QRectF(t.spacing.lg, (height() - icon) / 2.0, icon, icon), m_icon,
                        glyph);
        p.setRenderHint(QPainter::Antialiasing, false);
        const int left = t.spacing.lg + icon + t.spacing.md;
        // The text box ends one large spacing before the right edge, and the label is elided to
        // that width.
        const QRect textBox(left, 0, width() - left - t.spacing.lg, height());
        p.setFont(t.font(t.text.bodyMedium));
        p.setPen(ink);
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
    }

private:
    QString m_icon;
    bool m_destructive;
    ViewBinding m_binding;
};

// std::clamp is undefined when high is below low, which happens when the menu is larger than the
// overlay. The low bound wins then, so the menu's top left corner stays in view.
int clampInto(int value, int low, int high)
{
    return high < low ? low : std::clamp(value, low, high);
}

} // namespace

ActionMenuCard::ActionMenuCard(QList<ActionMenuRow> rows, int width, QWidget *parent)
    : QWidget(parent)
    , m_rows(std::move(rows))
    , m_width(width)
{
    const ActionMenuMetrics m = actionMenuMetrics(theme());
    setFixedSize(sizeFor(int(m_rows.size()), width));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(m.shadowSpan, m.shadowSpan + m.padding, m.shadowSpan,
                               m.shadowSpan + m.padding);
    column->setSpacing(0);
    for (const ActionMenuRow &row : std::as_const(m_rows)) {
        auto *button = new ActionMenuRowButton(row, this);
        column->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, action = row.action] {
            // A copy: the host takes the card away (later) when it is chosen.
            const std::function<void()> run = action;
            // The signal comes before the action, so the host can start closing the card first. A
            // row without an action still sends it.
            emit chosen();
            if (run)
                run();
        });
    }
}

ActionMenuCard::~ActionMenuCard() = default;

QStringList ActionMenuCard::rowNames() const
{
    QStringList names;
    for (const ActionMenuRow &row : m_rows)
        names.append(row.name);
    return names;
}

// `width` is the card's alone; the shadow is added around it. Three rows at width 200 give 200 +
// 12 = 212 by 3 * 44 + 16 + 12 = 160.
QSize ActionMenuCard::sizeFor(int rowCount, int width)
{
    const ActionMenuMetrics m = actionMenuMetrics(theme());
    return {width + 2 * m.shadowSpan, rowCount * m.rowHeight + 2 * m.padding + 2 * m.shadowSpan};
}

QSize ActionMenuCard::sizeHint() const
{
    return sizeFor(int(m_rows.size()), m_width);
}

QRect ActionMenuCard::cardRect() const
{
    const int span = actionMenuMetrics(theme()).shadowSpan;
    return rect().adjusted(span, span, -span, -span);
}

void ActionMenuCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ActionMenuCard::focusNextPrevChild(bool next)
{
    // Tab and the arrows keep to the rows, round and round.
    const QList<QAbstractButton *> rows = findChildren<QAbstractButton *>();
    if (rows.isEmpty())
        return false;
    const qsizetype at = rows.indexOf(qobject_cast<QAbstractButton *>(focusWidget()));
    // With the focus on no row, both directions start at the first. Going back adds size - 1
    // rather than subtracting 1, so the remainder is not negative: of 4 rows, row 0 leads to 3 % 4
    // = 3, and forward from row 3 gives 4 % 4 = 0.
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : rows.size() - 1)) % rows.size();
    rows[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ActionMenuCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The shadow goes down first so that the card's surface covers its inner part.
    paintElevationShadow(p, card, t.radius.lg, t.elevation.raised, t.scheme.shadow);
    paintMenuCard(p, cardRect(), t.scheme.surface, t.dividerColor, 1, t.radius.lg);
}

QRect menuRectOffSubject(QRect subject, QSize menu, QSize overlay, QPoint pointer, int gap,
                         int edge)
{
    const int w = menu.width();
    const int h = menu.height();
    // The furthest left and top positions that keep the menu inside the edge. With an overlay 400
    // wide, an edge of 8 and a menu of 212, that is 180; a menu wider than the overlay makes it
    // negative.
    const int rightmost = overlay.width() - edge - w;
    const int lowest = overlay.height() - edge - h;
    const AnchoredMenuPlacement placement =
        AnchoredMenuPlacement::decide(subject.top(), subject.height(), h, overlay.height(), 0, gap);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a subject at 100 with
    // height 50 has bottom 149, and a gap of 4 puts the menu at 154.
    const int y = placement.isAbove() ? subject.top() - gap - h : subject.bottom() + 1 + gap;
    // The placement names the better side without promising that the menu fits there, so the
    // result is checked against the overlay.
    if (y >= edge && y <= lowest)
        return {QPoint(clampInto(pointer.x(), edge, rightmost), y), menu};
    // A subject too tall for either side: beside it, where there is room.
    const int top = clampInto(pointer.y(), edge, lowest);
    // The right side is tried before the left. If neither has room, the menu opens at the pointer
    // and may cover the subject.
    if (subject.right() + 1 + gap <= rightmost)
        return {QPoint(subject.right() + 1 + gap, top), menu};
    if (subject.left() - gap - w >= edge)
        return {QPoint(subject.left() - gap - w, top), menu};
    return {QPoint(clampInto(pointer.x(), edge, rightmost), top), menu};
}

} // namespace tavrin

#include "moc_action_menu_card.cpp"
