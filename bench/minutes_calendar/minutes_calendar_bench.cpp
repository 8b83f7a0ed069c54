// The minutes calendar over a month of 1,500 minutes, every page of it from
// the fake service over loopback: grouped by day, the month agenda scrolled
// from top to bottom and each of the month's weeks scrolled in the week grid,
// each frame the paint of what the scroll dirtied; and a 10,000-word summary
// in the house style drawn, then laid out again at other widths, its parses
// counted.

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_routes.h"
#include "features/meeting_minutes/data/meeting_minute_repository_impl.h"
#include "features/meeting_minutes/domain/meeting_minute_calendar.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/domain/meeting_minute_range.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_grid.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "support/bench_figures.h"
#include "widget_support/widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kMinutes = 1500;
constexpr int kSummaryWords = 10000;
const QString kCompany = u"c1"_s;
/// A Wednesday; its month, March 2026, holds every minute.
const QDate kDay(2026, 3, 11);

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The tab's page over the real repository, the device's database and the
// fake service, in a desktop-sized window of its own.
class CalendarSession {
public:
    CalendarSession()
        : m_clock(
              *Instant::fromDateTime(QDateTime(kDay, QTime(12, 0), QTimeZone::systemTimeZone())))
    {
        m_started = m_service.start();
        m_service.addUser(test::FakeUser{u"u-bench"_s, u"bench-token"_s, {}});
        const QStringList titles{u"Weekly planning"_s, u"Design review"_s,
                                 u"Budget check-in with the regional office"_s, u"Customer call"_s,
                                 u"Hiring panel"_s};
        const int days = kDay.daysInMonth();
        for (int i = 0; i < kMinutes; ++i) {
            const QDate day(kDay.year(), kDay.month(), 1 + i % days);
            const QTime time = QTime(7, 0).addSecs((i / days) * 600);
            m_store->add(QDateTime(day, time, QTimeZone::systemTimeZone()),
                         {{u"title"_s, u"%1 %2"_s.arg(titles.at(i % titles.size())).arg(i + 1)},
                          {u"has_summary"_s, i % 3 == 0}});
        }
        test::installMeetingMinuteRoutes(m_service, m_store);
        m_api = bench::fakeServiceClient(m_service, u"bench-token"_s);
        const QString folder = m_dir.path();
        m_db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, folder, nullptr});
        bool ready = false;
        startDetached(m_prefs->init(), &m_anchor, [&ready] { ready = true; });
        m_started = QTest::qWaitFor([&] { return ready; }, 60000) && m_started;
        m_repository = std::make_shared<MeetingMinuteRepositoryImpl>(
            std::make_unique<MeetingMinuteRemoteDatasource>(*m_api), *m_db, *m_prefs, m_clock);
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{meetingMinuteRepositoryProvider.overrideWithValue(
                                      std::shared_ptr<MeetingMinuteRepository>(m_repository)),
                                  meetingMinuteCompanyIdProvider.overrideWithValue(kCompany)},
            m_clock);
    }

    ~CalendarSession()
    {
        m_holds.clear();
        m_window.reset();
        QCoreApplication::processEvents();
        m_container.reset();
        m_repository.reset();
        QCoreApplication::processEvents();
    }

    MeetingMinuteCalendarPage *open()
    {
        auto *page = new MeetingMinuteCalendarPage(*m_container);
        m_window = bench::desktopWindow(page);
        return page;
    }

    MeetingMinuteCalendarNotifier &calendar()
    {
        return m_container->read(meetingMinuteCalendarProvider.notifier());
    }
    const AsyncValue<QList<MeetingMinute>> &range(const MeetingMinuteRange &range)
    {
        return m_container->read(meetingMinuteRangeProvider(range));
    }
    /// Keeps a range loaded while the bench runs, as a view watching it does.
    void hold(const MeetingMinuteRange &range)
    {
        m_holds.push_back(
            m_container->listen(meetingMinuteRangeProvider(range), [](const auto &) {}));
    }
    /// Waits, woken by each event rather than polled, until `done` holds.
    static bool waitFor(const std::function<bool()> &done, int ms = 60000)
    {
        QElapsedTimer budget;
        budget.start();
        while (!done() && budget.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return done();
    }

    [[nodiscard]] bool started() const { return m_started; }
    QWidget *window() const { return m_window.get(); }

private:
    QObject m_anchor;
    test::FakeService m_service;
    bool m_started = false;
    std::shared_ptr<test::FakeMeetingMinuteStore> m_store =
        std::make_shared<test::FakeMeetingMinuteStore>();
    QTemporaryDir m_dir;
    FakeClock m_clock;
    std::unique_ptr<BaseAPIService> m_api;
    std::unique_ptr<AppDatabase> m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MeetingMinuteRepositoryImpl> m_repository;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    std::vector<Subscription> m_holds;
};

/// Counts the paints `widget` gets: a frame that did not draw the view it
/// scrolled measured nothing.
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    [[nodiscard]] int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return QObject::eventFilter(watched, event);
    }

private:
    int m_count = 0;
};

/// A frame as the event loop makes it: `change`, the page's render it
/// queues, the layout that follows and the paint of what they dirtied.
double dirtyFrame(const std::function<void()> &change)
{
    QElapsedTimer frame;
    frame.start();
    change();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const double ms = msSince(frame);
    // What else the turn holds is not the frame's.
    QCoreApplication::processEvents();
    return ms;
}

/// Scrolls `bar` down a third of `view`'s height a frame, as a wheel does,
/// from the top to its end; each frame's time, or nothing when a frame did
/// not draw `view`.
std::vector<double> scrolledFrames(QScrollBar *bar, QWidget *view, QWidget *painted)
{
    bar->setValue(0);
    QCoreApplication::processEvents();
    const PaintCount paints(painted);
    std::vector<double> frames;
    while (bar->value() < bar->maximum()) {
        const int before = paints.count();
        frames.push_back(dirtyFrame([&] { bar->setValue(bar->value() + view->height() / 3); }));
        if (paints.count() == before)
            return {};
    }
    return frames;
}

void agendaAndWeekGrid(bench::BenchGoals &goals)
{
    CalendarSession session;
    if (!session.started()) {
        goals.unmeasured("agenda scroll: frame drawn, median", "the session could not start");
        goals.unmeasured("week grid scroll: frame drawn, median", "the session could not start");
        return;
    }
    MeetingMinuteCalendarPage *page = session.open();
    session.calendar().selectDate(kDay);
    QElapsedTimer loading;
    loading.start();
    session.calendar().setView(MeetingMinuteCalendarView::month);
    const MeetingMinuteRange month = session.calendar().state().visibleRange();
    const bool loaded = CalendarSession::waitFor(
        [&] { return !session.range(month).isLoading() && page->agenda()->height() > 1000; });
    const double loadMs = msSince(loading);
    const QList<MeetingMinute> minutes =
        session.range(month).value() ? *session.range(month).value() : QList<MeetingMinute>();
    std::printf("month: %lld minutes loaded page by page and shown in %.1f ms\n",
                static_cast<long long>(minutes.size()), loadMs);
    if (!loaded || minutes.size() != kMinutes) {
        goals.unmeasured("agenda scroll: frame drawn, median", "the month was not loaded whole");
        goals.unmeasured("week grid scroll: frame drawn, median", "the month was not loaded whole");
        return;
    }
    QElapsedTimer grouping;
    grouping.start();
    const MeetingMinuteDays days = groupMeetingMinutesByDay(minutes);
    std::printf("month: %lld minutes grouped into %lld days in %.2f ms\n",
                static_cast<long long>(minutes.size()), static_cast<long long>(days.size()),
                msSince(grouping));

    // The agenda scrolled from the month's first day to its last.
    auto *scroll = qobject_cast<QScrollArea *>(page->agenda()->parentWidget()->parentWidget());
    QScrollBar *bar = scroll->verticalScrollBar();
    std::vector<double> frames = scrolledFrames(bar, scroll->viewport(), page->agenda());
    if (frames.empty()) {
        goals.unmeasured("agenda scroll: frame drawn, median", "a frame did not draw the agenda");
    } else {
        std::printf("agenda scroll: %d px; %s\n", bar->maximum(),
                    bench::describeSpread(bench::spreadOf(frames), "frames", "ms").c_str());
        goals.atMost("agenda scroll: frame drawn, median", bench::median(frames), 8.0, "ms");
    }

    // Each week of the month, loaded once and held as the views hold them.
    session.calendar().setView(MeetingMinuteCalendarView::week);
    const QDate firstMonday = month.start.addDays(1 - month.start.dayOfWeek());
    std::vector<MeetingMinuteRange> weeks;
    for (QDate monday = firstMonday; monday <= month.end; monday = monday.addDays(7)) {
        weeks.push_back({monday, monday.addDays(6)});
        session.hold(weeks.back());
    }
    const bool weeksLoaded = CalendarSession::waitFor([&] {
        return std::all_of(weeks.begin(), weeks.end(), [&](const MeetingMinuteRange &week) {
            return session.range(week).hasValue() && !session.range(week).isLoading();
        });
    });
    if (!weeksLoaded) {
        goals.unmeasured("week grid scroll: frame drawn, median", "the weeks were not loaded");
        return;
    }
    // Each week shown and its grid scrolled top to bottom; then the weeks
    // stepped through forth and back (a figure, not the goal: a step is not
    // a frame of a scroll).
    MeetingMinuteWeekGrid *grid = page->weekGrid();
    std::vector<double> scrolled;
    qsizetype cards = 0;
    for (const MeetingMinuteRange &week : weeks) {
        session.calendar().selectDate(week.start.addDays(2));
        CalendarSession::waitFor([&] { return grid->monday() == week.start; });
        QCoreApplication::processEvents();
        cards += session.range(week).value()->size();
        const std::vector<double> weekFrames =
            scrolledFrames(grid->verticalScrollBar(), grid->viewport(), grid->viewport());
        if (weekFrames.empty() && grid->verticalScrollBar()->maximum() > 0) {
            goals.unmeasured("week grid scroll: frame drawn, median",
                             "a frame did not draw the grid");
            return;
        }
        scrolled.insert(scrolled.end(), weekFrames.begin(), weekFrames.end());
    }
    if (scrolled.empty()) {
        goals.unmeasured("week grid scroll: frame drawn, median",
                         "no week was taller than the grid");
        return;
    }
    std::printf("week grid scroll: %lld weeks holding %lld minutes; %s\n",
                static_cast<long long>(weeks.size()), static_cast<long long>(cards),
                bench::describeSpread(bench::spreadOf(scrolled), "frames", "ms").c_str());
    goals.atMost("week grid scroll: frame drawn, median", bench::median(scrolled), 8.0, "ms");
    std::vector<double> steps;
    for (int round = 0; round < 10; ++round) {
        for (std::size_t i = 0; i < weeks.size(); ++i) {
            const std::size_t index = round % 2 == 0 ? i : weeks.size() - 1 - i;
            steps.push_back(
                dirtyFrame([&] { session.calendar().selectDate(weeks[index].start.addDays(2)); }));
        }
    }
    std::printf("week grid steps: %s\n",
                bench::describeSpread(bench::spreadOf(steps), "steps", "ms").c_str());
}

/// The words a reader sees in `text`: its runs of letters and digits,
/// without the Markdown marks and entities around them.
int shownWords(const QString &text)
{
    static const QRegularExpression entity(u"&[A-Za-z]+;"_s);
    static const QRegularExpression word(u"[\\p{L}\\p{N}][\\p{L}\\p{N}'’.:/-]*"_s);
    QString shown = text;
    shown.replace(entity, u" "_s);
    int count = 0;
    for (auto match = word.globalMatch(shown); match.hasNext(); match.next())
        ++count;
    return count;
}

/// A summary in the house style of at least `words` shown words: numbered
/// sections, lettered panels with call-outs and option groups, decision
/// tables, the sign-off and the footnote.
QString houseStyleSummary(int words)
{
    const QString sentence =
        u"The team reviewed the figures of the quarter and agreed on the next steps with the "
        u"owners named below."_s;
    QString text = u"###### MEETING SUMMARY\n# Quarterly review\n\n**Meeting Goal:** Agree the "
                   u"plan for the next quarter.\n\n"_s;
    const QString signOff = u"---\n\n**Key Note By:** Moe Moe\nProject lead\n\n[ Drafted from "
                            u"the members' key notes; check before sharing. ]\n"_s;
    for (int section = 1; shownWords(text + signOff) < words; ++section) {
        text += u"## %1. Key Decisions (part %1)\n\n"_s.arg(section);
        for (const QChar letter : {u'A', u'B', u'C'}) {
            text +=
                u"### %1. Topic %2%1\n\n**Goal:** %3\n\n"_s.arg(letter).arg(section).arg(sentence);
            text +=
                u"**Option/Proposal** Move the launch by two weeks &amp; keep the budget.\n\n"_s;
            text += sentence + u' ' + sentence + u' ' + sentence + u"\n\n"_s;
        }
        text += u"| No. | Option | Pros | Cons | Risks |\n|---|---|---|---|---|\n"_s;
        for (int row = 1; row <= 4; ++row)
            text += u"| %1 | Option %1 of the section | Faster delivery to customers | More "
                    u"work for the support team | Suppliers may be late |\n"_s.arg(row);
        text += u"\n**Decision:** %1\n\n**Owner:** Aye Aye &middot; Finance\n\n"_s.arg(sentence);
    }
    return text + signOff;
}

/// The window's next frame: the layout asked for, then the paint.
double drawnFrame(QWidget *window)
{
    QElapsedTimer frame;
    frame.start();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
    return msSince(frame);
}

/// The turns after a frame until `view` is laid out whole at the width it is
/// drawn at and its scroll area holds its exact height, each turn's events
/// and frame timed; the longest turn is the longest the window waited.
struct Settling {
    double ms = 0;
    double longestTurnMs = 0;
    int turns = 0;
    bool settled = false;
};

Settling settled(QWidget *window, const TemplateDocumentView *view)
{
    Settling out;
    int last = -1;
    while (out.turns < 400) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        drawnFrame(window);
        const double ms = msSince(turn);
        out.ms += ms;
        out.longestTurnMs = std::max(out.longestTurnMs, ms);
        ++out.turns;
        if (view->isLaidOutWhole() && view->height() == last) {
            out.settled = true;
            break;
        }
        last = view->isLaidOutWhole() ? view->height() : -1;
    }
    return out;
}

void houseStyleSummaryRender(bench::BenchGoals &goals)
{
    const QString text = houseStyleSummary(kSummaryWords);
    std::printf("summary: %d words shown, %lld characters\n", shownWords(text),
                static_cast<long long>(text.size()));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto *view = new TemplateDocumentView;
    scroll->setWidget(view);
    const std::unique_ptr<QWidget> window = bench::desktopWindow(scroll);
    QCoreApplication::processEvents();

    // Rendered: parsed, mapped, sized in its scroll area and drawn, the
    // blocks in view laid out at the width drawn at; the window's first frame.
    const PaintCount paints(view);
    QElapsedTimer rendering;
    rendering.start();
    view->setMarkdown(text);
    drawnFrame(window.get());
    const double renderMs = msSince(rendering);
    const int drawnWidth = view->width();
    const Settling whole = settled(window.get(), view);
    std::printf("summary: %lld blocks, drawn at %d px in %.2f ms; laid out whole (%d px tall at %d "
                "px) %.1f ms later over %d turns, the longest %.2f ms\n",
                static_cast<long long>(view->blocks().size()), drawnWidth, renderMs, view->height(),
                view->width(), whole.ms, whole.turns, whole.longestTurnMs);
    if (paints.count() == 0 || !whole.settled || view->height() < 5000 ||
        view->width() != drawnWidth) {
        goals.unmeasured("summary: parsed, laid out and drawn",
                         "the summary was not drawn at the width it was laid out at");
        return;
    }
    goals.atMost("summary: parsed, laid out and drawn", renderMs, 50.0, "ms");

    // Narrower a step a frame, as a window edge dragged: laid out again at
    // each width, never parsed again.
    const int parses = view->parseCount();
    const int tallBefore = view->height();
    std::vector<double> frames;
    std::vector<double> wholes;
    double longestTurn = 0;
    for (int width = 1260; width >= 1040; width -= 20) {
        QElapsedTimer frame;
        frame.start();
        window->resize(width, 800);
        drawnFrame(window.get());
        frames.push_back(msSince(frame));
        const Settling again = settled(window.get(), view);
        wholes.push_back(again.ms);
        longestTurn = std::max(longestTurn, again.longestTurnMs);
    }
    const int reparsed = view->parseCount() - parses;
    std::printf("summary resize: %d px tall at %d px (was %d); parsed again %d times; %s; laid out "
                "whole %.1f ms later (median), the longest turn %.2f ms\n",
                view->height(), view->width(), tallBefore, reparsed,
                bench::describeSpread(bench::spreadOf(frames), "frames", "ms").c_str(),
                bench::median(wholes), longestTurn);
    if (view->height() == tallBefore)
        goals.unmeasured("summary resize: parsed again", "the layout did not change");
    else
        goals.atMost("summary resize: parsed again", reparsed, 0, "parses");
}

} // namespace
} // namespace tavrin

/// `calendar` or `summary` runs that part alone (to profile it); none runs both.
int main(int argc, char **argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    return tavrin::bench::runWidgetBench(argc, argv, [&only](tavrin::bench::BenchGoals &goals) {
        if (only.empty() || only == "calendar")
            tavrin::agendaAndWeekGrid(goals);
        if (only.empty() || only == "summary")
            tavrin::houseStyleSummaryRender(goals);
    });
}
