/*
 * Makes the PDFs and images the document viewer tests run on, finds red areas in pictures and puts
 * bytes on disk. Qt paints the pages into a byte array through one shared drawing routine, and
 * qpdf then edits or encrypts finished bytes in memory. A painter has to end before its bytes are
 * used, because the closing part of a PDF is written then. Bytes handed to qpdf must outlive the
 * QPDF that reads them.
 */
#include "features/document_viewer/pdf_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrin::test {

namespace {

// Sizes follow the page width: at 595 wide the step is 49, the squares are 24 a side and 98 apart,
// and the bar is 16 high.
void drawFixturePage(QPdfWriter &writer, QPainter &painter, const QString &label)
{
    const QRect page = painter.viewport();
    painter.fillRect(page, Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::gray);
    const int step = page.width() / 12;
    for (int y = step; y < page.height(); y += 2 * step)
        for (int x = step; x < page.width(); x += 2 * step)
            painter.drawRect(x, y, step / 2, step / 2);
    painter.fillRect(QRect(0, 0, page.width(), step / 3), Qt::black);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(step);
    painter.setFont(font);
    painter.drawText(page, Qt::AlignCenter, label);
    Q_UNUSED(writer);
}

// Memory output is chosen before writing, and the buffer exists only after write(). The bytes are
// copied out, so the result does not depend on the writer.
QByteArray qpdfBytes(QPDF &pdf, const std::function<void(QPDFWriter &)> &configure = {})
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    if (configure)
        configure(writer);
    writer.write();
    std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(out->getBuffer()),
                      static_cast<qsizetype>(out->getSize()));
}

} // namespace

QByteArray mixedPagesPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter and the writer end with this scope, which completes the PDF before qpdf
        // parses it.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF());
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        drawFixturePage(writer, painter, QStringLiteral("one"));
        // The size is set before newPage() because it applies to the page started next.
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.newPage();
        drawFixturePage(writer, painter, QStringLiteral("two"));
        writer.setPageSize(QPageSize(QPageSize::A5));
        writer.newPage();
        drawFixturePage(writer, painter, QStringLiteral("three"));
    }
    QPDF pdf;
    pdf.processMemoryFile("fixture", bytes.constData(), static_cast<size_t>(bytes.size()));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    // Indexes count from 0. The handle refers to the object inside `pdf`, so the change reaches
    // the written file.
    pages[1].getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
    // A5 is 419.53 x 595.28 points; the crop box starts away from the origin.
    pages[2].getObjectHandle().replaceKey(
        "/CropBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                        QPDFObjectHandle::newReal(40.0, 2), QPDFObjectHandle::newReal(50.0, 2),
                        QPDFObjectHandle::newReal(400.0, 2), QPDFObjectHandle::newReal(560.0, 2)}));
    return qpdfBytes(pdf);
}

QByteArray numberedPagesPdf(int pages, const QPageSize &size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    writer.setPageSize(size);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // Painting opens the first page by itself; a newPage() for i = 0 would leave a blank one
        // in front.
        if (i > 0)
            writer.newPage();
        drawFixturePage(writer, painter, QString::number(i + 1));
    }
    // Ended by hand so that the PDF is complete before `bytes` is returned.
    painter.end();
    return bytes;
}

QByteArray passwordProtectedPdf(const QByteArray &pdf, const char *userPassword)
{
    QPDF source;
    source.processMemoryFile("plain", pdf.constData(), static_cast<size_t>(pdf.size()));
    return qpdfBytes(source, [userPassword](QPDFWriter &writer) {
        // Every permission is granted, so the password needed for opening is the one restriction.
        writer.setR6EncryptionParameters(userPassword, "owner-secret", true, true, true, true, true,
                                         true, qpdf_r3p_full, true);
    });
}

QByteArray squarePagePdf(double millimetres)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    // 5000 millimetres, for example, come to about 14173 points a side.
    writer.setPageSize(
        QPageSize(QSizeF(millimetres, millimetres), QPageSize::Millimeter, QStringLiteral("huge")));
    QPainter painter(&writer);
    drawFixturePage(writer, painter, QStringLiteral("huge"));
    painter.end();
    return bytes;
}

QImage redSignature(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

QRect redBounds(const QImage &source)
{
    // Four bytes a pixel in a known layout, so a scan line can be read as QRgb.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Starts inside out, so the first red pixel sets all four edges; right stays -1 when there is
    // none.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    // Both corners belong to the rectangle: a single red pixel gives a width and height of 1.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes)
{
    // An existing file of that name is replaced; the file closes on return, before anyone gets the
    // path.
    const QString path = dir + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace tavrin::test
