#pragma once

#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"

#include <QColor>
#include <QString>

#include <optional>

namespace tavrin {

/// A kit button's options with the few fields the minute pages set.
[[nodiscard]] inline CommonButton::Options
minuteButtonOptions(QString label, std::optional<QColor> background = std::nullopt,
                    std::optional<QColor> foreground = std::nullopt,
                    std::optional<int> width = std::nullopt)
{
    CommonButton::Options options;
    options.label = std::move(label);
    options.background = std::move(background);
    options.foreground = std::move(foreground);
    options.width = width;
    return options;
}

/// The options of an error (or else a success) toast.
[[nodiscard]] inline AppToast::Options minuteToast(bool error)
{
    AppToast::Options options;
    options.isError = error;
    options.isSuccess = !error;
    return options;
}

} // namespace tavrin
