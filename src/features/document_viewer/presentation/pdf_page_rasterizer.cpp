#include "features/document_viewer/presentation/pdf_page_rasterizer.h"

#include "core/backends/backend_loader.h"
#include "features/document_viewer/domain/pdf_backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace Qt::StringLiterals;

namespace tavrin {

// The pages waiting, shared by the UI thread (which replaces them) and the
// render thread (which takes them one at a time).
struct PdfPageRasterizer::Shared {
    QMutex lock;
    std::deque<PdfPageRequest> waiting;
    std::atomic_bool cancelled{false};
};

namespace {

constexpr double kRasterA4WidthPoints = 595.2755905511812;
// How long the application's end waits for a page still being drawn.
constexpr int kRasterEndWaitMs = 5000;

// The render threads still running. The application's end waits for them
// (each ends after its page under way once its rasterizer went), so that none
// draws into the static teardown after Qt's own state is gone.
struct LiveRasterThreads {
    QMutex lock;
    QList<QThread *> threads;
};

LiveRasterThreads &liveRasterThreads()
{
    // Never destroyed: a thread may still leave the list during the teardown.
    static auto *live = new LiveRasterThreads;
    return *live;
}

void waitForRasterThreads()
{
    LiveRasterThreads &live = liveRasterThreads();
    QList<QThread *> running;
    {
        const QMutexLocker locked(&live.lock);
        running = live.threads;
    }
    for (QThread *thread : running)
        thread->wait(QDeadlineTimer(kRasterEndWaitMs));
}

void trackRasterThread(QThread *thread)
{
    static const bool waitedAtTheEnd = [] {
        qAddPostRoutine(&waitForRasterThreads);
        return true;
    }();
    (void)waitedAtTheEnd;
    LiveRasterThreads &live = liveRasterThreads();
    {
        const QMutexLocker locked(&live.lock);
        live.threads.append(thread);
    }
    // On the render thread itself, as its last act.
    QObject::connect(
        thread, &QThread::finished, thread,
        [thread] {
            LiveRasterThreads &ended = liveRasterThreads();
            const QMutexLocker locked(&ended.lock);
            ended.threads.removeOne(thread);
        },
        Qt::DirectConnection);
}

// Lives on the render thread; everything it touches is its own.
class PdfRasterWorker final : public QObject {
    Q_OBJECT
public:
    PdfRasterWorker(QString path, std::shared_ptr<PdfPageRasterizer::Shared> shared)
        : m_path(std::move(path))
        , m_shared(std::move(shared))
    {
    }

    // The thread stays until the rasterizer goes, whatever happens here: it
    // may still post to this worker.
    void open()
    {
        // Loaded here, on the render thread, the first time a PDF opens.
        auto backend = loadBackendAs<PdfBackend>(QString::fromLatin1(kPdfBackendName));
        if (auto *problem = std::get_if<BackendProblem>(&backend)) {
            emit failed(PdfOpenFailure::backendMissing, problem->detail);
            return;
        }
        PdfBackendOpened document = std::get<PdfBackend *>(backend)->openFile(m_path);
        if (const auto *error = std::get_if<PdfBackendOpenError>(&document)) {
            emit failed(*error == PdfBackendOpenError::passwordProtected
                            ? PdfOpenFailure::passwordProtected
                            : PdfOpenFailure::damaged,
                        u"load error"_s);
            return;
        }
        m_document = std::move(std::get<std::unique_ptr<PdfBackendDocument>>(document));
        if (m_document->pageCount() <= 0) {
            emit failed(PdfOpenFailure::noPages, u"no pages"_s);
            return;
        }
        QList<QSizeF> points;
        points.reserve(m_document->pageCount());
        for (int i = 0; i < m_document->pageCount(); ++i)
            points.append(m_document->pagePointSize(i));
        m_open = true;
        emit opened(points);
    }

    // Renders what waits, one page at a time, until nothing does; once the
    // rasterizer is gone, ends the thread.
    Q_INVOKABLE void drain()
    {
        while (m_open && !m_shared->cancelled.load()) {
            PdfPageRequest next;
            {
                const QMutexLocker locked(&m_shared->lock);
                if (m_shared->waiting.empty())
                    return;
                next = m_shared->waiting.front();
                m_shared->waiting.pop_front();
            }
            if (next.index < 0 || next.index >= m_document->pageCount() || next.pixels.isEmpty())
                continue;
            emit pageReady(next, m_document->render(next.index, next.pixels));
        }
        if (m_shared->cancelled.load())
            emit finished();
    }

signals:
    void opened(QList<QSizeF> pagePoints);
    void pageReady(PdfPageRequest request, QImage image);
    void failed(PdfOpenFailure reason, QString detail);
    void finished();

private:
    QString m_path;
    std::shared_ptr<PdfPageRasterizer::Shared> m_shared;
    std::unique_ptr<PdfBackendDocument> m_document;
    bool m_open = false;
};

} // namespace

double pdfReaderDpi(double devicePixelRatio)
{
    return std::min(devicePixelRatio * 800 * 2, 2000.0) / kRasterA4WidthPoints * 72;
}

QSize pdfPagePixels(QSizeF points, double dpi)
{
    double width = std::max(points.width(), 1.0) * dpi / 72.0;
    double height = std::max(points.height(), 1.0) * dpi / 72.0;
    double scale = 1.0;
    if (width * height > double(kPdfMaxPagePixels))
        scale = std::sqrt(double(kPdfMaxPagePixels) / (width * height));
    scale = std::min(scale, double(kPdfMaxPageSide) / std::max(width, height));
    width *= scale;
    height *= scale;
    return {std::clamp(int(std::lround(width)), 1, kPdfMaxPageSide),
            std::clamp(int(std::lround(height)), 1, kPdfMaxPageSide)};
}

PdfPageRasterizer::PdfPageRasterizer(QObject *parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
{
}

PdfPageRasterizer::~PdfPageRasterizer()
{
    m_shared->cancelled.store(true);
    {
        const QMutexLocker locked(&m_shared->lock);
        m_shared->waiting.clear();
    }
    // The worker ends its thread once it sees the cancellation.
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, "drain", Qt::QueuedConnection);
}

void PdfPageRasterizer::start(QString filePath)
{
    if (m_worker)
        return;
    auto *thread = new QThread;
    auto *worker = new PdfRasterWorker(std::move(filePath), m_shared);
    m_worker = worker;
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &PdfRasterWorker::open);
    connect(worker, &PdfRasterWorker::opened, this, &PdfPageRasterizer::opened);
    connect(worker, &PdfRasterWorker::pageReady, this, &PdfPageRasterizer::pageReady);
    connect(worker, &PdfRasterWorker::failed, this, &PdfPageRasterizer::failed);
    // The thread and its worker end by themselves once the work is cancelled
    // (this object went), after the page under way.
    connect(worker, &PdfRasterWorker::finished, thread, &QThread::quit);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    trackRasterThread(thread);
    thread->start();
}

void PdfPageRasterizer::request(QList<PdfPageRequest> pages)
{
    {
        const QMutexLocker locked(&m_shared->lock);
        m_shared->waiting.assign(pages.begin(), pages.end());
    }
    if (m_worker && !pages.isEmpty())
        QMetaObject::invokeMethod(m_worker, "drain", Qt::QueuedConnection);
}

} // namespace tavrin

#include "pdf_page_rasterizer.moc"

#include "moc_pdf_page_rasterizer.cpp"
