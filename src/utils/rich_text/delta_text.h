#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

/// A body's plain text: the string inserts of a delta joined and trimmed at the
/// right; text that is not a delta (or does not start with "[") is returned as it is.
QString deltaToPlainText(QStringView text);

/// `deltaToPlainText` with mention tokens read as "@name" / "#name".
QString deltaToReadableText(QStringView text);

/// For list rows and cards: like `deltaToPlainText`, but shows something even for
/// damaged or cut-off delta JSON by collecting the "insert" strings it can find.
QString deltaPreviewText(QStringView text);

/// One paragraph per line, list lines marked "• " or "1. ", "2. ", ...
QString deltaToOutlineText(QStringView text);

} // namespace tavrin
