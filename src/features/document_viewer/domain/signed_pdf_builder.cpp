/*
 * Loads the PDF backend, has it stamp the signature, and turns both kinds of failure, no backend
 * or no stamped bytes, into an empty result.
 */
#include "features/document_viewer/domain/signed_pdf_builder.h"

#include "core/backends/backend_loader.h"
#include "core/logging/dev_log.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/domain/pdf_backend.h"

using namespace Qt::StringLiterals;

namespace tavrin {

std::optional<QByteArray> buildSignedPdf(SignedPdfRequest request)
{
    constexpr auto kSignedPdfLogName = u"SignedPdfBuilder";
    auto backend = loadBackendAs<PdfBackend>(QString::fromLatin1(kPdfBackendName));
    if (auto *problem = std::get_if<BackendProblem>(&backend)) {
        devWarn(lcDocumentViewer(), kSignedPdfLogName, u"could not sign: "_s + problem->detail);
        return std::nullopt;
    }
    // Read before the request is moved into stampSignature(): its byte array may be empty
    // afterwards, and the log line below needs the size that went in.
    const int pageIndex = request.pageIndex;
    const qsizetype inSize = request.documentBytes.size();
    QString detail;
    std::optional<QByteArray> bytes =
        std::get<PdfBackend *>(backend)->stampSignature(std::move(request), detail);
    if (!bytes) {
        // A backend that gives no reason leaves no log line.
        if (!detail.isEmpty())
            devWarn(lcDocumentViewer(), kSignedPdfLogName, detail);
        return std::nullopt;
    }
    devLog(lcDocumentViewer(), kSignedPdfLogName,
           u"signed page %1: %2 B in, %3 B out"_s.arg(pageIndex).arg(inSize).arg(bytes->size()));
    return bytes;
}

} // namespace tavrin
