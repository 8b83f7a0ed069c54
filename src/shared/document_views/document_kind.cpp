/*
 * Maps an attachment's extension to its preview kind by a linear search of one fixed table.
 */
#include "shared/document_views/document_kind.h"

#include "utils/files/util_attachment_extension.h"

#include <array>
#include <utility>

namespace tavrin {

namespace {

// The array's size is part of its type, so a new row needs the 11 raised too.
constexpr std::array<std::pair<const char16_t *, DocumentKind>, 11> kDocumentKindTable{{
    {u"pdf", DocumentKind::Pdf},
    {u"docx", DocumentKind::WordDocument},
    {u"xlsx", DocumentKind::Spreadsheet},
    {u"mp4", DocumentKind::Video},
    {u"mov", DocumentKind::Video},
    {u"m4v", DocumentKind::Video},
    {u"webm", DocumentKind::Video},
    {u"mkv", DocumentKind::Video},
    {u"avi", DocumentKind::Video},
    {u"wmv", DocumentKind::Video},
    {u"3gp", DocumentKind::Video},
}};

} // namespace

DocumentKind documentKindFromExtension(QStringView extension)
{
    for (const auto &[name, kind] : kDocumentKindTable) {
        // The match is exact and case-sensitive: "pdf" is found, while "PDF" or ".pdf" ends as
        // Unsupported.
        if (extension == QStringView(name))
            return kind;
    }
    return DocumentKind::Unsupported;
}

DocumentKind resolveDocumentKind(std::optional<QStringView> fileName, QStringView url)
{
    return documentKindFromExtension(UtilAttachmentExtension::resolve(fileName, url));
}

} // namespace tavrin
