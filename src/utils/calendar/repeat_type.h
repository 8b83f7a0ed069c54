#pragma once

#include <QList>
#include <QString>

namespace tavrin {

/// The repeat choice of the event and reminder editors, in menu order.
enum class RepeatType : quint8 { DoesNotRepeat, Daily, Weekly, Monthly, Yearly, CustomRepeat };

QList<RepeatType> allRepeatTypes();
/// The label of the repeat menus ("Does Not Repeat", "Daily", ...).
QString label(RepeatType type);
QString toString(RepeatType type);

} // namespace tavrin
