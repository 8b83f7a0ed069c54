#pragma once

#include "core/state/provider_container.h"

namespace tavrin {

/// The AI chat's attachments: the conversations' painted attachment views.
[[nodiscard]] Override askAttachmentViewsOverride();
/// A company memory's attachments: the same views, never the reader's own.
[[nodiscard]] Override coreMemoryAttachmentsOverride();

} // namespace tavrin
