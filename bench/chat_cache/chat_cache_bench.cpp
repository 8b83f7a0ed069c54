/*
 * Measures how fast pages of chat messages come out of the on-device store, and how much parsing
 * their JSON costs by itself. Two seeded databases hold the same number of rows in different
 * shapes, many capped conversations or one very deep one, and the read cases pick between them by
 * their argument. Each database is built on first use and then shared, so the cases must only read
 * from it. Ids and times follow a fixed formula at seeding, which the older-page case repeats to
 * make its cursors. The parsing cases use no database, just one shared set of texts.
 */
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/cached_messages_dao.h"
#include "base_repositories/local_persistence/pending_messages_dao.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/system_clock.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/domain/chat_message.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// 100 conversations of 500 rows make 50,000, the same as the deep database, so a difference
// between the two comes from the shape and not the table size.
constexpr int kChatBenchConversations = 100;
// Has to stay at 200 or more, or the newest-page case reports a short page.
constexpr int kChatBenchCap = 500;
constexpr int kChatBenchDeepRows = 50000;
constexpr qint64 kChatBenchStart = 1'700'000'000;

// Blocks on a coroutine by running the Qt event loop on the calling thread, then moves the result
// out, so T needs to be movable but not copyable.
template <class T>
T finishTask(QCoro::Task<T> task)
{
    std::optional<T> value;
    auto driver = [&]() -> QCoro::Task<> { value = co_await std::move(task); }();
    // A task that finished without suspending skips the loop. Otherwise WaitForMoreEvents sleeps
    // between events instead of spinning.
    while (!value)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return std::move(*value);
}

// A message as the service sends it in a busy group: readers, reactions, an
// attachment on every fifth, mentions on some; about 900 bytes.
QString serviceMessage(int i, qint64 seconds)
{
    const QString at = Instant::fromSecs(seconds).toIsoString();
    QString attachments = u"[]"_s;
    if (i % 5 == 0)
        attachments =
            u"[{\"id\":\"a%1\",\"data_type\":\"image\",\"file_url\":\"https://cdn.test/f/%1.png\","
            "\"file_resize_url\":\"https://cdn.test/f/%1s.png\",\"file_name\":\"photo %1.png\","
            "\"size\":%2,\"is_purged\":false,\"is_spotlight\":false}]"_s.arg(i)
                .arg(1000 + i);
    // Adjacent literals are joined before arg() runs, so the placeholder split over two lines is
    // still a whole %3. The last arg() fills time and attachments in one pass, so nothing inside
    // the attachment text is taken for a placeholder.
    return u"{\"id\":\"%1\",\"conversation_id\":\"9007199254740993\",\"sender_id\":\"u%2\","
           "\"sender\":\"Member %2\",\"profile\":\"https://cdn.test/p/%2.png\","
           "\"message\":\"Status update %1: @[Ann Lee](u7) please check the numbers before noon\","
           "\"message_type\":\"text\",\"type\":\"receive\",\"created_at\":\"%3\",\"updated_at\":\"%"
           "3\","
           "\"is_seen\":false,\"is_edited\":false,\"is_forwarded\":false,\"is_deleted\":false,"
           "\"is_pinned\":false,\"see_more\":false,\"seen_count\":2,\"unseen_count\":1,"
           "\"seen\":[{\"user_id\":\"u7\",\"name\":\"Ann "
           "Lee\",\"profile\":null,\"seen_at\":\"%3\"},"
           "{\"user_id\":\"u8\",\"name\":\"Bo Chan\",\"profile\":null,\"seen_at\":\"%3\"}],"
           "\"unseen\":[{\"user_id\":\"u9\",\"name\":\"Cy Dee\",\"profile\":null}],"
           "\"reacts\":[{\"id\":%1,\"user_id\":\"u7\",\"type\":\"like\"}],\"reacts_count\":1,"
           "\"mentions\":[{\"user_id\":\"u7\",\"name\":\"Ann Lee\"}],\"attachments\":%4,"
           "\"metadata\":{\"client\":\"desktop\",\"v\":3.0}}"_s.arg(i)
               .arg(i % 9)
               .arg(at, attachments);
}

// Member order matters: members are destroyed in reverse, so the store goes before the clock,
// preferences and database it was built from, and the temporary folder goes last.
struct ChatBenchDatabase {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    std::unique_ptr<SharedPrefUtils> prefs;
    SystemClock clock;
    std::unique_ptr<MessageLocalDataSource> store;

    explicit ChatBenchDatabase(bool oneDeepConversation)
    {
        const QString folder = dir.path();
        db = std::make_unique<AppDatabase>(AppDatabase::Options{[folder] { return folder; }, {}});
        prefs = std::make_unique<SharedPrefUtils>(
            SharedPrefUtils::Options{dir.filePath(u"p.ini"_s), nullptr, folder, nullptr});
        // The pointer is passed as a parameter because a coroutine keeps its parameters in its own
        // frame, while captures would die with the temporary lambda. The wrapper returns a bool so
        // that finishTask has a value to wait for.
        finishTask([](SharedPrefUtils *p) -> QCoro::Task<bool> {
            auto opening = p->init();
            co_await std::move(opening);
            co_return true;
        }(prefs.get()));
        std::vector<CachedMessagesCompanion> rows;
        const int conversations = oneDeepConversation ? 1 : kChatBenchConversations;
        const int perConversation = oneDeepConversation ? kChatBenchDeepRows : kChatBenchCap;
        for (int c = 0; c < conversations; ++c) {
            for (int i = 0; i < perConversation; ++i) {
                // Four messages a second, so pages cross second boundaries.
                const qint64 seconds = kChatBenchStart + i / 4;
                // Message 7 of conversation 3 gets id 300007. Ids stay unique while a conversation
                // holds at most 100,000 rows.
                const QString id = QString::number(c * 100000 + i);
                rows.push_back(CachedMessagesCompanion::insert(
                    id, u"room-%1"_s.arg(c), Instant::fromSecs(seconds),
                    serviceMessage(c * 100000 + i, seconds), Instant::fromSecs(seconds),
                    std::optional<Instant>(Instant::fromSecs(seconds)), false));
            }
        }
        (void)finishTask(db->cachedMessagesDao().upsertAll(std::move(rows)));
        store = std::make_unique<MessageLocalDataSource>(db->cachedMessagesDao(),
                                                         db->pendingMessagesDao(), *prefs, clock);
    }
};

// The static is built on the first call only. The read cases call this before their timed loop, so
// seeding isn't measured, and later repetitions reuse the same rows.
ChatBenchDatabase &capped()
{
    static ChatBenchDatabase instance(false);
    return instance;
}

// Everything sits in room-0 here, which is why the cases use conversation 0 when their argument is
// 1.
ChatBenchDatabase &deep()
{
    static ChatBenchDatabase instance(true);
    return instance;
}

void newestPageReadAndParsed(benchmark::State &state)
{
    ChatBenchDatabase &bench = state.range(0) ? deep() : capped();
    // The fixed seed makes every run visit the same sequence of conversations.
    std::mt19937 pick(7);
    const int conversations = state.range(0) ? 1 : kChatBenchConversations;
    for (auto _ : state) {
        const QString slug = u"room-%1"_s.arg(int(pick() % unsigned(conversations)));
        auto page = finishTask(bench.store->getMessages(slug, u"u1"_s, 200));
        // Every seeded conversation has at least 200 rows, so a shorter page means the read went
        // wrong and its time would look too good.
        if (page.size() != 200)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}
// Wall time is used because finishTask can sleep in the event loop, and CPU time would leave that
// wait out.
BENCHMARK(newestPageReadAndParsed)
    ->ArgName("one_deep_conversation")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Reads the 15 messages before a random position, to show whether the cost depends on how deep the
// position lies or how long the conversation is.
void olderPageByKeyset(benchmark::State &state)
{
    ChatBenchDatabase &bench = state.range(0) ? deep() : capped();
    const int rows = state.range(0) ? kChatBenchDeepRows : kChatBenchCap;
    std::mt19937 pick(11);
    for (auto _ : state) {
        const int conversation = state.range(0) ? 0 : int(pick() % kChatBenchConversations);
        // Starts at 15 so that a full page of older rows exists: with 500 rows the depth runs from
        // 15 to 499.
        const int depth = 15 + int(pick() % unsigned(rows - 15));
        const int global = conversation * 100000 + depth;
        // The cursor must match the seeding exactly. Conversation 2 at depth 103 gives id 200103
        // and second start + 25, which rows 100 to 103 share, so the time alone wouldn't mark the
        // place.
        auto page = finishTask(bench.store->getMessagesOlderThan(
            u"room-%1"_s.arg(conversation), u"u1"_s, Instant::fromSecs(kChatBenchStart + depth / 4),
            QString::number(global), 15));
        if (page.size() != 15)
            state.SkipWithError("short page");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(olderPageByKeyset)
    ->ArgName("one_deep_conversation")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Both parsing cases go through these same 200 texts, 40 of them with an attachment, so their
// figures can be compared directly.
const std::vector<QByteArray> &pageTexts()
{
    static const std::vector<QByteArray> texts = [] {
        std::vector<QByteArray> out;
        for (int i = 0; i < 200; ++i)
            out.push_back(serviceMessage(i, kChatBenchStart + i).toUtf8());
        return out;
    }();
    return texts;
}

// One iteration parses all 200 records, so a reported 1000 µs means 5 µs a message.
void parseRecords(benchmark::State &state)
{
    const Instant now = Instant::fromSecs(kChatBenchStart);
    for (auto _ : state) {
        for (const QByteArray &text : pageTexts()) {
            auto parsed = ChatMessageModel::fromJsonText(text, now);
            benchmark::DoNotOptimize(parsed);
        }
    }
}
BENCHMARK(parseRecords)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The baseline for parseRecords: Qt's JSON parser on the same bytes, with no message model built.
void qtJsonDocumentOnly(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QByteArray &text : pageTexts()) {
            QJsonDocument doc = QJsonDocument::fromJson(text);
            benchmark::DoNotOptimize(doc);
        }
    }
}
BENCHMARK(qtJsonDocumentOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace tavrin
