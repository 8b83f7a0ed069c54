/*
 * Builds the time picker and offers it as a coroutine that gives the chosen time or none. In dial
 * mode the TimeDial holds the hour, the minute and which of them is being set; the header boxes
 * only mirror it, and a tap on one turns the dial. In input mode two line edits hold the digits
 * instead. AM or PM is kept apart in m_isAm, and currentTime() joins the parts into one QTime. Ok
 * and Cancel both end in the finished signal, which closes the route that showCustomTimePicker()
 * awaits.
 */
#include "shared/pickers/time_picker_dialog.h"
#include "shared/pickers/picker_metrics.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/kit_tap_target.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/menus/menu_colors.h"
#include "shared/navigation/navigator.h"
#include "shared/pickers/picker_dialog_route.h"
#include "shared/pickers/schedule_calendar.h"
#include "shared/pickers/time_dial.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kTimePickerWidth = 340;
constexpr QSize kTimeBoxSize(88, 68);
constexpr QSize kDayHalfSize(52, 34);

// The validator limits typing but does not prove the entry complete: an empty box counts as
// unfinished, not invalid, and 0 passes as an hour even on a 12-hour display. currentTime()
// therefore checks the digits again.
QLineEdit *timeDigitsEdit(int value, int top, const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(ScheduleCalendar::pad(value), parent);
    edit->setObjectName(name);
    edit->setValidator(new QIntValidator(0, top, edit));
    edit->setMaxLength(2);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedSize(kTimeBoxSize);
    // The typed boxes wear the dial's colours; the style's frame marks focus.
    themeController().bind(edit, [edit](const AppTheme &t) {
        const TimeDialColors colors = TimeDialColors::of(t);
        // Starts from the edit's own palette, so the roles not set here keep their colours.
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, colors.dial);
        palette.setColor(QPalette::Text, colors.text);
        edit->setPalette(palette);
        edit->setFont(t.font(t.text.displaySmall.withWeight(QFont::DemiBold)));
    });
    return edit;
}

// A box of the picker's header: the hour, the minute, AM or PM. The chosen
// one is tinted in the brand; a tap or Space chooses it.
class TimeSegment final : public KitTapTarget {
public:
    // Box is the large hour or minute box, DayHalf the small AM or PM button. The look decides the
    // size, corners, font, idle fill and how the label is reported to assistive tools.
    enum class Look : quint8 { Box, DayHalf };

    TimeSegment(Look look, std::function<void()> onTap, QWidget *parent)
        : KitTapTarget(std::move(onTap), parent)
        , m_look(look)
    {
        setFixedSize(look == Look::Box ? kTimeBoxSize : kDayHalfSize);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }
    // The text of a day half is also its name. A box shows a changing number, so that goes into
    // the description and leaves the name for the hour or minute wording set by the dialog's
    // constructor.
    void setLabel(const QString &text)
    {
        m_text = text;
        if (m_look == Look::DayHalf)
            setAccessibleName(text);
        else
            setAccessibleDescription(text);
        update();
    }
    // Changes the look only. The choice itself lives in the dial's mode or in m_isAm, so the
    // caller must also clear the other segment of the pair.
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        const TimeDialColors colors = TimeDialColors::of(t);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = m_look == Look::Box ? 8 : 6;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        // An idle day half has no fill of its own, so the surface behind the column shows through;
        // an idle box keeps the dial's colour.
        const QColor fill = m_selected            ? colors.selectedFill
                            : m_look == Look::Box ? colors.dial
                                                  : AppColors::transparent();
        p.fillPath(shape, fill);
        paintInk(p, shape);
        if (hasFocus())
            p.strokePath(shape, QPen(colors.hand, 1.5));
        p.setPen(m_selected ? colors.selectedText : colors.text);
        p.setFont(m_look == Look::Box ? t.font(t.text.clockDisplay)
                                      : t.font(t.text.labelLarge.withWeight(QFont::DemiBold)));
        // The text is painted last so that the fill, the ink and the focus outline cannot cover
        // it.
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    Look m_look;
    QString m_text;
    bool m_selected = false;
};

// AM above PM inside an outline in the theme's divider colour.
class DayHalfColumn final : public QWidget {
public:
    explicit DayHalfColumn(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"amPmSegment"_s);
        auto *column = new QVBoxLayout(this);
        // Children paint over their parent, so this margin keeps the two halves off the outline
        // drawn in paintEvent().
        column->setContentsMargins(SpacingTokens::all(pickerMetrics().outline));
        column->setSpacing(0);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TimeDialColors colors = TimeDialColors::of(theme());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(colors.border, 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel pen on the pixels, which keeps the line sharp
        // and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // Both halves have the same fixed height and no spacing, so the dividing line at
        // mid-height falls where they meet.
        const qreal middle = height() / 2.0;
        p.drawLine(QPointF(1, middle), QPointF(width() - 1, middle));
    }
};

// The cast is unchecked: pass only the hour and minute boxes or the AM and PM halves, which are
// created as TimeSegment.
TimeSegment *timeSegment(QWidget *w)
{
    return static_cast<TimeSegment *>(w);
}

} // namespace

// Makes only the widgets of the chosen entry mode, and the AM and PM halves only on a 12-hour
// display, so other methods test m_dial, m_am or m_mode before using them. `initial` is a 24-hour
// time; its hour decides AM or PM here, so 15:30 starts as PM.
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
    QVBoxLayout *column = dialogSurfaceColumn(this, pickerMetrics().dialogPadding);
    column->setSpacing(theme().spacing.md);
    QWidget *surface = column->parentWidget();
    const QColor muted = menuMutedTextColor(t);
    const QString title = helpText.value_or(
        mode == TimePickerEntryMode::Input ? en.pickersEnterTime() : en.pickersSelectTime());
    QLabel *titleLabel = kitLabel(title, theme().text.labelMedium, muted, surface);
    titleLabel->setObjectName(u"timePickerTitle"_s);
    column->addWidget(titleLabel);

    // The dial and the edits work in the display's own format, so the hour is converted once here,
    // and currentTime() turns it back with the help of m_isAm.
    const int shownHour = m_use24 ? initial.hour() : ScheduleCalendar::hour12(initial.hour());
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    QWidget *hour = nullptr;
    QWidget *minute = nullptr;
    if (mode == TimePickerEntryMode::Dial) {
        m_dial = new TimeDial(m_use24, surface);
        // The start values go in before the signals are connected. Otherwise a change would run
        // refreshBoxes() while the boxes do not exist yet.
        m_dial->setHour(shownHour);
        m_dial->setMinute(initial.minute());
        m_hourBox = new TimeSegment(
            TimeSegment::Look::Box, [this] { m_dial->setMode(TimeDial::Mode::Hour); }, surface);
        m_hourBox->setObjectName(u"hourBox"_s);
        m_minuteBox = new TimeSegment(
            TimeSegment::Look::Box, [this] { m_dial->setMode(TimeDial::Mode::Minute); }, surface);
        m_minuteBox->setObjectName(u"minuteBox"_s);
        connect(m_dial, &TimeDial::hourChanged, this, &TimePickerDialog::refreshBoxes);
        connect(m_dial, &TimeDial::minuteChanged, this, &TimePickerDialog::refreshBoxes);
        // Letting go of an hour turns the dial to minutes by itself; this connection then moves
        // the highlight to the minute box.
        connect(m_dial, &TimeDial::modeChanged, this, &TimePickerDialog::refreshBoxes);
        connect(m_dial, &TimeDial::confirmed, this, &TimePickerDialog::accept);
        hour = m_hourBox;
        minute = m_minuteBox;
    } else {
        m_hourEdit = timeDigitsEdit(shownHour, m_use24 ? 23 : 12, u"hourInput"_s, surface);
        m_minuteEdit = timeDigitsEdit(initial.minute(), 59, u"minuteInput"_s, surface);
        hour = m_hourEdit;
        minute = m_minuteEdit;
    }
    hour->setAccessibleName(en.pickersHour());
    minute->setAccessibleName(en.pickersMinute());
    QLabel *colon = kitLabel(u":"_s, theme().text.displaySmall.withWeight(QFont::DemiBold),
                             t.scheme.onSurface, surface);
    colon->setContentsMargins(pickerMetrics().colonInset, 0, pickerMetrics().colonInset, 0);
    row->addStretch(1);
    row->addWidget(hour);
    row->addWidget(colon);
    row->addWidget(minute);
    if (!m_use24) {
        row->addSpacing(theme().spacing.md);
        auto *halves = new DayHalfColumn(surface);
        // The two texts are the same in every language.
        m_am = new TimeSegment(
            TimeSegment::Look::DayHalf, [this] { setIsAm(true); }, halves);
        m_am->setObjectName(u"amButton"_s);
        timeSegment(m_am)->setLabel(u"AM"_s);
        m_pm = new TimeSegment(
            TimeSegment::Look::DayHalf, [this] { setIsAm(false); }, halves);
        m_pm->setObjectName(u"pmButton"_s);
        timeSegment(m_pm)->setLabel(u"PM"_s);
        // The layout is there because DayHalfColumn creates it in its own constructor. The order
        // of these two calls puts AM on top.
        halves->layout()->addWidget(m_am);
        halves->layout()->addWidget(m_pm);
        row->addWidget(halves);
    }
    row->addStretch(1);
    column->addLayout(row);
    if (m_dial) {
        column->addSpacing(theme().spacing.xs);
        column->addWidget(m_dial, 0, Qt::AlignHCenter);
        // Pins the face at 256 by 256, so the column can neither stretch nor squeeze it.
        m_dial->setFixedSize(m_dial->sizeHint());
    }

    auto *actions = new QHBoxLayout;
    actions->setSpacing(pickerMetrics().rowGap);
    actions->addStretch(1);
    CommonOutlinedButton::Options co;
    co.label = en.pickersTimeCancel();
    co.height = 40;
    // Cancel reports none without looking at the entry, so half-typed digits do not hold it back.
    auto *cancel = new CommonOutlinedButton(
        co, [this] { emit finished(std::nullopt); }, surface);
    cancel->setObjectName(u"cancelButton"_s);
    CommonButton::Options bo;
    bo.label = en.pickersTimeOk();
    bo.height = 40;
    bo.background = t.colors.brand;
    auto *ok = new CommonButton(bo, syncAction([this] { accept(); }), surface);
    ok->setObjectName(u"okButton"_s);
    actions->addWidget(cancel);
    actions->addWidget(ok);
    column->addLayout(actions);
    // Hands the member its own value in order to mark the matching half as chosen. The call after
    // it gives the boxes their first text and highlight, as no dial signal has reached them so
    // far.
    setIsAm(m_isAm);
    refreshBoxes();
}

void TimePickerDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the route has taken the focus for itself: the keyboard starts on
    // the face (or the hour input).
    QWidget *first = m_dial ? static_cast<QWidget *>(m_dial) : m_hourEdit;
    // The zero timer runs once control is back in the event loop. The widget is also the timer's
    // context object, so the call is dropped if the dialog is destroyed before that.
    QTimer::singleShot(0, first, [first] { first->setFocus(Qt::OtherFocusReason); });
}

TimePickerDialog::~TimePickerDialog() = default;

// Measures the height at the width that showCustomTimePicker() also hands to the route, so the two
// uses of the constant belong together.
QSize TimePickerDialog::sizeHint() const
{
    return {kTimePickerWidth, layout()->heightForWidth(kTimePickerWidth)};
}

// Reached from the Ok button and from Enter on the dial's minutes. Only typed input can fail here,
// because the dial holds a complete time from the start.
void TimePickerDialog::accept()
{
    // An unfinished typed entry keeps the dialog open.
    if (const std::optional<QTime> chosen = currentTime())
        emit finished(chosen);
}

// Copies one way, from the dial to the boxes. In input mode there are no boxes and the edits show
// their own text, so nothing is left to do.
void TimePickerDialog::refreshBoxes()
{
    if (!m_dial)
        return;
    timeSegment(m_hourBox)->setLabel(ScheduleCalendar::pad(m_dial->hour()));
    timeSegment(m_minuteBox)->setLabel(ScheduleCalendar::pad(m_dial->minute()));
    timeSegment(m_hourBox)->setSelected(m_dial->mode() == TimeDial::Mode::Hour);
    timeSegment(m_minuteBox)->setSelected(m_dial->mode() == TimeDial::Mode::Minute);
}

// The halves are created together, so testing one covers both. On a 24-hour display neither
// exists, and the stored value is not used for the result.
void TimePickerDialog::setIsAm(bool isAm)
{
    m_isAm = isAm;
    if (m_am) {
        timeSegment(m_am)->setSelected(isAm);
        timeSegment(m_pm)->setSelected(!isAm);
    }
}

// Gives the time in 24-hour form whatever the display, or none while a typed entry is empty or out
// of range.
std::optional<QTime> TimePickerDialog::currentTime() const
{
    int hour = 0;
    int minute = 0;
    if (m_mode == TimePickerEntryMode::Dial) {
        hour = m_dial->hour();
        minute = m_dial->minute();
    } else {
        bool hourOk = false;
        bool minuteOk = false;
        hour = m_hourEdit->text().toInt(&hourOk);
        minute = m_minuteEdit->text().toInt(&minuteOk);
        // The lower limit of 1 matters on a 12-hour display, where a typed 0 gets past the
        // validator. Negative numbers need no test, since a validator range starting at 0 refuses
        // the minus sign.
        if (!hourOk || !minuteOk || minute > 59 || (m_use24 ? hour > 23 : hour < 1 || hour > 12))
            return std::nullopt;
    }
    // At this point the hour is within 1 to 12, from the dial's bounds or the check above. With PM
    // chosen, 3 becomes 15; on a 24-hour display the hour is used as it is.
    if (!m_use24)
        hour = ScheduleCalendar::hour24(hour, m_isAm);
    return QTime(hour, minute);
}

// Suspends the caller until the dialog closes, without blocking the event loop. `context` serves
// only to find the navigator before the first suspension, so it need not outlive the dialog. None
// can mean a cancelled dialog or that no navigator was found.
QCoro::Task<std::optional<QTime>>
CalendarUtil::showCustomTimePicker(QWidget *context, std::optional<QTime> initial,
                                   TimePickerEntryMode entryMode, std::optional<QString> helpText,
                                   bool use24HourFormat)
{
    Navigator *nav = PickerDialogRoute::navigatorFor(context);
    if (!nav)
        co_return std::nullopt;
    // With no start time the picker opens at midnight.
    auto *panel = new TimePickerDialog(initial.value_or(QTime(0, 0)), entryMode,
                                       std::move(helpText), use24HourFormat);
    auto *route = new PickerDialogRoute(panel, kTimePickerWidth, true);
    QPointer<PickerDialogRoute> guard(route);
    // The route is the connection's context object, so no result is delivered to it after its
    // destruction. A chosen time travels as a QVariant, and a cancel closes the route with none.
    QObject::connect(panel, &TimePickerDialog::finished, route,
                     [guard](std::optional<QTime> result) {
                         if (guard)
                             guard->close(result ? std::optional<QVariant>(*result) : std::nullopt);
                     });
    const std::optional<QVariant> result = co_await nav->pushModal(route);
    // Covers a close without a result as well as a value that cannot be read as a time; both count
    // as nothing chosen.
    if (!result || !result->canConvert<QTime>())
        co_return std::nullopt;
    co_return result->toTime();
}

} // namespace tavrin

#include "moc_time_picker_dialog.cpp"
