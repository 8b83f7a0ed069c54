#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/system_clock.h"
#include "core/time/system_random.h"
#include "features/chat/data/conversation_local_data_source.h"
#include "features/chat/data/conversation_remote_data_source.h"
#include "features/chat/data/conversation_repository_impl.h"
#include "features/chat/domain/conversation.h"
#include "features/chat/domain/conversation_use_cases.h"
#include "features/conversations/presentation/conversation_list_notifier.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

constexpr int kListBenchConversations = 5000;
constexpr qint64 kListBenchStart = 1'700'000'000;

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

    ListBench()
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
        for (int i = 0; i < kListBenchConversations; ++i) {
            rows.append(listBenchConversation(i, kListBenchStart + i));
            if (rows.size() == 500) {
                finishListTask(repository->cacheConversations(u"co-1"_s, rows, u"chat"_s));
                rows.clear();
            }
        }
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

} // namespace
} // namespace tavrin
