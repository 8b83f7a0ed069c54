#pragma once

#include "core/state/override.h"

#include <vector>

namespace tavrin {

class AreaRegistry;

/// The attachments' rows: the downloaded files with their records (cleared
/// with the server's caches) and the stored voice-note waveforms (local work).
void addAttachmentRows(AreaRegistry &rows);

/// What the message's media views read from other areas: each conversation's
/// download and copy permissions and its watermark name (the viewer's own
/// name, only in a confidential conversation), and the stored waveforms.
[[nodiscard]] std::vector<Override> attachmentViewOverrides();

} // namespace tavrin
