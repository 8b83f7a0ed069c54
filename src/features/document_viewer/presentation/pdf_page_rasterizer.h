#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>

namespace tavrin {

/// The raster resolution of the reader: min(1600 x device pixel ratio, 2000)
/// pixels across an A4-wide page.
[[nodiscard]] double pdfReaderDpi(double devicePixelRatio);

/// The most pixels one page image may hold (about a 2000-pixel-wide A4 page):
/// a page with a huge media box is rendered smaller, never as one huge image.
inline constexpr qint64 kPdfMaxPagePixels = 6'000'000;
/// The longest side a page image may have.
inline constexpr int kPdfMaxPageSide = 8192;

/// The pixel size of a page of `points` at `dpi`, scaled down within the caps.
[[nodiscard]] QSize pdfPagePixels(QSizeF points, double dpi);

/// Why a PDF does not open; backendMissing: this installation cannot show
/// PDFs (its PDF back end is absent or does not load).
enum class PdfOpenFailure : quint8 { damaged, passwordProtected, noPages, backendMissing };

/// One page to render at a size in pixels.
struct PdfPageRequest {
    int index = 0;
    QSize pixels;

    bool operator==(const PdfPageRequest &) const = default;
};

/// Opens a PDF on a thread of its own that owns its own document (QtPdf
/// documents are not shared between threads) and renders the pages asked
/// for, in the order of the latest request; images come back on the UI
/// thread one by one. Pages no longer asked for are never rendered. Dropping
/// the rasterizer stops the work after the page under way; the UI thread
/// never waits for it.
class PdfPageRasterizer final : public QObject {
    Q_OBJECT
public:
    explicit PdfPageRasterizer(QObject *parent = nullptr);
    ~PdfPageRasterizer() override;

    /// Starts once; a second call does nothing.
    void start(QString filePath);
    /// Replaces what is waiting with `pages`, rendered in that order.
    void request(QList<PdfPageRequest> pages);

    struct Shared;

signals:
    /// The document opened: each page's size in points.
    void opened(QList<QSizeF> pagePoints);
    void pageReady(PdfPageRequest request, QImage image);
    /// The document does not open or has no page; `detail` is for the log.
    void failed(PdfOpenFailure reason, QString detail);

private:
    std::shared_ptr<Shared> m_shared;
    QObject *m_worker = nullptr;
};

} // namespace tavrin
