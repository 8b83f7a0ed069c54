#pragma once

#include "core/state/override.h"

#include <QString>

#include <vector>

namespace tavrin {

/// The document viewer in a session: the launcher and the file cards' opener
/// onto it (PDF, DOCX, XLSX and videos open in the viewer), the saved
/// signatures on DEFAULT_URL, and the signed copy's send and refresh bound to
/// the conversation's room (its optimistic send, its edited-message refresh),
/// and the Office bodies for DOCX and XLSX files.
[[nodiscard]] std::vector<Override> documentViewerOverrides(QString defaultUrl);

} // namespace tavrin
