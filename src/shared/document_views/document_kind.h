#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// How an attachment is previewed, decided by its extension alone.
enum class DocumentKind : quint8 { Pdf, WordDocument, Spreadsheet, Video, Unsupported };

/// The kind of a lower-case extension without the dot ("" for none).
[[nodiscard]] DocumentKind documentKindFromExtension(QStringView extension);

/// The kind of an attachment: the extension of its name, else of its URL's path.
[[nodiscard]] DocumentKind resolveDocumentKind(std::optional<QStringView> fileName,
                                               QStringView url);

/// Every kind but Unsupported opens in the document viewer.
[[nodiscard]] constexpr bool isPreviewable(DocumentKind kind)
{
    return kind != DocumentKind::Unsupported;
}

} // namespace tavrin
