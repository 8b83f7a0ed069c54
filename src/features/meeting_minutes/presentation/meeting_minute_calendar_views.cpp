/*
 * Paints two calendar widgets by hand, a six-week month grid and a month agenda, and turns clicks
 * and keys into callbacks. Each gets its data through one setter that stores it and asks for a
 * repaint; input changes none of that state, so a picked day shows as selected only once the owner
 * passes it back in. Painting and hit testing must agree on geometry: the grid shares its
 * rectangle methods between both, while the agenda stacks its days in three separate loops that
 * have to change together.
 */
#include "features/meeting_minutes/presentation/meeting_minute_calendar_views.h"

#include "features/meeting_minutes/domain/meeting_minute_calendar.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Heights of the title band and of the weekday captions below it; the day cells start under both,
// at y = 64.
constexpr qreal kMiniHeader = 40;
constexpr qreal kMiniWeekdays = 24;

QLocale localeOf(const QWidget *widget)
{
    return QLocale(AppLocalizations::of(widget).localeName());
}

// The sign of `d` turns the arrow: for left the ends lie at +3 and the tip at -3 from the centre,
// for right the reverse.
void paintChevron(QPainter &painter, const QRectF &box, bool left, const QColor &color)
{
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c = box.center();
    const qreal d = left ? 3 : -3;
    painter.drawPolyline(QList<QPointF>{c + QPointF(d, -5), c + QPointF(-d, 0), c + QPointF(d, 5)});
}

} // namespace

QString meetingMinuteClockText(const MeetingMinute &minute, const QString &noTime)
{
    // Tested before `meetingAt` is read, so a minute without a known time never shows a made-up
    // clock time.
    if (!minute.hasKnownTime())
        return noTime;
    return minute.meetingAt.toDateTime().toLocalTime().time().toString(u"HH:mm"_s);
}

MeetingMinuteMiniMonth::MeetingMinuteMiniMonth(QWidget *parent)
    : QWidget(parent)
{
    // Without strong focus neither a click nor Tab would give the grid the keyboard, and
    // keyPressEvent would get no arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
}

// `firstOfMonth` has to be the 1st, because gridStart() counts back from it. The selected day may
// lie in another month; it is then filled only if the six weeks happen to include it.
void MeetingMinuteMiniMonth::setMonth(QDate firstOfMonth, QDate selected, QDate today,
                                      QSet<QDate> marked)
{
    m_month = firstOfMonth;
    m_selected = selected;
    m_today = today;
    m_marked = std::move(marked);
    update();
}

// The Monday on or before the 1st. Qt numbers Monday 1 to Sunday 7, so a month starting on a
// Thursday (4) goes back 3 days, and one starting on a Monday goes back none.
QDate MeetingMinuteMiniMonth::gridStart() const
{
    return m_month.addDays(1 - m_month.dayOfWeek());
}

// At the fixed width of 280 this spans x 208 to 236 and the next arrow 242 to 270, leaving 6
// pixels between the two.
QRectF MeetingMinuteMiniMonth::previousRect() const
{
    return {width() - 72.0, 6, 28, 28};
}

QRectF MeetingMinuteMiniMonth::nextRect() const
{
    return {width() - 38.0, 6, 28, 28};
}

// Places a day by its distance from gridStart(): the remainder by 7 is the column, the whole
// quotient the row. Offset 10 gives column 3 of row 1. At 280 by 292 a cell is about 37.7 wide and
// 36.7 high.
QRectF MeetingMinuteMiniMonth::dayRect(QDate day) const
{
    const qint64 offset = gridStart().daysTo(day);
    // The empty rectangle contains no point, so days outside the 42 cells can't be hit.
    if (offset < 0 || offset >= 42)
        return {};
    const qreal cell = (width() - 16) / 7.0;
    const qreal rowHeight = (height() - kMiniHeader - kMiniWeekdays - 8) / 6.0;
    return {8 + (offset % 7) * cell, kMiniHeader + kMiniWeekdays + (offset / 7) * rowHeight, cell,
            rowHeight};
}

void MeetingMinuteMiniMonth::prepareTexts()
{
    const AppTheme &t = theme();
    const QLocale locale = localeOf(this);
    // Holds just what changes the shaped texts. The selected day, today and the marks only affect
    // colours and discs, so changing them reuses the texts.
    const QString key =
        u"%1/%2/%3"_s.arg(t.revision()).arg(locale.name()).arg(m_month.toString(Qt::ISODate));
    if (key == m_textsKey)
        return;
    m_textsKey = key;
    const auto shaped = [](QStaticText &text, const QString &content, const QFont &font) {
        text.setText(content);
        text.setTextFormat(Qt::PlainText);
        text.setPerformanceHint(QStaticText::AggressiveCaching);
        // Laid out with the font that paintEvent() sets before drawing the same text; with another
        // font there, Qt would have to lay it out again.
        text.prepare(QTransform(), font);
    };
    const QFont title = meetingMinuteFont(t, t.text.titleMedium, QFont::DemiBold);
    const QString month =
        locale.standaloneMonthName(m_month.month()) + u' ' + QString::number(m_month.year());
    // The title starts at x = 12 and gets 190 pixels at width 280, so it ends at 202, before the
    // first arrow at 208.
    shaped(m_title, QFontMetrics(title).elidedText(month, Qt::ElideRight, width() - 90), title);
    const QFont caption = meetingMinuteFont(t, t.text.labelSmall, QFont::DemiBold);
    for (int day = 1; day <= 7; ++day)
        shaped(m_weekdays.at(std::size_t(day - 1)), locale.dayName(day, QLocale::NarrowFormat),
               caption);
    const QFont number = t.font(t.text.bodySmall);
    // Indexed by the day number itself, so slot 0 stays empty and the 31st needs the 32nd slot.
    for (int day = 1; day <= 31; ++day)
        shaped(m_numbers.at(std::size_t(day)), QString::number(day), number);
}

void MeetingMinuteMiniMonth::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    // Has to come before any drawing, as both the title's position and the centring below read the
    // size of the prepared texts.
    prepareTexts();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto centred = [&painter](const QRectF &box, const QStaticText &text) {
        const QSizeF size = text.size();
        painter.drawStaticText(
            QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2),
            text);
    };
    painter.setPen(t.colors.primaryText);
    painter.setFont(meetingMinuteFont(t, t.text.titleMedium, QFont::DemiBold));
    painter.drawStaticText(QPointF(12, 6 + (28 - m_title.size().height()) / 2), m_title);
    paintChevron(painter, previousRect(), true, t.colors.primaryText);
    paintChevron(painter, nextRect(), false, t.colors.primaryText);
    painter.setFont(meetingMinuteFont(t, t.text.labelSmall, QFont::DemiBold));
    painter.setPen(t.hintColor);
    const qreal cell = (width() - 16) / 7.0;
    for (int day = 1; day <= 7; ++day)
        centred(QRectF(8 + (day - 1) * cell, kMiniHeader, cell, kMiniWeekdays),
                m_weekdays.at(std::size_t(day - 1)));
    painter.setFont(t.font(t.text.bodySmall));
    // Six full weeks are drawn for every month, so the grid keeps its height; days of the
    // neighbouring months take the hint colour.
    for (int i = 0; i < 42; ++i) {
        const QDate day = gridStart().addDays(i);
        const QRectF box = dayRect(day);
        const qreal size = std::min(box.width(), box.height()) - 4;
        const QRectF disc(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
        QColor text = day.month() == m_month.month() ? t.colors.primaryText : t.hintColor;
        // Selected is tested before today: when they are the same day, the filled disc is drawn
        // and the ring left out.
        if (day == m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.colors.brand);
            painter.drawEllipse(disc);
            text = t.scheme.onPrimary;
        } else if (day == m_today) {
            painter.setPen(QPen(t.colors.brand, 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(disc);
        }
        // Set again for each cell, since the disc above and the dot below leave the painter with
        // another pen.
        painter.setPen(text);
        centred(box, m_numbers.at(std::size_t(day.day())));
        if (m_marked.contains(day)) {
            painter.setPen(Qt::NoPen);
            // On the filled disc a brand dot would vanish, so it takes the colour of the text
            // there.
            painter.setBrush(day == m_selected ? t.scheme.onPrimary : t.colors.brand);
            painter.drawEllipse(QPointF(box.center().x(), disc.bottom() - 4), 2, 2);
        }
    }
}

// The arrows are tested first and end the handling even without a callback. Points in the title,
// captions or margins match nothing.
void MeetingMinuteMiniMonth::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (previousRect().contains(at)) {
        if (onBrowse)
            onBrowse(-1);
        return;
    }
    if (nextRect().contains(at)) {
        if (onBrowse)
            onBrowse(1);
        return;
    }
    for (int i = 0; i < 42; ++i) {
        const QDate day = gridStart().addDays(i);
        // Rectangles include their edges, so a point on a shared edge goes to the earlier day.
        if (dayRect(day).contains(at) && onSelect) {
            onSelect(day);
            return;
        }
    }
}

// Arrow keys count from the selected day, not from the month shown: Left on the 1st asks for the
// last day of the month before. Page keys only browse and keep the selection.
void MeetingMinuteMiniMonth::keyPressEvent(QKeyEvent *event)
{
    int days = 0;
    switch (event->key()) {
    case Qt::Key_Left: days = -1; break;
    case Qt::Key_Right: days = 1; break;
    case Qt::Key_Up: days = -7; break;
    case Qt::Key_Down: days = 7; break;
    case Qt::Key_PageUp:
        if (onBrowse)
            onBrowse(-1);
        return;
    case Qt::Key_PageDown:
        if (onBrowse)
            onBrowse(1);
        return;
    // Returns here, otherwise an unrelated key would select the same day again with a step of 0.
    default: QWidget::keyPressEvent(event); return;
    }
    if (onSelect)
        onSelect(m_selected.addDays(days));
}

MeetingMinuteMonthAgenda::MeetingMinuteMonthAgenda(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MeetingMinuteMonthAgenda::setDays(MeetingMinuteDays days, QDate today)
{
    // Stored first, because sizeHint() below computes the new height from `m_days`.
    m_days = std::move(days);
    m_today = today;
    setFixedHeight(sizeHint().height());
    update();
}

// Two days with three minutes in all need 2 * 36 + 3 * 44 + 8 = 212 pixels; the last 8 are bottom
// padding.
QSize MeetingMinuteMonthAgenda::sizeHint() const
{
    int rows = 0;
    for (const QList<MeetingMinute> &minutes : m_days)
        rows += int(minutes.size());
    return {480, int(m_days.size()) * kDayHeaderHeight + rows * kRowHeight + 8};
}

// Walks the days as paintEvent() stacks them. A first day with two minutes covers y 0 to 123, so
// 124 is the next day's header. The padding at the end gives an invalid date.
QDate MeetingMinuteMonthAgenda::dayAt(int y) const
{
    int top = 0;
    for (auto it = m_days.constBegin(); it != m_days.constEnd(); ++it) {
        const int bottom = top + kDayHeaderHeight + int(it->size()) * kRowHeight;
        if (y >= top && y < bottom)
            return it.key();
        top = bottom;
    }
    return {};
}

void MeetingMinuteMonthAgenda::paintEvent(QPaintEvent *event)
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QLocale locale = localeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect dirty = event->rect();
    int top = 0;
    for (auto it = m_days.constBegin(); it != m_days.constEnd(); ++it) {
        const int bottom = top + kDayHeaderHeight + int(it->size()) * kRowHeight;
        // Only the days in the exposed band are drawn: a month can hold 1,500.
        if (bottom >= dirty.top() && top <= dirty.bottom()) {
            const QRectF header(0, top, width(), kDayHeaderHeight);
            painter.fillRect(header, t.scheme.surfaceContainerLow);
            painter.setPen(it.key() == m_today ? t.colors.brand : t.colors.primaryText);
            painter.setFont(meetingMinuteFont(t, t.text.labelLarge, QFont::DemiBold));
            painter.drawText(header.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             locale.toString(it.key(), u"dddd, d MMMM"_s));
            painter.setPen(t.hintColor);
            painter.setFont(t.font(t.text.labelSmall));
            painter.drawText(header.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignRight,
                             l10n.minutesCount(int(it->size())));
            int y = top + kDayHeaderHeight;
            for (const MeetingMinute &minute : *it) {
                // Rows are skipped like days, but `y` still advances, so the ones that follow keep
                // their place.
                if (y + kRowHeight >= dirty.top() && y <= dirty.bottom()) {
                    const QRectF row(0, y, width(), kRowHeight);
                    painter.setPen(t.hintColor);
                    painter.setFont(t.font(t.text.bodySmall));
                    painter.drawText(QRectF(16, y, 64, kRowHeight), Qt::AlignVCenter,
                                     meetingMinuteClockText(minute, l10n.minutesNoTime()));
                    painter.fillRect(QRectF(84, y + 10, 3, kRowHeight - 20), t.colors.brand);
                    painter.setPen(t.colors.primaryText);
                    painter.setFont(meetingMinuteFont(t, t.text.labelLarge, QFont::Medium));
                    const QString title =
                        minute.title.isEmpty() ? l10n.minutesUntitled() : minute.title;
                    const QRectF text(96, y, width() - 112.0, kRowHeight);
                    // Title and location are shortened as one line, so a long title pushes the
                    // location out first.
                    const QString line =
                        minute.location.isEmpty() ? title : title + u"  ·  "_s + minute.location;
                    painter.drawText(
                        text, Qt::AlignVCenter | Qt::AlignLeft,
                        painter.fontMetrics().elidedText(line, Qt::ElideRight, int(text.width())));
                    painter.setPen(t.dividerColor);
                    painter.drawLine(QPointF(16, row.bottom() - 0.5),
                                     QPointF(width() - 16, row.bottom() - 0.5));
                }
                y += kRowHeight;
            }
        }
        // Advances for days that were not drawn too; their height still offsets the ones below.
        top = bottom;
    }
}

// A tap on a row opens its whole day; which minute was hit is not passed on.
void MeetingMinuteMonthAgenda::mouseReleaseEvent(QMouseEvent *event)
{
    const QDate day = dayAt(int(event->position().y()));
    if (day.isValid() && onOpenDay)
        onOpenDay(day);
}

} // namespace tavrin

#include "moc_meeting_minute_calendar_views.cpp"
