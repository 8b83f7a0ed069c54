/*
 * Shows an optional date in a picker field and opens the date dialog on request. A chosen day is
 * only passed to onChanged; the stored value and the text change when the owner calls setValue.
 */
#include "shared/pickers/common_date_picker.h"

#include "core/async/detached_task.h"
#include "shared/pickers/picker_field.h"
#include "shared/pickers/show_custom_date_picker.h"
#include "utils/datetime/date_pattern.h"

#include <QCoroCore>

using namespace Qt::StringLiterals;

namespace tavrin {

CommonDatePicker::CommonDatePicker(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"commonDatePicker"_s);
    PickerField::Options fo;
    fo.hint = m_options.hint;
    fo.icon = u"assets/svgs/calendar_month_outline.svg"_s;
    fo.iconColor = m_options.iconColor;
    fo.height = m_options.height;
    fo.width = m_options.width;
    // The second callback returns a reference to the stored onClear; without the spelled-out
    // return type the lambda would return a copy.
    m_field = PickerField::attach(
        this, fo, [this] { openPicker(); },
        [this]() -> const std::function<void()> & { return m_options.onClear; });
    setValue(m_options.value);
}

CommonDatePicker::~CommonDatePicker() = default;

void CommonDatePicker::setValue(std::optional<QDate> value)
{
    m_options.value = value;
    // The formatter takes a date with a time, so midnight is filled in; 5 March 2024 reads
    // 05-03-2024.
    m_field->setValueText(value ? std::optional<QString>(formatDatePattern(
                                      QDateTime(*value, QTime(0, 0)), u"dd-MM-yyyy"))
                                : std::nullopt);
}

void CommonDatePicker::openPicker()
{
    const std::optional<QDateTime> initial =
        m_options.value ? std::optional<QDateTime>(QDateTime(*m_options.value, QTime(0, 0)))
                        : std::nullopt;
    // There is no minimum date and later days are always allowed, so allowBackDate alone decides
    // whether the range starts at today.
    startDetached(showCustomDatePicker(this, initial, std::nullopt, m_options.allowBackDate, true),
                  this, [this](std::optional<QDate> chosen) {
                      if (chosen && m_options.onChanged)
                          m_options.onChanged(*chosen);
                  });
}

} // namespace tavrin

#include "moc_common_date_picker.cpp"
