#pragma once

#include "core/types/result.h"
#include "utils/office_documents/docx_document.h"
#include "utils/office_documents/ooxml_package.h"

#include <QByteArray>

namespace tavrin {

/// Body children read before the rest is dropped as truncated.
inline constexpr int kDocxMaxBlocks = 5000;

/// Reads a word-processor package. Pure: safe on a worker thread. Fails with
/// an OoxmlParseFailure cause (see ooxmlFailureKind).
[[nodiscard]] Result<DocxDocument> parseDocxBytes(QByteArray bytes, OoxmlLimits limits = {});

} // namespace tavrin
