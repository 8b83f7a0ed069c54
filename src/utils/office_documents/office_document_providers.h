#pragma once

#include "core/state/future_provider.h"
#include "core/types/result.h"
#include "utils/office_documents/docx_document.h"
#include "utils/office_documents/ooxml_package.h"
#include "utils/office_documents/spreadsheet_workbook.h"

#include <QString>

#include <memory>

namespace tavrin {

/// Reads a local file and parses it (both on a worker thread). A file over
/// the package cap fails as TooLarge before it is read.
[[nodiscard]] Result<DocxDocument> loadDocxFile(QString path, OoxmlLimits limits = {});
[[nodiscard]] Result<SpreadsheetWorkbook> loadXlsxFile(QString path, OoxmlLimits limits = {});

/// The parsed document of a local path while watched; failures keep their
/// OoxmlParseFailure cause, so the viewer chooses its text by the kind.
extern const FutureProvider<std::shared_ptr<const DocxDocument>>::family<QString>
    docxDocumentProvider;
extern const FutureProvider<std::shared_ptr<const SpreadsheetWorkbook>>::family<QString>
    spreadsheetProvider;

} // namespace tavrin
