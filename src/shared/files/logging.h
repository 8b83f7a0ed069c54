/*
 * Declares the image picker's log category for sources that log to it.
 */
#pragma once

#include <QLoggingCategory>

namespace tavrin {

Q_DECLARE_LOGGING_CATEGORY(lcImagePick)

} // namespace tavrin
