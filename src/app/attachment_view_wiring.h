#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

/// What the message's media views read from other areas: each conversation's
/// download and copy permissions and its watermark name (the viewer's own
/// name, only in a confidential conversation), and the stored waveforms.
[[nodiscard]] std::vector<Override> attachmentViewOverrides();

} // namespace tavrin
