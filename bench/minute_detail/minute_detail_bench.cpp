// A minute's detail at its largest: a two-hour transcript opened in the
// transcript's selectable area inside the tab's scroll area and scrolled
// from top to bottom, a selection across 100 paragraphs copied, and a
// house-style summary streamed in 1,000 chunks into the summary view.

#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "support/bench_figures.h"
#include "widget_support/widget_bench.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The copy step selects blocks 200 to 299, so at least 300 paragraphs are needed.
constexpr int kTranscriptParagraphs = 600;
constexpr int kWordsPerParagraph = 30;
constexpr int kSelectedParagraphs = 100;
constexpr int kSummaryChunks = 1000;
// Only the final chunks are judged, when the text is longest. This must not exceed kSummaryChunks,
// or the range taken from the end of the samples would start before their beginning.
constexpr int kMeasuredLastChunks = 100;
constexpr int kScrollStep = 120;

// Read in nanoseconds, so frames shorter than a millisecond do not round to zero.
double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

/// 600 paragraphs of 30 words, each of a few lines as a speaker says them.
QString twoHourTranscript()
{
    const QStringList words{u"we"_s,       u"agreed"_s, u"that"_s,      u"the"_s,
                            u"supplier"_s, u"ships"_s,  u"in"_s,        u"May"_s,
                            u"and"_s,      u"price"_s,  u"holds"_s,     u"until"_s,
                            u"review"_s,   u"budget"_s, u"quarterly"_s, u"numbers"_s};
    QStringList paragraphs;
    paragraphs.reserve(kTranscriptParagraphs);
    for (int p = 0; p < kTranscriptParagraphs; ++p) {
        QStringList paragraph;
        for (int w = 0; w < kWordsPerParagraph; ++w) {
            // Steps through the 16 words by 3, which shares no factor with 16, so any 16 words in
            // a row are all different. Paragraph 1, word 2 gives 7 + 6 = 13, "budget". The text is
            // the same on every run.
            paragraph.append(words.at((p * 7 + w * 3) % words.size()));
            // Puts a single line break after the sixteenth word. Only the blank line added by the
            // final join separates paragraphs, so the expected count stays at 600.
            if (w == kWordsPerParagraph / 2)
                paragraph.last() += u'\n';
        }
        // The prefix appears once a paragraph and in none of the words, which lets the copy check
        // count paragraphs by counting it.
        paragraphs.append(u"Speaker %1: "_s.arg(p % 5 + 1) + paragraph.join(u' ') + u'.');
    }
    return paragraphs.join(u"\n\n"_s);
}

/// A frame: the change, the layout it asks for, and a paint of the window.
double paintedFrame(QWidget *window, const std::function<void()> &change)
{
    QElapsedTimer frame;
    frame.start();
    change();
    // Queued calls are delivered first because they may change the content and so ask for a
    // layout. The layout has to follow before the paint, or the window would be painted with old
    // geometry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // repaint() paints at once, inside the timed part, where update() would only schedule it.
    window->repaint();
    const double ms = msSince(frame);
    // Runs after the time is read, so leftover events are not charged to this frame and do not
    // spill into the next.
    QCoreApplication::processEvents();
    return ms;
}

/// A chunk's UI work as the event loop does it: the change, the view's
/// frame of text, the layout it asks for and the paint of what it dirtied.
double dirtyFrame(const std::function<void()> &change)
{
    QElapsedTimer frame;
    frame.start();
    change();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Delivers the pending update requests, so only the areas marked dirty are painted, not the
    // whole window as in paintedFrame.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    return msSince(frame);
}

void transcriptOpenScrollAndCopy(bench::BenchGoals &goals)
{
    const QString transcript = twoHourTranscript();
    std::printf("transcript: %lld characters, %d paragraphs\n",
                static_cast<long long>(transcript.size()), kTranscriptParagraphs);
    // The tab's scroll area, as the panel builds it.
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll);
    std::unique_ptr<QWidget> window = bench::desktopWindow(host);
    // Lets the empty window settle first, so its own startup events are not counted in the opening
    // time.
    QCoreApplication::processEvents();

    TranscriptParagraphs *paragraphs = nullptr;
    // The lambda runs before paintedFrame returns, so paragraphs is set by the time it is used
    // below.
    const double openMs = paintedFrame(window.get(), [&] {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        paragraphs = new TranscriptParagraphs(content);
        paragraphs->setScrollsItself(true);
        paragraphs->setTranscript(transcript);
        layout->addWidget(paragraphs, 1);
        // The content gets its layout before it is handed over, as QScrollArea requires. The
        // scroll area then owns it.
        scroll->setWidget(content);
    });
    // The transcript scrolls in its own area, as in the tab.
    QScrollBar *bar = paragraphs->area()->verticalScrollBar();
    std::printf("transcript open: %lld paragraphs in %.1f ms\n",
                static_cast<long long>(paragraphs->paragraphCount()), openMs);
    // Timings of a partly laid out transcript would look good and mean nothing, so all four goals
    // of this function are marked as unmeasured instead. The names must match those used below. A
    // range of 10,000 guarantees at least 84 scroll frames.
    if (paragraphs->paragraphCount() != kTranscriptParagraphs || bar->maximum() < 10000) {
        goals.unmeasured("transcript: opened in its tab", "the transcript was not laid out whole");
        goals.unmeasured("transcript scroll: frame, median", "nothing to scroll");
        goals.unmeasured("transcript scroll: frame, p99", "nothing to scroll");
        goals.unmeasured("selection of 100 paragraphs: copied", "nothing to select");
        return;
    }
    goals.atMost("transcript: opened in its tab", openMs, 100.0, "ms");

    std::vector<double> frames;
    // The first frame paints the top without moving. The last stops at the highest multiple of 120
    // within the range: a maximum of 10,000 ends at 9,960.
    for (int value = 0; value <= bar->maximum(); value += kScrollStep)
        frames.push_back(paintedFrame(window.get(), [&] { bar->setValue(value); }));
    std::printf("transcript scroll: %s\n",
                bench::describeSpread(bench::spreadOf(frames), "frames", "ms").c_str());
    goals.atMost("transcript scroll: frame, median", bench::median(frames), 8.0, "ms");
    goals.atMost("transcript scroll: frame, p99", bench::percentile(frames, 0.99), 16.0, "ms");

    QTextBrowser *area = paragraphs->area();
    QTextDocument *document = area->document();
    const QTextBlock first = document->findBlockByNumber(200);
    const QTextBlock last = document->findBlockByNumber(200 + kSelectedParagraphs - 1);
    QTextCursor selection(document);
    selection.setPosition(first.position());
    // A block's length includes its closing separator, so one is taken off to end right after the
    // last character. A block at 1,000 with length 200 ends the selection at 1,199. KeepAnchor
    // holds the start at the first block.
    selection.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    area->setTextCursor(selection);
    // Old clipboard text must not be able to pass the check below if the copy does nothing.
    QApplication::clipboard()->clear();
    QElapsedTimer copying;
    copying.start();
    area->copy();
    // Reading the text back is part of the timed work, so any conversion put off until the data is
    // requested is counted too.
    const QString copied = QApplication::clipboard()->text();
    const double copyMs = msSince(copying);
    std::printf("selection copied: %lld characters in %.1f ms\n",
                static_cast<long long>(copied.size()), copyMs);
    // Both conditions are needed: the start shows that the first paragraph was not cut, and the
    // count shows that all 100 are there.
    if (!copied.startsWith(u"Speaker "_s) || copied.count(u"Speaker "_s) != kSelectedParagraphs)
        goals.unmeasured("selection of 100 paragraphs: copied", "the copy missed paragraphs");
    else
        goals.atMost("selection of 100 paragraphs: copied", copyMs, 50.0, "ms");
}

void summaryStream(bench::BenchGoals &goals)
{
    auto *view = new SummaryView;
    auto *host = new QScrollArea;
    host->setWidgetResizable(true);
    host->setWidget(view);
    std::unique_ptr<QWidget> window = bench::desktopWindow(host);
    QCoreApplication::processEvents();
    const QStringList pieces{u"## Decisions of the week\n\n"_s, u"- The supplier ships in May "_s,
                             u"and the price holds until the review.\n"_s,
                             u"- The budget is checked again each quarter.\n\n"_s,
                             u"Next steps follow **after** the call. "_s};
    QString text;
    std::vector<double> chunks;
    chunks.reserve(kSummaryChunks);
    for (int i = 0; i < kSummaryChunks; ++i) {
        // The text accumulates, and the view is given all of it each time, not just the new piece.
        // The five pieces repeat 200 times, so headings, lists and bold text keep recurring.
        text += pieces.at(i % pieces.size());
        // Each chunk in a frame of its own (chunks slower than the view's
        // 16 ms frame): the most work a chunk can cost.
        chunks.push_back(dirtyFrame([&] {
            view->setSummary(text);
            view->flush();
        }));
    }
    const std::vector<double> last(chunks.end() - kMeasuredLastChunks, chunks.end());
    std::printf("summary stream: %lld characters at the end; last %d %s\n",
                static_cast<long long>(text.size()), kMeasuredLastChunks,
                bench::describeSpread(bench::spreadOf(last), "chunks", "ms").c_str());
    // The timings count only if the view's document holds every chunk; otherwise a view that
    // dropped text would appear fast.
    if (view->document()->markdown() != text)
        goals.unmeasured("summary stream: UI work a chunk at the end, median",
                         "the view did not show the whole text");
    else
        goals.atMost("summary stream: UI work a chunk at the end, median", bench::median(last), 4.0,
                     "ms");
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    // Both parts report into the same goals. Each holds its window in a unique_ptr, so the
    // transcript's window is gone before the summary is timed.
    return tavrin::bench::runWidgetBench(argc, argv, [](tavrin::bench::BenchGoals &goals) {
        tavrin::transcriptOpenScrollAndCopy(goals);
        tavrin::summaryStream(goals);
    });
}
