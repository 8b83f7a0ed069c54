#pragma once

#include "core/state/provider_container.h"

namespace tavrin {

/// The AI chat's attachments: the conversations' painted attachment views.
[[nodiscard]] Override askAttachmentViewsOverride();

} // namespace tavrin
