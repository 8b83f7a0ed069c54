/*
 * Defines the image picker's log category, with info as its default threshold.
 */
#include "shared/files/logging.h"

namespace tavrin {

Q_LOGGING_CATEGORY(lcImagePick, "tavrin.shared.files.imagepick", QtInfoMsg)

} // namespace tavrin
