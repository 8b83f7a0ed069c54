#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>

namespace tavrin {

/// The raster resolution of the reader: min(1600 x device pixel ratio, 2000)
/// pixels across an A4-wide page.
[[nodiscard]] double pdfReaderDpi(double devicePixelRatio);

/// Renders every page of a PDF file, in order, on a thread of its own that owns
/// its own document (QtPdf documents are not shared between threads), and
/// delivers them one by one on the UI thread. Dropping the rasterizer stops
/// the work after the page under way; the UI thread never waits for it.
class PdfPageRasterizer final : public QObject {
    Q_OBJECT
public:
    explicit PdfPageRasterizer(QObject *parent = nullptr);
    ~PdfPageRasterizer() override;

    /// Starts once; a second call does nothing.
    void start(QString filePath, double dpi);

signals:
    /// Before the first page: the page count.
    void opened(int pageCount);
    void pageReady(int index, QImage image);
    /// The document does not open or has no page; `reason` is for the log.
    void failed(QString reason);
    void finished();

private:
    std::shared_ptr<std::atomic_bool> m_cancelled;
    bool m_started = false;
};

} // namespace tavrin
