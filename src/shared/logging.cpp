#include "shared/logging.h"

namespace tavrin {

Q_LOGGING_CATEGORY(lcUiKit, "tavrin.shared.uikit", QtInfoMsg)

} // namespace tavrin
