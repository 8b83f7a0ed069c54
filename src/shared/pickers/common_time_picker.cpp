/*
 * Shows an optional time of day in a picker field and opens the time dialog with the stored value.
 * The result goes to onChanged, or nowhere when the dialog is cancelled; the field itself changes
 * only through setValue, which the owner calls.
 */
#include "shared/pickers/common_time_picker.h"

#include "core/async/detached_task.h"
#include "shared/pickers/picker_field.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/date_pattern.h"

#include <QApplication>
#include <QCoroCore>

using namespace Qt::StringLiterals;

namespace tavrin {

CommonTimePicker::CommonTimePicker(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"commonTimePicker"_s);
    PickerField::Options fo;
    fo.hint = m_options.hint;
    fo.icon = u"assets/svgs/clock_outline.svg"_s;
    fo.borderColor = m_options.borderColor.value_or(theme().scheme.outline);
    fo.height = m_options.height;
    // Both callbacks read m_options when they run, so the dialog starts from the latest value set
    // and not from the one given at construction.
    m_field = PickerField::attach(
        this, fo, [this] { openPicker(); },
        [this]() -> const std::function<void()> & { return m_options.onClear; });
    // Takes the width the layout offers, while the height stays at the size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setValue(m_options.value);
}

CommonTimePicker::~CommonTimePicker() = default;

int CommonTimePicker::responsiveFieldHeight(const QWidget *context)
{
    return PickerField::responsiveHeight(context);
}

void CommonTimePicker::setValue(std::optional<QTime> value)
{
    m_options.value = value;
    // The formatter needs a full date and time, so an arbitrary day is filled in that the pattern
    // never prints. A value of 14:05 reads as 2:05 with its day-half marker.
    m_field->setValueText(value ? std::optional<QString>(formatDatePattern(
                                      QDateTime(QDate(2000, 1, 1), *value), u"h:mm a"))
                                : std::nullopt);
}

void CommonTimePicker::openPicker()
{
    // The field gives up the keyboard focus before the dialog opens.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // The final false asks for the 12-hour dialog, in keeping with the field's own text.
    startDetached(CalendarUtil::showCustomTimePicker(this, m_options.value, m_options.entryMode,
                                                     m_options.helpText, false),
                  this, [this](std::optional<QTime> chosen) {
                      if (chosen && m_options.onChanged)
                          m_options.onChanged(*chosen);
                  });
}

} // namespace tavrin

#include "moc_common_time_picker.cpp"
