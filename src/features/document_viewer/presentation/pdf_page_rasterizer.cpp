#include "features/document_viewer/presentation/pdf_page_rasterizer.h"

#include "features/document_viewer/domain/page_png_renderer.h"

#include <QPdfDocument>
#include <QThread>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr double kRasterA4WidthPoints = 595.2755905511812;

// Lives on the render thread; everything it touches is its own.
class PdfRasterWorker final : public QObject {
    Q_OBJECT
public:
    PdfRasterWorker(QString path, double dpi, std::shared_ptr<std::atomic_bool> cancelled)
        : m_path(std::move(path))
        , m_dpi(dpi)
        , m_cancelled(std::move(cancelled))
    {
    }

    void run()
    {
        QPdfDocument document;
        const QPdfDocument::Error error = document.load(m_path);
        if (error != QPdfDocument::Error::None || document.pageCount() <= 0) {
            emit failed(error == QPdfDocument::Error::None ? u"no pages"_s
                                                           : u"load error %1"_s.arg(int(error)));
            emit finished();
            return;
        }
        emit opened(document.pageCount());
        for (int i = 0; i < document.pageCount() && !m_cancelled->load(); ++i) {
            emit pageReady(i, document.render(i, pageRasterSize(document.pagePointSize(i), m_dpi)));
        }
        emit finished();
    }

signals:
    void opened(int pageCount);
    void pageReady(int index, QImage image);
    void failed(QString reason);
    void finished();

private:
    QString m_path;
    double m_dpi;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};

} // namespace

double pdfReaderDpi(double devicePixelRatio)
{
    return std::min(devicePixelRatio * 800 * 2, 2000.0) / kRasterA4WidthPoints * 72;
}

PdfPageRasterizer::PdfPageRasterizer(QObject *parent)
    : QObject(parent)
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

PdfPageRasterizer::~PdfPageRasterizer()
{
    m_cancelled->store(true);
}

void PdfPageRasterizer::start(QString filePath, double dpi)
{
    if (m_started)
        return;
    m_started = true;
    auto *thread = new QThread;
    auto *worker = new PdfRasterWorker(std::move(filePath), dpi, m_cancelled);
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &PdfRasterWorker::run);
    connect(worker, &PdfRasterWorker::opened, this, &PdfPageRasterizer::opened);
    connect(worker, &PdfRasterWorker::pageReady, this, &PdfPageRasterizer::pageReady);
    connect(worker, &PdfRasterWorker::failed, this, &PdfPageRasterizer::failed);
    connect(worker, &PdfRasterWorker::finished, this, &PdfPageRasterizer::finished);
    // The thread and its worker end by themselves once the pages are done or
    // the work was cancelled, whether or not this object still lives.
    connect(worker, &PdfRasterWorker::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace tavrin

#include "pdf_page_rasterizer.moc"

#include "moc_pdf_page_rasterizer.cpp"
