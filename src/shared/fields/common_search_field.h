#pragma once

#include "core/time/timer_handle.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace tavrin {

class CommonSvg;
class CommonTextField;

/// The search box: a fixed-height text field with a debounced change
/// callback and, with a clear action, a clear icon while there is text.
class CommonSearchField final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> hintText; ///< default: the catalogue's search hint
        std::optional<int> width;
        qreal height = 41;
        std::optional<std::chrono::milliseconds> debounce;
        bool autofocus = false;
        std::function<void(const QString &)> onChanged;
        std::function<void(const QString &)> onSubmitted;
        std::function<void()> onClear;
    };

    explicit CommonSearchField(Options options, QWidget *parent = nullptr);
    ~CommonSearchField() override;

    [[nodiscard]] CommonTextField *field() const { return m_field; }
    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    /// True while the trailing icon is the clear action.
    [[nodiscard]] bool showsClearIcon() const;

private:
    void onTextChanged(const QString &text);
    void updateSuffix();

    Options m_options;
    CommonSvg *m_icon;
    CommonTextField *m_field;
    TimerHandle m_debounce;
};

} // namespace tavrin
