#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

/// One choice of a select dropdown. The label is shown and is the option's
/// identity for selection and search; the value is the caller's key (may be
/// empty, for an "All" option).
struct CommonSelectOption {
    QString value;
    QString label;
    /// Makes the view drawn before the label (an icon or an avatar), if any.
    std::function<QWidget *()> leading;
};

} // namespace tavrin
