// The report conversation page, run on demand (offscreen):
//   bench_report_page [open|scroll]
// A report conversation of 5,000 reports, all of them in the device's cache
// and on the fake service (loopback), the reader's last seen report the
// 4,980th, 20 newer reports waiting below it. Each figure is printed with its goal; the exit status
// is 1 when one misses: (a) opening the page as the home opens it on a click (the program's page
//     builder, into a shown desktop window) to the first frame drawn with
//     the list's reports: the median of runs, each over the full cache
//     (goal: under 50 ms); which reports that frame and the settled page
//     show, and how far the settled page is from the last seen one (goal:
//     it shows it);
// (b) scrolling the opened page to the newest report and then to the oldest,
//     a steady 24 px a frame, the older pages coming in as the page asks for
//     them; each frame (what arrived since the last, the scroll step and the
//     paint) timed: p50, p95, p99
//     (goals: median under 8 ms, p99 under 16 ms); and the page's widgets
//     then against those of a conversation of 45 reports scrolled the same
//     way (goal: no more: no widget per report).
#include "app/chat_home_wiring.h"
#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "core/time/system_clock.h"
#include "core/time/system_random.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "features/auth/domain/company.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_screen_state.h"
#include "features/chat/domain/message_expiry_clocks.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/message_state.h"
#include "features/chat/presentation/report_page/report_detail_page.h"
#include "features/chat/presentation/room_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/home/home_pages.h"
#include "support/bench_figures.h"
#include "widget_support/widget_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kReportBenchReports = 5000;
/// Reports up to this one are seen; the reader's own are always. Among the
/// newest the room loads first: a last seen report older than all of those
/// opens the page at the newest instead, as the page's rule has it.
constexpr int kReportBenchLastSeen = 4980;
/// The conversation the widget count is compared with.
constexpr int kReportBenchSmallReports = 45;
const QString kReportBenchSlug = u"weekly-bench"_s;
const QString kReportBenchSmallSlug = u"weekly-small"_s;
const QString kReportBenchReader = u"61"_s;
const QString kReportBenchReporter = u"62"_s;
const QString kReportBenchToken = u"token-61"_s;
/// Reports are filed every two hours from the first of January 2024.
constexpr qint64 kReportBenchStart = 1'704'096'000;
constexpr qint64 kReportBenchEvery = 7200;
/// Pixels a frame: a fast, steady scroll.
constexpr qreal kReportBenchStep = 24;
constexpr int kReportBenchOpenRuns = 15;
constexpr double kReportBenchOpenGoalMs = 50;
constexpr double kReportBenchFrameMedianGoalMs = 8;
constexpr double kReportBenchFrameP99GoalMs = 16;
/// No wait of the bench lasts longer: a stalled page is a miss, not a hang.
constexpr int kReportBenchWaitMs = 60000;
constexpr qint64 kReportBenchScrollBudgetMs = 280000;

// Report i: a title line, one to four lines of text, every fifth with a
// bold run; every seventh is the reader's own.
QJsonObject reportBenchRow(int i)
{
    const bool own = i % 7 == 3;
    const QString at = Instant::fromSecs(kReportBenchStart + i * kReportBenchEvery).toIsoString();
    QString body = u"[{\"insert\":\"Report %1: \"}"_s.arg(i);
    if (i % 5 == 0)
        body += u",{\"insert\":\"stock counted\",\"attributes\":{\"bold\":true}}"_s;
    body += u",{\"insert\":\"\\n"_s;
    for (int line = 0; line <= i % 4; ++line)
        body += u"Shelves filled, two visits booked, the numbers for the week look fine.\\n"_s;
    body += u"\"}]"_s;
    return QJsonObject{{u"sender_id"_s, own ? kReportBenchReader : kReportBenchReporter},
                       {u"sender"_s, own ? u"Ei"_s : u"Zaw"_s},
                       {u"message"_s, body},
                       {u"message_type"_s, u"text"_s},
                       {u"type"_s, own ? u"send"_s : u"receive"_s},
                       {u"is_seen"_s, own || i <= kReportBenchLastSeen},
                       {u"created_at"_s, at},
                       {u"updated_at"_s, at}};
}

/// The report number of a row's body ("Report 12: ..."), none for other rows.
std::optional<int> reportNumberOf(const ChatDisplayItem *item)
{
    const auto *m = item ? std::get_if<ChatMessageItem>(item) : nullptr;
    if (!m)
        return std::nullopt;
    const QString &body = m->message.message;
    const qsizetype at = body.indexOf(u"Report "_s);
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const int n = body.mid(at + 7, body.indexOf(u':', at) - at - 7).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

/// The lowest and highest report on screen, none when none is.
std::optional<std::pair<int, int>> reportsShown(MessageListView *list)
{
    std::optional<std::pair<int, int>> range;
    for (const ChatItemPosition &p : list->itemPositions())
        if (const std::optional<int> n = reportNumberOf(list->itemAtIndex(p.index)))
            range = range ? std::pair(std::min(range->first, *n), std::max(range->second, *n))
                          : std::pair(*n, *n);
    return range;
}

std::string describeShown(const std::optional<std::pair<int, int>> &range)
{
    if (!range)
        return "no report";
    char text[96];
    std::snprintf(text, sizeof text, "reports %d to %d", range->first, range->second);
    return text;
}

// The reader's device and the service: 5,000 reports (and the small
// conversation's 45) on both, the real repository over them.
class ReportBenchSession {
public:
    ReportBenchSession()
        : m_model(std::make_shared<test::FakeChatModel>())
    {
        m_started = m_service.start();
        m_service.addUser(test::FakeUser{kReportBenchReader, kReportBenchToken, {}});
        for (const auto &[slug, count] :
             {std::pair(kReportBenchSlug, kReportBenchReports),
              std::pair(kReportBenchSmallSlug, kReportBenchSmallReports)}) {
            m_model->putConversation(QJsonObject{{u"id"_s, u"c-"_s + slug},
                                                 {u"slug"_s, slug},
                                                 {u"name"_s, u"Weekly reports"_s},
                                                 {u"company_id"_s, u"601"_s},
                                                 {u"ai_action"_s, u"feed"_s},
                                                 {u"is_external_enabled"_s, false},
                                                 {u"is_chat_role_participant"_s, true}},
                                     {kReportBenchReader, kReportBenchReporter});
            QStringList ids;
            for (int i = 0; i < count; ++i)
                ids.append(m_model->putMessage(slug, reportBenchRow(i)).value(u"id"_s).toString());
            m_lastSeenIds.insert(slug, ids.value(std::min(kReportBenchLastSeen, count - 1)));
        }
        test::installChatRoutes(m_service, m_model);
        test::installRoomRoutes(m_service, m_model);
        m_api = bench::fakeServiceClient(m_service, kReportBenchToken);
        m_started = m_device.opened() && m_started;
        m_local = std::make_shared<MessageLocalDataSource>(m_device.db().cachedMessagesDao(),
                                                           m_device.db().pendingMessagesDao(),
                                                           m_device.prefs(), m_clock);
    }

    ~ReportBenchSession()
    {
        close();
        // Work already handed to the database finishes before it closes.
        (void)QTest::qWaitFor([&] { return m_local.use_count() == 1; }, kReportBenchWaitMs);
    }

    [[nodiscard]] bool started() const { return m_started; }

    /// The device's cache and the service's last seen record as the reader
    /// left them: every report of both conversations cached (rows as the
    /// cache writes the service's copies), 20 newer than the last seen one.
    /// Called before each opening, since an open room writes the service's
    /// answers into its cache (which keeps a conversation's newest 500) and
    /// marks what it showed seen.
    bool resetReader()
    {
        std::vector<CachedMessagesCompanion> rows;
        const Instant now = m_clock.now();
        for (const QString &slug : {kReportBenchSlug, kReportBenchSmallSlug}) {
            for (const QJsonObject &message : m_model->messages(slug)) {
                const Instant at = *Instant::parse(message.value(u"created_at"_s).toString());
                const Instant updated = *Instant::parse(message.value(u"updated_at"_s).toString());
                rows.push_back(CachedMessagesCompanion::insert(
                    message.value(u"id"_s).toString(), slug, at,
                    QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)), now,
                    std::optional<Instant>(updated), false));
            }
            m_model->lastSeen.insert(slug + u'|' + kReportBenchReader, m_lastSeenIds.value(slug));
        }
        auto written = std::make_shared<bool>(false);
        const bool done =
            bench::finishTask([](CachedMessagesDao *dao, std::vector<CachedMessagesCompanion> all,
                                 std::shared_ptr<bool> ok) -> QCoro::Task<> {
                auto writing = dao->upsertAll(std::move(all));
                *ok = !(co_await std::move(writing)).isFailure();
            }(&m_device.db().cachedMessagesDao(), std::move(rows), written));
        return done && *written;
    }

    /// A desktop-sized window already drawn, and a session container of the
    /// reader's as the composition makes it for the room and the page.
    void prepare()
    {
        auto repository = std::make_shared<MessageRepositoryImpl>(
            std::make_shared<MessageRemoteDataSource>(*m_api, m_clock, m_random), m_local,
            std::make_shared<MentionableUsersLocalDataSource>(
                m_device.db().cachedMentionableUsersDao(), m_device.prefs()),
            std::shared_ptr<ReverbService>(), m_clock);
        Company company;
        company.id = u"601"_s;
        auto role = std::make_shared<Role>();
        role->systemType = u"owner"_s;
        company.role = role;
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                messageRepositoryProvider.overrideWithValue(
                    std::shared_ptr<MessageRepository>(repository)),
                roomViewerProvider.overrideWithValue(
                    RoomViewer{kReportBenchReader, u"Ei"_s, std::nullopt}),
                reverbServiceProvider.overrideWithValue(std::shared_ptr<ReverbService>()),
                attachmentConversationRulesProvider.overrideWith(
                    [](Ref &, const QString &) { return AttachmentConversationRules{}; }),
                sessionPrefsProvider.overrideWithValue(&m_device.prefs()),
                messageExpiryClocksProvider.overrideWithValue(expiryClocksOver(
                    std::make_shared<MessageExpiryRepository>(m_device.db().messageExpiriesDao()))),
                currentCompanyProvider.overrideWithValue(std::optional<Company>(company)),
                // The page the home builds for a clicked conversation.
                chatDetailPageBuilderProvider.overrideWithValue(chatDetailPageBuilder())},
            m_clock);
        m_openRoom = m_container->read(openRoomProvider);
        m_placeholder = new QLabel(u"Reports"_s);
        m_window = bench::desktopWindow(m_placeholder);
        m_window->repaint();
        QCoreApplication::processEvents();
    }

    /// The click on the conversation's row: the home builds its page into
    /// the detail slot of the window, in the place of what the slot showed.
    ReportDetailPage *open(const QString &slug)
    {
        Conversation conversation;
        conversation.id = u"c-"_s + slug;
        conversation.slug = slug;
        conversation.name = u"Weekly reports"_s;
        conversation.isChatRoleParticipant = true;
        QWidget *built = buildHomeDetailPage(
            *m_container, homeDetailRequest(conversation, true, std::nullopt), m_window.get());
        m_window->layout()->replaceWidget(m_placeholder, built);
        delete m_placeholder;
        m_placeholder = nullptr;
        built->show();
        return qobject_cast<ReportDetailPage *>(built);
    }

    [[nodiscard]] QWidget *window() const { return m_window.get(); }

    [[nodiscard]] const MessageState &room(const QString &slug)
    {
        return m_container->read(messageListProvider(slug));
    }

    /// Waits until the room's loads (the cache, the service's check and the
    /// deepening to the last seen report) are over.
    bool settle(const QString &slug)
    {
        return QTest::qWaitFor([&] { return !room(slug).isLoading; }, kReportBenchWaitMs);
    }

    void close()
    {
        m_window.reset();
        m_placeholder = nullptr;
        QCoreApplication::processEvents();
        m_openRoom.reset();
        m_container.reset();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

private:
    test::FakeService m_service;
    std::shared_ptr<test::FakeChatModel> m_model;
    QHash<QString, QString> m_lastSeenIds;
    bool m_started = false;
    SystemClock m_clock;
    SystemRandom m_random;
    std::unique_ptr<BaseAPIService> m_api;
    bench::BenchDevice m_device;
    std::shared_ptr<MessageLocalDataSource> m_local;
    std::unique_ptr<ProviderContainer> m_container;
    std::shared_ptr<OpenRoom> m_openRoom;
    std::unique_ptr<QWidget> m_window;
    QLabel *m_placeholder = nullptr;
};

struct ReportBenchOpening {
    ReportDetailPage *page = nullptr;
    double ms = -1;
    /// The page made and shown (the click's own work), and the first frame's drawing.
    double builtMs = 0;
    double frameMs = 0;
    std::optional<std::pair<int, int>> firstFrame;
};

// One click to the first frame drawn with reports.
ReportBenchOpening openReports(ReportBenchSession &session, const QString &slug)
{
    session.prepare();
    ReportBenchOpening opening;
    QElapsedTimer clock;
    QPointer<ReportDetailPage> page;
    bench::FirstFrameWatch watch(
        session.window(), clock,
        [&page] { return page && page->pane()->list()->displayCount() > 0; },
        [&] { opening.firstFrame = reportsShown(page->pane()->list()); });
    clock.start();
    opening.page = session.open(slug);
    opening.builtMs = double(clock.nsecsElapsed()) / 1e6;
    page = opening.page;
    // Woken by each event rather than polled, so that no sleep is counted.
    while (opening.page && watch.drawnMs() < 0 && clock.elapsed() < kReportBenchWaitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    opening.ms = watch.drawnMs();
    opening.frameMs = watch.frameMs();
    return opening;
}

void openingAtTheLastSeenReport(ReportBenchSession &session, bench::BenchGoals &goals)
{
    std::vector<double> runs;
    std::vector<double> built;
    std::vector<double> drawn;
    std::optional<std::pair<int, int>> firstFrame;
    std::optional<std::pair<int, int>> settled;
    bool allSettled = true;
    // Two runs warm the caches (fonts, the database's pages) and are not counted.
    for (int run = -2; run < kReportBenchOpenRuns; ++run) {
        if (!session.resetReader()) {
            goals.unmeasured("open: first frame, median", "the cache could not be written");
            return;
        }
        const ReportBenchOpening opening = openReports(session, kReportBenchSlug);
        if (!opening.page || opening.ms < 0) {
            goals.unmeasured("open: first frame, median", "no report was drawn");
            session.close();
            return;
        }
        if (run >= 0) {
            runs.push_back(opening.ms);
            built.push_back(opening.builtMs);
            drawn.push_back(opening.frameMs);
        }
        firstFrame = opening.firstFrame;
        allSettled = session.settle(kReportBenchSlug) && allSettled;
        QCoreApplication::processEvents();
        settled = reportsShown(opening.page->pane()->list());
        session.close();
    }
    const bench::Spread spread = bench::spreadOf(runs);
    std::printf("open of %d cached reports to the first frame with the list: %s\n",
                kReportBenchReports, bench::describeSpread(spread, "runs", "ms").c_str());
    std::printf("  of which the page made and shown: median %.3f ms; the first frame drawn: "
                "median %.3f ms\n",
                bench::median(built), bench::median(drawn));
    const auto holdsLastSeen = [](const std::optional<std::pair<int, int>> &range) {
        return range && range->first <= kReportBenchLastSeen &&
               kReportBenchLastSeen <= range->second;
    };
    std::printf("placement: last seen report %d; the first frame shows %s (%s), the settled "
                "page shows %s (%s)%s\n",
                kReportBenchLastSeen, describeShown(firstFrame).c_str(),
                holdsLastSeen(firstFrame) ? "at the last seen report" : "not at it",
                describeShown(settled).c_str(),
                holdsLastSeen(settled) ? "at the last seen report" : "not at it",
                allSettled ? "" : "; a load had not ended within the wait");
    goals.atMost("open: first frame, median", spread.p50, kReportBenchOpenGoalMs, "ms");
    // How many reports lie between the settled page and the last seen one.
    const double away = !settled                 ? double(kReportBenchReports)
                        : holdsLastSeen(settled) ? 0.0
                        : kReportBenchLastSeen < settled->first
                            ? double(settled->first - kReportBenchLastSeen)
                            : double(kReportBenchLastSeen - settled->second);
    goals.atMost("open: the settled page's distance from the last seen report", away, 0.0,
                 "reports");
}

struct ReportBenchScroll {
    std::vector<double> frames;
    int widgets = 0;
    int listWidgets = 0;
    bool reachedOldest = false;
    int oldestShown = -1;
};

// Opens the conversation, scrolls to the newest report and then up to the
// oldest at a steady speed, timing each frame as the window makes it: what
// arrived since the last one (older pages from the cache or the service, the
// seen marks), the scroll step and the paint it leads to.
ReportBenchScroll scrollEndToEnd(ReportBenchSession &session, const QString &slug)
{
    ReportBenchScroll out;
    if (!session.resetReader())
        return out;
    const ReportBenchOpening opening = openReports(session, slug);
    if (!opening.page || opening.ms < 0 || !session.settle(slug))
        return out;
    MessageListView *list = opening.page->pane()->list();
    QWidget *viewport = list->viewport();
    QElapsedTimer budget;
    budget.start();
    QElapsedTimer timer;
    const auto frame = [&](qreal pixels) {
        timer.start();
        QCoreApplication::processEvents();
        list->scrollByUser(pixels);
        viewport->repaint();
        out.frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    while (list->offset() > 0 && budget.elapsed() < kReportBenchScrollBudgetMs)
        frame(-kReportBenchStep);
    while (budget.elapsed() < kReportBenchScrollBudgetMs) {
        if (list->offset() >= list->maxOffset()) {
            const MessageState &room = session.room(slug);
            if (!room.hasMore && !room.isLoading)
                break;
            // At the oldest row loaded: the page asked for older ones.
            const int shown = list->displayCount();
            if (!QTest::qWaitFor(
                    [&] {
                        const MessageState &now = session.room(slug);
                        return list->displayCount() > shown || (!now.hasMore && !now.isLoading) ||
                               list->offset() < list->maxOffset();
                    },
                    kReportBenchWaitMs))
                break;
            continue;
        }
        frame(kReportBenchStep);
    }
    const std::optional<std::pair<int, int>> shown = reportsShown(list);
    out.oldestShown = shown ? shown->first : -1;
    out.reachedOldest = out.oldestShown == 0 && list->offset() >= list->maxOffset();
    out.widgets = int(opening.page->findChildren<QWidget *>().size());
    out.listWidgets = int(list->findChildren<QWidget *>().size());
    session.close();
    return out;
}

void scrollingEndToEnd(ReportBenchSession &session, bench::BenchGoals &goals)
{
    const ReportBenchScroll small = scrollEndToEnd(session, kReportBenchSmallSlug);
    const ReportBenchScroll large = scrollEndToEnd(session, kReportBenchSlug);
    if (large.frames.empty() || small.frames.empty()) {
        goals.unmeasured("scroll: frame median", "the page did not open");
        goals.unmeasured("scroll: frame p99", "the page did not open");
        goals.unmeasured("scroll: widgets (none per report)", "the page did not open");
        return;
    }
    const bench::Spread spread = bench::spreadOf(large.frames);
    std::printf("scroll of %d reports, newest and then oldest: %s; the oldest shown report %d%s\n",
                kReportBenchReports, bench::describeSpread(spread, "frames", "ms").c_str(),
                large.oldestShown, large.reachedOldest ? "" : " (the oldest was not reached)");
    std::printf("widgets: the page %d (its list %d) after %d reports, %d (%d) after %d\n",
                large.widgets, large.listWidgets, kReportBenchReports, small.widgets,
                small.listWidgets, kReportBenchSmallReports);
    if (!large.reachedOldest) {
        goals.unmeasured("scroll: frame median", "the oldest report was never reached");
        goals.unmeasured("scroll: frame p99", "the oldest report was never reached");
    } else {
        goals.atMost("scroll: frame median", spread.p50, kReportBenchFrameMedianGoalMs, "ms");
        goals.atMost("scroll: frame p99", spread.p99, kReportBenchFrameP99GoalMs, "ms");
    }
    goals.atMost("scroll: widgets beyond a conversation of 45 (none per report)",
                 large.widgets - small.widgets, 0, "widgets");
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    const char *only = argc > 1 ? argv[1] : nullptr;
    if (only && std::strcmp(only, "open") != 0 && std::strcmp(only, "scroll") != 0) {
        std::fprintf(stderr, "usage: bench_report_page [open|scroll]\n");
        return 2;
    }
    return tavrin::bench::runWidgetBench(argc, argv, [only](tavrin::bench::BenchGoals &goals) {
        tavrin::ReportBenchSession session;
        if (!session.started()) {
            goals.unmeasured("report page", "the fake service or the device did not start");
            return;
        }
        if (!only || std::strcmp(only, "open") == 0)
            tavrin::openingAtTheLastSeenReport(session, goals);
        if (!only || std::strcmp(only, "scroll") == 0)
            tavrin::scrollingEndToEnd(session, goals);
    });
}
