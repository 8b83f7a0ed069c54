// The conversation list over a device copy of conversations, run on demand
// (offscreen): bench_conversation_list. Google Benchmark's cases come first:
// the first 200 rows read from the database into a fresh list's state while
// offline (goal: under 30 ms), and one 30-row sync page written with one
// commit (goal: under 5 ms median). Then, printed last and deciding the exit
// status (1 when missed): a single conversation's live update in the chat
// home's list of 2,000 rows, from the live operation on the list to the
// painted viewport, against a bare QListView's update of one row of the same
// height in a viewport of the same size, sampled in alternation (goal: the
// medians within 2x, for a change in place and for a row that moves to the
// top).
#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "core/time/system_clock.h"
#include "core/time/system_random.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/conversation_socket_check.h"
#include "features/chat/domain/conversation_use_cases.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "features/conversations/presentation/conversation_list_drivers.h"
#include "features/conversations/presentation/conversation_list_notifier.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/chat_report_page.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/theme_controller.h"
#include "support/bench_figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QNetworkAccessManager>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kListBenchConversations = 5000;
constexpr qint64 kListBenchStart = 1'700'000'000;
constexpr int kLiveBenchRows = 2000;
constexpr int kLiveBenchSamples = 300;
constexpr double kLiveBenchGoalRatio = 2.0;
/// The share of rows that have unread messages in the seeded list.
constexpr int kLiveBenchUnreadEvery = 7;

template <class T>
T finishListTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    auto driver = [&]() -> QCoro::Task<> { value = co_await std::move(task); }();
    while (!value)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}

void finishListTask(QCoro::Task<> task)
{
    bool done = false;
    auto driver = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
    }();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// A conversation as the service lists it: a latest message, participants and
// the flags; about 700 bytes.
ConversationModel listBenchConversation(int i, qint64 seconds)
{
    const QString at = Instant::fromSecs(seconds).toIsoString();
    const QString text =
        u"{\"id\":\"%1\",\"slug\":\"room-%1\",\"name\":\"Project room %1\",\"creator_id\":\"u%2\","
        "\"company_id\":\"co-1\",\"ai_action\":\"none\",\"is_external_enabled\":false,"
        "\"is_confidential\":false,\"unseen_messages_count\":%3,\"participant_status\":\"active\","
        "\"participants\":[{\"id\":\"u1\",\"name\":\"Ann Lee\"},{\"id\":\"u%2\",\"name\":\"Member "
        "%2\"}],\"participant_count\":2,\"profile\":\"https://cdn.test/c/%1.png\","
        "\"latest_message\":{\"id\":\"m%1\",\"sender\":\"Member %2\",\"sender_id\":\"u%2\","
        "\"type\":\"receive\",\"message_type\":\"text\",\"message\":\"Please review the plan "
        "for %1\",\"created_at\":\"%4\",\"updated_at\":\"%4\"},\"created_at\":\"%4\","
        "\"updated_at\":\"%4\"}"_s.arg(i)
            .arg(i % 40)
            .arg(i % 7)
            .arg(at);
    Result<ConversationModel> read =
        ConversationModel::fromJsonText(text.toUtf8(), Instant::fromSecs(seconds));
    return read.isSuccess() ? *read.data() : ConversationModel{};
}

struct ListBench {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SharedPrefUtils> prefs;
    SystemClock clock;
    SystemRandom random;
    QNetworkAccessManager network;
    std::unique_ptr<BaseAPIService> api;
    std::shared_ptr<ConversationRepositoryImpl> repository;
    int nextChange = 0;

    explicit ListBench(int conversations = kListBenchConversations)
    {
        const QString folder = dir.path();
        db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        prefs = std::make_unique<SharedPrefUtils>(
            SharedPrefUtils::Options{dir.filePath(u"p.ini"_s), nullptr, folder, nullptr});
        (void)finishListTask(prefs->init());
        // Offline: every request fails at once, so a load is the device's work.
        BaseApiEnvironment env;
        env.network = &network;
        env.clock = &clock;
        env.random = &random;
        env.sessionToken = [] { return u"bench"_s; };
        env.deviceId = []() -> QCoro::Task<Result<QString>> { co_return Success{u"bench"_s}; };
        env.reachability = [] { return std::optional<bool>(false); };
        api = std::make_unique<BaseAPIService>(u"http://127.0.0.1:9/api"_s, env);
        auto remote = std::make_shared<ConversationRemoteDataSource>(*api, clock, random);
        auto local = std::make_shared<ConversationLocalDataSource>(db->cachedConversationsDao(),
                                                                   *prefs, clock);
        repository = std::make_shared<ConversationRepositoryImpl>(remote, local, nullptr, clock);
        QList<ConversationModel> rows;
        for (int i = 0; i < conversations; ++i) {
            rows.append(listBenchConversation(i, kListBenchStart + i));
            if (rows.size() == 500) {
                finishListTask(repository->cacheConversations(u"co-1"_s, rows, u"chat"_s));
                rows.clear();
            }
        }
        if (!rows.isEmpty())
            finishListTask(repository->cacheConversations(u"co-1"_s, rows, u"chat"_s));
    }

    ConversationListNotifier::Dependencies dependencies()
    {
        ConversationListNotifier::Dependencies deps;
        deps.repository = repository;
        deps.getConversations = std::make_shared<GetConversationsUseCase>(repository);
        deps.checkConversations = std::make_shared<CheckConversationsUseCase>(repository, clock);
        deps.syncConversations = std::make_shared<SyncConversationsUseCase>(repository);
        deps.createConversation = std::make_shared<CreateConversationUseCase>(repository);
        deps.activeSlug = [] { return std::optional<QString>(); };
        return deps;
    }
};

ListBench &listBench()
{
    static ListBench instance;
    return instance;
}

void firstPaintFromTheDevice(benchmark::State &state)
{
    ListBench &bench = listBench();
    for (auto _ : state) {
        ConversationListNotifier list(ConversationListKey{u"co-1"_s, ConversationListType::Chat},
                                      bench.dependencies());
        finishListTask(list.loadConversations());
        if (list.state().conversations.size() != ConversationListNotifier::kFirstPaintRows)
            state.SkipWithError("short paint");
        benchmark::DoNotOptimize(list.state());
    }
}
BENCHMARK(firstPaintFromTheDevice)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void syncPageWithOneCommit(benchmark::State &state)
{
    ListBench &bench = listBench();
    for (auto _ : state) {
        state.PauseTiming();
        QList<ConversationModel> page;
        // 20 rows already on the device change, 10 are new.
        for (int i = 0; i < 30; ++i) {
            const int id = i < 20 ? (bench.nextChange * 37 + i * 131) % kListBenchConversations
                                  : kListBenchConversations + bench.nextChange * 10 + i;
            page.append(listBenchConversation(id, kListBenchStart + 10'000 + bench.nextChange));
        }
        ++bench.nextChange;
        state.ResumeTiming();
        finishListTask(bench.repository->cacheConversations(u"co-1"_s, page, u"chat"_s));
    }
}
BENCHMARK(syncPageWithOneCommit)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

/// Marks each paint of a viewport.
class LiveBenchPaintProbe final : public QObject {
public:
    explicit LiveBenchPaintProbe(QWidget *viewport) { viewport->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

/// Microseconds from `change` to the end of the viewport's next paint; none
/// when nothing was painted.
template <class F>
std::optional<double> microsToPaint(LiveBenchPaintProbe &probe, F change)
{
    // What the last change left (a delayed layout) is done first.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
    probe.painted = false;
    QElapsedTimer timer;
    timer.start();
    change();
    for (int turn = 0; turn < 10'000 && !probe.painted; ++turn)
        QCoreApplication::processEvents();
    if (!probe.painted)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e3;
}

/// The bare list's rows: the default painting at the home's row height.
class LiveBenchBareDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                     ConversationListItem::kRowHeight);
    }
};

/// The chat home on a desktop-size window over the device copy of
/// kLiveBenchRows conversations, offline: the first paint comes from the
/// device, the rest arrive as live rows.
struct LiveBenchHome {
    ListBench device{kLiveBenchRows};
    SystemClock clock;
    LocalizationScope scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<ChatReportPage> page;
    ConversationListKey key{u"co-1"_s, ConversationListType::Chat};

    LiveBenchHome()
    {
        themeController().setMotionEnabled(false);
        std::shared_ptr<ConversationRepository> repository = device.repository;
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{
                conversationRepositoryProvider.overrideWith(
                    [repository](Ref &) { return repository; }),
                conversationListSocketTargetOverride(),
                conversationSocketCheckProvider.overrideWith(
                    [](Ref &) { return std::shared_ptr<ConversationSocketCheckCoordinator>(); }),
                conversationSortStrategyProvider.overrideWith(
                    [](Ref &) { return ConversationSortStrategy::lastInFirstOut; }),
                conversationListFreshnessDriverProvider.overrideWith(
                    [](Ref &) { return std::shared_ptr<void>(); }),
                conversationListExternalOnlyProvider.overrideWith([](Ref &) { return false; }),
                canAddOwnerToGroupProvider.overrideWith([](Ref &) { return false; }),
                isCurrentCompanyOwnerProvider.overrideWith([](Ref &) { return false; }),
                conversationRowBuzzingProvider.overrideWith(
                    [](Ref &, const QString &) { return false; }),
                canArchiveConversationProvider.overrideWith(
                    [](Ref &, const QString &creator) { return creator == u"u1"_s; }),
                chatHomeUserIdProvider.overrideWith(
                    [](Ref &) { return std::optional<QString>(u"u1"_s); }),
                currentPermissionsProvider.overrideWith(
                    [](Ref &) { return QSet<QString>{u"create_conversation"_s}; }),
                currentCompanyProvider.overrideWith([](Ref &) {
                    Company company;
                    company.id = u"co-1"_s;
                    return std::optional<Company>(company);
                })},
            clock);
        page = std::make_unique<ChatReportPage>(*container);
        page->resize(1280, 800);
        page->show();
        ConversationListNotifier &list = notifier();
        for (int turn = 0; turn < 100'000 && !list.state().hasFetched; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // What the device painted stays; the rest comes in live.
        QSet<QString> shown;
        for (const ConversationModel &row : list.state().conversations)
            shown.insert(row.id);
        for (int i = 0; i < kLiveBenchRows; ++i) {
            if (!shown.contains(QString::number(i)))
                list.addConversationFromSocket(listBenchConversation(i, kListBenchStart + i));
        }
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }

    ConversationListNotifier &notifier() const
    {
        return container->read(conversationListProvider(key).notifier());
    }
    ConversationListView *list() const { return page->listView(0); }
};

struct LiveBenchCase {
    const char *name;
    std::vector<double> home;
    std::vector<double> bare;
};

void reportLiveCase(const LiveBenchCase &c, bench::BenchGoals &goals)
{
    const double home = bench::median(c.home);
    const double bare = bench::median(c.bare);
    std::printf("live update, %s, %d rows: home %s\n", c.name, kLiveBenchRows,
                bench::describeSpread(bench::spreadOf(c.home), "updates", "us").c_str());
    std::printf("live update, %s, %d rows: bare QListView %s\n", c.name, kLiveBenchRows,
                bench::describeSpread(bench::spreadOf(c.bare), "updates", "us").c_str());
    if (c.home.size() < kLiveBenchSamples / 2 || c.bare.size() < kLiveBenchSamples / 2 ||
        bare <= 0) {
        goals.unmeasured(std::string("live update ") + c.name + ", home / bare median",
                         "too few painted samples");
        return;
    }
    goals.atMost(std::string("live update ") + c.name + ", home / bare median", home / bare,
                 kLiveBenchGoalRatio, "x");
}

// One conversation changes at a time, as the socket delivers it: its unread
// count where it stands (a row repainted in place), or a new message that
// takes a row from below the fold to the top (every shown row moves down).
// Samples alternate between the home and the bare list so that a machine
// busy with other work slows both alike.
int liveUpdateFigures()
{
    LiveBenchHome home;
    ConversationListNotifier &list = home.notifier();
    if (list.state().conversations.size() != kLiveBenchRows ||
        home.list()->rowCount() != kLiveBenchRows) {
        std::printf("live update: the home lists %lld of %d rows\n",
                    static_cast<long long>(home.list()->rowCount()), kLiveBenchRows);
        return 1;
    }
    LiveBenchPaintProbe homeProbe(home.list()->viewport());

    QStringList names;
    for (int i = 0; i < home.list()->rowCount(); ++i)
        names.append(home.list()->row(i).conversation.name.value_or(QString()));
    QStringListModel bareModel(names);
    QListView bare;
    bare.setItemDelegate(new LiveBenchBareDelegate(&bare));
    bare.setUniformItemSizes(true);
    bare.setModel(&bareModel);
    bare.resize(home.list()->size());
    bare.show();
    LiveBenchPaintProbe bareProbe(bare.viewport());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    const int shownRows =
        std::max(1, home.list()->viewport()->height() / ConversationListItem::kRowHeight - 1);
    LiveBenchCase inPlace{"in place", {}, {}};
    LiveBenchCase toTop{"to the top", {}, {}};
    qint64 newest = kListBenchStart + 1'000'000;
    for (int i = -20; i < kLiveBenchSamples; ++i) {
        const bool warm = i >= 0;
        const int row = (i + 20) % shownRows;
        // In place: the unread count of a shown row.
        const QString slug = home.list()->row(row).conversation.slug;
        const qint64 unread = home.list()->row(row).conversation.unreadCount + 1;
        const std::optional<double> homeInPlace =
            microsToPaint(homeProbe, [&] { list.setConversationUnreadBySlug(slug, unread); });
        const std::optional<double> bareInPlace = microsToPaint(
            bareProbe, [&] { bareModel.setData(bareModel.index(row), u"Renamed %1"_s.arg(i)); });
        // To the top: a new message in a row far below the fold.
        const int from = kLiveBenchRows / 2 + (i + 20) * 3 % (kLiveBenchRows / 3);
        const QString movedSlug = home.list()->row(from).conversation.slug;
        ConversationModel moved;
        for (const ConversationModel &candidate : list.state().conversations) {
            if (candidate.slug == movedSlug) {
                moved = candidate;
                break;
            }
        }
        ++newest;
        moved.updatedAt = Instant::fromSecs(newest);
        if (moved.latestMessage) {
            moved.latestMessage->createdAt = moved.updatedAt;
            moved.latestMessage->message = u"New message %1"_s.arg(i);
        }
        const std::optional<double> homeToTop =
            microsToPaint(homeProbe, [&] { list.updateConversationFromSocket(moved, false); });
        const std::optional<double> bareToTop = microsToPaint(
            bareProbe, [&] { bareModel.moveRows(QModelIndex(), from, 1, QModelIndex(), 0); });
        if (!warm)
            continue;
        if (homeInPlace)
            inPlace.home.push_back(*homeInPlace);
        if (bareInPlace)
            inPlace.bare.push_back(*bareInPlace);
        if (homeToTop)
            toTop.home.push_back(*homeToTop);
        if (bareToTop)
            toTop.bare.push_back(*bareToTop);
    }
    if (home.list()->rowCount() != kLiveBenchRows)
        std::printf("live update: the list ended with %d rows\n", home.list()->rowCount());
    bench::BenchGoals goals;
    reportLiveCase(inPlace, goals);
    reportLiveCase(toTop, goals);
    return goals.exitCode();
}

} // namespace
} // namespace tavrin

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return tavrin::liveUpdateFigures();
}
