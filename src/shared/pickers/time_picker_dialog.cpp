#include "shared/pickers/time_picker_dialog.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/menus/menu_colors.h"
#include "shared/navigation/navigator.h"
#include "shared/pickers/am_pm_toggle.h"
#include "shared/pickers/picker_dialog_route.h"
#include "shared/pickers/schedule_calendar.h"
#include "shared/pickers/time_wheel.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTimePickerWidth = 340;

QLineEdit *timeDigitsEdit(int value, int top, const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(ScheduleCalendar::pad(value), parent);
    edit->setObjectName(name);
    edit->setValidator(new QIntValidator(0, top, edit));
    edit->setMaxLength(2);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFont(theme().font(36, QFont::DemiBold));
    edit->setFixedHeight(TimeWheel::kItemExtent);
    return edit;
}

} // namespace

TimePickerDialog::TimePickerDialog(QTime initial, TimePickerEntryMode mode,
                                   std::optional<QString> helpText, bool use24HourFormat,
                                   QWidget *parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_use24(use24HourFormat)
    , m_isAm(initial.hour() < 12)
{
    setObjectName(u"timePickerDialog"_s);
    // The dialog speaks English whatever the app's language.
    const AppLocalizations &en = AppLocalizations::forLanguageCode(u"en"_s);
    const AppTheme &t = theme();
    QVBoxLayout *column = dialogSurfaceColumn(this, QMargins(20, 16, 20, 16));
    column->setSpacing(12);
    QWidget *surface = column->parentWidget();
    const QColor muted = menuMutedTextColor(t);
    const QString title = helpText.value_or(
        mode == TimePickerEntryMode::Input ? en.pickersEnterTime() : en.pickersSelectTime());
    QLabel *titleLabel = kitLabel(title, 12, QFont::Medium, muted, surface);
    titleLabel->setObjectName(u"timePickerTitle"_s);
    column->addWidget(titleLabel);

    const int hourCount = m_use24 ? 24 : 12;
    const int shownHour = m_use24 ? initial.hour() : ScheduleCalendar::hour12(initial.hour());
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    QWidget *hour = nullptr;
    QWidget *minute = nullptr;
    if (mode == TimePickerEntryMode::Dial) {
        const bool use24 = m_use24;
        m_hourWheel = new TimeWheel(
            hourCount, [use24](int i) { return ScheduleCalendar::pad(use24 ? i : i + 1); },
            surface);
        m_hourWheel->setObjectName(u"hourWheel"_s);
        m_hourWheel->setIndex(m_use24 ? shownHour : shownHour - 1);
        m_minuteWheel = new TimeWheel(
            60, [](int i) { return ScheduleCalendar::pad(i); }, surface);
        m_minuteWheel->setObjectName(u"minuteWheel"_s);
        m_minuteWheel->setIndex(initial.minute());
        hour = m_hourWheel;
        minute = m_minuteWheel;
    } else {
        m_hourEdit = timeDigitsEdit(shownHour, m_use24 ? 23 : 12, u"hourInput"_s, surface);
        m_minuteEdit = timeDigitsEdit(initial.minute(), 59, u"minuteInput"_s, surface);
        hour = m_hourEdit;
        minute = m_minuteEdit;
    }
    hour->setAccessibleName(en.pickersHour());
    minute->setAccessibleName(en.pickersMinute());
    QLabel *colon = kitLabel(u":"_s, 36, QFont::DemiBold, t.scheme.onSurface, surface);
    colon->setContentsMargins(8, 0, 8, 0);
    row->addWidget(hour, 1);
    row->addWidget(colon);
    row->addWidget(minute, 1);
    if (!m_use24) {
        row->addSpacing(10);
        m_amPm = new AmPmToggle(surface);
        m_amPm->setIsAm(m_isAm);
        connect(m_amPm, &AmPmToggle::chosen, this, &TimePickerDialog::setIsAm);
        row->addWidget(m_amPm);
    }
    column->addLayout(row);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addStretch(1);
    CommonOutlinedButton::Options co;
    co.label = en.pickersTimeCancel();
    co.height = 40;
    auto *cancel = new CommonOutlinedButton(
        co, [this] { emit finished(std::nullopt); }, surface);
    cancel->setObjectName(u"cancelButton"_s);
    CommonButton::Options bo;
    bo.label = en.pickersTimeOk();
    bo.height = 40;
    bo.background = t.colors.brand;
    auto *ok = new CommonButton(bo, syncAction([this] {
                                    // An unfinished typed entry keeps the dialog open.
                                    if (const std::optional<QTime> chosen = currentTime())
                                        emit finished(chosen);
                                }),
                                surface);
    ok->setObjectName(u"okButton"_s);
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);
}

TimePickerDialog::~TimePickerDialog() = default;

QSize TimePickerDialog::sizeHint() const
{
    return {kTimePickerWidth, layout()->heightForWidth(kTimePickerWidth)};
}

void TimePickerDialog::setIsAm(bool isAm)
{
    m_isAm = isAm;
    if (m_amPm)
        m_amPm->setIsAm(isAm);
}

std::optional<QTime> TimePickerDialog::currentTime() const
{
    int hour = 0;
    int minute = 0;
    if (m_mode == TimePickerEntryMode::Dial) {
        hour = m_use24 ? m_hourWheel->index() : m_hourWheel->index() + 1;
        minute = m_minuteWheel->index();
    } else {
        bool hourOk = false;
        bool minuteOk = false;
        hour = m_hourEdit->text().toInt(&hourOk);
        minute = m_minuteEdit->text().toInt(&minuteOk);
        if (!hourOk || !minuteOk || minute > 59 || (m_use24 ? hour > 23 : hour < 1 || hour > 12))
            return std::nullopt;
    }
    if (!m_use24)
        hour = ScheduleCalendar::hour24(hour, m_isAm);
    return QTime(hour, minute);
}

QCoro::Task<std::optional<QTime>>
CalendarUtil::showCustomTimePicker(QWidget *context, std::optional<QTime> initial,
                                   TimePickerEntryMode entryMode, std::optional<QString> helpText,
                                   bool use24HourFormat)
{
    Navigator *nav = PickerDialogRoute::navigatorFor(context);
    if (!nav)
        co_return std::nullopt;
    auto *panel = new TimePickerDialog(initial.value_or(QTime(0, 0)), entryMode,
                                       std::move(helpText), use24HourFormat);
    auto *route = new PickerDialogRoute(panel, kTimePickerWidth, true);
    QPointer<PickerDialogRoute> guard(route);
    QObject::connect(panel, &TimePickerDialog::finished, route,
                     [guard](std::optional<QTime> result) {
                         if (guard)
                             guard->close(result ? std::optional<QVariant>(*result) : std::nullopt);
                     });
    const std::optional<QVariant> result = co_await nav->pushModal(route);
    if (!result || !result->canConvert<QTime>())
        co_return std::nullopt;
    co_return result->toTime();
}

} // namespace tavrin
