#pragma once

#include <QColor>
#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class PickerField;

/// A form field showing a date as "dd-MM-yyyy" (or the hint) that opens the
/// date picker; a chosen day goes to onChanged, and the field shows what the
/// caller sets back. With a value, the cancel circle calls onClear (nothing
/// without one).
class CommonDatePicker final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        /// None fills the available width.
        std::optional<int> width;
        std::optional<int> height;
        std::optional<QDate> value;
        std::function<void(QDate)> onChanged;
        std::function<void()> onClear;
        /// Default the semantic primaryText.
        std::optional<QColor> iconColor;
        /// Whether days before today may be chosen.
        bool allowBackDate = true;
    };

    explicit CommonDatePicker(Options options, QWidget *parent = nullptr);
    ~CommonDatePicker() override;

    void setValue(std::optional<QDate> value);
    [[nodiscard]] std::optional<QDate> value() const { return m_options.value; }
    [[nodiscard]] PickerField *field() const { return m_field; }
    /// Opens the date picker (what a tap does).
    void openPicker();

private:
    Options m_options;
    PickerField *m_field;
};

} // namespace tavrin
