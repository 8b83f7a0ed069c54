/*
 * Builds a month calendar dialog and runs it as an awaitable modal that yields the chosen day or
 * nothing. The allowed range is worked out first and then governs the initial selection, the
 * disabled days and the months that can be reached. The selected day and the shown month are
 * separate: paging moves only the month, and choosing a day changes only the selection and the
 * headline. The buttons emit finished, which closes the route and thereby resumes the waiting
 * coroutine.
 */
#include "shared/pickers/custom_date_picker_dialog.h"
#include "shared/pickers/picker_metrics.h"

#include "core/time/clock.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/menus/menu_colors.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/pickers/month_day_grid.h"
#include "shared/pickers/month_switcher.h"
#include "shared/pickers/picker_dialog_route.h"
#include "shared/pickers/schedule_calendar.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/date_pattern.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QDate kDatePickerEarliest(1920, 1, 1);
const QDate kDatePickerLatest(2101, 1, 1);
constexpr qreal kDatePickerScreenShare = 0.9;

} // namespace

// A minimum date takes precedence over allowBackDate, even when it lies before today. With today
// 10 June, a minimum of 12 June and no later days allowed, last would be 10 June; it is raised to
// 12 June, so that one day remains. The order first ≤ last must hold because clamp relies on it.
DatePickerRange DatePickerRange::of(std::optional<QDateTime> minDate, bool allowBackDate,
                                    bool allowFrontDate, const QDateTime &now)
{
    const QDate today = now.date();
    const QDate first =
        minDate ? minDate->toLocalTime().date() : (allowBackDate ? kDatePickerEarliest : today);
    const QDate last = allowFrontDate ? kDatePickerLatest : today;
    // A range turned inside out offers its first day only.
    return {first, qMax(first, last)};
}

QDate DatePickerRange::clamp(QDate date) const
{
    // A date outside the range moves to the nearer end, and both ends count as inside.
    return qBound(first, date, last);
}

CustomDatePickerDialog::CustomDatePickerDialog(QDate initial, DatePickerRange range, int height,
                                               QWidget *parent)
    : QWidget(parent)
    , m_range(range)
    , m_selected(range.clamp(initial))
    , m_height(height)
{
    setObjectName(u"datePickerDialog"_s);
    const AppTheme &t = theme();
    const PickerMetrics m = pickerMetrics();
    QVBoxLayout *column = dialogSurfaceColumn(this, m.dialogPadding);
    column->setSpacing(m.rowGap);
    QWidget *surface = column->parentWidget();
    const QColor muted = menuMutedTextColor(t);
    QLabel *title = kitLabel(QString(), theme().text.labelMedium, muted, surface);
    title->setObjectName(u"datePickerTitle"_s);
    column->addWidget(title);
    m_headline = kitLabel(QString(), theme().text.headlineSmall, t.colors.primaryText, surface);
    m_headline->setObjectName(u"datePickerHeadline"_s);
    column->addWidget(m_headline);
    m_switcher = new MonthSwitcher(surface);
    column->addWidget(m_switcher);
    m_grid = new MonthDayGrid(surface);
    // The rule keeps its own copy of the range, so it does not depend on the constructor's
    // parameter.
    m_grid->setDisabledRule([range](QDate d) { return !range.contains(d); });
    column->addWidget(m_grid);
    column->addStretch(1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(m.rowGap);
    actions->addStretch(1);
    CommonOutlinedButton::Options co;
    co.height = 40;
    auto *cancel = new CommonOutlinedButton(
        co, [this] { emit finished(std::nullopt); }, surface);
    cancel->setObjectName(u"cancelButton"_s);
    CommonButton::Options bo;
    bo.height = 40;
    bo.background = t.colors.brand;
    // The selection is read when the button is pressed, so OK reports the latest day, or the
    // clamped initial one if nothing was picked.
    auto *ok = new CommonButton(bo, syncAction([this] { emit finished(m_selected); }), surface);
    ok->setObjectName(u"okButton"_s);
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);

    connect(m_switcher, &MonthSwitcher::previousRequested, this,
            [this] { showMonth(ScheduleCalendar::previousMonth(m_month)); });
    connect(m_switcher, &MonthSwitcher::nextRequested, this,
            [this] { showMonth(ScheduleCalendar::nextMonth(m_month)); });
    connect(m_grid, &MonthDayGrid::dayChosen, this, &CustomDatePickerDialog::selectDate);
    // Month changes asked for by the grid take the same path as the arrows and so stop at the same
    // limits.
    connect(m_grid, &MonthDayGrid::monthRequested, this, &CustomDatePickerDialog::showMonth);
    bindKitTexts(this, [title, cancel, ok](const AppLocalizations &l10n) {
        title->setText(l10n.pickersSelectDate());
        cancel->setLabel(l10n.pickersDateNoProceed());
        ok->setLabel(l10n.pickersDateOk());
    });
    // The month comes first so that the grid already shows the right page when the day is
    // selected. The second call looks redundant but is what fills in the headline; the day was
    // clamped on construction.
    showMonth(m_selected);
    selectDate(m_selected);
}

CustomDatePickerDialog::~CustomDatePickerDialog() = default;

void CustomDatePickerDialog::selectDate(QDate date)
{
    // A day outside the range leaves the selection and the headline as they were.
    if (!m_range.contains(date))
        return;
    m_selected = date;
    m_grid->setSelected(date);
    m_headline->setText(formatDatePattern(QDateTime(date, QTime(0, 0)), u"EEE, MMM d"));
}

// Accepts any day of a month and reduces it to the first, so that months can be compared as dates.
void CustomDatePickerDialog::showMonth(QDate month)
{
    const QDate first(month.year(), month.month(), 1);
    // The switcher stops at the months of the range.
    const QDate lo(m_range.first.year(), m_range.first.month(), 1);
    // For a range of 10 March to 20 May the limits are 1 March and 1 May. A request for February
    // then lands on March with the back arrow disabled. Using 10 March itself as the limit would
    // push 1 March to the 10th.
    const QDate hi(m_range.last.year(), m_range.last.month(), 1);
    m_month = qBound(lo, first, hi);
    m_switcher->setMonth(m_month);
    m_switcher->previousButton()->setEnabled(m_month > lo);
    m_switcher->nextButton()->setEnabled(m_month < hi);
    m_grid->setMonth(m_month);
    // The selection is handed over again after each page change, though it may lie in a month that
    // is not shown.
    m_grid->setSelected(m_selected);
}

// Gives nothing at once when no navigator is found for the context. The context is used only
// before the wait, so it need not outlive the dialog.
QCoro::Task<std::optional<QDate>> showCustomDatePicker(QWidget *context,
                                                       std::optional<QDateTime> date,
                                                       std::optional<QDateTime> minDate,
                                                       bool allowBackDate, bool allowFrontDate)
{
    Navigator *nav = PickerDialogRoute::navigatorFor(context);
    if (!nav)
        co_return std::nullopt;
    // Today comes from the kit's clock in local time, so an installed test clock also decides the
    // range and the default day.
    const QDateTime now = kitClock().now().toDateTime().toLocalTime();
    const DatePickerRange range = DatePickerRange::of(minDate, allowBackDate, allowFrontDate, now);
    const QDate initial = date ? date->toLocalTime().date() : now.date();
    // Takes nine tenths of the navigator's height up to the fixed maximum; a height of 500 gives
    // 450 if the maximum allows it.
    const int height =
        qMin(CustomDatePickerDialog::kMaxHeight, qRound(nav->height() * kDatePickerScreenShare));
    auto *panel = new CustomDatePickerDialog(initial, range, height);
    auto *route = new PickerDialogRoute(panel, CustomDatePickerDialog::kWidth, true);
    // The weak pointer makes a finished signal harmless once the route is gone.
    QPointer<PickerDialogRoute> guard(route);
    QObject::connect(panel, &CustomDatePickerDialog::finished, route,
                     [guard](std::optional<QDate> result) {
                         if (guard)
                             guard->close(result ? std::optional<QVariant>(*result) : std::nullopt);
                     });
    const std::optional<QVariant> result = co_await nav->pushModal(route);
    // A route closed without a value, or with one that is not a date, counts as cancelled.
    if (!result || !result->canConvert<QDate>())
        co_return std::nullopt;
    co_return result->toDate();
}

} // namespace tavrin

#include "moc_custom_date_picker_dialog.cpp"
