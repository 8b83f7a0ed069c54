#pragma once

#include "features/document_viewer/domain/signed_pdf_builder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

#include <memory>
#include <optional>
#include <variant>

namespace tavrin {

/// Why the back end did not open a document.
enum class PdfBackendOpenError : quint8 { damaged, passwordProtected };

/// One opened PDF; used by the thread that opened it only.
class PdfBackendDocument {
public:
    virtual ~PdfBackendDocument() = default;
    [[nodiscard]] virtual int pageCount() const = 0;
    [[nodiscard]] virtual QSizeF pagePointSize(int page) const = 0;
    /// The page drawn at `pixels`; a null image when it cannot be drawn.
    [[nodiscard]] virtual QImage render(int page, QSize pixels) = 0;
};

using PdfBackendOpened = std::variant<std::unique_ptr<PdfBackendDocument>, PdfBackendOpenError>;

/// What the PDF libraries do for the viewer and the signing, behind the PDF
/// back-end plug-in ("pdf", loadBackendAs<PdfBackend>). Stateless: any thread
/// may call it at once.
class PdfBackend {
public:
    virtual ~PdfBackend() = default;
    [[nodiscard]] virtual PdfBackendOpened openFile(const QString &path) const = 0;
    [[nodiscard]] virtual PdfBackendOpened openBytes(QByteArray bytes) const = 0;
    /// buildSignedPdf's stamping; none with `detail` (for the log) when the
    /// page is past the end or the document or the signature does not read.
    [[nodiscard]] virtual std::optional<QByteArray> stampSignature(SignedPdfRequest request,
                                                                   QString &detail) const = 0;
};

/// The PDF back end's plug-in name.
inline constexpr auto kPdfBackendName = "pdf";

} // namespace tavrin

Q_DECLARE_INTERFACE(tavrin::PdfBackend, "tavrin.backend.pdf/1")
