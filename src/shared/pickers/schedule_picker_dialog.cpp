/*
 * Lets the user pick a future date and time and returns it from the awaitable show. The chosen
 * day, 12-hour hour, minute and AM/PM half live in this dialog; the grid, wheels and toggle report
 * changes, and the dialog writes them to its fields. The visible month is separate from the chosen
 * day, so browsing months does not alter the choice. Set composes the fields into one moment and
 * checks it against the clock. The finished signal carries that moment, or nothing on cancel, to
 * the route, whose closing resumes show.
 */
#include "shared/pickers/schedule_picker_dialog.h"
#include "shared/pickers/picker_metrics.h"

#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/pickers/am_pm_toggle.h"
#include "shared/pickers/month_day_grid.h"
#include "shared/pickers/month_switcher.h"
#include "shared/pickers/picker_dialog_route.h"
#include "shared/pickers/schedule_calendar.h"
#include "shared/pickers/time_wheel.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kScheduleButtonHeight = 44;

} // namespace

SchedulePickerDialog::SchedulePickerDialog(std::optional<QDateTime> initial, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"schedulePickerDialog"_s);
    // A given moment is taken as it is, in local time, even if it has passed; onSet does the
    // check. Without one, 10:10 now offers 10:30.
    const QDateTime start =
        initial ? initial->toLocalTime() : ScheduleCalendar::nearestNextHalfHour(now());
    m_visibleMonth = QDate(start.date().year(), start.date().month(), 1);
    m_selectedDate = start.date();
    m_isAm = start.time().hour() < 12;
    // The hour is kept in two parts: 15:00 is stored as 3 with m_isAm false, and composeDateTime
    // joins them again.
    m_hour12 = ScheduleCalendar::hour12(start.time().hour());
    m_minute = start.time().minute();

    const AppTheme &t = theme();
    const PickerMetrics m = pickerMetrics();
    QVBoxLayout *column = dialogSurfaceColumn(this, m.schedulePadding);
    column->setSpacing(m.rowGap);
    // The controls below are parented to the surface that holds the column, not to the dialog
    // itself.
    QWidget *surface = column->parentWidget();

    auto *header = new QHBoxLayout;
    QLabel *title = kitLabel(QString(), theme().text.subtitle, t.colors.primaryText, surface);
    title->setObjectName(u"scheduleTitle"_s);
    header->addWidget(title, 1);
    auto *close = new IconTapButton(u"assets/svgs/cross_icon.svg"_s,
                                    QSize(t.iconSize.sm, t.iconSize.sm), std::nullopt, surface);
    close->setObjectName(u"closeButton"_s);
    header->addWidget(close);
    column->addLayout(header);

    m_switcher = new MonthSwitcher(surface);
    column->addWidget(m_switcher);
    m_grid = new MonthDayGrid(surface);
    const QDate today = now().date();
    // Today stays choosable because some of its times may still lie ahead. The date is captured
    // when the dialog is built, whereas selectDay asks the clock again.
    m_grid->setDisabledRule([today](QDate d) { return d < today; });
    column->addWidget(m_grid);

    auto *time = new QHBoxLayout;
    time->setSpacing(0);
    // Wheel positions start at 0 but hours at 1, so position 0 shows "01" and hour 12 sits at
    // position 11. The setIndex call and the indexChanged handler both apply this shift.
    m_hourWheel = new TimeWheel(
        12, [](int i) { return ScheduleCalendar::pad(i + 1); }, surface);
    m_hourWheel->setObjectName(u"hourWheel"_s);
    m_hourWheel->setIndex(m_hour12 - 1);
    m_minuteWheel = new TimeWheel(
        60, [](int i) { return ScheduleCalendar::pad(i); }, surface);
    m_minuteWheel->setObjectName(u"minuteWheel"_s);
    m_minuteWheel->setIndex(m_minute);
    QLabel *colon = kitLabel(u":"_s, theme().text.displaySmall.withWeight(QFont::DemiBold),
                             t.colors.primaryText, surface);
    colon->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, 0));
    time->addWidget(m_hourWheel, 1);
    time->addWidget(colon);
    time->addWidget(m_minuteWheel, 1);
    time->addSpacing(m.rowGap);
    m_amPm = new AmPmToggle(surface);
    connect(m_amPm, &AmPmToggle::chosen, this, &SchedulePickerDialog::setIsAm);
    time->addWidget(m_amPm);
    column->addLayout(time);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(m.rowGap);
    CommonOutlinedButton::Options co;
    co.foreground = theme().scheme.error;
    co.outlineWidth = 1.5;
    co.height = kScheduleButtonHeight;
    auto *cancel = new CommonOutlinedButton(
        co, [this] { emit finished(std::nullopt); }, surface);
    cancel->setObjectName(u"cancelButton"_s);
    cancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    CommonButton::Options so;
    so.height = kScheduleButtonHeight;
    auto *set = new CommonButton(so, syncAction([this] { onSet(); }), surface);
    set->setObjectName(u"setButton"_s);
    set->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    actions->addWidget(cancel, 1);
    actions->addWidget(set, 1);
    column->addLayout(actions);

    connect(close, &QAbstractButton::clicked, this, [this] { emit finished(std::nullopt); });
    connect(m_switcher, &MonthSwitcher::previousRequested, this,
            &SchedulePickerDialog::showPreviousMonth);
    connect(m_switcher, &MonthSwitcher::nextRequested, this, &SchedulePickerDialog::showNextMonth);
    // The grid passes a full date, but selectDay needs just the day number, as it rebuilds the
    // date from the visible month.
    connect(m_grid, &MonthDayGrid::dayChosen, this, [this](QDate d) { selectDay(d.day()); });
    // Reached by arrow keys leaving the month. It changes the month on show and leaves the chosen
    // day as it was.
    connect(m_grid, &MonthDayGrid::monthRequested, this, [this](QDate month) {
        m_visibleMonth = month;
        refreshMonth();
    });
    // Connected after the starting positions are set, so these handlers run for later changes;
    // m_hour12 and m_minute already hold the starting values.
    connect(m_hourWheel, &TimeWheel::indexChanged, this, [this](int i) { m_hour12 = i + 1; });
    connect(m_minuteWheel, &TimeWheel::indexChanged, this, [this](int i) { m_minute = i; });
    bindKitTexts(this, [title, cancel, set, this](const AppLocalizations &l10n) {
        title->setText(l10n.pickersSetSchedule());
        cancel->setLabel(l10n.cancel());
        set->setLabel(l10n.pickersScheduleSet());
        m_hourWheel->setAccessibleName(l10n.pickersHour());
        m_minuteWheel->setAccessibleName(l10n.pickersMinute());
    });
    // The first fill has to come after the switcher, grid and toggle are created, since both
    // refresh calls use them.
    refreshMonth();
    refreshAmPm();
}

SchedulePickerDialog::~SchedulePickerDialog() = default;

QDateTime SchedulePickerDialog::now()
{
    // The dialog's time checks go through this one clock, in local time, so they compare like with
    // like.
    return kitClock().now().toDateTime().toLocalTime();
}

QSize SchedulePickerDialog::sizeHint() const
{
    return {kMaxWidth, heightForWidth(kMaxWidth)};
}

int SchedulePickerDialog::heightForWidth(int width) const
{
    // The height depends on the width because the grid's cells keep their proportions, so the
    // question goes to the layout.
    return layout()->heightForWidth(width);
}

QDateTime SchedulePickerDialog::composeDateTime() const
{
    return ScheduleCalendar::compose(m_selectedDate, m_hour12, m_minute, m_isAm);
}

void SchedulePickerDialog::showPreviousMonth()
{
    m_visibleMonth = ScheduleCalendar::previousMonth(m_visibleMonth);
    refreshMonth();
}

void SchedulePickerDialog::showNextMonth()
{
    m_visibleMonth = ScheduleCalendar::nextMonth(m_visibleMonth);
    refreshMonth();
}

void SchedulePickerDialog::selectDay(int day)
{
    const QDate date(m_visibleMonth.year(), m_visibleMonth.month(), day);
    // Rejects a day the visible month does not have, such as 31 in April, and any day before
    // today. A time earlier today passes here and is caught by onSet.
    if (!date.isValid() || date < now().date())
        return;
    m_selectedDate = date;
    m_grid->setSelected(m_selectedDate);
}

void SchedulePickerDialog::setIsAm(bool isAm)
{
    // Stops an unchanged value from being sent to the toggle again.
    if (m_isAm == isAm)
        return;
    m_isAm = isAm;
    refreshAmPm();
}

void SchedulePickerDialog::refreshMonth()
{
    m_switcher->setMonth(m_visibleMonth);
    // The month goes in before the selection: setSelected compares the date with the grid's month
    // to decide whether to move the keyboard's day there.
    m_grid->setMonth(m_visibleMonth);
    m_grid->setSelected(m_selectedDate);
    // Another month may have more or fewer week rows, which changes the dialog's preferred height.
    updateGeometry();
}

void SchedulePickerDialog::refreshAmPm()
{
    m_amPm->setIsAm(m_isAm);
}

void SchedulePickerDialog::onSet()
{
    const QDateTime t = composeDateTime();
    // The moment must be strictly later than now. Composed times have zero seconds, so at 10:00:20
    // choosing 10:00 is refused and 10:01 is accepted. A refusal shows the error and leaves the
    // dialog open with its choices intact.
    if (t > now()) {
        emit finished(t);
        return;
    }
    const AppLocalizations &l10n = AppLocalizations::of(this);
    AppToast::Options toast;
    toast.isError = true;
    AppToast::show(l10n.pickersScheduleMustBeFuture(), toast);
}

QCoro::Task<std::optional<QDateTime>> SchedulePickerDialog::show(QWidget *context,
                                                                 std::optional<QDateTime> initial)
{
    Navigator *nav = PickerDialogRoute::navigatorFor(context);
    // With no navigator to open on, the caller gets the same empty result as after a cancel.
    if (!nav)
        co_return std::nullopt;
    // Created without a parent because the route adopts the panel in its constructor.
    auto *panel = new SchedulePickerDialog(std::move(initial));
    // The false makes the barrier ignore taps, so a stray click beside the panel does not discard
    // the choices.
    auto *route = new PickerDialogRoute(panel, kMaxWidth, false);
    // The guard turns null when the route is deleted, so a late finished signal cannot reach a
    // dead route.
    QPointer<PickerDialogRoute> guard(route);
    connect(panel, &SchedulePickerDialog::finished, route,
            [guard](std::optional<QDateTime> result) {
                // The route carries its result as a QVariant, so the moment is wrapped here and
                // unwrapped after the await. Cancel closes with no value.
                if (guard)
                    guard->close(result ? std::optional<QVariant>(*result) : std::nullopt);
            });
    const std::optional<QVariant> result = co_await nav->pushModal(route);
    // A route that closes without a value, or with one that is not a date and time, counts as
    // cancelled.
    if (!result || !result->canConvert<QDateTime>())
        co_return std::nullopt;
    co_return result->toDateTime();
}

} // namespace tavrin

#include "moc_schedule_picker_dialog.cpp"
