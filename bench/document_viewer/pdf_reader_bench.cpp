// A 300-page PDF opened in the reader: the time until page 1 shows (goal:
// under 300 ms) and the time of a scroll frame while the other pages are still
// being rendered (goal: median under 16 ms).

#include "core/state/provider_container.h"
#include "features/document_viewer/pdf_fixture.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "features/document_viewer/presentation/pdf_pages_canvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace tavrin;
    QTemporaryDir dir;
    const QString path =
        test::writeFile(dir.path(), QStringLiteral("long.pdf"), test::numberedPagesPdf(300));

    ProviderContainer container;
    PdfDocumentView::Options options;
    options.filePath = path;
    QElapsedTimer toFirst;
    toFirst.start();
    PdfDocumentView view(container, options);
    view.resize(1100, 800);
    view.show();
    bool first = false;
    QObject::connect(&view, &PdfDocumentView::firstPageShown, &view, [&first] { first = true; });
    while (!first && toFirst.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    const qint64 firstMs = toFirst.elapsed();

    std::vector<double> frames;
    QScrollBar *bar = view.pageArea()->verticalScrollBar();
    while (view.pageCount() < 300 && frames.size() < 400) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QElapsedTimer frame;
        frame.start();
        bar->setValue(std::min(bar->value() + 120, bar->maximum()));
        view.pageArea()->viewport()->repaint();
        view.canvas()->repaint(view.canvas()->visibleRegion().boundingRect());
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0 : frames[frames.size() / 2];
    std::printf("pdf reader: page 1 shown after %lld ms (goal < 300): %s\n",
                static_cast<long long>(firstMs), first && firstMs < 300 ? "ok" : "MISSED");
    std::printf("pdf reader: %zu scroll frames while rendering, median %.2f ms (goal < 16): %s\n",
                frames.size(), median, median < 16 ? "ok" : "MISSED");
    std::printf("pdf reader: %d of 300 pages rendered when scrolling ended\n", view.pageCount());
    return 0;
}
