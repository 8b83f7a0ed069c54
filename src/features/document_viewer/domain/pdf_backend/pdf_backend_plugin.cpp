// The PDF back end: Qt Pdf draws pages, qpdf stamps signatures. A plug-in of
// its own, so that a start maps neither library nor what they pull in.
#include "features/document_viewer/domain/pdf_backend.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <exception>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// One page of exactly the signature's size holding the image stretched over it.
QByteArray signedPdfOverlayBytes(const QImage &image, QSizeF sizePoints)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Painter and writer end with this block, which completes the PDF in the buffer before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so a rectangle given in points fills
        // the page exactly.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(sizePoints, QPageSize::Point),
                                         QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), sizePoints), image);
    }
    return bytes;
}

double signedPdfNumber(QPDFObjectHandle value, double fallback)
{
    return value.isNumber() ? value.getNumericValue() : fallback;
}

// How a point of the page as shown (points, top-left origin, y down) lands in
// the page's user space, given its crop box and quarter turns clockwise.
struct SignedPdfPageSpace {
    // Crop box corners in user space, ordered so that x0 <= x1 and y0 <= y1; all zero when the
    // page has no usable box.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Quarter turns clockwise, from 0 to 3.
    int turns = 0;

    [[nodiscard]] double width() const { return x1 - x0; }
    [[nodiscard]] double height() const { return y1 - y0; }
    [[nodiscard]] QSizeF shownSize() const
    {
        // An odd number of turns swaps the sides: a 595 × 842 box turned once is shown as 842 ×
        // 595.
        return turns % 2 == 0 ? QSizeF(width(), height()) : QSizeF(height(), width());
    }
    [[nodiscard]] QPointF toUser(double u, double v) const
    {
        // For a box from (0, 0) to (595, 842), the shown top-left corner (0, 0) is user point (0,
        // 842) unturned, (0, 0) after one turn, (595, 0) after two and (595, 842) after three.
        switch (turns) {
        case 1: return {x0 + v, y0 + u};
        case 2: return {x1 - u, y0 + v};
        case 3: return {x1 - v, y1 - u};
        default: return {x0 + u, y1 - v};
        }
    }
};

SignedPdfPageSpace signedPdfPageSpace(QPDFPageObjectHelper &page)
{
    QPDFObjectHandle box = page.getCropBox(false, true);
    SignedPdfPageSpace space;
    // Without a four-number box the space keeps its zero size, and the stamping then stops at its
    // width check.
    if (box.isArray() && box.getArrayNItems() == 4) {
        const double a = signedPdfNumber(box.getArrayItem(0), 0);
        const double b = signedPdfNumber(box.getArrayItem(1), 0);
        const double c = signedPdfNumber(box.getArrayItem(2), 0);
        const double d = signedPdfNumber(box.getArrayItem(3), 0);
        // A PDF rectangle may name either pair of opposite corners, so they are put in order here.
        space.x0 = std::min(a, c);
        space.x1 = std::max(a, c);
        space.y0 = std::min(b, d);
        space.y1 = std::max(b, d);
    }
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    const long long degrees = rotate.isInteger() ? rotate.getIntValue() : 0;
    // The added 4 brings negative angles into range: -90 gives -1, then 3, and 450 gives 5, then
    // 1.
    space.turns = static_cast<int>(((degrees / 90) % 4 + 4) % 4);
    return space;
}

std::string signedPdfNumberText(double value)
{
    // Fixed notation, because PDF content does not accept exponents such as 1e-05.
    return QString::number(value, 'f', 4).toStdString();
}

// Turns the signature into a one-page PDF, embeds that page as a form in the document and appends
// drawing commands that place it. Damaged input makes qpdf throw, so this is called through
// stampSignature, which catches.
std::optional<QByteArray> stampSignatureOrThrow(const SignedPdfRequest &request, QString &detail)
{
    QPDF document;
    document.setSuppressWarnings(true);
    // qpdf reads from this memory without taking a copy, so it has to stay unchanged until the
    // document is written.
    const std::string input(request.documentBytes.constData(),
                            static_cast<size_t>(request.documentBytes.size()));
    document.processMemoryFile("document", input.data(), input.size());
    QPDFPageDocumentHelper pages(document);
    std::vector<QPDFPageObjectHelper> list = pages.getAllPages();
    const auto count = static_cast<long long>(list.size());
    if (request.pageIndex < 0 || request.pageIndex >= count) {
        detail = u"page %1 past the end of a %2-page document"_s.arg(request.pageIndex).arg(count);
        return std::nullopt;
    }
    QPDFPageObjectHelper page = list[static_cast<size_t>(request.pageIndex)];
    const SignedPdfPageSpace space = signedPdfPageSpace(page);
    const QSizeF shown = space.shownSize();
    // The size follows the page as shown: a fraction of 0.25 on a 600-point width gives 150
    // points, and an aspect ratio of 3 makes that 50 high. A ratio of zero or less gives no height
    // and ends the stamping below.
    const double width = request.widthFraction * shown.width();
    const double height = request.aspectRatio > 0 ? width / request.aspectRatio : 0;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const QImage image = QImage::fromData(request.signaturePng, "PNG");
    if (image.isNull())
        return std::nullopt;

    const QByteArray overlay = signedPdfOverlayBytes(image, QSizeF(width, height));
    // Copied streams may still draw their data from their source when the result is written, so
    // this document and the overlay bytes must live until then.
    QPDF overlayDocument;
    overlayDocument.setSuppressWarnings(true);
    overlayDocument.processMemoryFile("overlay", overlay.constData(),
                                      static_cast<size_t>(overlay.size()));
    std::vector<QPDFPageObjectHelper> overlayPages =
        QPDFPageDocumentHelper(overlayDocument).getAllPages();
    if (overlayPages.empty())
        return std::nullopt;
    // The writer rounds page sizes to whole points: scale the form's own box
    // onto the signature's exact size.
    QPDFObjectHandle formBox = overlayPages.front().getMediaBox();
    // These defaults describe a box that already fits, which makes both scales 1.
    double formX = 0, formY = 0, formWidth = width, formHeight = height;
    if (formBox.isArray() && formBox.getArrayNItems() == 4) {
        formX = signedPdfNumber(formBox.getArrayItem(0), 0);
        formY = signedPdfNumber(formBox.getArrayItem(1), 0);
        formWidth = signedPdfNumber(formBox.getArrayItem(2), width) - formX;
        formHeight = signedPdfNumber(formBox.getArrayItem(3), height) - formY;
    }
    if (formWidth <= 0 || formHeight <= 0)
        return std::nullopt;
    // An object belongs to its own QPDF, so the form has to be copied across before this document
    // can refer to it.
    QPDFObjectHandle form =
        document.copyForeignObject(overlayPages.front().getFormXObjectForPage());

    // The form's space is the overlay page's (origin bottom-left, y up); map its
    // corners through the shown page into user space so that any turn of the
    // page keeps the stamp upright where it was seen.
    const double u0 = request.positionX * shown.width();
    const double v0 = request.positionY * shown.height();
    // If the signature is 150.4 points wide and the writer made the page 150, this is about
    // 1.0027.
    const double sx = width / formWidth;
    const double sy = height / formHeight;
    // The shown page counts y downwards, so the stamp's lower edge is at v0 + height.
    const QPointF bottomLeft = space.toUser(u0, v0 + height);
    // One point to the right as shown, expressed in user space: (1, 0) on an unturned page, (0, 1)
    // after one turn. alongY does the same for one point up, giving (0, 1) and (-1, 0).
    const QPointF alongX = (space.toUser(u0 + 1, v0 + height) - bottomLeft) * sx;
    const QPointF alongY = (space.toUser(u0, v0 + height - 1) - bottomLeft) * sy;
    // Shifts the origin so that the form box's own lower-left corner, which need not be (0, 0),
    // lands on bottomLeft.
    const QPointF origin = bottomLeft - alongX * formX - alongY * formY;

    // Asks for a copy if the dictionary is shared or inherited, so that a new entry in it does not
    // reach other pages.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    if (!resources.getKey("/XObject").isDictionary())
        resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    std::string name = "/TvSignature";
    // Names already in use are kept: a second stamp becomes /TvSignature1, so the first still
    // draws its own form.
    for (int n = 1; xobjects.hasKey(name); ++n)
        name = "/TvSignature" + std::to_string(n);
    xobjects.replaceKey(name, form);

    // The leading Q closes the q put before the page's content; the inner q and Q keep the stamp's
    // matrix to itself. The six numbers are the two axis vectors and the origin, in the order cm
    // expects.
    const std::string stamp =
        "Q q " + signedPdfNumberText(alongX.x()) + ' ' + signedPdfNumberText(alongX.y()) + ' ' +
        signedPdfNumberText(alongY.x()) + ' ' + signedPdfNumberText(alongY.y()) + ' ' +
        signedPdfNumberText(origin.x()) + ' ' + signedPdfNumberText(origin.y()) + " cm " + name +
        " Do Q\n";
    // The page's own content is wrapped in q/Q so that whatever state it leaves
    // does not move the stamp.
    page.addPageContents(QPDFObjectHandle::newStream(&document, "q\n"), true);
    // Appended, where the q above was prepended. Both streams are needed: one without the other
    // leaves the graphics state stack unbalanced.
    page.addPageContents(QPDFObjectHandle::newStream(&document, stamp), false);

    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.write();
    std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    // A deep copy, since the writer's buffer is released when this function returns.
    QByteArray bytes(reinterpret_cast<const char *>(out->getBuffer()),
                     static_cast<qsizetype>(out->getSize()));
    return bytes;
}

// A document of its own with the bytes it reads from.
class QtPdfBackendDocument final : public PdfBackendDocument {
public:
    explicit QtPdfBackendDocument(QByteArray bytes = {})
        : m_bytes(std::move(bytes))
        , m_buffer(&m_bytes)
    {
    }

    PdfBackendOpenError errorOf(QPdfDocument::Error error) const
    {
        // Everything but a wrong password counts as damaged, a file that could not be found
        // included.
        return error == QPdfDocument::Error::IncorrectPassword
                   ? PdfBackendOpenError::passwordProtected
                   : PdfBackendOpenError::damaged;
    }

    int pageCount() const override { return m_document.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }
    QImage render(int page, QSize pixels) override { return m_document.render(page, pixels); }

    // The order of these members matters: the document reads from the buffer and the buffer from
    // the bytes, and destruction runs in reverse, so each reader goes before its source.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

// Has no data members of its own: each open call builds a separate document, so calls on different
// threads share no document through it.
class QtPdfBackend final
    : public QObject
    , public PdfBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tavrin.backend.pdf/1")
    Q_INTERFACES(tavrin::PdfBackend)
public:
    PdfBackendOpened openFile(const QString &path) const override
    {
        auto document = std::make_unique<QtPdfBackendDocument>();
        // Loading by path returns its error directly; the byte array and buffer stay empty and
        // unused.
        const QPdfDocument::Error error = document->m_document.load(path);
        if (error != QPdfDocument::Error::None)
            return document->errorOf(error);
        return std::unique_ptr<PdfBackendDocument>(std::move(document));
    }

    PdfBackendOpened openBytes(QByteArray bytes) const override
    {
        auto document = std::make_unique<QtPdfBackendDocument>(std::move(bytes));
        // Opened before the load, which needs a readable device.
        document->m_buffer.open(QIODevice::ReadOnly);
        // This overload returns nothing, so the outcome is read from the status. A buffer is
        // random-access, so loading has finished when the call returns.
        document->m_document.load(&document->m_buffer);
        if (document->m_document.status() != QPdfDocument::Status::Ready)
            return document->errorOf(document->m_document.error());
        return std::unique_ptr<PdfBackendDocument>(std::move(document));
    }

    std::optional<QByteArray> stampSignature(SignedPdfRequest request,
                                             QString &detail) const override
    {
        // The library reports damaged input by throwing; that stays inside here.
        try {
            return stampSignatureOrThrow(request, detail);
        } catch (const std::exception &error) {
            // Cut to 200 characters, which bounds the log line whatever the library reports.
            detail = u"could not sign: %1"_s.arg(QString::fromUtf8(error.what()).left(200));
            return std::nullopt;
        }
    }
};

} // namespace

} // namespace tavrin

#include "pdf_backend_plugin.moc"
