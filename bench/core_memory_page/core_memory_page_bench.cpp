// "My Core Memory" over 5,000 memories already on the device: opening the
// page until its newest memories are drawn, then scrolling to the oldest,
// the older pages coming from the fake service over loopback.

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "core/time/fake_clock.h"
#include "core/time/random_source.h"
#include "fake_service/core_memory_routes.h"
#include "fake_service/fake_service.h"
#include "features/memories/data/core_memory_repository_impl.h"
#include "features/memories/domain/core_memory_providers.h"
#include "features/memories/presentation/core_memory_page.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/lists/windowed_widget_list.h"
#include "shared/theme/theme_controller.h"
#include "support/bench_figures.h"
#include "widget_support/widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kMemories = 5000;
const QString kCompany = u"c1"_s;

// The page's session: the real repository over the device's database and
// the fake service, and the page in a window of its own.
class MemorySession {
public:
    // Builds everything in dependency order. A failure does not stop it: each outcome that can
    // fail is folded into m_started, so the caller must ask started() before opening the page.
    MemorySession()
        : m_store(std::make_shared<test::FakeCoreMemoryStore>())
    {
        m_started = m_service.start();
        m_service.addUser(test::FakeUser{u"u-bench"_s, u"bench-token"_s, {}});
        // Every seventh memory has a title and the rest a null one: i = 0 gives "Notice 1", i = 7
        // gives "Notice 8", i = 1 none. A mention sits between two text inserts, so the content is
        // not one plain run.
        for (int i = 0; i < kMemories; ++i)
            m_store->add(QJsonObject{
                {u"title"_s, i % 7 == 0 ? u"Notice %1"_s.arg(i + 1) : QString()},
                {u"author"_s, QJsonObject{{u"id"_s, u"7"_s}, {u"name"_s, u"Moe Moe"_s}}},
                {u"content"_s,
                 u"[{\"insert\":\"Memory %1 for \"},{\"insert\":{\"mention\":{\"id\":\"9\","
                 "\"value\":\"Aye\"}}},{\"insert\":\" about the stock room\\n\"}]"_s.arg(i + 1)}});
        test::installCoreMemoryRoutes(m_service, m_store);
        m_api = bench::fakeServiceClient(m_service, u"bench-token"_s);
        // opened() stands first so that it is called even when the service failed to start; the &&
        // still keeps that earlier failure.
        m_started = m_device.opened() && m_started;
        m_repository = std::make_shared<CoreMemoryRepositoryImpl>(
            std::make_unique<CoreMemoryRemoteDataSource>(*m_api, m_clock), m_device.db(),
            m_device.prefs(), m_clock);
        std::vector<CoreMemoryModel> models;
        models.reserve(kMemories);
        // The device gets the same objects the service's store holds. Each parse result is
        // dereferenced at once, so whatever is added above must be something fromJson accepts.
        for (const QJsonObject &object : m_store->memories())
            models.push_back(*CoreMemoryModel::fromJson(object, m_clock.now()));
        // Filed under the company id that the container is also given below, and waited for here,
        // so that none of the writing falls into the opening time.
        m_started = bench::finishTask(
                        m_repository->cacheCoreMemories(kCompany, u"feed"_s, std::move(models))) &&
                    m_started;
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{coreMemoryRepositoryProvider.overrideWithValue(
                                      std::shared_ptr<CoreMemoryRepository>(m_repository)),
                                  coreMemoryCompanyIdProvider.overrideWithValue(kCompany)},
            m_clock);
    }

    // The page was built on the container, and the container hands out the repository, so they go
    // in that order. Running events in between lets queued work finish while the objects below it
    // still exist.
    ~MemorySession()
    {
        m_window.reset();
        QCoreApplication::processEvents();
        m_container.reset();
        m_repository.reset();
        QCoreApplication::processEvents();
    }

    /// A desktop-sized window already on screen with a line of text drawn,
    /// as the program's window is when the page is opened in it.
    void showWindow()
    {
        m_placeholder = new QLabel(u"Reports"_s);
        m_window = bench::desktopWindow(m_placeholder);
        // Painted at once and the queue emptied, so that the window's own first showing is not
        // counted in the page's opening time.
        m_window->repaint();
        QCoreApplication::processEvents();
    }

    /// Opens the page in the window, in the place of what it showed; the page.
    CoreMemoryDetailPage *open()
    {
        // Needs showWindow() first and works once, as the placeholder is gone afterwards. The
        // window is the page's parent and deletes it; the returned pointer is only borrowed.
        auto *page = new CoreMemoryDetailPage(*m_container, m_window.get());
        m_window->layout()->replaceWidget(m_placeholder, page);
        delete m_placeholder;
        m_placeholder = nullptr;
        page->show();
        return page;
    }

    const CoreMemoryListState &state() { return m_container->read(coreMemoryListProvider); }
    [[nodiscard]] bool started() const { return m_started; }

private:
    test::FakeService m_service;
    bool m_started = false;
    std::shared_ptr<test::FakeCoreMemoryStore> m_store;
    // The repository is built on the clock, the client and the device. Members are destroyed in
    // reverse order, so these three must stay declared above it.
    FakeClock m_clock;
    std::unique_ptr<BaseAPIService> m_api;
    bench::BenchDevice m_device;
    std::shared_ptr<CoreMemoryRepositoryImpl> m_repository;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    QLabel *m_placeholder = nullptr;
};

// Counts the bubble widgets that exist at any depth under the page, not the rows its list reports.
int bubblesOf(const CoreMemoryDetailPage *page)
{
    return int(page->findChildren<CoreMemoryBubble *>().size());
}

// Runs both measurements in one session, since the scroll starts from the page the opening left.
// Each way out gives both goals an entry, measured or unmeasured.
void openingAndScrollingToTheOldest(bench::BenchGoals &goals)
{
    MemorySession session;
    if (!session.started()) {
        goals.unmeasured("open: newest drawn", "the device's memories could not be written");
        goals.unmeasured("scroll: frame drawn, median", "not opened");
        return;
    }
    session.showWindow();
    QElapsedTimer opening;
    opening.start();
    CoreMemoryDetailPage *page = session.open();
    // Covers construction, the layout swap and show(), taken before the event loop runs again.
    const double builtMs = double(opening.nsecsElapsed()) / 1e6;
    int bubblesAtFirstFrame = 0;
    bench::FirstFrameWatch watch(
        page->window(), opening, [page] { return bubblesOf(page) > 0; },
        [&] { bubblesAtFirstFrame = bubblesOf(page); });
    // Woken by each event rather than polled, so that no sleep is counted.
    while (watch.drawnMs() < 0 && opening.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (watch.drawnMs() < 0) {
        goals.unmeasured("open: newest drawn", "no memory was shown");
        goals.unmeasured("scroll: frame drawn, median", "not opened");
        return;
    }
    const double openMs = watch.drawnMs();
    std::printf("open: page built %.2f ms, first frame with %d bubbles drawn in %.2f ms, of %lld "
                "memories on the device\n",
                builtMs, bubblesAtFirstFrame, watch.frameMs(), static_cast<long long>(kMemories));
    goals.atMost("open: newest drawn", openMs, 50.0, "ms");

    // Up a third of the view a frame, as a wheel does, until the oldest is in view.
    QScrollBar *bar = page->list()->verticalScrollBar();
    std::vector<double> frames;
    QElapsedTimer budget;
    budget.start();
    while (budget.elapsed() < 240'000) {
        // The top of the list is the oldest memory only when no older page is left or on its way;
        // otherwise value 0 is just the top of what has loaded so far.
        const bool allLoaded = !session.state().hasMore && !session.state().isLoadingMore;
        if (allLoaded && bar->value() == 0)
            break;
        QElapsedTimer frame;
        frame.start();
        // In a view 600 pixels high a step is 200; the bar clamps to its range, so a step past the
        // top stops there.
        bar->setValue(bar->value() - page->list()->viewport()->height() / 3);
        QCoreApplication::processEvents();
        // repaint() paints before it returns, where update() would only queue it, so the drawing
        // is inside the frame's time.
        page->repaint();
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        // Waits outside the frame timer: loading is not a drawing cost, and without the wait the
        // loop would record frames that cannot move.
        if (bar->value() == 0 && session.state().isLoadingMore)
            (void)QTest::qWaitFor([&] { return !session.state().isLoadingMore; }, 10000);
    }
    // The last page's state reaches the list with the page's next render.
    (void)QTest::qWaitFor([&] { return page->list()->rowCount() >= kMemories; }, 5000);
    std::printf("scroll: %d memories listed at the oldest, %d bubbles made; %s\n",
                page->list()->rowCount(), bubblesOf(page),
                bench::describeSpread(bench::spreadOf(frames), "frames", "ms").c_str());
    // A run that stopped early has frames too, but they do not cover the whole way, so no median
    // is given.
    if (page->list()->rowCount() < kMemories) {
        goals.unmeasured("scroll: frame drawn, median", "the oldest memory was never reached");
        return;
    }
    goals.atMost("scroll: frame drawn, median", bench::median(frames), 8.0, "ms");
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    return tavrin::bench::runWidgetBench(argc, argv, [](tavrin::bench::BenchGoals &goals) {
        tavrin::openingAndScrollingToTheOldest(goals);
    });
}
