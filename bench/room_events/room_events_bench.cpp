// One open room takes a burst of live events. The events go straight to the
// room's handler (the socket bench shows the socket itself keeps up); the
// detail fetches that edits need run against the fake service over loopback.

#include "base_repositories/api/base_api_service.h"
#include "base_repositories/local_persistence/app_database.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/system_clock.h"
#include "core/time/system_random.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/message_order.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace tavrin;

// Builds a MessageNotifier over the repository, API and database classes, with the fake service
// holding the same messages the events carry, and feeds it 10,000 prepared events on the main
// thread. main() times two stretches from one clock: until all new messages are in the room's
// state, and until the service stops seeing new detail requests. mergeMedianMillis() then times
// the merge function alone, with no room or service involved. app.exec() is never called, so
// replies and coroutines advance only while main() pumps the event loop, directly or through
// roomBenchSpin(). The figures are printed and not held to a goal.
constexpr int kRoomBenchNew = 4000;
constexpr int kRoomBenchEdits = 2000;
constexpr int kRoomBenchReactions = 2000;
constexpr int kRoomBenchReceipts = 2000;
constexpr int kRoomBenchMergeRuns = 201;
const QString kRoomBenchSlug = u"bench-room"_s;

// Sorts its own copy and takes the middle element. For an even count that is the upper of the two
// middle values, so {1, 2, 3, 4} gives 3; with the 201 merge runs it is the exact median. An empty
// list gives 0.
double roomBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Pumps the event loop until done() holds, or returns false once more than guardMs has passed. The
// condition is tested before the first pump, so one that already holds returns true without
// processing anything. Each pump is limited to about 5 ms, which lets the condition and the guard
// be checked again even under a steady flow of events.
template <class Done>
bool roomBenchSpin(Done done, int guardMs)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A complete socket copy: nothing needs fetching before it shows.
QJsonObject roomBenchMessage(int i)
{
    // Everything here derives from i, so the copy seeded in the service and the copy sent as an
    // event agree on id and time. For i = 5 the id is 100005 and the time is five seconds after
    // the base, which gives the messages a strict order. Sender ids run from 10 to 14, so none of
    // them is the viewer, who is 7.
    const QString at = Instant::fromSecs(1'700'000'000 + i).toIsoString();
    return QJsonObject{{u"id"_s, QString::number(100000 + i)},
                       {u"conversation_id"_s, u"c-bench"_s},
                       {u"sender_id"_s, QString::number(10 + i % 5)},
                       {u"sender"_s, u"Member"_s},
                       {u"message"_s, u"update %1"_s.arg(i)},
                       {u"message_type"_s, u"text"_s},
                       {u"reply_to_id"_s, QJsonValue()},
                       {u"auto_delete_seconds"_s, QJsonValue()},
                       {u"see_more"_s, false},
                       {u"has_attachments"_s, false},
                       {u"is_seen"_s, false},
                       {u"created_at"_s, at},
                       {u"updated_at"_s, at}};
}

double mergeMedianMillis()
{
    MessageList room;
    for (int i = 0; i < 5000; ++i) {
        ChatMessage m;
        m.id = QString::number(1000 + i);
        m.createdAt = Instant::fromSecs(1'700'000'000 + i);
        m.message = u"text %1"_s.arg(i);
        room.append(std::move(m));
    }
    QList<ChatMessage> page;
    // Takes indices 4990 down to 4976, newest first, the reverse of the room's order. All 15 ids
    // are already in the room, so a correct merge replaces rows and keeps the size at 5,000.
    for (int i = 0; i < 15; ++i)
        page.append(room.at(4990 - i)); // a page that overlaps the newest rows
    std::vector<double> runs;
    for (int run = 0; run < kRoomBenchMergeRuns; ++run) {
        QElapsedTimer t;
        t.start();
        const MessageList merged = mergeAndSortMessagesById(room, page);
        // The clock is read before the size check below, so neither that check nor freeing the
        // merged list counts towards the run.
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (merged.size() != room.size())
            std::fprintf(stderr, "merge lost or doubled rows\n");
    }
    return roomBenchMedian(runs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    test::FakeService service;
    if (!service.start())
        return 1;
    // The token has to equal the one env.sessionToken returns below, and the user id is also the
    // conversation's member and the room's viewer.
    service.addUser({u"7"_s, u"bench-token"_s, {}});
    auto chat = std::make_shared<test::FakeChatModel>();
    chat->putConversation(QJsonObject{{u"id"_s, u"c-bench"_s}, {u"slug"_s, kRoomBenchSlug}},
                          {u"7"_s});
    for (int i = 0; i < kRoomBenchNew; ++i)
        chat->messagesOf(kRoomBenchSlug).append(roomBenchMessage(i));
    test::installChatRoutes(service, chat);
    test::installRoomRoutes(service, chat);

    SystemClock &clock = static_cast<SystemClock &>(systemClock());
    BaseApiEnvironment env;
    env.clock = &clock;
    env.random = &systemRandom();
    env.apiKey = service.options().apiKey;
    env.sessionToken = [] { return u"bench-token"_s; };
    env.deviceId = []() -> QCoro::Task<Result<QString>> {
        co_return Result<QString>::success(u"bench-device"_s);
    };
    BaseAPIService api(service.baseUrl().toString(), env);
    // Declared before the database and the preferences that keep their files in it, so it is
    // destroyed, and the folder removed, only after both are gone.
    QTemporaryDir dir;
    AppDatabase db(AppDatabase::Options{[folder = dir.path()] { return folder; }, {}});
    SharedPrefUtils prefs(
        SharedPrefUtils::Options{dir.filePath(u"prefs.ini"_s), nullptr, dir.path(), nullptr});
    {
        auto init = prefs.init();
        bool ready = false;
        // The lambda captures nothing and receives the task and the flag as parameters. Parameters
        // live in the coroutine's frame, whereas captures would vanish with the temporary lambda
        // while the coroutine may still be suspended.
        auto waiter = [](QCoro::Task<> t, bool *flag) -> QCoro::Task<> {
            co_await std::move(t);
            *flag = true;
        }(std::move(init), &ready);
        roomBenchSpin([&] { return ready; }, 5000);
    }
    auto repository = std::make_shared<MessageRepositoryImpl>(
        std::make_shared<MessageRemoteDataSource>(api, clock, systemRandom()),
        std::make_shared<MessageLocalDataSource>(db.cachedMessagesDao(), db.pendingMessagesDao(),
                                                 prefs, clock),
        std::make_shared<MentionableUsersLocalDataSource>(db.cachedMentionableUsersDao(), prefs),
        nullptr, clock);
    MessageNotifier::Options options;
    options.repository = repository;
    options.slug = kRoomBenchSlug;
    options.viewer = RoomViewer{u"7"_s, u"Bench"_s, std::nullopt};
    options.clock = &clock;
    // The service already holds all 4,000 messages, so an initial load could fill the room before
    // the burst and hide what the events themselves bring in.
    options.loadOnStart = false;
    auto room = std::make_unique<MessageNotifier>(std::move(options));

    // The burst: new messages first, then edits, reactions and receipts mixed.
    QList<QPair<QString, QJsonValue>> events;
    // The whole list is built before the timer starts, so making the JSON is not part of the
    // measured time.
    for (int i = 0; i < kRoomBenchNew; ++i)
        events.append({u"NewMessage"_s, QJsonObject{{u"data"_s, roomBenchMessage(i)}}});
    for (int i = 0; i < kRoomBenchEdits + kRoomBenchReactions + kRoomBenchReceipts; ++i) {
        // Spreads the targets over the new messages: i = 600 gives 4200 % 4000 = 200, so id
        // 100200. Since 7 and 3 share no factor with 4,000, the 2,000 events of one kind hit 2,000
        // different messages. Changing the message count or the step can bring repeats.
        const QString id = QString::number(100000 + (i * 7) % kRoomBenchNew);
        // Taking the kinds in turn gives each exactly a third of the 6,000 events, which matches
        // the three constants only while they are equal.
        switch (i % 3) {
        case 0: events.append({u"MessageModified"_s, QJsonObject{{u"id"_s, id}}}); break;
        case 1:
            events.append(
                {u"MessageReacted"_s, QJsonObject{{u"message_id"_s, id},
                                                  {u"user_id"_s, QString::number(10 + i % 5)},
                                                  {u"id"_s, QString::number(900000 + i)},
                                                  {u"type"_s, u"like"_s},
                                                  {u"action"_s, u"added"_s}}});
            break;
        default:
            events.append({u"MessageSeen"_s,
                           QJsonObject{{u"message_ids"_s, QJsonArray{id}},
                                       {u"seen_by"_s, QJsonObject{{u"user_id"_s, u"11"_s},
                                                                  {u"name"_s, u"Reader"_s}}}}});
        }
    }
    QElapsedTimer timer;
    timer.start();
    for (const auto &event : events) {
        room->events().handleRoomEvent(event.first, event.second);
        // New messages land after their identities are read; let them in as
        // a socket would between frames.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // The condition asks for exactly 4,000 rows, so a lost or doubled message ends in the 60 s
    // guard and prints "no".
    const bool shown =
        roomBenchSpin([&] { return room->state().messages.size() == kRoomBenchNew; }, 60000);
    const double dispatchMs = double(timer.nsecsElapsed()) / 1e6;
    // Edits settle when their detail fetches are back.
    roomBenchSpin([&] { return service.requests("GET", u"/message/{id}"_s).size() >= 1; }, 1000);
    QElapsedTimer settle;
    settle.start();
    // No real count equals -1, so the first check always records the current count and restarts
    // the quiet period.
    qsizetype lastFetches = -1;
    roomBenchSpin(
        [&] {
            const qsizetype now = service.requests("GET", u"/message/{id}"_s).size();
            if (now != lastFetches) {
                lastFetches = now;
                settle.restart();
            }
            return settle.elapsed() > 300;
        },
        60000);
    // The loop above ends only after 300 ms without a new request, and that wait is taken off
    // again: a last request seen at 2,000 ms ends the loop just after 2,300 and is reported as
    // about 2,000.
    const double totalMs = double(timer.nsecsElapsed()) / 1e6 - 300;
    // Read while the room still exists, because the next line destroys it.
    const int batches = room->cacheWrites().batches();
    room.reset();
    std::printf("room events: %lld events, all new messages shown: %s\n",
                static_cast<long long>(events.size()), shown ? "yes" : "no");
    std::printf("  handled (new messages shown, others applied): %.0f ms, %.0f events/s\n",
                dispatchMs, events.size() / (dispatchMs / 1000.0));
    std::printf("  with the edits' %lld detail fetches back: %.0f ms, %.0f events/s\n",
                static_cast<long long>(lastFetches), totalMs, events.size() / (totalMs / 1000.0));
    std::printf("  device write batches: %d (rows: one write and one trim each; reactions: one\n"
                "  write each)\n",
                batches);
    std::printf("merge of a 15-message page into 5,000: %.3f ms median\n", mergeMedianMillis());
    return 0;
}
