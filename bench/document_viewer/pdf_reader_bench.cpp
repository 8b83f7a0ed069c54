// Long PDFs opened in the reader, each in a child process of its own so that
// its peak memory is its own: the peak resident memory (VmHWM) over the
// program's idle memory while every page is scrolled through with the
// thumbnail rail open (bound: 400 MB whatever the page count; the bench
// fails above it), the time until page 1 shows (goal: under 300 ms) and the
// time of a scroll frame while pages render (goal: median under 16 ms).

#include "core/state/provider_container.h"
#include "features/document_viewer/pdf_fixture.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "features/document_viewer/presentation/pdf_page_store.h"
#include "features/document_viewer/presentation/pdf_pages_canvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr qint64 kPeakBoundKb = 400 * 1000; // 400 MB over the idle program
constexpr int kPageCounts[] = {300, 1000};

// A "Name:   123 kB" line of /proc/self/status, in kB.
qint64 statusKb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak so far starts again from what is resident now (Linux 4.0 and later).
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

void waitUntil(const std::function<bool()> &done, int guardMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < guardMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The child: one reader over `path`; prints "idle peak first median frames".
int runReader(int argc, char **argv, const QString &path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using namespace tavrin;
    ProviderContainer container;
    // The program idle: the application up, a window shown and painted.
    QWidget idle;
    idle.resize(1100, 800);
    idle.show();
    QCoreApplication::processEvents();
    const bool reset = resetPeak();
    const qint64 idleKb = reset ? statusKb("VmRSS") : statusKb("VmHWM");

    PdfDocumentView::Options options;
    options.filePath = path;
    QElapsedTimer toFirst;
    toFirst.start();
    PdfDocumentView view(container, options, &idle);
    view.resize(1100, 800);
    view.show();
    bool first = false;
    QObject::connect(&view, &PdfDocumentView::firstPageShown, &view, [&first] { first = true; });
    waitUntil([&first] { return first; }, 10000);
    const qint64 firstMs = toFirst.elapsed();
    view.toggleRail();

    // Scroll frames while the pages under them render, then every page in turn.
    std::vector<double> frames;
    QScrollBar *bar = view.pageArea()->verticalScrollBar();
    while (frames.size() < 400 && bar->value() < bar->maximum()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QElapsedTimer frame;
        frame.start();
        bar->setValue(std::min(bar->value() + 120, bar->maximum()));
        view.pageArea()->viewport()->repaint();
        view.canvas()->repaint(view.canvas()->visibleRegion().boundingRect());
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
    }
    for (int page = 0; page < view.pageCount(); ++page) {
        bar->setValue(int(view.canvas()->metrics().offsetOf(page)));
        waitUntil([&view, page] { return !view.pages().page(page).isNull(); }, 5000);
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames.empty() ? 0 : frames[frames.size() / 2];
    std::printf("%lld %lld %lld %.2f %zu %d\n", static_cast<long long>(idleKb),
                static_cast<long long>(statusKb("VmHWM")),
                static_cast<long long>(first ? firstMs : -1), median, frames.size(),
                view.pages().decodedPages());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--reader") == 0)
        return runReader(argc, argv, QString::fromLocal8Bit(argv[2]));

    // The PDFs are drawn with fonts: the parent is a GUI application too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bool withinBound = true;
    for (const int pages : kPageCounts) {
        const QString path =
            tavrin::test::writeFile(dir.path(), QStringLiteral("long-%1.pdf").arg(pages),
                                    tavrin::test::numberedPagesPdf(pages));
        QProcess reader;
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--reader"), path});
        if (!reader.waitForFinished(600'000) || reader.exitCode() != 0) {
            std::printf("pdf reader, %d pages: the reader did not finish\n", pages);
            withinBound = false;
            continue;
        }
        const QList<QByteArray> figures = reader.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 6) {
            std::printf("pdf reader, %d pages: no figures\n", pages);
            withinBound = false;
            continue;
        }
        const qint64 idleKb = figures[0].toLongLong();
        const qint64 peakKb = figures[1].toLongLong();
        const qint64 firstMs = figures[2].toLongLong();
        const double median = figures[3].toDouble();
        const qint64 overKb = peakKb - idleKb;
        const bool ok = idleKb > 0 && peakKb > 0 && overKb <= kPeakBoundKb;
        withinBound = withinBound && ok;
        std::printf("pdf reader, %d pages: peak %lld MB, idle %lld MB, %lld MB over idle "
                    "(bound 400): %s\n",
                    pages, peakKb / 1000, idleKb / 1000, overKb / 1000, ok ? "ok" : "OVER");
        std::printf("pdf reader, %d pages: %s pages decoded at the end\n", pages,
                    figures[5].constData());
        std::printf("pdf reader, %d pages: page 1 shown after %lld ms (goal < 300): %s\n", pages,
                    static_cast<long long>(firstMs),
                    firstMs >= 0 && firstMs < 300 ? "ok" : "MISSED");
        std::printf("pdf reader, %d pages: %s scroll frames while rendering, median %.2f ms "
                    "(goal < 16): %s\n",
                    pages, figures[4].constData(), median, median < 16 ? "ok" : "MISSED");
    }
    return withinBound ? 0 : 1;
}
