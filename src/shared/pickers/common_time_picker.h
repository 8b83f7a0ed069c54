#pragma once

#include "shared/pickers/calendar_util.h"

#include <QColor>
#include <QTime>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class PickerField;

/// A full-width form field showing a time of day ("h:mm a", or the hint)
/// that opens the 12-hour time picker; the chosen time goes to onChanged.
/// With a value, the cancel circle calls onClear (nothing without one).
class CommonTimePicker final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        std::optional<int> height;
        std::optional<QTime> value;
        std::function<void(QTime)> onChanged;
        std::function<void()> onClear;
        /// The dialog's title ("Start Time", "End Time").
        std::optional<QString> helpText;
        TimePickerEntryMode entryMode = TimePickerEntryMode::Dial;
        /// Default the scheme's outline colour.
        std::optional<QColor> borderColor;
    };

    explicit CommonTimePicker(Options options, QWidget *parent = nullptr);
    ~CommonTimePicker() override;

    /// 40 on a desktop-size window, else 50.
    [[nodiscard]] static int responsiveFieldHeight(const QWidget *context);

    void setValue(std::optional<QTime> value);
    [[nodiscard]] std::optional<QTime> value() const { return m_options.value; }
    [[nodiscard]] PickerField *field() const { return m_field; }
    /// Opens the time picker (what a tap does).
    void openPicker();

private:
    Options m_options;
    PickerField *m_field;
};

} // namespace tavrin
