/*
 * Shows meeting minutes by day, week or month, with a mini month beside them on wide windows, and
 * swaps in the list of a single day when a day or a minute is opened. The step, date and view
 * controls change the shared calendar state through its notifier; render() reads that state and
 * refills the bar, the labels and the current view. It first follows the visible range, whose
 * minutes are grouped by day once and then serve the views and the mini month's marks alike. A
 * resize or a change in the followed range just schedules another render. openDay() builds the
 * list page on demand, and showCalendar() discards it.
 */
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/domain/meeting_minute_range.h"
#include "features/meeting_minutes/presentation/day_timeline_view.h"
#include "features/meeting_minutes/presentation/detail/record_meeting_minute_sheets.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "features/meeting_minutes/presentation/meeting_minute_timezone_label.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_grid.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_view.h"
#include "features/meeting_minutes/presentation/templates/meeting_minute_template_page.h"
#include "l10n/app_localizations.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/page_pusher.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// These are positions in m_pages. The calendar is added in the constructor and the list later by
// openDay(), so the list lands on 1 each time it is made anew.
enum PageIndex : quint8 { calendarIndex, listIndex };
// These must match the order in which the constructor adds the three views to m_views.
enum ViewIndex : quint8 { dayIndex, weekIndex, monthIndex };

/// The raised panel behind the mini month. Its soft shadow takes several
/// blended fills; each step of the calendar repaints the page, so the panel
/// is drawn once per size and look and copied after that.
class ElevatedPanel final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        const qreal ratio = devicePixelRatioF();
        // The cached picture is stale after a resize, on a screen with another pixel ratio, or
        // under a new theme revision. At the first paint the pixmap is still null, so its size
        // differs and it gets drawn.
        if (m_drawn.deviceIndependentSize() != QSizeF(size()) ||
            m_drawn.devicePixelRatio() != ratio || m_revision != t.revision()) {
            m_revision = t.revision();
            // The pixmap is sized in device pixels and then told its ratio, so the painter below
            // keeps working in widget coordinates. A panel of 300 × 400 at a ratio of 1.5 gets 450
            // × 600 pixels.
            m_drawn = QPixmap(size() * ratio);
            m_drawn.setDevicePixelRatio(ratio);
            m_drawn.fill(Qt::transparent);
            QPainter painter(&m_drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            // The card is inset to leave room for the shadow inside the widget: the lowest shade
            // is moved down by 3, and 6 are kept free below.
            const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -6);
            // Three shades are stacked from the farthest to the nearest: moved down by 3, 2 and 1
            // with an alpha of 0.12, 0.08 and 0.04. The card is painted last, on top of them.
            for (int i = 3; i > 0; --i) {
                QPainterPath shade;
                shade.addRoundedRect(card.translated(0, i), t.radius.xl, t.radius.xl);
                QColor shadow = t.scheme.shadow;
                shadow.setAlphaF(0.04 * i);
                painter.fillPath(shade, shadow);
            }
            QPainterPath path;
            path.addRoundedRect(card, t.radius.xl, t.radius.xl);
            painter.fillPath(path, t.scheme.surfaceContainerLowest);
        }
        QPainter(this).drawPixmap(0, 0, m_drawn);
    }

private:
    QPixmap m_drawn;
    quint64 m_revision = 0;
};

} // namespace

/// Day, week and month side by side; the active one filled. Left and right
/// arrows move between them.
class ViewToggle final : public QWidget {
public:
    explicit ViewToggle(QWidget *parent)
        : QWidget(parent)
    {
        // Without a focus policy the arrow keys would not reach keyPressEvent(); this one takes
        // focus by both Tab and click.
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(meetingMinuteMetrics(theme()).toggleHeight);
        setCursor(Qt::PointingHandCursor);
    }
    void setLabels(QStringList labels, int active)
    {
        m_labels = std::move(labels);
        m_active = active;
        // The segments share one width, taken from the widest label in the font that paintEvent()
        // uses. With three labels, the widest 52 wide, the toggle becomes 3 × (52 + 28) = 240
        // wide.
        int widest = 0;
        for (const QString &label : std::as_const(m_labels))
            widest = std::max(
                widest,
                QFontMetrics(meetingMinuteFont(theme(), theme().text.labelLarge, QFont::DemiBold))
                    .horizontalAdvance(label));
        setFixedWidth(int(m_labels.size()) * (widest + 28));
        update();
    }
    // Painting and mouse hits both use this box, so a click always matches what is drawn. The
    // divisor is at least 1 because the toggle has no labels until the first setLabels().
    [[nodiscard]] QRectF segment(int index) const
    {
        const qreal w = qreal(this->width()) / std::max<qsizetype>(1, m_labels.size());
        return {index * w, 0, w, qreal(height())};
    }
    // Gets the index of the picked segment; while it is empty, clicks and arrows have no effect.
    // Picking does not move the highlight by itself: that follows when render() calls setLabels()
    // with the new view.
    std::function<void(int)> onPick;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath frame;
        frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius.sm,
                             t.radius.sm);
        painter.fillPath(frame, t.scheme.surfaceContainerHigh);
        painter.setFont(meetingMinuteFont(t, t.text.labelLarge, QFont::DemiBold));
        for (int i = 0; i < m_labels.size(); ++i) {
            const QRectF box = segment(i).adjusted(3, 3, -3, -3);
            if (i == m_active) {
                QPainterPath fill;
                fill.addRoundedRect(box, t.radius.xs, t.radius.xs);
                painter.fillPath(fill, t.colors.brand);
            }
            painter.setPen(i == m_active ? t.scheme.onPrimary : t.colors.primaryText);
            painter.drawText(box, Qt::AlignCenter, m_labels.at(i));
        }
        if (hasFocus()) {
            painter.setPen(QPen(t.colors.brand, 1.5));
            painter.drawPath(frame);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int i = 0; i < m_labels.size(); ++i) {
            if (segment(i).contains(event->position()) && onPick)
                onPick(i);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
        if (step == 0 || !onPick) {
            // Keys that are not handled here go to the base class, which lets them travel on to
            // the parent widget.
            QWidget::keyPressEvent(event);
            return;
        }
        // The ends hold instead of wrapping round: Right on the last of three segments gives
        // clamp(3, 0, 2) = 2, which picks the same view again.
        onPick(std::clamp(m_active + step, 0, int(m_labels.size()) - 1));
    }

private:
    QStringList m_labels;
    int m_active = 0;
};

namespace {

/// "Asia/Yangon (UTC+06:30)": the zone every time on the page is shown in.
QString zoneCaption(Instant now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // The offset is the one in force at the given moment, so the caption changes with daylight
    // saving time.
    const int offset = zone.offsetFromUtc(now.toDateTime());
    // The sign is dropped before the split and put back as a character, or both parts would come
    // out negative. An offset of -12600 seconds gives 210 minutes and reads "-03:30".
    const int minutes = std::abs(offset) / 60;
    return QString::fromUtf8(zone.id()) + u" (UTC"_s + (offset < 0 ? u'-' : u'+') +
           u"%1:%2)"_s.arg(minutes / 60, 2, 10, QChar(u'0')).arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString rangeCaption(const MeetingMinuteCalendarState &state, const QLocale &locale)
{
    const MeetingMinuteRange range = state.visibleRange();
    switch (state.view) {
    case MeetingMinuteCalendarView::day: return locale.toString(range.start, QLocale::LongFormat);
    case MeetingMinuteCalendarView::week:
        // The year stands only at the end, even across New Year: 29 December 2025 to 4 January
        // 2026 reads "29 Dec – 4 Jan 2026" in English.
        return locale.toString(range.start, u"d MMM"_s) + u" – "_s +
               locale.toString(range.end, u"d MMM yyyy"_s);
    // The month is named after the first day of the range, so that range has to begin inside the
    // month itself and not in the week before it.
    case MeetingMinuteCalendarView::month: return locale.toString(range.start, u"MMMM yyyy"_s);
    }
    return {};
}

// The scroll area takes ownership of the content, which is why the timeline and the agenda are
// created without a parent. Being resizable, it fits the content to the viewport instead of
// leaving it at its own size.
QScrollArea *plainScroll(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

} // namespace

MeetingMinuteCalendarPage::MeetingMinuteCalendarPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"meetingMinuteCalendarPage"_s);
    // The calendar state lives as long as the tab's page.
    m_calendarHold.emplace(m_container.listen(meetingMinuteCalendarProvider,
                                              [](const MeetingMinuteCalendarState &) {}));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    m_calendar = new QWidget(m_pages);
    auto *column = new QVBoxLayout(m_calendar);
    const SpacingTokens &space = theme().spacing;
    column->setContentsMargins(space.lg, space.md, space.lg, space.md);
    column->setSpacing(space.sm);

    m_bar = new QGridLayout;
    m_bar->setHorizontalSpacing(space.sm);
    m_bar->setVerticalSpacing(space.sm);
    // The callbacks below capture this reference and use it long after the constructor has
    // returned, so they depend on the hold taken above for as long as the page's controls can be
    // used.
    auto &calendar = m_container.read(meetingMinuteCalendarProvider.notifier());
    m_steps = new QWidget(m_calendar);
    auto *steps = new QHBoxLayout(m_steps);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(space.sm);
    const CommonButton::Options previous =
        minuteButtonOptions(u"‹"_s, theme().scheme.surfaceContainerHigh, theme().colors.primaryText,
                            meetingMinuteMetrics(theme()).barButton);
    m_previous =
        new CommonButton(previous, syncAction([&calendar] { calendar.step(-1); }), m_steps);
    m_previous->setObjectName(u"meetingMinutePrevious"_s);
    const CommonButton::Options next =
        minuteButtonOptions(u"›"_s, theme().scheme.surfaceContainerHigh, theme().colors.primaryText,
                            meetingMinuteMetrics(theme()).barButton);
    m_next = new CommonButton(next, syncAction([&calendar] { calendar.step(1); }), m_steps);
    m_next->setObjectName(u"meetingMinuteNext"_s);
    m_today =
        new CommonButton(minuteButtonOptions(QString()), syncAction([this] {
                             // The clock is read at the click and not when the page is built, so a
                             // page left open past midnight still jumps to the right day.
                             m_container.read(meetingMinuteCalendarProvider.notifier())
                                 .selectDate(meetingMinuteLocalDay(m_container.clock().now()));
                         }),
                         m_steps);
    m_today->setObjectName(u"meetingMinuteToday"_s);
    steps->addWidget(m_previous);
    steps->addWidget(m_today);
    steps->addWidget(m_next);
    m_rangeLabel = new QLabel(m_calendar);
    m_rangeLabel->setObjectName(u"meetingMinuteRange"_s);
    m_viewToggle = new ViewToggle(m_calendar);
    m_viewToggle->setObjectName(u"meetingMinuteViewToggle"_s);
    // The index is cast straight to the view, so the labels that render() passes must stand in the
    // order of the enum's values.
    m_viewToggle->onPick = [&calendar](int index) {
        calendar.setView(static_cast<MeetingMinuteCalendarView>(index));
    };
    CommonButton::Options templates =
        minuteButtonOptions(QString(), theme().scheme.surfaceContainerHigh,
                            theme().colors.primaryText, meetingMinuteMetrics(theme()).barButton);
    templates.iconPath = u"assets/svgs/meeting_minute_template_icon.svg"_s;
    m_templates = new CommonButton(templates, syncAction([this] {
                                       pagePusher(this, new MeetingMinuteTemplatePage(m_container));
                                   }),
                                   m_calendar);
    m_templates->setObjectName(u"meetingMinuteTemplateAction"_s);
    column->addLayout(m_bar);
    arrangeBar(true);

    m_zoneLabel = new QLabel(m_calendar);
    m_zoneLabel->setObjectName(u"meetingMinuteTimezoneLabel"_s);
    m_zoneLabel->setWordWrap(true);
    column->addWidget(m_zoneLabel);

    auto *row = new QHBoxLayout;
    row->setSpacing(space.lg);
    m_miniPanel = new ElevatedPanel(m_calendar);
    auto *miniLayout = new QVBoxLayout(m_miniPanel);
    miniLayout->setContentsMargins(space.sm, space.sm, space.sm, space.md);
    m_mini = new MeetingMinuteMiniMonth(m_miniPanel);
    m_mini->setObjectName(u"meetingMinuteMiniMonth"_s);
    m_mini->onSelect = [&calendar](QDate day) { calendar.selectDate(day); };
    m_mini->onBrowse = [&calendar](int direction) {
        if (direction < 0)
            calendar.showPreviousMonth();
        else
            calendar.showNextMonth();
    };
    miniLayout->addWidget(m_mini);
    miniLayout->addStretch(1);
    // The width is fixed here once, from the width the mini month has already been given: its own
    // width, the two side margins and one more gap. With 220 and a gap of 8 that makes 220 + 16 +
    // 8 = 244.
    m_miniPanel->setFixedWidth(m_mini->width() + 2 * space.sm + space.sm);
    row->addWidget(m_miniPanel);

    auto *right = new QVBoxLayout;
    m_openDay =
        new CommonButton(minuteButtonOptions(QString()), syncAction([this] {
                             openDay(m_container.read(meetingMinuteCalendarProvider).selectedDate);
                         }),
                         m_calendar);
    m_openDay->setObjectName(u"meetingMinuteOpenDay"_s);
    right->addWidget(m_openDay, 0, Qt::AlignLeft);
    m_rangeState = new QWidget(m_calendar);
    auto *stateLayout = new QHBoxLayout(m_rangeState);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    m_rangeStateText = new QLabel(m_rangeState);
    m_rangeStateText->setObjectName(u"meetingMinuteRangeState"_s);
    m_rangeStateText->setWordWrap(true);
    m_rangeRetry =
        new CommonButton(minuteButtonOptions(QString()), syncAction([this] {
                             // Nothing is followed before the first followRange(). After that,
                             // invalidating the provider drops its failed result, and the watch on
                             // the range schedules a render when the state changes.
                             if (m_followed)
                                 m_container.invalidate(meetingMinuteRangeProvider(*m_followed));
                         }),
                         m_rangeState);
    m_rangeRetry->setObjectName(u"meetingMinuteRangeRetry"_s);
    stateLayout->addWidget(m_rangeStateText, 1);
    stateLayout->addWidget(m_rangeRetry);
    right->addWidget(m_rangeState);

    m_views = new QStackedWidget(m_calendar);
    m_timeline = new DayTimelineView;
    m_timeline->setObjectName(u"meetingMinuteDayTimeline"_s);
    m_timeline->onEntryActivated = [this](const QString &id) {
        // The timeline shows just the selected day, so that date belongs to whichever entry was
        // activated.
        openDay(m_container.read(meetingMinuteCalendarProvider).selectedDate, id);
    };
    m_timelineScroll = plainScroll(m_timeline, m_views);
    m_week = new MeetingMinuteWeekView(m_views);
    m_week->setObjectName(u"meetingMinuteWeekView"_s);
    m_week->grid()->onOpenDay = [this](QDate day) { openDay(day); };
    m_week->grid()->onOpenMinute = [this](const MeetingMinute &minute) {
        // The grid covers a whole week, so the day comes from the minute itself, in local time,
        // and need not be the selected one.
        openDay(meetingMinuteLocalDay(minute.meetingAt), minute.id);
    };
    m_agenda = new MeetingMinuteMonthAgenda;
    m_agenda->setObjectName(u"meetingMinuteMonthAgenda"_s);
    m_agenda->onOpenDay = [this](QDate day) { openDay(day); };
    m_agendaScroll = plainScroll(m_agenda, m_views);
    m_views->addWidget(m_timelineScroll);
    m_views->addWidget(m_week);
    m_views->addWidget(m_agendaScroll);
    right->addWidget(m_views, 1);
    row->addLayout(right, 1);
    column->addLayout(row, 1);

    m_pages->addWidget(m_calendar);
    m_pages->setCurrentIndex(calendarIndex);

    // Bound last, since render() uses the widgets made above without checking that they exist.
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteCalendarProvider);
}

MeetingMinuteCalendarPage::~MeetingMinuteCalendarPage() = default;

MeetingMinuteWeekGrid *MeetingMinuteCalendarPage::weekGrid() const
{
    return m_week->grid();
}

// Opens the list of the day, with one minute selected if an id is given. Both states are set
// before the list page is made, so a new list finds them in place. Without an id the earlier
// selection is overwritten with none, and a list that is already open is used again.
void MeetingMinuteCalendarPage::openDay(QDate day, std::optional<QString> minuteId)
{
    m_container.read(meetingMinuteCalendarProvider.notifier()).selectDate(day);
    m_container.read(meetingMinuteSelectedIdProvider.notifier()).setState(std::move(minuteId));
    // The day's list lives only while it is open: kept behind the calendar,
    // it would load (and draw) the list of every day the calendar steps to.
    if (!m_list) {
        m_list = new MeetingMinuteListPage(m_container, m_pages);
        m_list->onBack = [this] { showCalendar(); };
        m_pages->addWidget(m_list);
    }
    m_pages->setCurrentIndex(listIndex);
}

void MeetingMinuteCalendarPage::showCalendar()
{
    m_pages->setCurrentIndex(calendarIndex);
    if (m_list) {
        // Taking the page out of the stack does not delete it; it would stay behind as a hidden
        // child.
        m_pages->removeWidget(m_list);
        // Called from the list's own back button: it goes after the click.
        m_list->hide();
        m_list->deleteLater();
        // Cleared at once, although the page itself lives until the event loop runs again: an
        // openDay() in between then builds a new list instead of showing the one about to go.
        m_list = nullptr;
    }
}

bool MeetingMinuteCalendarPage::showsList() const
{
    return m_list && m_pages->currentIndex() == listIndex;
}

void MeetingMinuteCalendarPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides between the wide and the narrow arrangement, which render() works out.
    m_binding.schedule();
}

// Places the bar's four parts for a wide or a narrow window. render() calls this each time, so an
// unchanged arrangement returns early and leaves the layout alone.
void MeetingMinuteCalendarPage::arrangeBar(bool desktop)
{
    if (m_barDesktop == desktop)
        return;
    m_barDesktop = desktop;
    // Removing a widget from the layout keeps it alive as a child of its parent, so the same
    // widgets can be placed again below. Without this step they would keep their old cells as
    // well.
    for (QWidget *widget :
         {m_steps, static_cast<QWidget *>(m_rangeLabel), static_cast<QWidget *>(m_viewToggle),
          static_cast<QWidget *>(m_templates)})
        m_bar->removeWidget(widget);
    // Stretch belongs to the grid's columns and outlives the widgets in them, so it is reset
    // before the new arrangement sets its own.
    for (int column = 0; column < 4; ++column)
        m_bar->setColumnStretch(column, 0);
    // A wide window holds the bar on one line. A narrow one steps and opens
    // the templates on the first, then gives the range its own lines (wrapped,
    // never cut) and the toggle its own, left-aligned.
    m_rangeLabel->setWordWrap(!desktop);
    m_rangeLabel->setContentsMargins(desktop ? theme().spacing.sm : 0, 0, 0, 0);
    m_bar->addWidget(m_steps, 0, 0);
    m_bar->addWidget(m_templates, 0, 3);
    if (desktop) {
        m_bar->addWidget(m_rangeLabel, 0, 1);
        m_bar->addWidget(m_viewToggle, 0, 2);
        m_bar->setColumnStretch(1, 1);
    } else {
        // Spans the four columns of the first line, so a long range wraps at the full width of the
        // bar and not at that of one column.
        m_bar->addWidget(m_rangeLabel, 1, 0, 1, 4);
        m_bar->addWidget(m_viewToggle, 2, 0, 1, 4, Qt::AlignLeft);
        // Column 1 is empty on the first line here; its stretch takes up the spare width and
        // pushes the templates button to the right edge.
        m_bar->setColumnStretch(1, 1);
    }
}

// Moves the page's watch to the given range. The same range returns early, so repeated renders
// keep the running watch; on the first call nothing is followed yet, so the watch is always set
// up.
void MeetingMinuteCalendarPage::followRange(const MeetingMinuteRange &range)
{
    if (m_followed == range)
        return;
    m_followed = range;
    // The old watch ends before the new one begins, so a late result for a range the user has left
    // no longer schedules a render.
    m_rangeWatch.reset();
    m_rangeWatch.emplace(m_container.listen(meetingMinuteRangeProvider(range),
                                            [this](const auto &) { m_binding.schedule(); }));
}

// Groups the minutes by local day and keeps the result per range, so renders that change nothing
// in the data don't group again. The returned reference points into m_grouped: use it before the
// next call, which may clear or replace entries.
const MeetingMinuteDays &MeetingMinuteCalendarPage::daysOf(const MeetingMinuteRange &range,
                                                           const QList<MeetingMinute> &minutes)
{
    // About two months of weeks; more is dropped at once, as it is cheap to make again.
    constexpr qsizetype kGroupedRanges = 10;
    // The same minutes can fall on other days in another time zone, so a result counts only for
    // the zone it was made in.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const auto found = m_grouped.constFind(range);
    // Equal size and data address mean the very same shared list, so no minutes need comparing.
    // The entry holds its own copy of the list, which keeps that memory in use: a different list
    // cannot turn up at the same address, and a writer elsewhere detaches first.
    if (found != m_grouped.cend() && found->zone == zone &&
        found->minutes.size() == minutes.size() &&
        found->minutes.constData() == minutes.constData())
        return found->days;
    if (m_grouped.size() >= kGroupedRanges)
        m_grouped.clear();
    // Inserting under a range that is already there replaces its stale entry, as when the loaded
    // minutes take the place of the empty list grouped while loading.
    return m_grouped.insert(range, {minutes, zone, groupMeetingMinutesByDay(minutes)})->days;
}

// Brings the whole calendar in line with the current state, theme, language and window size. It
// may run at any time and often, so its steps set values afresh and do not build on what the
// previous run left.
void MeetingMinuteCalendarPage::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QLocale locale(l10n.localeName());
    const MeetingMinuteCalendarState &state = m_container.read(meetingMinuteCalendarProvider);
    // The time is read once, so that today, the zone's offset and the timeline's start agree even
    // if midnight passes during the render.
    const Instant now = m_container.clock().now();
    const QDate today = meetingMinuteLocalDay(now);
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    arrangeBar(desktop);
    // Must come before the range is read below, as that read and the grouping both dereference
    // m_followed.
    followRange(state.visibleRange());

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, t.colors.pageBackground);
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    setPalette(palette);
    setAutoFillBackground(true);

    m_today->setLabel(l10n.minutesToday());
    m_previous->setTooltipText(l10n.minutesPrevious());
    m_templates->setTooltipText(l10n.templatesTitle());
    m_next->setTooltipText(l10n.minutesNext());
    m_rangeLabel->setText(rangeCaption(state, locale));
    m_rangeLabel->setFont(
        meetingMinuteFont(t, desktop ? t.text.subtitle : t.text.titleMedium, QFont::DemiBold));
    m_zoneLabel->setText(l10n.minutesTimeZone(zoneCaption(now)));
    // The week's header carries the zone itself.
    m_zoneLabel->setVisible(state.view != MeetingMinuteCalendarView::week);
    m_zoneLabel->setFont(t.font(t.text.labelSmall));
    QPalette hint = m_zoneLabel->palette();
    hint.setColor(QPalette::WindowText, t.hintColor);
    m_zoneLabel->setPalette(hint);
    // The view's number doubles as the index of the active label, so the labels keep the order
    // day, week, month.
    m_viewToggle->setLabels(
        {l10n.minutesViewDay(), l10n.minutesViewWeek(), l10n.minutesViewMonth()}, int(state.view));
    m_miniPanel->setVisible(desktop);

    const AsyncValue<QList<MeetingMinute>> &range =
        m_container.read(meetingMinuteRangeProvider(*m_followed));
    // A range without a value counts as an empty list, so the views are still refilled and don't
    // keep the minutes of the previous range. The copy shares its data with the provider's list,
    // which the address check in daysOf() relies on.
    const QList<MeetingMinute> minutes = range.value() ? *range.value() : QList<MeetingMinute>();
    const MeetingMinuteDays &days = daysOf(*m_followed, minutes);
    QSet<QDate> marked;
    // The keys are the days that have minutes; the mini month marks just those.
    for (auto it = days.constBegin(); it != days.constEnd(); ++it)
        marked.insert(it.key());
    m_mini->setMonth(state.visibleMonth, state.selectedDate, today, marked);

    // The week's columns say "—" on a day without minutes themselves.
    m_rangeState->setVisible(
        range.isLoading() || range.hasError() ||
        (range.hasValue() && minutes.isEmpty() && state.view == MeetingMinuteCalendarView::month));
    // While a retry is loading, an earlier error may still be set. Loading wins then: the dots
    // replace the message and the button goes away, so it can't be pressed twice.
    if (range.hasError() && !range.isLoading()) {
        // An error may come without a failure object; the text stays empty then, but the retry
        // button is still offered.
        m_rangeStateText->setText(range.failure() ? range.failure()->message : QString());
        m_rangeRetry->setLabel(l10n.minutesRetry());
        m_rangeRetry->setVisible(true);
    } else {
        // The text about no minutes is also set when there are some, but the row is hidden in that
        // case, as decided above.
        m_rangeStateText->setText(range.isLoading() ? u"…"_s : l10n.minutesNoMinutesInRange());
        m_rangeRetry->setVisible(false);
    }

    m_openDay->setVisible(state.view == MeetingMinuteCalendarView::day);
    // A day without an entry yields an empty list, so the label counts 0 and needs no case of its
    // own.
    m_openDay->setLabel(l10n.minutesCount(int(days.value(state.selectedDate).size())));
    switch (state.view) {
    case MeetingMinuteCalendarView::day: {
        m_views->setCurrentIndex(dayIndex);
        QList<DayTimelineEntry> entries;
        for (const MeetingMinute &minute : days.value(state.selectedDate)) {
            // The start is converted to local time, in line with the local days the minutes are
            // grouped by.
            const QTime start = minute.meetingAt.toDateTime().toLocalTime().time();
            entries.append({minute.id,
                            minute.title.isEmpty() ? l10n.minutesUntitled() : minute.title,
                            minute.location, start, 30});
        }
        m_timeline->setEntries(entries);
        // The timeline is scrolled once for each newly selected day, and not before its minutes
        // have loaded, as they help to choose the time. Later renders of that day, after a resize
        // for example, leave the user's own scroll position alone.
        if (range.hasValue() && m_scrolledDay != state.selectedDate) {
            m_scrolledDay = state.selectedDate;
            const QTime target = dayTimelineInitialTime(
                state.selectedDate, today, now.toDateTime().toLocalTime().time(), entries);
            // The scroll bar limits the value to its range, so a time late in the day simply ends
            // at the bottom.
            m_timelineScroll->verticalScrollBar()->setValue(DayTimelineView::yOf(target));
        }
        break;
    }
    case MeetingMinuteCalendarView::week:
        m_views->setCurrentIndex(weekIndex);
        m_week->setHeader(l10n.minutesWeekOf(locale.toString(state.weekStart(), u"MMM yyyy"_s)),
                          l10n.minutesWeekSubtitle(), meetingMinuteAllTimesText(l10n, now));
        // Until the range has a value, an empty day can't be told from one that has not loaded, so
        // the columns are not shown as having no minutes.
        m_week->setContentShown(range.hasValue());
        m_week->grid()->setWeek(state.weekStart(), state.selectedDate, days);
        break;
    case MeetingMinuteCalendarView::month:
        m_views->setCurrentIndex(monthIndex);
        m_agenda->setDays(days, today);
        break;
    }
}

} // namespace tavrin

#include "moc_meeting_minute_calendar_page.cpp"
