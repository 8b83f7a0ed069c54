/*
 * Draws a round clock face and turns pointer and key input into an hour or a minute. Two inverse
 * mappings carry it: positionOf() places a value on the face for painting, and valueAt() finds the
 * value nearest a point for picking, so both must keep the same angles and radii. Picks and steps
 * end in setHour() or setMinute(), which bound the value and, only on a change, refresh the
 * accessible text, repaint and emit. The current mode decides how the mappings read a number, so a
 * pick has to finish before the mode turns.
 */
#include "shared/pickers/time_dial.h"

#include "l10n/app_localizations.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kDialDiameter = 256;
constexpr int kDialMinimumDiameter = 200;
constexpr qreal kDialSelectorRadius = 24;
constexpr qreal kDialInnerSelectorRadius = 19;
// Both rings are measured inwards from the edge of the face: at 256 px its radius is 127, which
// puts the outer ring at 99 and the inner one at 61.
constexpr qreal kDialOuterInset = 28;
constexpr qreal kDialRingGap = 38;
constexpr qreal kDialCentreDeadZone = 8;
constexpr int kDialPageStep = 5;

// Twelve places on the face, clockwise from the top.
qreal angleOfPlace(qreal place)
{
    // One place is 30 degrees, so place 3 gives pi/2. Fractions are fine: minute 37 is place 7.4.
    return place * 2 * std::numbers::pi / 12.0;
}

struct DialLabel {
    int value;
    QString text;
    bool inner;
};

// `inner` only chooses the font and the box size; the position comes from positionOf(). The hours
// marked inner here must therefore be the ones isInnerRing() accepts.
QList<DialLabel> labelsFor(TimeDial::Mode mode, bool use24)
{
    QList<DialLabel> labels;
    if (mode == TimeDial::Mode::Minute) {
        for (int m = 0; m < 60; m += 5)
            labels.append({m, u"%1"_s.arg(m, 2, 10, QLatin1Char('0')), false});
        return labels;
    }
    for (int i = 0; i < 12; ++i)
        labels.append({i == 0 ? 12 : i, QString::number(i == 0 ? 12 : i), false});
    if (use24) {
        for (int i = 0; i < 12; ++i) {
            const int hour = i == 0 ? 0 : i + 12;
            labels.append({hour, u"%1"_s.arg(hour, 2, 10, QLatin1Char('0')), true});
        }
    }
    return labels;
}

} // namespace

// paintEvent() asks for this set on each paint, so the update() bound to the theme in the
// constructor is enough to show new colours.
TimeDialColors TimeDialColors::of(const AppTheme &t)
{
    const bool dark = t.isDark();
    TimeDialColors c;
    c.background = t.scheme.surface;
    c.dial = dark ? AppColors::withAlpha(AppColors::white(), 0.06) : AppColors::dialFaceLight();
    c.hand = t.colors.brand;
    c.selectedFill = AppColors::withAlpha(t.colors.brand, dark ? 0.24 : 0.12);
    c.selectedText = t.colors.brand;
    c.text = t.scheme.onSurface;
    c.selectedNumber = AppColors::white();
    c.border = t.dividerColor;
    return c;
}

// The first hour depends on the display because 0 is outside the 1 to 12 range of a 12-hour face.
TimeDial::TimeDial(bool use24HourFormat, QWidget *parent)
    : QWidget(parent)
    , m_use24(use24HourFormat)
    , m_hour(use24HourFormat ? 0 : 12)
{
    setObjectName(u"timeDial"_s);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    themeController().bind(this, [this](const AppTheme &) { update(); });
    updateAccessibleText();
}

TimeDial::~TimeDial() = default;

// Both the hour and the minute survive a turn of the face. The signal goes out last, so a slot
// that reads mode() or hour() sees the new state.
void TimeDial::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    updateAccessibleText();
    update();
    emit modeChanged(mode);
}

// Expects the hour in the display's own format and bounds it without converting: on a 12-hour face
// 15 becomes 12, not 3, and 0 becomes 1. Bounding comes before the comparison, so an out-of-range
// hour that lands on the current one emits nothing.
void TimeDial::setHour(int hour)
{
    const int next = m_use24 ? qBound(0, hour, 23) : qBound(1, hour, 12);
    if (next == m_hour)
        return;
    m_hour = next;
    updateAccessibleText();
    update();
    emit hourChanged(next);
}

void TimeDial::setMinute(int minute)
{
    const int next = qBound(0, minute, 59);
    if (next == m_minute)
        return;
    m_minute = next;
    updateAccessibleText();
    update();
    emit minuteChanged(next);
}

int TimeDial::value() const
{
    return m_mode == Mode::Hour ? m_hour : m_minute;
}

void TimeDial::setValue(int value)
{
    if (m_mode == Mode::Hour)
        setHour(value);
    else
        setMinute(value);
}

// The modulus is added before the second remainder because % keeps a negative sign: minute 2 with
// delta -5 gives -3, then 57. The 12-hour branch shifts 1 to 12 down to 0 to 11 and back, so 12
// steps up to 1 and 1 steps down to 12.
void TimeDial::step(int delta)
{
    if (m_mode == Mode::Minute) {
        setMinute(((m_minute + delta) % 60 + 60) % 60);
    } else if (m_use24) {
        setHour(((m_hour + delta) % 24 + 24) % 24);
    } else {
        setHour(((m_hour - 1 + delta) % 12 + 12) % 12 + 1);
    }
}

// Hours 0 and 12 share the top place; 12 stays on the outer ring and 0 goes inside.
bool TimeDial::isInnerRing(int hour) const
{
    return m_use24 && (hour == 0 || hour > 12);
}

QPointF TimeDial::centre() const
{
    return QRectF(rect()).center();
}

// The spare pixel keeps the smooth edge of the circle inside the widget, and the lower bound stops
// a tiny widget from giving a negative radius.
qreal TimeDial::faceRadius() const
{
    return qMax(0.0, qMin(width(), height()) / 2.0 - 1.0);
}

// Screen y grows downwards, hence the minus before the cosine: place 0 is at the top and places
// run clockwise. On a 24-hour face hour 15 becomes place 3 on the inner ring.
QPointF TimeDial::positionOf(int value) const
{
    const qreal outer = faceRadius() - kDialOuterInset;
    qreal place = 0;
    qreal radius = outer;
    if (m_mode == Mode::Minute) {
        place = value / 5.0;
    } else {
        place = value % 12;
        if (isInnerRing(value))
            radius = outer - kDialRingGap;
    }
    const qreal a = angleOfPlace(place);
    return centre() + QPointF(radius * std::sin(a), -radius * std::cos(a));
}

// The distance has no outer limit, so a drag that leaves the face still picks by its angle. Close
// to the centre a tiny move would swing the angle widely, so no value is given there.
std::optional<int> TimeDial::valueAt(QPointF point) const
{
    const QPointF d = point - centre();
    const qreal distance = std::hypot(d.x(), d.y());
    if (distance < kDialCentreDeadZone)
        return std::nullopt;
    // With x first and y negated, atan2 measures clockwise from the top. It returns negative
    // angles for the left half, which are shifted up by a full turn.
    qreal angle = std::atan2(d.x(), -d.y());
    if (angle < 0)
        angle += 2 * std::numbers::pi;
    // Rounding can reach a full turn just before the top: 358 degrees is 59.7 minutes, rounds to
    // 60, and the remainder makes it 0. The hour place below wraps at 12 in the same way.
    if (m_mode == Mode::Minute)
        return int(std::lround(angle / (2 * std::numbers::pi / 60.0))) % 60;
    const int place = int(std::lround(angle / angleOfPlace(1))) % 12;
    const qreal outer = faceRadius() - kDialOuterInset;
    // The border lies halfway between the rings, 80 px from the centre on a 256 px face. At 90
    // degrees a point inside it gives 15 and one outside it gives 3.
    if (m_use24 && distance < outer - kDialRingGap / 2.0)
        return place == 0 ? 0 : place + 12;
    return place == 0 ? 12 : place;
}

QSize TimeDial::sizeHint() const
{
    return {kDialDiameter, kDialDiameter};
}

QSize TimeDial::minimumSizeHint() const
{
    return {kDialMinimumDiameter, kDialMinimumDiameter};
}

// Follows the width between the two limits: 230 gives 230, 400 gives 256.
int TimeDial::heightForWidth(int width) const
{
    return qBound(kDialMinimumDiameter, width, kDialDiameter);
}

// Reads the mode and value(), so it has to be called after the member has changed.
void TimeDial::updateAccessibleText()
{
    // The time picker speaks English whatever the app's language.
    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en");
    setAccessibleName(m_mode == Mode::Hour ? en.pickersHour() : en.pickersMinute());
    setAccessibleDescription(QString::number(value()));
}

void TimeDial::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const TimeDialColors colors = TimeDialColors::of(t);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = centre();
    const qreal r = faceRadius();

    p.setPen(Qt::NoPen);
    p.setBrush(colors.dial);
    p.drawEllipse(c, r, r);
    if (hasFocus()) {
        // The face's own focus frame, in the theme's accent.
        p.setPen(QPen(AppColors::withAlpha(colors.hand, 0.7), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r - 1, r - 1);
    }

    const int current = value();
    const QPointF knob = positionOf(current);
    const bool innerKnob = m_mode == Mode::Hour && isInnerRing(current);
    const qreal knobRadius = innerKnob ? kDialInnerSelectorRadius : kDialSelectorRadius;
    p.setPen(QPen(colors.hand, 2));
    p.drawLine(c, knob);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.hand);
    p.drawEllipse(c, 4, 4);
    p.drawEllipse(knob, knobRadius, knobRadius);

    const QList<DialLabel> labels = labelsFor(m_mode, m_use24);
    const QFont outerFont = t.font(t.text.bodyLarge);
    const QFont innerFont = t.font(t.text.caption);
    const auto drawLabels = [&](const QColor &color) {
        p.setPen(color);
        for (const DialLabel &label : labels) {
            p.setFont(label.inner ? innerFont : outerFont);
            const QPointF at = positionOf(label.value);
            const qreal box = label.inner ? kDialInnerSelectorRadius : kDialSelectorRadius;
            p.drawText(QRectF(at.x() - box, at.y() - box, 2 * box, 2 * box), Qt::AlignCenter,
                       label.text);
        }
    };
    drawLabels(colors.text);
    // Inside the knob the numbers turn white, cut exactly by its circle.
    QPainterPath knobPath;
    knobPath.addEllipse(knob, knobRadius, knobRadius);
    p.save();
    p.setClipPath(knobPath);
    drawLabels(colors.selectedNumber);
    p.restore();
    // Only multiples of five have a number to show inside the knob; for a minute such as 37 a dot
    // marks the spot.
    if (m_mode == Mode::Minute && current % 5 != 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.selectedNumber);
        p.drawEllipse(knob, 2.5, 2.5);
    }
}

void TimeDial::pick(QPointF point)
{
    if (const std::optional<int> v = valueAt(point))
        setValue(*v);
}

void TimeDial::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    pick(event->position());
    event->accept();
}

void TimeDial::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        pick(event->position());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TimeDial::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // This pick must come before the mode turns, since valueAt() would otherwise read the same
    // point as a minute. A release on the centre keeps the last hour but still turns the face.
    pick(event->position());
    event->accept();
    // An hour is chosen by letting go: the minutes come next.
    if (m_mode == Mode::Hour)
        setMode(Mode::Minute);
}

void TimeDial::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right: step(1); break;
    case Qt::Key_Down:
    case Qt::Key_Left: step(-1); break;
    case Qt::Key_PageUp: step(m_mode == Mode::Minute ? kDialPageStep : 1); break;
    case Qt::Key_PageDown: step(m_mode == Mode::Minute ? -kDialPageStep : -1); break;
    case Qt::Key_Home: setValue(m_mode == Mode::Minute ? 0 : m_use24 ? 0 : 1); break;
    case Qt::Key_End: setValue(m_mode == Mode::Minute ? 59 : m_use24 ? 23 : 12); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_mode == Mode::Hour)
            setMode(Mode::Minute);
        else
            emit confirmed();
        break;
    // Other keys go to QWidget, which leaves them unaccepted so that a parent can handle them.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TimeDial::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TimeDial::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

} // namespace tavrin

#include "moc_time_dial.cpp"
