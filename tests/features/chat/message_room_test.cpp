/*
 * Drives a chat room end to end: a MessageNotifier over the repository, a SQLite store and a fake
 * HTTP service, with a socket where a test asks for one. The MessageRoom fixture owns these pieces
 * and a settable clock, so back-offs, budgets and expiry timers run when a test moves time. A
 * typical test seeds the service, optionally copies those rows to the device, opens the room,
 * loads history, and then compares the room's state with the requests the service recorded and the
 * rows the device holds. Restarts are imitated by destroying the room, waiting for the repository
 * to be released and opening again over the same stores. Later tests build single parts on their
 * own, and the last ones check pure ordering and unread helpers without the fixture.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/async/detached_task.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_fixture.h"
#include "core/state/provider_container.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_gate.h"
#include "fake_service/room_routes.h"
#include "features/chat/data/chat_data_providers.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_expiry_repository.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/room_media_auto_download.h"
#include "features/chat/presentation/buzz_notifier.h"
#include "features/chat/presentation/mention_input_notifier.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "features/chat/presentation/message_notifier.h"
#include "features/chat/presentation/message_order.h"
#include "features/chat/presentation/message_search_notifier.h"
#include "features/chat/presentation/pinned_messages_notifier.h"
#include "features/chat/presentation/room_providers.h"
#include "features/chat/presentation/room_view_state.h"
#include "features/chat/presentation/unread_anchor.h"
#include "support/next_timer.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// The slug is also the tail of the socket channel name: tests wait for "presence-chat.room-1" to
// be confirmed before they rely on live events.
const QString kRoom = u"room-1"_s;
// Sender of the seeded messages. It must differ from kSocketTestUser, or the rows would count as
// the viewer's own and the unseen counts would not hold.
const QString kPeer = u"8"_s;

/// Records what a room hands to automatic download, from a fixed floor.
class RecordingRoomDownloads final : public RoomMediaAutoDownload {
public:
    // Answers with whatever the test last put in `floor`. It is read at the time of the call, so a
    // test must set it before it loads the room.
    QCoro::Task<std::optional<Instant>> catchUpFloor(QString) override { co_return floor; }
    int dispatch(const QList<ChatMessage> &messages) override
    {
        // Ids are appended in the order they come, repeats included, so comparing `handed` with an
        // expected list also catches a wrong order or a row handed over twice.
        for (const ChatMessage &m : messages)
            handed.append(m.id);
        return int(messages.size());
    }
    // Empty unless a test sets it. The catch-up test expects rows strictly later than this
    // instant, so the message created exactly at the floor is not handed over.
    std::optional<Instant> floor;
    QStringList handed;
};

/// A room built by the test, inside a container so that its states are heard.
const NotifierProvider<MessageNotifier> observedRoomProvider{
    [](Ref &) -> std::unique_ptr<MessageNotifier> { return nullptr; },
    {.name = "observedRoomProvider"}};

/// One room over the real repository, a real SQLite store and the fake
/// service over loopback; the socket only where a test connects it.
class MessageRoom : public ReverbFixture {
protected:
    // The base fixture comes first because the routes are installed on its service. The
    // preferences must exist and be initialised before the local data source, which is given a
    // reference to them.
    void SetUp() override
    {
        ReverbFixture::SetUp();
        installChatRoutes(m_service, m_chat);
        installRoomRoutes(m_service, m_chat);
        // The conversation needs both members: the test user, whose room is opened, and the peer,
        // who sends the seeded messages.
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, kRoom}},
                                {kSocketTestUser, kPeer});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        // Runs the asynchronous initialisation to its end here, so nothing built afterwards sees
        // preferences that are still loading.
        runTask(m_prefs->init());
        m_local = std::make_shared<MessageLocalDataSource>(
            m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, m_clock);
        m_remote = std::make_shared<MessageRemoteDataSource>(*m_api, m_clock, m_random);
    }

    void TearDown() override
    {
        // The room goes first because it holds a share of the repository through its options.
        // While it lives, the wait below could not reach a count of one.
        m_room.reset();
        // Work the room handed off holds the repository until it is done;
        // the database goes only after it.
        if (m_repository) {
            // A count of one means that the fixture's own pointer is the last holder, so no
            // detached task can still write through the repository. A test that opened no room has
            // a null pointer here and skips the wait.
            EXPECT_TRUE(waitUntil([&] { return m_repository.use_count() == 1; }));
        }
        m_repository.reset();
        (void)runTask(m_local->getMessages(kRoom, {}, 1));
        ReverbFixture::TearDown();
    }

    /// The room; with `socket` the repository whispers and the room channel is bound.
    MessageNotifier &openRoom(bool socket = false)
    {
        // Without a socket the repository gets a null service, so live events reach such a room
        // only when a test calls its event handlers directly.
        const std::shared_ptr<ReverbService> reverb = socket ? connectedReverb() : nullptr;
        // The new options are built before the old room is destroyed, so for a moment two rooms
        // and two repositories exist over the same stores. Tests that imitate a restart therefore
        // reset m_room and wait before they call this. The returned reference dies with the next
        // openRoom or reset.
        m_room = std::make_unique<MessageNotifier>(roomOptions(reverb));
        if (socket) {
            // Subscribing and being confirmed are two steps. Waiting for both means that an event
            // posted right after this method returns finds the channel joined.
            EXPECT_TRUE(runTask(m_room->events().subscribeToChannel(reverb)).isSuccess());
            EXPECT_TRUE(confirmed(u"presence-chat."_s + kRoom));
        }
        return *m_room;
    }

    // Connects the base fixture's socket and wraps it for code that wants shared ownership. Call
    // it after SetUp and while m_reverb is alive.
    std::shared_ptr<ReverbService> connectedReverb()
    {
        connectNow();
        // The empty deleter makes this a borrowed pointer: m_reverb stays the owner, and dropping
        // the last copy frees nothing. A normal deleter would destroy the service a second time.
        return std::shared_ptr<ReverbService>(m_reverb.get(), [](ReverbService *) {});
    }

    /// A room's options over a new repository of the real stores.
    MessageNotifier::Options roomOptions(std::shared_ptr<ReverbService> reverb)
    {
        // A fresh repository over the same m_remote and m_local: what a past room kept in memory
        // is gone, while its rows on the device remain. That is what lets reopening stand for a
        // restart. Tests that need the repository but no room call this method and discard the
        // options.
        m_repository = std::make_shared<MessageRepositoryImpl>(
            m_remote, m_local,
            std::make_shared<MentionableUsersLocalDataSource>(m_db.db().cachedMentionableUsersDao(),
                                                              *m_prefs),
            reverb, m_clock);
        MessageNotifier::Options options;
        options.repository = m_repository;
        options.slug = kRoom;
        options.viewer = RoomViewer{kSocketTestUser, u"Mya"_s, std::nullopt};
        // Clock and random source are borrowed from the fixture, so a room must not outlive it.
        // Timers armed on this clock run when a test moves it, which makes the back-off tests
        // exact.
        options.clock = &m_clock;
        options.random = &m_random;
        // Nothing loads by itself, so a test can script the service, seed a count or set the
        // download floor first and then start the load at a known point.
        options.loadOnStart = false;
        options.autoDownload = m_downloads;
        // Handed over as a callback instead of a value, so flipping m_confidential changes the
        // rule for a room that is already open.
        options.isConfidential = [this] { return m_confidential; };
        return options;
    }

    /// `count` messages of the peer on the service, oldest first.
    void seedService(int count)
    {
        // Numbering restarts at m0 with each call. After seedService(30) and seedService(16) the
        // texts m0 to m15 occur twice, so tests that seed twice must tell rows apart by id, or by
        // a text that only the larger batch has, such as m999. Rows are marked seen and so add
        // nothing to the unread count.
        for (int i = 0; i < count; ++i) {
            m_chat->putMessage(kRoom, QJsonObject{{u"sender_id"_s, kPeer},
                                                  {u"message"_s, u"m%1"_s.arg(i)},
                                                  {u"message_type"_s, u"text"_s},
                                                  {u"type"_s, u"receive"_s},
                                                  {u"is_seen"_s, true}});
        }
    }

    /// The service's messages written to the device as a past session left them.
    void cacheWhatTheServiceHas()
    {
        // Copies the service's present rows, so anything seeded after this call is news to the
        // device. Tests that call this expect the next opening to begin with /message/check, while
        // those with an empty device expect page 1 of /message/list.
        QList<ChatMessageModel> rows;
        for (const QJsonObject &m : m_chat->messages(kRoom)) {
            // Goes through the same JSON parsing as an answer from the service, so the cached rows
            // have the shape of received ones. A failed assertion returns from this helper alone;
            // the calling test would carry on with an empty device.
            auto parsed = ChatMessageModel::fromJsonText(QJsonDocument(m).toJson(), m_clock.now());
            ASSERT_TRUE(parsed.isSuccess());
            rows.append(*parsed.data());
        }
        runTask(m_local->upsertMessages(m_clock.now(), rows, kRoom));
    }

    // Builds an own message as the outbox keeps it. Whether it counts as failed or as still
    // sending is not set here: the caller decides that with the state it passes to savePending.
    // `spotlight` has no effect on a text.
    ChatMessage failedSend(const QString &id, MessageType type, std::optional<qint64> expiry,
                           bool spotlight)
    {
        ChatMessage m;
        m.id = id;
        m.message = u"offline "_s + id;
        m.messageType = type;
        m.createdAt = m_clock.now();
        m.timestamp = m.createdAt;
        m.isMe = true;
        m.autoDeleteSeconds = expiry;
        if (type != MessageType::Text) {
            // Upload id and attachment id are the same string, for example "up-temp_a" for the row
            // "temp_a". The retry test relies on this when it expects that id under
            // spotlight_upload_ids.
            m.uploadIds = QStringList{u"up-"_s + id};
            Attachment a;
            a.id = u"up-"_s + id;
            a.type = AttachmentType::Image;
            a.isSpotlight = spotlight;
            m.attachments = {a};
        }
        return m;
    }

    // Returns a count instead of a yes or no, so a test can tell a missing row (0) from one shown
    // once (1) and from a duplicate (2 or more).
    static int countOf(const QList<ChatMessage> &list, const QString &id)
    {
        return int(std::count_if(list.cbegin(), list.cend(),
                                 [&](const ChatMessage &m) { return m.id == id; }));
    }

    static bool hasDuplicateIds(const QList<ChatMessage> &list)
    {
        QSet<QString> ids;
        for (const ChatMessage &m : list) {
            if (ids.contains(m.id))
                return true;
            ids.insert(m.id);
        }
        return false;
    }

    // Shared with the installed routes, so a test can change the service's messages, pins or
    // failure switches here and the next request sees the change.
    std::shared_ptr<FakeChatModel> m_chat = std::make_shared<FakeChatModel>();
    // Members are destroyed in reverse order of declaration, so the directory and the database
    // below outlive the preferences, data sources, repository and room that use them. Keep that
    // order when adding members.
    QTemporaryDir m_dir;
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MessageLocalDataSource> m_local;
    std::shared_ptr<MessageRemoteDataSource> m_remote;
    // Its use count is the signal for outstanding work: restart tests and TearDown wait until it
    // falls to one. A test that stores another long-lived copy would make those waits time out.
    std::shared_ptr<MessageRepositoryImpl> m_repository;
    std::unique_ptr<MessageNotifier> m_room;
    std::shared_ptr<RecordingRoomDownloads> m_downloads =
        std::make_shared<RecordingRoomDownloads>();
    // Read by the room through a callback each time it asks, so a test may change it while the
    // room is open.
    bool m_confidential = false;
};

// The device holds m0 to m299 and two failed sends. Opening shows the newest 200 cached rows plus
// both sends, which gives 202 with m100 first. One more page adds 15 cached rows, so 217 with m85
// first.
TEST_F(MessageRoom, OfflineOpenPaintsCacheAndFailedSendsPagesTheCacheAndRetriesExactly)
{
    seedService(300);
    cacheWhatTheServiceHas();
    m_clock.setNow(Instant::fromSecs(1735689600)); // after the service's messages
    // Two sends a kill cut short: a disappearing spotlight image and a text.
    runTask(m_local->savePending(failedSend(u"temp_a"_s, MessageType::Image, 30, true), kRoom,
                                 MessageLocalDataSource::SendState::Failed));
    runTask(m_local->savePending(failedSend(u"temp_b"_s, MessageType::Text, std::nullopt, false),
                                 kRoom, MessageLocalDataSource::SendState::Failed));
    // Ten refusals are more than one check and its four silent retries, so the service stays down
    // for the whole opening.
    m_service.script("GET", u"/message/check"_s, FakeResponse::message(500, u"Down"_s), 10);

    MessageNotifier &room = openRoom();
    // The failed check must not empty the list. The rows painted from the device stay, with the
    // failure reported beside them in syncStatus and error.
    runTask(room.history().loadMessages());
    const MessageState &painted = room.state();
    ASSERT_EQ(painted.messages.size(), 202);
    EXPECT_EQ(painted.messages.at(0).message, u"m100"_s);
    EXPECT_EQ(painted.syncStatus, MessageSyncStatus::Failed);
    EXPECT_TRUE(painted.error.has_value());
    // A failed check says nothing about older history: the device copy pages on.
    EXPECT_TRUE(painted.hasMore);
    runTask(room.history().loadMoreMessages());
    EXPECT_EQ(room.state().messages.size(), 217);
    EXPECT_EQ(room.state().messages.at(0).message, u"m85"_s);
    // No list request proves that the extra 15 rows came from the device and not from a service
    // page.
    EXPECT_TRUE(m_service.requests("GET", u"/message/list"_s).isEmpty());

    // The service is back for sends: each retry is the request first made.
    runTask(room.outbox().retryMessage(u"temp_a"_s));
    const auto sent = m_service.lastRequest("POST", u"/message/send"_s);
    ASSERT_TRUE(sent.has_value());
    const QJsonObject body = sent->json();
    // The client id is the id of the outbox row. Keeping it across the retry is what allows the
    // service and the room to recognise the same send.
    EXPECT_EQ(body.value(u"client_id"_s).toString(), u"temp_a"_s);
    EXPECT_EQ(body.value(u"type"_s).toString(), u"image"_s);
    EXPECT_EQ(body.value(u"auto_delete_seconds"_s).toInt(), 30);
    EXPECT_EQ(body.value(u"spotlight_upload_ids"_s).toArray(), QJsonArray{u"up-temp_a"_s});
    runTask(room.outbox().retryMessage(u"temp_a"_s)); // already delivered: nothing is sent again
    runTask(room.outbox().retryMessage(u"temp_b"_s));
    // One message per client id although temp_a was retried twice. After the first delivery its
    // bubble is gone from the list, so the second retry finds nothing to send.
    EXPECT_EQ(messagesWithClientId(*m_chat, kRoom, u"temp_a"_s), 1);
    EXPECT_EQ(messagesWithClientId(*m_chat, kRoom, u"temp_b"_s), 1);
    EXPECT_EQ(countOf(room.state().messages, u"temp_a"_s), 0);
    EXPECT_FALSE(hasDuplicateIds(room.state().messages));
    // Delivery must also remove the rows from the device. A row left behind would come back as a
    // failed bubble at the next opening.
    EXPECT_TRUE(runTask(m_local->pendingForSlug({}, kSocketTestUser, {}, kRoom)).isEmpty());
}

// Where a send breaks, against a service that makes a new message for every
// send whatever its client id: the request never arrives; the message is
// made and its answer lost (with the echo: no socket); the same with the
// program restarted before the retry; the same with the look-up failing
// first; the program killed after the outbox row was written.
enum class SendBreak : quint8 {
    NeverArrives,
    AnswerLost,
    AnswerLostThenRestart,
    AnswerLostLookUpFails,
    KilledBeforeTheRequest
};
struct SendBreakCase {
    // Becomes the suffix of the test's name, so it has to be unique within the suite and made of
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    SendBreak where;
};

// Adds the parameter through WithParamInterface because MessageRoom already is a test fixture;
// deriving from TestWithParam as well would bring in a second ::testing::Test base.
class BrokenSend
    : public MessageRoom
    , public ::testing::WithParamInterface<SendBreakCase> {};

// Breaks one send at the given step, optionally restarts, retries, and then counts the text "once"
// at the service and on screen. Both counts must be one, whatever step broke.
TEST_P(BrokenSend, EveryStepEndsWithExactlyOneMessage)
{
    // With this off, the service gives no help against repeats: a second request for the same
    // client id becomes a second message. The room alone has to find out whether the first one
    // arrived.
    m_chat->deduplicatesClientIds = false;
    seedService(3);
    MessageNotifier *room = &openRoom();
    runTask(room->history().loadMessages());
    const SendBreak where = GetParam().where;
    QString clientId;
    if (where == SendBreak::KilledBeforeTheRequest) {
        // What a kill leaves: the row written, the request never sent.
        ChatMessage row = failedSend(u"temp_killed"_s, MessageType::Text, std::nullopt, false);
        row.message = u"once"_s;
        clientId = row.id;
        // Saved as Sending and not as Failed, because a killed program had no chance to record a
        // failure. failInterruptedSends below is the step that deals with such rows.
        runTask(m_local->savePending(row, kRoom, MessageLocalDataSource::SendState::Sending));
    } else {
        // A reset on each attempt keeps the message from being made at all. In the other branch
        // the service makes it and drops a single answer, so the sender sees a failure although
        // the message exists.
        if (where == SendBreak::NeverArrives)
            m_service.script("POST", u"/message/send"_s, FakeAnswer::reset(),
                             FakeHttpServer::kAlways);
        else
            m_chat->loseSendAnswers = 1;
        EXPECT_FALSE(runTask(room->outbox().sendMessage(u"once"_s, MessageType::Text, {})));
        // From here the service answers normally again. Left in place, the endless reset would
        // also break the retry.
        m_service.api().clearScripts();
        // The bubble that failed is the optimistic row, and its id is the client id the retry
        // needs. The seeded rows are confirmed ones and are passed over.
        for (const ChatMessage &m : room->state().messages) {
            if (m.isOptimistic())
                clientId = m.id;
        }
    }
    ASSERT_FALSE(clientId.isEmpty());
    if (where == SendBreak::AnswerLostThenRestart || where == SendBreak::KilledBeforeTheRequest) {
        // Destroying the room and waiting for the last repository holder ends the old session
        // completely. Otherwise its leftover work could touch the outbox while
        // failInterruptedSends and the new room use it.
        m_room.reset();
        ASSERT_TRUE(waitUntil([&] { return m_repository.use_count() == 1; }));
        (void)runTask(m_local->failInterruptedSends());
        room = &openRoom();
        runTask(room->history().loadMessages());
    }
    // Before sending again, a retry asks the service whether the message already exists. Here that
    // look-up is refused once, so the room cannot know and must not send: the POST count stays at
    // the first attempt's one and the bubble stays for another try.
    if (where == SendBreak::AnswerLostLookUpFails) {
        m_service.script("GET", u"/message/list"_s, FakeResponse::message(500, u"Down"_s));
        runTask(room->outbox().retryMessage(clientId));
        EXPECT_EQ(m_service.requests("POST", u"/message/send"_s).size(), 1)
            << "sent again without knowing";
        ASSERT_EQ(countOf(room->state().messages, clientId), 1);
    }
    // Retries only if the bubble is still shown. After a restart, loading the history may already
    // have matched it with the service's copy, and then there is nothing left to retry.
    if (countOf(room->state().messages, clientId) == 1)
        runTask(room->outbox().retryMessage(clientId));

    // Counts by text because duplicates made by the service would have different ids. Looking for
    // one id could not reveal a second message.
    int atService = 0;
    for (const QJsonObject &m : m_chat->messages(kRoom))
        atService += m.value(u"message"_s).toString() == u"once"_s ? 1 : 0;
    EXPECT_EQ(atService, 1);
    int shown = 0;
    for (const ChatMessage &m : room->state().messages)
        shown += m.message == u"once"_s ? 1 : 0;
    EXPECT_EQ(shown, 1) << "what the user sees";
    EXPECT_EQ(countOf(room->state().messages, clientId), 0) << "the bubble is gone";
    EXPECT_TRUE(runTask(m_local->pendingForSlug({}, kSocketTestUser, {}, kRoom)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    ClientIdsIgnored, BrokenSend,
    ::testing::Values(SendBreakCase{"never_arrives", SendBreak::NeverArrives},
                      SendBreakCase{"answer_lost", SendBreak::AnswerLost},
                      SendBreakCase{"answer_lost_then_restart", SendBreak::AnswerLostThenRestart},
                      SendBreakCase{"answer_lost_look_up_fails", SendBreak::AnswerLostLookUpFails},
                      SendBreakCase{"killed_before_the_request",
                                    SendBreak::KilledBeforeTheRequest}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

/// A room's one state, for its parts built on their own.
class HeldRoomState final : public RoomStateHost {
public:
    [[nodiscard]] const MessageState &roomState() const override { return state; }
    void setRoomState(MessageState next) override { state = std::move(next); }
    void updateRoomState(const std::function<void(MessageState &)> &change) override
    {
        change(state);
    }

    MessageState state;
};

// A failed bubble tapped twice at once, in the session that sent it or after a
// restart restored it from the outbox: against a service that makes a new
// message for every send, a second request out would be a second message.
struct OutboxTapCase {
    const char *name;
    // When true, the bubble is rebuilt from the device by restore() before it is tapped, so
    // protection against a double tap cannot rest on memory left over from the first send.
    bool restarted;
};

class OutboxTaps
    : public MessageRoom
    , public ::testing::WithParamInterface<OutboxTapCase> {};

// Builds the room's list and outbox without a notifier, makes one send fail, and then starts two
// retries before either has finished.
TEST_P(OutboxTaps, ARetryTappedTwiceSendsOneRequest)
{
    m_chat->deduplicatesClientIds = false;
    const RoomViewer viewer{kSocketTestUser, u"Mya"_s, std::nullopt};
    (void)roomOptions(nullptr);
    // The list keeps hold of the state and the outbox of the list, so they are created in this
    // order. A replacement must take them down from the outbox backwards.
    auto held = std::make_unique<HeldRoomState>();
    auto list = std::make_unique<RoomList>(*held, kRoom, viewer);
    auto outbox = std::make_unique<RoomOutbox>(*list, m_repository, m_repository, m_clock);
    // The connection is reset on each attempt, so no message is made at the service and one failed
    // bubble with a known client id remains.
    m_service.script("POST", u"/message/send"_s, FakeAnswer::reset(), FakeHttpServer::kAlways);
    EXPECT_FALSE(runTask(outbox->sendMessage(u"once"_s, MessageType::Text, {})));
    m_service.api().clearScripts();
    ASSERT_EQ(list->state().messages.size(), 1);
    const QString clientId = list->state().messages.first().id;
    if (GetParam().restarted) {
        // The outbox goes before the list it was built on. The wait that follows makes sure no
        // detached part of the first session still holds the repository.
        outbox.reset();
        list.reset();
        ASSERT_TRUE(waitUntil([&] { return m_repository.use_count() == 1; }));
        // The new state starts empty, so the single bubble found after restore() can have come
        // only from the row on the device.
        held = std::make_unique<HeldRoomState>();
        list = std::make_unique<RoomList>(*held, kRoom, viewer);
        outbox = std::make_unique<RoomOutbox>(*list, m_repository, m_repository, m_clock);
        runTask(outbox->restore());
        ASSERT_EQ(list->state().messages.size(), 1);
    }
    ASSERT_EQ(list->state().messages.first().status, MessageStatus::Failed);

    // QCoro tasks begin running when they are created, up to their first suspension. Creating both
    // before awaiting either puts the second tap inside the first one's retry. Awaiting them one
    // after the other would test a different case, a tap after delivery.
    auto first = outbox->retryMessage(clientId);
    auto second = outbox->retryMessage(clientId);
    runTask(std::move(first));
    runTask(std::move(second));

    // Deduplication is off, so this count equals the number of send requests that got through: a
    // second one would make it two.
    EXPECT_EQ(messagesWithClientId(*m_chat, kRoom, clientId), 1);
    ASSERT_EQ(list->state().messages.size(), 1);
    EXPECT_FALSE(list->state().messages.first().isOptimistic());
    EXPECT_EQ(list->state().messages.first().message, u"once"_s);
    EXPECT_TRUE(runTask(m_local->pendingForSlug({}, kSocketTestUser, {}, kRoom)).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(FailedBubble, OutboxTaps,
                         ::testing::Values(OutboxTapCase{"in_the_session", false},
                                           OutboxTapCase{"after_a_restart", true}),
                         [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

/// The room's repository whose cursor reads answer on a later turn of the
/// event loop, as a database read on a busy machine may: answers given one
/// after another then overlap however quickly the real read would return.
class LaterCursorRepository final : public MessagePagingRepository {
public:
    explicit LaterCursorRepository(std::shared_ptr<MessagePagingRepository> real)
        : m_real(std::move(real))
    {
    }

    // The zero-length sleep gives control back to the event loop before the real read. Three calls
    // started in a row are thus all waiting here before the first one continues. The slug is taken
    // by value, so it is still valid after the suspension.
    QCoro::Task<std::optional<MessageCursor>> getCachedMessageCursor(QString slug) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return co_await m_real->getCachedMessageCursor(std::move(slug));
    }

    // The remaining methods return the real repository's task as it is, without a suspension of
    // their own, so the cursor read is the single step whose timing differs.
    QCoro::Task<Result<PaginatedMessages>> getMessageList(HistoryQuery query) override
    {
        return m_real->getMessageList(std::move(query));
    }
    QCoro::Task<Result<ChatMessage>> getMessageDetail(QString messageId, QString slug) override
    {
        return m_real->getMessageDetail(std::move(messageId), std::move(slug));
    }
    QCoro::Task<Result<ChatMessage>> seeMoreMessage(QString messageId, QString slug) override
    {
        return m_real->seeMoreMessage(std::move(messageId), std::move(slug));
    }
    QCoro::Task<QList<ChatMessage>> hydrateMessages(QList<ChatMessage> messages,
                                                    QString slug) override
    {
        return m_real->hydrateMessages(std::move(messages), std::move(slug));
    }
    QCoro::Task<QList<ChatMessage>> getCachedMessages(QString slug, int count,
                                                      std::optional<QString> userId,
                                                      std::optional<OlderThan> before) override
    {
        return m_real->getCachedMessages(std::move(slug), count, std::move(userId),
                                         std::move(before));
    }
    QCoro::Task<Result<MessageCheckResult>> checkMessages(QString slug,
                                                          std::optional<QString> since) override
    {
        return m_real->checkMessages(std::move(slug), std::move(since));
    }
    QCoro::Task<Result<bool>> sendMessageCheck(std::optional<QString> since, QString slug,
                                               QString userId) override
    {
        return m_real->sendMessageCheck(std::move(since), std::move(slug), std::move(userId));
    }
    QCoro::Task<Result<MessageSyncResult>> syncMessages(QString slug, QString updatedSince,
                                                        std::optional<QString> sinceId,
                                                        int pageSize) override
    {
        return m_real->syncMessages(std::move(slug), std::move(updatedSince), std::move(sinceId),
                                    pageSize);
    }
    QCoro::Task<> persistMessageSyncCursor(QString slug, MessageCursor cursor) override
    {
        return m_real->persistMessageSyncCursor(std::move(slug), std::move(cursor));
    }
    QCoro::Task<> clearMessageSyncCursor(QString slug) override
    {
        return m_real->clearMessageSyncCursor(std::move(slug));
    }
    QCoro::Task<> warmMemberDirectory(QString slug) override
    {
        return m_real->warmMemberDirectory(std::move(slug));
    }

private:
    // Holds a share of the real repository. The test below therefore builds its objects in an
    // inner scope, so that the share is gone before TearDown waits for the count to reach one.
    std::shared_ptr<MessagePagingRepository> m_real;
};

/// What the catch-up asks of the room's loading, recorded.
class RecordingCatchUpHost final : public RoomCatchUp::Host {
public:
    // Records the call and loads nothing, so a refresh cannot start further requests and the list
    // holds exactly one entry per refresh the catch-up asked for.
    QCoro::Task<> refresh(bool silent) override
    {
        refreshes.append(silent);
        co_return;
    }
    // Reads and clears the flag in one step. One request for a refresh is therefore consumed once,
    // however often the catch-up looks.
    bool takeRefreshAsked() override { return std::exchange(refreshAsked, false); }

    QList<bool> refreshes;
    bool refreshAsked = false;
};

// Check answers that overlap a catch-up, or a refresh the loading was asked
// for meanwhile, end in exactly one silent refresh once it is done: none would
// miss a change, one each would storm the service.
enum class CatchUpOverlap : quint8 { None, ThreeAnswersAtOnce, RefreshAskedWhileLoading };
struct CatchUpOverlapCase {
    const char *name;
    CatchUpOverlap overlap;
    // How many refreshes the host must have recorded, with `silent` true for each. A lone answer
    // expects 0 because nothing overlapped it.
    qsizetype silentRefreshes;
};

class CatchUpOverlaps
    : public MessageRoom
    , public ::testing::WithParamInterface<CatchUpOverlapCase> {};

// Feeds check answers straight into the catch-up and looks at the refreshes it asks of its host.
// No request for a check is made; the last expectation confirms that.
TEST_P(CatchUpOverlaps, EndInOneSilentRefresh)
{
    seedService(5);
    cacheWhatTheServiceHas();
    (void)roomOptions(nullptr);
    {
        // The later objects are built from references to the earlier ones, so the order of
        // declaration matters: the catch-up is destroyed first and the state last.
        HeldRoomState held;
        RoomList list(held, kRoom, RoomViewer{kSocketTestUser, u"Mya"_s, std::nullopt});
        RoomCacheWriter writes(m_repository, kRoom, m_clock);
        RoomOutbox outbox(list, m_repository, m_repository, m_clock);
        RecordingCatchUpHost host;
        // The catch-up reads through the delaying repository, while the outbox and the cache
        // writer use the real one directly. Only the cursor read at the start of an answer is
        // stretched.
        RoomCatchUp catchUp({list, outbox, writes, host},
                            {std::make_shared<LaterCursorRepository>(m_repository), {}, {}},
                            m_clock, m_random);
        const MessageCheckResult unchanged; // nothing newer than the device's cursor
        switch (GetParam().overlap) {
        case CatchUpOverlap::None: runTask(catchUp.applySocketCheckResult(unchanged)); break;
        case CatchUpOverlap::ThreeAnswersAtOnce: {
            // The three tasks are created before any is awaited, so the second and third answers
            // arrive while the first still waits for its cursor. They must collapse into one
            // refresh instead of asking for one each.
            auto first = catchUp.applySocketCheckResult(unchanged);
            auto second = catchUp.applySocketCheckResult(unchanged);
            auto third = catchUp.applySocketCheckResult(unchanged);
            runTask(std::move(first));
            runTask(std::move(second));
            runTask(std::move(third));
            break;
        }
        case CatchUpOverlap::RefreshAskedWhileLoading:
            // Stands for a refresh that was requested while loading was under way. The catch-up
            // has to pick it up when it finishes, which also clears the flag checked below.
            host.refreshAsked = true;
            runTask(catchUp.applySocketCheckResult(unchanged));
            break;
        }
        // QList<bool>(n, true) is a list of n true values, so this one comparison checks the
        // number of refreshes and that each was silent. For n = 0 it is the empty list.
        EXPECT_EQ(host.refreshes, QList<bool>(GetParam().silentRefreshes, true));
        EXPECT_FALSE(host.refreshAsked);
        // The list began empty and no request loaded it, so the five rows were painted from the
        // device by the answers.
        EXPECT_EQ(list.state().messages.size(), 5) << "each answer repaints from the device";
    }
    EXPECT_TRUE(m_service.requests("GET", u"/message/check"_s).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CatchUpOverlaps,
    ::testing::Values(CatchUpOverlapCase{"one_answer", CatchUpOverlap::None, 0},
                      CatchUpOverlapCase{"three_at_once", CatchUpOverlap::ThreeAnswersAtOnce, 1},
                      CatchUpOverlapCase{"refresh_asked_while_loading",
                                         CatchUpOverlap::RefreshAskedWhileLoading, 1}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// Counts checks over the whole test: one opening gives 1 + 4 = 5, and an explicit refresh starts a
// new allowance of the same size, which brings the total to 10.
TEST_F(MessageRoom, AFailingCheckIsRetriedFourTimesForEachRefreshTheUserAsks)
{
    seedService(5);
    cacheWhatTheServiceHas();
    m_service.script("GET", u"/message/check"_s, FakeResponse::message(500, u"Down"_s),
                     FakeHttpServer::kAlways);
    MessageNotifier &room = openRoom();
    // The recorded requests are not reset between the two halves, hence the cumulative targets of
    // 5 and 10.
    const auto checks = [&] { return m_service.requests("GET", u"/message/check"_s).size(); };
    // Each retry runs after its back-off on the room's clock (at most 4 s).
    const auto retriesRun = [&](qsizetype total) {
        // Each poll lets time reach the next due timer. The 8 s limit leaves room for the longest
        // back-off of 4 s. isLoading must be false as well, so the last check has been answered
        // and not merely sent.
        return waitUntil([&] {
            advanceToNextTimerWithin(m_clock, 8s);
            return checks() >= total && !room.state().isLoading;
        });
    };
    // True while a timer is due within the same 8 s. After the fifth check it must be false, which
    // shows that the retries have ended and are not just waiting for time to move.
    const auto retryArmed = [&] {
        const std::optional<std::chrono::microseconds> next = m_clock.nextDueIn();
        return next && *next <= std::chrono::microseconds(8s);
    };

    runTask(room.history().loadMessages());
    ASSERT_TRUE(retriesRun(5));
    EXPECT_EQ(checks(), 5);
    EXPECT_FALSE(retryArmed()) << "a fifth silent retry";
    EXPECT_EQ(room.state().syncStatus, MessageSyncStatus::Failed);

    // The second argument marks this as a refresh the user asked for. It must grant four new
    // retries instead of finding the earlier allowance used up.
    runTask(room.history().loadMessages(std::nullopt, true));
    ASSERT_TRUE(retriesRun(10));
    EXPECT_EQ(checks(), 10);
    EXPECT_FALSE(retryArmed());
}

// The device has 30 rows; the service has 16 more and an edit of an old one. The room must end
// with 46 rows, the edit applied, after one check and a drain that takes two sync requests for the
// 17 changed rows.
TEST_F(MessageRoom, TheServiceBackBringsOneCheckOneDrainAndNoDuplicates)
{
    seedService(30);
    cacheWhatTheServiceHas();
    seedService(16);
    // Index 3 lies among the 30 cached rows, so the device holds the old text and the new one can
    // reach the screen only through the catch-up.
    const QString edited = m_chat->messages(kRoom).at(3).value(u"id"_s).toString();
    editRoomMessage(m_service, *m_chat, kRoom, edited, u"changed"_s);

    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    ASSERT_TRUE(waitUntil([&] { return room.state().messages.size() == 46; }));
    EXPECT_EQ(m_service.requests("GET", u"/message/check"_s).size(), 1);
    EXPECT_EQ(m_service.requests("GET", u"/message/sync"_s).size(), 2);
    EXPECT_FALSE(hasDuplicateIds(room.state().messages));
    EXPECT_EQ(room.state().syncStatus, MessageSyncStatus::Idle);
    const auto it = std::find_if(room.state().messages.cbegin(), room.state().messages.cend(),
                                 [&](const ChatMessage &m) { return m.id == edited; });
    // Must stop the test when the row is missing, because the next line dereferences the iterator.
    ASSERT_NE(it, room.state().messages.cend());
    EXPECT_EQ(it->message, u"changed"_s);
}

// Of the 46 messages, indexes 30 to 45 are new to the device and the floor is the creation time of
// index 37. The expected ids are therefore indexes 38 to 45: eight rows, in the service's order.
TEST_F(MessageRoom, CaughtUpRowsAfterTheFloorAndLiveMessagesGoToAutomaticDownload)
{
    seedService(30);
    cacheWhatTheServiceHas();
    seedService(16);
    const QList<QJsonObject> all = m_chat->messages(kRoom);
    m_downloads->floor = Instant::parse(all.at(37).value(u"created_at"_s).toString());
    MessageNotifier &room = openRoom(true);
    runTask(room.history().loadMessages());
    ASSERT_TRUE(waitUntil([&] { return room.state().messages.size() == 46; }));
    QStringList after;
    for (qsizetype i = 38; i < all.size(); ++i)
        after.append(all.at(i).value(u"id"_s).toString());
    EXPECT_EQ(m_downloads->handed, after);

    // A live message goes as it arrives.
    m_downloads->handed.clear();
    const QJsonObject posted = postRoomMessage(m_service, *m_chat, kRoom, kPeer, u"photo"_s);
    const QString id = posted.value(u"id"_s).toString();
    ASSERT_TRUE(waitUntil([&] { return countOf(room.state().messages, id) == 1; }));
    EXPECT_EQ(m_downloads->handed, QStringList{id});
}

// Holds back the answer with the members' names and follows the load through three stages: rows
// painted without names, the check sent once the waiting budget has run out, and names filled in
// when the answer finally comes.
TEST_F(MessageRoom, ASlowDirectoryDelaysTheFirstPaintTwoSecondsAtMostThenNamesArriveLater)
{
    seedService(5);
    cacheWhatTheServiceHas();
    // The member list is slow to come: the warm-up and the heal wait at the gate.
    test::FakeGate gate;
    FakeAnswer slow;
    slow.response = FakeResponse::json(QJsonObject{
        {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, kPeer},
                                           {u"name"_s, u"Aung"_s},
                                           {u"email"_s, u"aung@example.test"_s},
                                           {u"profile"_s, QJsonValue()},
                                           {u"updated_at"_s, u"2024-03-01T09:00:00.000000Z"_s},
                                           {u"is_removed"_s, false}}}}});
    // Until the gate is released the service does not send this answer's headers. The script
    // covers two requests, one for the warm-up and one for the later heal.
    slow.headersGate = &gate;
    m_service.script("GET", u"/conversation/{slug}/mentionable-users"_s, slow, 2);

    MessageNotifier &room = openRoom();
    // The task is kept and not awaited here: it cannot finish before its budget is spent, and the
    // clock stands still until the test moves it.
    auto loading = room.history().loadMessages();
    ASSERT_TRUE(
        waitUntil([&] { return room.state().messages.size() == 5 && gate.heldCount() >= 1; }));
    // The rows are visible but the check has not gone out, so the load is waiting for the names at
    // this point and has not skipped them.
    EXPECT_TRUE(m_service.requests("GET", u"/message/check"_s).isEmpty());
    EXPECT_EQ(room.state().messages.first().senderName, QString());
    // The budget runs out on the room's clock: the load goes on without names.
    // (The paint arms its budget once the outbox is read: time moves to each
    // timer due within the budget, never as far as the transfers' time-outs.)
    ASSERT_TRUE(waitUntil([&] {
        // Time moves in steps to the next due timer, and only if that lies within the budget. One
        // jump could come before the budget's timer is armed and would then leave it waiting.
        const std::optional<std::chrono::microseconds> next = m_clock.nextDueIn();
        if (next && *next <= RoomHistory::kDirectoryWarmUpBudget)
            m_clock.advance(*next);
        return !m_service.requests("GET", u"/message/check"_s).isEmpty();
    }));
    runTask(std::move(loading));
    // The directory filled late: what is shown gets its names.
    gate.release();
    ASSERT_TRUE(waitUntil([&] {
        const QList<ChatMessage> &shown = room.state().messages;
        // all_of is true for an empty list, so the emptiness test is needed to keep a list that is
        // momentarily empty from passing.
        return !shown.isEmpty() &&
               std::all_of(shown.cbegin(), shown.cend(),
                           [](const ChatMessage &m) { return m.senderName == u"Aung"_s; });
    }));
}

// The device knows 20 read messages and the service has 30 unread ones on top. After the load the
// divider must sit at the twentieth message and the count must be 30, the same number the
// conversation list showed.
TEST_F(MessageRoom, AfterACatchUpTheUnreadDividerAndTheListBadgeAgree)
{
    seedService(20);
    cacheWhatTheServiceHas();
    const QString lastRead = m_chat->messages(kRoom).last().value(u"id"_s).toString();
    // Thirty new messages of the peer, unseen: the list shows 30 on its badge.
    for (int i = 0; i < 30; ++i) {
        m_chat->putMessage(kRoom, QJsonObject{{u"sender_id"_s, kPeer},
                                              {u"message"_s, u"new %1"_s.arg(i)},
                                              {u"message_type"_s, u"text"_s},
                                              {u"type"_s, u"receive"_s},
                                              {u"is_seen"_s, false}});
    }
    MessageNotifier &room = openRoom();
    // Seeded before the load, as when a room is opened from a list that already shows a badge. The
    // test later removes the seed to see whether the rows alone give the same number.
    room.history().seedUnreadCount(30);
    runTask(room.history().loadMessages());
    ASSERT_TRUE(waitUntil([&] { return room.state().messages.size() == 50; }));
    const MessageState &shown = room.state();
    ASSERT_TRUE(shown.effectiveLastSeen().has_value());
    // The last message seen is the newest cached row, since the 30 that follow it are marked
    // unseen.
    EXPECT_EQ(shown.effectiveLastSeen()->messageId, lastRead);
    EXPECT_EQ(shown.unseenCountFor(kSocketTestUser), 30);
    // The count comes from the rows themselves, not only from the seed.
    room.history().seedUnreadCount(std::nullopt);
    EXPECT_EQ(room.state().unseenCountFor(kSocketTestUser), 30);
}

// 1000 missed messages are more than the catch-up will drain. A pass stops after 20 sync requests,
// a second one brings the total to 40, and then the room gives up draining and shows the newest
// page of 15.
TEST_F(MessageRoom, ALongAbsenceDrainsTwoCappedPassesThenReloadsPageOne)
{
    seedService(20);
    cacheWhatTheServiceHas();
    seedService(1000);
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    // The first pass stops at its cap with what it drained shown.
    EXPECT_EQ(m_service.requests("GET", u"/message/sync"_s).size(), 20);
    // Remembers how far the first pass got. After the reset to page 1 the cursor may stand at the
    // same place or later but not earlier, or changes already received would be fetched again.
    const std::optional<MessageCursor> afterFirst = runTask(m_local->getCursor(kRoom));
    ASSERT_TRUE(afterFirst.has_value());
    // The second pass waits on a timer, so it starts when the clock moves and not by itself.
    m_clock.advance(1s);
    ASSERT_TRUE(
        waitUntil([&] { return m_service.requests("GET", u"/message/sync"_s).size() == 40; }));
    ASSERT_TRUE(
        waitUntil([&] { return room.state().messages.size() == 15 && !room.state().isLoading; }));
    // The second capped pass gives way to the newest page.
    EXPECT_EQ(room.state().messages.last().message, u"m999"_s);
    // Page 1 has just been loaded, so the next older page to read is page 2.
    EXPECT_EQ(room.state().currentPage, 2);
    const std::optional<MessageCursor> afterReset = runTask(m_local->getCursor(kRoom));
    ASSERT_TRUE(afterReset.has_value());
    EXPECT_GE(Instant::parse(afterReset->updatedSince), Instant::parse(afterFirst->updatedSince));
    // Older history follows page 1 without a gap or a repeat.
    runTask(room.history().loadMoreMessages());
    // Two more pages of 15 give 15 + 30 = 45 rows. Counting back from m999, the first one shown is
    // m955.
    runTask(room.history().loadMoreMessages());
    const QList<ChatMessage> &shown = room.state().messages;
    EXPECT_FALSE(hasDuplicateIds(shown));
    EXPECT_EQ(shown.size(), 45);
    EXPECT_EQ(shown.first().message, u"m955"_s);
}

// The service has m0 to m39 and page 1 gives m25 to m39. With two unsent bubbles the list has 17
// rows. The next page must be number 2, giving 17 + 15 = 32 rows with m10 first.
TEST_F(MessageRoom, OlderServicePagesFollowTheConfirmedHistoryNotTheBubbles)
{
    seedService(40);
    m_clock.setNow(Instant::fromSecs(1735689600)); // after the service's messages
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages()); // no cursor: page 1
    ASSERT_EQ(room.state().messages.size(), 15);
    // Two bubbles that fail to send sit in the list.
    m_service.script("POST", u"/message/send"_s, FakeResponse::message(500, u"No"_s), 2);
    EXPECT_FALSE(runTask(room.outbox().sendMessage(u"a"_s, MessageType::Text, {})));
    EXPECT_FALSE(runTask(room.outbox().sendMessage(u"b"_s, MessageType::Text, {})));
    // The bubbles count towards the length of the list but the service knows nothing of them, so
    // the list's length is no measure of how many service rows have been read.
    ASSERT_EQ(room.state().messages.size(), 17);
    // The device holds only page 1, so the next rows come from service page 2.
    runTask(room.history().loadMoreMessages());
    const auto pages = m_service.requests("GET", u"/message/list"_s);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last().query.queryItemValue(u"page"_s), u"2"_s);
    EXPECT_EQ(room.state().messages.size(), 32);
    EXPECT_EQ(room.state().messages.first().message, u"m10"_s);
}

// The target is at index 99 of 600, so 500 messages are newer. With 15 to a page, 33 pages cover
// 495 of them and the target falls on page 34.
TEST_F(MessageRoom, AJumpFiveHundredBackPagesNewerOutOfTheWindow)
{
    seedService(600);
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    const QString target = m_chat->messages(kRoom).at(99).value(u"id"_s).toString();
    runTask(room.history().jumpToMessage(target));
    const MessageState &jumped = room.state();
    ASSERT_EQ(jumped.mode, ChatMode::Jumped);
    EXPECT_EQ(countOf(jumped.messages, target), 1);
    const int page = jumped.windowNewestPage;
    EXPECT_EQ(page, 34); // 500 newer messages lie before it
    EXPECT_TRUE(jumped.canPageNewer);
    // Pages towards the newer end: page 33 joins page 34, so the window holds 30 rows and its
    // newest page number drops by one.
    runTask(room.history().loadWindowPage(true));
    EXPECT_EQ(room.state().windowNewestPage, page - 1);
    EXPECT_EQ(room.state().messages.size(), 30);
    EXPECT_FALSE(hasDuplicateIds(room.state().messages));
    // Live messages while jumped are counted, not shown.
    ChatMessage live;
    live.id = u"99999"_s;
    live.createdAt = m_clock.now();
    // The same message is delivered twice, and the counter must say 1: it counts different
    // messages, not events.
    room.events().addIncomingMessage(live);
    room.events().addIncomingMessage(live);
    EXPECT_EQ(room.state().newWhileJumpedCount, 1);
    runTask(room.history().exitJumpToTail());
    EXPECT_EQ(room.state().mode, ChatMode::Tail);
}

// Two sessions of one user send the same text at the same time, and this session's request is
// refused. The other session's message must appear as a row of its own while the local bubble
// stays failed.
TEST_F(MessageRoom, AnEchoFromTheOtherSessionNeverHealsOrDeliversTheLocalSend)
{
    MessageNotifier &room = openRoom(true);
    runTask(room.history().loadMessages());
    m_service.script("POST", u"/message/send"_s, FakeResponse::message(500, u"No"_s));
    auto sending = room.outbox().sendMessage(u"ok"_s, MessageType::Text, {});
    // The user's second session says "ok" too while this one is on its way.
    const QJsonObject other =
        postRoomMessage(m_service, *m_chat, kRoom, kSocketTestUser, u"ok"_s, u"temp_elsewhere"_s);
    EXPECT_FALSE(runTask(std::move(sending)));
    const QString otherId = other.value(u"id"_s).toString();
    ASSERT_TRUE(waitUntil([&] { return countOf(room.state().messages, otherId) == 1; }));
    const QList<ChatMessage> &shown = room.state().messages;
    const auto bubble = std::find_if(shown.cbegin(), shown.cend(),
                                     [](const ChatMessage &m) { return m.isOptimistic(); });
    ASSERT_NE(bubble, shown.cend());
    EXPECT_EQ(bubble->status, MessageStatus::Failed);
    const QList<ChatMessage> outbox =
        runTask(m_local->pendingForSlug({}, kSocketTestUser, {}, kRoom));
    // The outbox row must survive too. Had the foreign echo removed it, the failed message could
    // no longer be retried after a restart.
    ASSERT_EQ(outbox.size(), 1);
    EXPECT_EQ(outbox.first().id, bubble->id);
}

// An echo may lack the client id that ties it to the local bubble. The room must then recognise it
// by the id in the answer to the send, and show one confirmed row.
TEST_F(MessageRoom, AnOwnEchoWithoutClientIdWaitsForTheSendAndShowsOnce)
{
    MessageNotifier &room = openRoom(true);
    runTask(room.history().loadMessages());
    // The service's echo names no client id: it is matched by the answer's id.
    auto sending = room.outbox().sendMessage(u"hello"_s, MessageType::Text, {});
    ASSERT_TRUE(runTask(std::move(sending)));
    const QString id = m_chat->messages(kRoom).last().value(u"id"_s).toString();
    // Works on a copy of the stored message, so taking out client_id changes the echo alone and
    // not what the service holds.
    QJsonObject echo = m_chat->messages(kRoom).last();
    echo.remove(u"client_id"_s);
    room.events().handleRoomEvent(u"NewMessage"_s, QJsonObject{{u"data"_s, echo}});
    ASSERT_TRUE(waitUntil([&] { return !room.state().messages.isEmpty(); }));
    // Moving by zero runs timers that are due at the present instant without bringing any later
    // one closer.
    m_clock.advance(0ms);
    EXPECT_TRUE(waitUntil([&] { return countOf(room.state().messages, id) == 1; }));
    EXPECT_EQ(room.state().messages.size(), 1);
    EXPECT_FALSE(room.state().messages.first().isOptimistic());
}

// Follows one message of the peer through posting, editing and deleting over the socket. The row
// count stays at 1 throughout: an edit changes the row in place and a delete leaves a tombstone
// instead of removing it.
TEST_F(MessageRoom, LiveMessagesEditsAndDeletesOfAMemberArriveOnce)
{
    MessageNotifier &room = openRoom(true);
    runTask(room.history().loadMessages());
    const QJsonObject posted = postRoomMessage(m_service, *m_chat, kRoom, kPeer, u"hi"_s);
    const QString id = posted.value(u"id"_s).toString();
    ASSERT_TRUE(waitUntil([&] { return countOf(room.state().messages, id) == 1; }));
    EXPECT_FALSE(room.state().messages.first().isMe);
    editRoomMessage(m_service, *m_chat, kRoom, id, u"hi there"_s);
    ASSERT_TRUE(waitUntil([&] { return room.state().messages.first().message == u"hi there"_s; }));
    deleteRoomMessage(m_service, *m_chat, kRoom, id);
    ASSERT_TRUE(waitUntil([&] { return room.state().messages.first().isDeleted; }));
    EXPECT_EQ(room.state().messages.size(), 1);
    // A payload that does not parse is dropped.
    room.events().handleRoomEvent(u"NewMessage"_s, QJsonValue(u"{not json"_s));
    EXPECT_EQ(room.state().messages.size(), 1);
}

// A deleted message stays deleted on screen and on the device: its echo, the
// edit before it, a repaint from the device, the catch-up, a late echo and
// the next opening of the room all leave the tombstone as it was.
TEST_F(MessageRoom, ADeletedMessageStaysDeletedThroughEchoesEditsTheCacheTheSyncAndAReopen)
{
    seedService(2);
    // A pointer and not a reference, because the room is destroyed and opened again towards the
    // end; the lambdas capture the variable and so follow it to the new room.
    MessageNotifier *room = &openRoom(true);
    runTask(room->history().loadMessages());
    // Looks a message up by its present text, so it has to be called before that message is
    // edited. An unknown text gives a null string.
    const auto idOf = [&](const QString &text) {
        for (const QJsonObject &m : m_chat->messages(kRoom)) {
            if (m.value(u"message"_s).toString() == text)
                return m.value(u"id"_s).toString();
        }
        return QString();
    };
    // The echo of each send reaches the device before anything else happens.
    // Its row waits for the batch, so time moves by one batch delay once the
    // echo is in, never while it travels: the socket's heartbeat stays on time.
    const auto echoCached = [&](const QString &id) {
        return waitUntil([&] {
            if (room->cacheWrites().hasWaiting())
                m_clock.advance(RoomCacheWriter::kBatchDelay);
            for (const ChatMessageModel &m :
                 runTask(m_local->getMessages(kRoom, kSocketTestUser, 50)))
                if (m.id == id)
                    return true;
            return false;
        });
    };
    ASSERT_TRUE(runTask(room->outbox().sendMessage(u"A"_s, MessageType::Text, {})));
    const QString a = idOf(u"A"_s);
    ASSERT_TRUE(echoCached(a));
    ASSERT_TRUE(runTask(room->changes().deleteMessage(a)));
    ASSERT_TRUE(runTask(room->outbox().sendMessage(u"B"_s, MessageType::Text, {})));
    const QString b = idOf(u"B"_s);
    ASSERT_TRUE(echoCached(b));
    // Copies the message as it was before the edit and the deletion. It is played back later as a
    // stale echo carrying the old text and no deletion.
    const QJsonObject bBeforeTheEdit = *m_chat->findMessage(b);
    ASSERT_TRUE(runTask(room->changes().editMessage(b, u"B, edited"_s)));
    ASSERT_TRUE(runTask(room->changes().deleteMessage(b)));

    // Checks A and B in any list of rows. A missing row is reported and skipped, so the other one
    // is still checked. The text is compared too: a deletion keeps it, so "B, edited" turning back
    // into "B" would show that an old copy had won.
    const auto tombstones = [&](const QList<ChatMessage> &list, const char *where) {
        for (const QString &id : {a, b}) {
            const auto it = std::find_if(list.cbegin(), list.cend(),
                                         [&](const ChatMessage &m) { return m.id == id; });
            if (it == list.cend()) {
                ADD_FAILURE() << where << ": " << id.toStdString() << " is gone";
                continue;
            }
            EXPECT_TRUE(it->isDeleted) << where << ": " << it->message.toStdString() << " is back";
            EXPECT_EQ(it->message, id == a ? u"A"_s : u"B, edited"_s) << where;
        }
    };
    const auto onTheDevice = [&](const char *where) {
        // Cache writes wait for their batch delay, so time has to pass it first. Reading at once
        // could show the rows as they were before the latest change and hide a wrong write.
        m_clock.advance(RoomCacheWriter::kBatchDelay);
        QList<ChatMessage> cached;
        for (const ChatMessageModel &m : runTask(m_local->getMessages(kRoom, kSocketTestUser, 50)))
            cached.append(m);
        tombstones(cached, where);
    };
    tombstones(room->state().messages, "after the deletes");
    onTheDevice("the device after the deletes");

    // A refresh repaints from the device at once, then the check drains the sync.
    runTask(room->history().loadMessages(std::nullopt, true));
    tombstones(room->state().messages, "the repaint");
    m_clock.advance(RoomCatchUp::kCheckAnswerWait);
    ASSERT_TRUE(waitUntil([&] { return room->state().syncStatus == MessageSyncStatus::Idle; }));
    tombstones(room->state().messages, "the catch-up");

    // The echo of B from before its edit, arriving late, changes nothing.
    room->events().handleRoomEvent(u"NewMessage"_s, QJsonObject{{u"data"_s, bBeforeTheEdit}});
    onTheDevice("the device after a late echo");
    tombstones(room->state().messages, "a late echo");

    // The next opening paints from the device.
    m_room.reset();
    ASSERT_TRUE(waitUntil([&] { return m_repository.use_count() == 1; }));
    room = &openRoom(true);
    runTask(room->history().loadMessages());
    tombstones(room->state().messages, "the next opening");
}

// The page keeps the state it painted; a change of the room copies only the
// rows it touches, the rest stay the very records of the state before it.
TEST_F(MessageRoom, AChangeCopiesOnlyTheRowsItTouches)
{
    // Rows are numbered 0 to 14. The loop below leaves the odd ones unseen, which are 1, 3, 5, 7,
    // 9, 11 and 13: seven rows.
    seedService(15);
    QList<QJsonObject> &seeded = m_chat->messagesOf(kRoom);
    for (qsizetype i = 0; i < seeded.size(); ++i)
        seeded[i].insert(u"is_seen"_s, i % 2 == 0);
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    ASSERT_EQ(room.state().messages.size(), 15);
    // Compares two states row by row. Equal rows must be the same shared record and changed rows
    // must not be. This catches both a needless copy and a write that reached into the older
    // state.
    const auto expectOnlyChangedRowsCopied = [](const MessageList &now, const MessageList &before,
                                                int changed) {
        ASSERT_EQ(now.size(), before.size());
        int copied = 0;
        for (qsizetype i = 0; i < now.size(); ++i) {
            const bool same = now.at(i) == before.at(i);
            EXPECT_EQ(now.sharesRow(i, before, i), same) << "row " << i;
            copied += same ? 0 : 1;
        }
        EXPECT_EQ(copied, changed);
    };

    // The viewer reads the newest unseen row: the seven unseen rows change.
    const MessageList painted = room.state().messages;
    // Row 13 is the newest unseen one. Marking it read also marks the older unseen rows, so seven
    // rows are replaced while the eight seen ones stay shared.
    runTask(room.receipts().markSeenIfNeeded(painted.at(13).id));
    expectOnlyChangedRowsCopied(room.state().messages, painted, 7);
    EXPECT_EQ(room.state().unseenCountFor(kSocketTestUser), 0);
    EXPECT_EQ(painted.at(1).isSeen, false); // the state before stays as it was

    // A member's receipt changes its one row.
    const MessageList read = room.state().messages;
    // The receipt names a single message id, so exactly one row may be copied. The older list is
    // checked afterwards to show that the new reader did not leak into it.
    room.events().handleRoomEvent(
        u"MessageSeen"_s,
        QJsonObject{{u"message_ids"_s, QJsonArray{read.at(4).id}},
                    {u"seen_by"_s, QJsonObject{{u"user_id"_s, u"11"_s}, {u"name"_s, u"Ko"_s}}}});
    expectOnlyChangedRowsCopied(room.state().messages, read, 1);
    EXPECT_TRUE(room.state().messages.at(4).seenUserIds.contains(u"11"_s));
    EXPECT_FALSE(read.at(4).seenUserIds.contains(u"11"_s));
}

// Leaving a conversation, or signing out, while its channel is still being
// joined: the join lands later and is released without touching a room that
// is gone.
TEST_F(MessageRoom, AChannelJoinLandingAfterTheRoomWasLeftOrDestroyedIsReleased)
{
    connectNow();
    // Both rooms below use this one borrowed service, so its frames can be counted across them:
    // one unsubscribe after the first room and two after the second.
    auto reverb = std::shared_ptr<ReverbService>(m_reverb.get(), [](ReverbService *) {});
    const QString channel = u"presence-chat."_s + kRoom;
    const auto unsubscribes = [&] { return framesOf(u"pusher:unsubscribe"_s, channel); };

    MessageNotifier &left = openRoom();
    AliveGuard open;
    startDetached(left.subscribeWhileOpen(reverb, open.token()));
    // Invalidated straight after the start, while the join is under way. The room object still
    // exists here; only the screen's token has ended.
    open.invalidate();
    ASSERT_TRUE(waitUntil([&] { return unsubscribes() == 1; }));
    EXPECT_FALSE(left.events().isSubscribed());

    MessageNotifier &destroyed = openRoom();
    AliveGuard stillOpen;
    startDetached(destroyed.subscribeWhileOpen(reverb, stillOpen.token()));
    // This time the token is still valid and the room itself is destroyed. The late join must be
    // released without the token's help and without using the room.
    m_room.reset();
    EXPECT_TRUE(waitUntil([&] { return unsubscribes() == 2; }));
}

// Four refusals are scripted: the first attempt and the retries after 1 s, 2 s and 4 s. After the
// fourth no timer may remain, so moving on by 10 s adds no request.
TEST_F(MessageRoom, ASeenReceiptIsRetriedAfterOneTwoAndFourSecondsThenGivenUp)
{
    seedService(3);
    for (QJsonObject &m : m_chat->messagesOf(kRoom))
        m.insert(u"is_seen"_s, false);
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    ASSERT_EQ(room.state().messages.size(), 3);
    ASSERT_EQ(room.state().unseenCountFor(kSocketTestUser), 3);
    const QString newest = room.state().messages.last().id;
    m_service.script("POST", u"/message/seen/{id}"_s, FakeResponse::message(500, u"No"_s), 4);
    // Only the newest message is reported to the service. The local count drops to zero although
    // the request is refused, and it does not wait for the retries.
    runTask(room.receipts().markSeenIfNeeded(newest));
    // The cascade shows every older incoming message seen at once.
    EXPECT_EQ(room.state().unseenCountFor(kSocketTestUser), 0);
    for (const auto step : {1s, 2s, 4s}) {
        const qsizetype before = m_service.requests("POST", u"/message/seen/{id}"_s).size();
        // The refusal has come back and armed the next try.
        ASSERT_TRUE(waitUntil([&] {
            // A timer due within the step shows that the refusal has been handled and the next try
            // is armed. Moving the clock before that would pass the moment, and the retry would
            // then come later than expected.
            const auto due = m_clock.nextDueIn();
            return due && *due <= std::chrono::microseconds(step);
        }));
        m_clock.advance(step);
        ASSERT_TRUE(waitUntil([&] {
            return m_service.requests("POST", u"/message/seen/{id}"_s).size() == before + 1;
        }));
    }
    // The fourth refusal gives up: nothing is left to run.
    ASSERT_TRUE(waitUntil([&] { return m_clock.pendingTimers() == 0; }));
    m_clock.advance(10s);
    EXPECT_EQ(m_service.requests("POST", u"/message/seen/{id}"_s).size(), 4);
}

TEST_F(MessageRoom, AReactionStormKeepsOneReactionPerMemberAndRollsBackARefusal)
{
    seedService(1);
    // The room in a container, so that every state it publishes is seen.
    const std::shared_ptr<ReverbService> reverb = connectedReverb();
    // The container builds and owns this room, so m_room stays null. The local container is
    // destroyed at the end of the test body, which frees the repository before TearDown waits for
    // it.
    ProviderContainer container({observedRoomProvider.overrideWith(
        [&](Ref &) { return std::make_unique<MessageNotifier>(roomOptions(reverb)); })});
    // Starts at 0, the lowest count allowed. Any negative count in a published state is kept here
    // and fails the test at the end, even if later states are right again.
    qint64 lowestCount = 0;
    bool aMemberHeldTwo = false;
    int published = 0;
    // Looks at each published state, so a fault that corrects itself is still recorded. The
    // subscription has to stay alive for as long as states are to be observed.
    Subscription watching = container.listen(observedRoomProvider, [&](const MessageState &now) {
        ++published;
        for (const ChatMessage &m : now.messages) {
            lowestCount = std::min(lowestCount, m.reactsCount);
            QSet<QString> reactors;
            for (const MessageReaction &r : m.reactions) {
                aMemberHeldTwo = aMemberHeldTwo || reactors.contains(r.userId);
                reactors.insert(r.userId);
            }
        }
    });
    MessageNotifier &room = container.read(observedRoomProvider.notifier());
    ASSERT_TRUE(runTask(room.events().subscribeToChannel(reverb)).isSuccess());
    ASSERT_TRUE(confirmed(u"presence-chat."_s + kRoom));
    runTask(room.history().loadMessages());
    const QString id = room.state().messages.first().id;
    // Settled means that the list and the counter agree on the number of members and that each
    // reaction has an id. A reaction the room shows before the service has answered has none yet.
    const auto settledReactions = [&](int members) {
        return waitUntil([&] {
            const ChatMessage &m = room.state().messages.first();
            return m.reactions.size() == members && m.reactsCount == members &&
                   std::all_of(m.reactions.cbegin(), m.reactions.cend(),
                               [](const MessageReaction &r) { return r.id.has_value(); });
        });
    };
    const QStringList kinds{u"👍"_s, u"❤"_s, u"😂"_s};
    // In three rounds five members and the user react. Because of (member + round) % 3 a member
    // picks another kind each round: member 11 takes kinds 2, 0 and 1. Each later reaction so
    // replaces an earlier one, and six remain at the end.
    for (int round = 0; round < 3; ++round) {
        for (int member = 11; member <= 15; ++member)
            reactAsMember(m_service, *m_chat, kRoom, id, QString::number(member),
                          kinds.at((member + round) % 3));
        // The user toggles quickly: a tap while the last one is out is dropped.
        auto first = room.changes().reactMessage(id, kinds.at(round));
        auto dropped = room.changes().reactMessage(id, kinds.at((round + 1) % 3));
        runTask(std::move(first));
        runTask(std::move(dropped));
    }
    ASSERT_TRUE(settledReactions(6));
    QSet<QString> reactors;
    for (const MessageReaction &r : room.state().messages.first().reactions)
        reactors.insert(r.userId);
    EXPECT_EQ(reactors.size(), 6);

    // A refused change brings the whole message back, with the reason.
    const ChatMessage before = room.state().messages.first();
    m_service.script("POST", u"/message/{id}/react"_s, FakeResponse::message(500, u"No"_s));
    runTask(room.changes().reactMessage(id, u"🎉"_s));
    // Compares the whole message, not just its reactions, so a rollback that forgot the counter or
    // another field would fail here.
    EXPECT_EQ(room.state().messages.first(), before);
    EXPECT_TRUE(room.state().error.has_value());
    // The same kind again takes the user's reaction back.
    const QString mine = [&] {
        for (const MessageReaction &r : before.reactions) {
            if (r.userId == kSocketTestUser)
                return r.type;
        }
        return QString();
    }();
    runTask(room.changes().reactMessage(id, mine));
    ASSERT_TRUE(settledReactions(5));
    // Seen in every state the storm published, not only at its end.
    EXPECT_GT(published, 15);
    EXPECT_EQ(lowestCount, 0) << "a count went below zero on the way";
    EXPECT_FALSE(aMemberHeldTwo) << "a member held two reactions on the way";

    // The device copy follows the members' events, written as one batch; time
    // moves only to let a waiting batch go, so the socket's heartbeat stays on time.
    EXPECT_TRUE(waitUntil([&] {
        if (room.cacheWrites().hasWaiting())
            m_clock.advance(RoomCacheWriter::kBatchDelay);
        const QList<ChatMessageModel> cached =
            runTask(m_local->getMessages(kRoom, kSocketTestUser, 1));
        QSet<QString> members;
        for (const MessageReaction &r :
             cached.isEmpty() ? QList<MessageReaction>() : cached.first().reactions)
            members.insert(r.userId);
        return members.size() == 5 && !members.contains(kSocketTestUser) &&
               cached.first().reactions.size() == 5;
    }));
}

// Compared as text, "9" would come after "10" and the user's latest kind would be A; reacting with
// B would then send a new reaction. By number 10 is the latest, its kind is B, and the same kind
// again deletes reaction 10.
TEST_F(MessageRoom, TheSameKindAgainTakesBackTheMembersLatestReactionByNumber)
{
    seedService(1);
    // Two reactions of the user from an older client; "10" is the later one.
    m_chat->messagesOf(kRoom)[0].insert(
        u"reacts"_s,
        QJsonArray{
            QJsonObject{{u"id"_s, u"10"_s}, {u"type"_s, u"B"_s}, {u"user_id"_s, kSocketTestUser}},
            QJsonObject{{u"id"_s, u"9"_s}, {u"type"_s, u"A"_s}, {u"user_id"_s, kSocketTestUser}}});
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    const QString id = room.state().messages.first().id;
    runTask(room.changes().reactMessage(id, u"B"_s));
    EXPECT_EQ(m_service.requests("DELETE", u"/message/"_s + id + u"/react/10"_s).size(), 1);
    EXPECT_TRUE(m_service.requests("POST", u"/message/{id}/react"_s).isEmpty());
}

// The room holds the confidential rule itself: whatever a screen offers,
// nothing is forwarded out of a confidential conversation.
TEST_F(MessageRoom, NothingIsForwardedOutOfAConfidentialConversation)
{
    seedService(2);
    // A second conversation with the same members, so there is a valid place to forward to and a
    // refusal can come only from the confidential rule.
    m_chat->putConversation(QJsonObject{{u"id"_s, u"c-2"_s}, {u"slug"_s, u"room-2"_s}},
                            {kSocketTestUser, kPeer});
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    const QString id = room.state().messages.first().id;
    m_confidential = true;
    EXPECT_FALSE(runTask(room.changes().forwardMessage(id, u"room-2"_s)));
    EXPECT_FALSE(runTask(room.changes().forwardMessages({id}, u"room-2"_s)));
    EXPECT_FALSE(room.state().isForwarding);
    // Goes through the requests made so far: the refusal has to happen before anything reaches the
    // service, not as an answer from it.
    for (const FakeRequest &r : m_service.api().requests())
        EXPECT_FALSE(r.path.contains(u"forward"_s)) << r.path.toStdString();
    EXPECT_TRUE(m_chat->messages(u"room-2"_s).isEmpty());

    m_confidential = false;
    // The same call succeeds once the flag is off, which shows that the earlier refusals were not
    // caused by a bad id or target.
    EXPECT_TRUE(runTask(room.changes().forwardMessage(id, u"room-2"_s)));
    EXPECT_EQ(m_chat->messages(u"room-2"_s).size(), 1);
}

// One edit at a time: a second one started while the first is out returns false without a request,
// so a single edit request is recorded. Text is trimmed before it is sent, and blank text is
// refused with an error.
TEST_F(MessageRoom, AnEditGoesThroughTheRoomOneAtATime)
{
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    ASSERT_TRUE(runTask(room.outbox().sendMessage(u"draft"_s, MessageType::Text, {})));
    const QString id = room.state().messages.first().id;
    // The task has already run to its first suspension when this line ends, so isEditing can be
    // checked before the answer arrives.
    auto editing = room.changes().editMessage(id, u"  final  "_s);
    EXPECT_TRUE(room.state().isEditing);
    EXPECT_FALSE(
        runTask(room.changes().editMessage(id, u"ignored"_s))); // dropped while the first runs
    EXPECT_TRUE(runTask(std::move(editing)));
    EXPECT_FALSE(room.state().isEditing);
    EXPECT_EQ(room.state().messages.first().message, u"final"_s);
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/edit"_s).size(), 1);
    EXPECT_FALSE(runTask(room.changes().editMessage(id, u"   "_s)));
    EXPECT_EQ(room.state().error, std::optional<QString>(u"Message cannot be empty"_s));
    EXPECT_EQ(room.state().messages.first().message, u"final"_s);
}

// Three messages: one with a window of 10 s, one of 30 s and one without. The first is deleted
// normally, the second has its deletion refused, and the third gets no clock at all.
TEST_F(MessageRoom, ExpiryClocksHideAtOnceFireOnceAndARefusalWaitsForTheNextOpening)
{
    seedService(3);
    QList<QJsonObject> &stored = m_chat->messagesOf(kRoom);
    stored[0].insert(u"auto_delete_seconds"_s, 10);
    stored[1].insert(u"auto_delete_seconds"_s, 30);
    const QString shortLived = stored[0].value(u"id"_s).toString();
    const QString longLived = stored[1].value(u"id"_s).toString();
    const QString plain = stored[2].value(u"id"_s).toString();
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    // The clocks live in the database and are shared by both notifiers opened below, so the second
    // one learns from there which deletions are still open.
    auto clocks =
        expiryClocksOver(std::make_shared<MessageExpiryRepository>(m_db.db().messageExpiriesDao()));
    const auto openClocks = [&] {
        MessageExpiryNotifier::Options options;
        options.clocks = clocks;
        options.messages = m_repository;
        options.slug = kRoom;
        // Hides the message in the open room as soon as its time is up. The room's list is
        // therefore checked before the service has confirmed the deletion.
        options.onDeleted = [&room](const QString &id) {
            room.changes().markMessageDeletedLocally(id);
        };
        options.clock = &m_clock;
        return std::make_unique<MessageExpiryNotifier>(std::move(options));
    };
    const auto deletedShown = [&](const QString &id) {
        for (const ChatMessage &m : room.state().messages) {
            if (m.id == id)
                return m.isDeleted;
        }
        return false;
    };
    const auto deletions = [&](const QString &id) {
        return m_service.requests("DELETE", u"/message/"_s + id + u"/auto-delete"_s).size();
    };
    auto expiry = openClocks();
    EXPECT_TRUE(runTask(expiry->start(shortLived, 10)));
    EXPECT_TRUE(runTask(expiry->start(longLived, 30)));
    // A clock that is already running reports success without asking the service. Four calls
    // therefore make three start requests: the short one, the long one and the refused plain one.
    EXPECT_TRUE(runTask(expiry->start(shortLived, 10))); // already running
    // The service refuses a clock for a message without a window: not shown as one.
    EXPECT_FALSE(runTask(expiry->start(plain, 10)));
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/auto-delete/start"_s).size(), 3);

    m_clock.advance(10s);
    EXPECT_TRUE(deletedShown(shortLived)); // before the service answers
    ASSERT_TRUE(waitUntil([&] {
        const auto clock = expiry->state().clockFor(shortLived);
        // isFired marks a deletion that has been carried out. That is why reopening sends no
        // second request for this message, while the refused one is tried again.
        return clock && clock->isFired;
    }));
    EXPECT_EQ(deletions(shortLived), 1);
    m_service.script("DELETE", u"/message/{id}/auto-delete"_s, FakeResponse::message(500, u"No"_s));
    // 10 s + 20 s reach the 30 s of the second message, whose deletion is refused once. The
    // message stays hidden all the same.
    m_clock.advance(20s);
    EXPECT_TRUE(deletedShown(longLived));
    // Refused: no timer aims at it any more.
    ASSERT_TRUE(waitUntil([&] { return m_clock.pendingTimers() == 0; }));
    EXPECT_EQ(deletions(longLived), 1);
    m_clock.advance(60s);
    EXPECT_EQ(deletions(longLived), 1);
    EXPECT_EQ(deletions(shortLived), 1);

    // Opened again: the refused deletion is tried once more, the fired one not.
    expiry.reset();
    expiry = openClocks();
    // The first request was the refused one, so two means one further try after reopening and not
    // a series of retries.
    ASSERT_TRUE(waitUntil([&] { return deletions(longLived) == 2; }));
    m_clock.advance(0ms);
    EXPECT_EQ(deletions(shortLived), 1);
}

/// The device's clock records when the store cannot keep one.
class UnkeptExpiryClocks final : public MessageExpiryClocks {
public:
    // Reports no stored clocks and lets startClock return nothing, as a store that could not write
    // would. What remains is the service's answer, which is not enough to run a clock.
    QCoro::Task<QList<ExpiringMessage>> clocksForConversation(QString) override { co_return {}; }
    QCoro::Task<std::optional<ExpiringMessage>> startClock(QString, QString, Instant,
                                                           qint64) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<> markFired(QString) override { co_return; }
};

// A clock counts as running only when the device has recorded it. If the service agrees but
// nothing is stored, start() returns false, the state shows no clock, and a later call asks the
// service again.
TEST_F(MessageRoom, AClockTheDeviceCouldNotKeepIsNoRunningClock)
{
    seedService(1);
    QList<QJsonObject> &stored = m_chat->messagesOf(kRoom);
    stored[0].insert(u"auto_delete_seconds"_s, 10);
    const QString id = stored[0].value(u"id"_s).toString();
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    MessageExpiryNotifier::Options options;
    options.clocks = std::make_shared<UnkeptExpiryClocks>();
    options.messages = m_repository;
    options.slug = kRoom;
    options.clock = &m_clock;
    MessageExpiryNotifier expiry(std::move(options));

    // The service started it, the device kept nothing: the image stays veiled.
    EXPECT_FALSE(runTask(expiry.start(id, 10)));
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/auto-delete/start"_s).size(), 1);
    EXPECT_FALSE(expiry.state().clockFor(id));
    // A later opening asks again.
    EXPECT_FALSE(runTask(expiry.start(id, 10)));
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/auto-delete/start"_s).size(), 2);
}

// A buzz does two separate things: it highlights a message and marks a conversation as buzzing.
// The active conversation is not marked, and opening a marked one clears it.
TEST_F(MessageRoom, BuzzesMarkAConversationUntilItOpensAndCandidatesLeaveTheUserOut)
{
    seedService(1);
    m_chat->mentionCandidates[kRoom] = {
        QJsonObject{{u"id"_s, kSocketTestUser}, {u"name"_s, u"Mya"_s}},
        QJsonObject{{u"id"_s, kPeer}, {u"name"_s, u"Aung"_s}}};
    MessageNotifier &room = openRoom();
    runTask(room.history().loadMessages());
    ProviderContainer container(
        {messageRepositoryProvider.overrideWithValue(
             std::shared_ptr<MessageRepository>(m_repository)),
         roomViewerProvider.overrideWithValue(RoomViewer{kSocketTestUser, u"Mya"_s, std::nullopt})},
        m_clock);
    BuzzNotifier &buzz = container.read(buzzProvider.notifier());
    setActiveConversation(container, kRoom);
    // This one belongs to the open conversation, so the message is highlighted and the slug is
    // left out. The next one names another room without a message id and leaves only that room's
    // mark.
    buzz.onBuzzReceived(u"m-open"_s, kRoom);
    buzz.onBuzzReceived(QString(), u"room-2"_s);
    EXPECT_TRUE(container.read(buzzProvider).highlightedMessageIds.contains(u"m-open"_s));
    EXPECT_EQ(container.read(buzzProvider).buzzingSlugs, QSet<QString>{u"room-2"_s});
    EXPECT_TRUE(container.read(isConversationBuzzingProvider(u"room-2"_s)));
    setActiveConversation(container, u"room-2"_s);
    EXPECT_TRUE(container.read(buzzProvider).buzzingSlugs.isEmpty());
    clearActiveConversationIf(container, kRoom); // not the open one: stays
    EXPECT_EQ(container.read(activeConversationProvider), std::optional<QString>(u"room-2"_s));

    const QString id = room.state().messages.first().id;
    // Without a recipient nothing is sent and the call reports false; with the peer named, it
    // succeeds and highlights the message for the sender as well.
    EXPECT_FALSE(runTask(buzz.send(id, {})));
    EXPECT_TRUE(runTask(buzz.send(id, {kPeer})));
    EXPECT_TRUE(container.read(buzzProvider).highlightedMessageIds.contains(id));
    const Result<QList<MentionableUser>> candidates =
        runTask(container.future(buzzCandidatesProvider(kRoom)));
    ASSERT_TRUE(candidates.isSuccess());
    ASSERT_EQ(candidates.data()->size(), 1);
    EXPECT_EQ(candidates.data()->first().id, kPeer);
}

// From 40 messages the first search page gives m39 to m25 and the second goes on to m10, so the
// merged hits stay newest first with 30 rows.
TEST_F(MessageRoom, SearchPagesMergeNewestFirstAndEachTabSendsItsFilter)
{
    seedService(40);
    openRoom();
    bool renewed = false;
    MessageSearchNotifier text(m_repository, {kRoom, MessageSearchTab::Message},
                               [&] { renewed = true; });
    // The query is trimmed, so "  m " and the later "m" are the same search. That is why the
    // repeated ensureLoaded adds no request and the count stays at 2.
    runTask(text.ensureLoaded(u"  m "_s));
    ASSERT_EQ(text.state().messages.size(), 15);
    EXPECT_EQ(text.state().messages.first().message, u"m39"_s);
    EXPECT_TRUE(renewed);
    runTask(text.loadMore(u"m"_s));
    ASSERT_EQ(text.state().messages.size(), 30);
    EXPECT_EQ(text.state().messages.last().message, u"m10"_s);
    runTask(text.ensureLoaded(u"m"_s)); // the same query: no new search
    EXPECT_EQ(m_service.requests("GET", u"/message/search"_s).size(), 2);
    runTask(text.ensureLoaded(u"   "_s)); // nothing to search clears the hits
    EXPECT_TRUE(text.state().messages.isEmpty());

    MessageSearchNotifier links(m_repository, {kRoom, MessageSearchTab::Link}, {});
    runTask(links.ensureLoaded(QString()));
    // A search for links without any text still sends a filter: a single dot takes the place of
    // the missing query.
    EXPECT_EQ(m_service.lastRequest("GET", u"/message/search"_s)->query.queryItemValue(u"link"_s),
              u"."_s);
    MessageSearchNotifier media(m_repository, {kRoom, MessageSearchTab::Media}, {});
    runTask(media.ensureLoaded(u"cats"_s));
    runTask(media.ensureLoaded(u"dogs"_s)); // media ignore the text: searched once
    // Two text searches, one for links and one for media make 4. Clearing the text with blanks and
    // changing the media query from cats to dogs added none.
    EXPECT_EQ(m_service.requests("GET", u"/message/search"_s).size(), 4);
    EXPECT_FALSE(
        m_service.lastRequest("GET", u"/message/search"_s)->query.hasQueryItem(u"content"_s));
}

// The first picker finds an empty device and loads the whole list. Later ones start from the
// cached list and ask the service whether it has changed, at most once in 30 s.
TEST_F(MessageRoom, TheMentionPickerColdLoadsOnceThenChecksAtMostEveryThirtySeconds)
{
    m_chat->mentionCandidates[kRoom] = {
        QJsonObject{{u"id"_s, kPeer}, {u"name"_s, u"John Smith"_s}, {u"email"_s, u"js@x.test"_s}},
        QJsonObject{{u"id"_s, u"9"_s}, {u"name"_s, u"Aye"_s}, {u"email"_s, u"aye@x.test"_s}}};
    openRoom();
    // Makes a new picker over the same repository, so what the second one knows comes from there
    // and not from the first picker's memory.
    const auto picker = [&] {
        MentionInputNotifier::Options options;
        options.repository = m_repository;
        options.slug = kRoom;
        options.viewerId = kSocketTestUser;
        options.clock = &m_clock;
        return std::make_unique<MentionInputNotifier>(std::move(options));
    };
    const auto checks = [&] {
        return m_service.requests("GET", u"/conversation/{slug}/mentionable-users/check"_s).size();
    };
    auto cold = picker();
    // 3 is the position of the @ in "Hi @jo there", and "jo" is the text typed after it. Both are
    // kept for the insertion below.
    runTask(cold->updateQuery(3, u"jo"_s));
    ASSERT_EQ(cold->state().filtered.size(), 1);
    EXPECT_EQ(cold->state().filtered.first().name, u"John Smith"_s);
    EXPECT_EQ(checks(), 0); // a cold load is the whole list: nothing to check
    const std::optional<MentionInsertion> inserted =
        cold->buildInsertion(u"Hi @jo there"_s, cold->state().filtered.first());
    ASSERT_TRUE(inserted.has_value());
    EXPECT_EQ(inserted->text, u"Hi @John Smith  there"_s);
    // "@jo" is replaced by "@John Smith " with a space of its own, and the space already in the
    // text stays, hence two in a row. The cursor lands after the inserted part: 3 + 1 + 10 + 1 =
    // 15.
    EXPECT_EQ(inserted->cursor, 15);
    EXPECT_FALSE(cold->state().isOpen);

    // With a cached list, openings within 30 s check once (HTTP: no socket here).
    auto warm = picker();
    runTask(warm->updateQuery(0, QString()));
    ASSERT_TRUE(waitUntil([&] { return checks() == 1; }));
    EXPECT_EQ(warm->state().filtered.size(), 2);
    warm->close();
    runTask(warm->updateQuery(0, u"a"_s));
    EXPECT_EQ(checks(), 1);
    warm->close();
    // 31 s is just beyond the limit, so the next opening checks once more. The two openings before
    // it share a single check.
    m_clock.setNow(m_clock.now() + 31s);
    runTask(warm->updateQuery(0, u"a"_s));
    EXPECT_TRUE(waitUntil([&] { return checks() == 2; }));
}

// 35 pins are shown 30 at a time. After two are removed, 28 remain on screen and 33 at the
// service, whose pages have shifted, so asking for page 2 straight away would miss two pins.
TEST_F(MessageRoom, PinnedMessagesPageOnAfterUnpinsWithoutAGapOrARepeat)
{
    seedService(40);
    QList<QPair<QString, QString>> &pins = m_chat->pins[kRoom];
    // Indexes 39 down to 5 are pinned, and the index also serves as the minute in the pin time,
    // padded to two digits. The newest message so has the latest pin time, in line with the order
    // of the list.
    for (int i = 39; i >= 5; --i) // 35 pins, newest first
        pins.append({m_chat->messages(kRoom).at(i).value(u"id"_s).toString(),
                     u"2024-03-02T10:%1:00.000000Z"_s.arg(i, 2, 10, QLatin1Char('0'))});
    openRoom();
    QStringList ownChanges;
    PinnedMessagesNotifier::Options options;
    options.repository = m_repository;
    options.slug = kRoom;
    options.viewerId = kSocketTestUser;
    // Notes the user's own changes with a sign and the id, so that the last check covers both the
    // direction and the order of the calls.
    options.onOwnPinChange = [&](const QString &id, bool isPinned) {
        ownChanges.append((isPinned ? u"+"_s : u"-"_s) + id);
    };
    options.clock = &m_clock;
    PinnedMessagesNotifier pinned(std::move(options));
    ASSERT_TRUE(waitUntil([&] { return !pinned.state().isLoading; }));
    ASSERT_EQ(pinned.state().messages.size(), 30);
    EXPECT_EQ(pinned.state().total, 35);
    EXPECT_TRUE(pinned.state().canLoadMore());

    const QString first = pinned.state().messages.at(0).id;
    const QString second = pinned.state().messages.at(1).id;
    EXPECT_TRUE(runTask(pinned.unpin(first)));
    EXPECT_TRUE(runTask(pinned.unpin(second)));
    EXPECT_EQ(pinned.state().total, 33);
    // The service's pages moved back by two: page 1 again, then page 2.
    runTask(pinned.loadMore());
    runTask(pinned.loadMore());
    const QList<ChatMessage> &shown = pinned.state().messages;
    EXPECT_EQ(shown.size(), 33);
    QSet<QString> ids;
    for (const ChatMessage &m : shown)
        ids.insert(m.id);
    EXPECT_EQ(ids.size(), 33);
    EXPECT_FALSE(pinned.state().canLoadMore());

    const QString unpinnedBefore = m_chat->messages(kRoom).at(0).value(u"id"_s).toString();
    ChatMessage toPin;
    toPin.id = unpinnedBefore;
    // Index 0 was outside the pinned range. A new pin goes to the top and raises the total from 33
    // to 34 without a reload.
    EXPECT_TRUE(runTask(pinned.pin(toPin)));
    EXPECT_EQ(pinned.state().messages.first().id, unpinnedBefore);
    EXPECT_EQ(pinned.state().total, 34);
    EXPECT_EQ(ownChanges, (QStringList{u"-"_s + first, u"-"_s + second, u"+"_s + unpinnedBefore}));
}

// Busy is ignored while nothing is selected. The first toggle starts select mode, and removing the
// last id returns the state to its default, so no empty selection stays active.
TEST(MessageSelection, TheLastIdToggledOffEndsSelectModeAndBusyNeedsIt)
{
    MessageSelectionNotifier selection;
    selection.setBusy(true);
    EXPECT_EQ(selection.state(), MessageSelectionState{});
    selection.toggle(u"1"_s);
    EXPECT_TRUE(selection.state().isActive);
    selection.toggle(u"2"_s);
    selection.toggle(u"1"_s);
    EXPECT_EQ(selection.state().ids, QSet<QString>{u"2"_s});
    selection.toggle(u"2"_s);
    EXPECT_EQ(selection.state(), MessageSelectionState{});
}

TEST(ChatScroll, TheDayPillHidesOneAndAHalfSecondsAfterTheLastScroll)
{
    FakeClock clock;
    ChatScrollNotifier scroll(clock);
    scroll.revealFloatingDay();
    clock.advance(1s);
    scroll.revealFloatingDay();
    clock.advance(1400ms);
    EXPECT_TRUE(scroll.state().isFloatingDayVisible);
    clock.advance(100ms);
    EXPECT_FALSE(scroll.state().isFloatingDayVisible);
}

// The pure helpers --------------------------------------------------------------

ChatMessage at(const QString &id, qint64 secs, bool isMe = false, bool isSeen = true)
{
    // Builds a row for the ordering and unread tests. Creation time and timestamp are the same
    // instant, so the result does not depend on which of them is compared.
    ChatMessage m;
    m.id = id;
    m.createdAt = Instant::fromSecs(secs);
    m.timestamp = m.createdAt;
    m.isMe = isMe;
    m.isSeen = isSeen;
    return m;
}

// Messages 9 and 10 share a second, so their ids decide, and as numbers 9 comes before 10; as text
// the order would be reversed. Id 10 is in both lists, and the copy from the second list is the
// one kept.
TEST(MessageOrder, IdsOfOneSecondCompareByNumberAndAMergeKeepsOneCopy)
{
    const QList<ChatMessage> merged =
        mergeAndSortMessagesById(QList<ChatMessage>{at(u"10"_s, 5), at(u"9"_s, 5), at(u"3"_s, 4)},
                                 {at(u"10"_s, 5, true), at(u"11"_s, 6)});
    QStringList ids;
    for (const ChatMessage &m : merged)
        ids.append(m.id);
    EXPECT_EQ(ids, (QStringList{u"3"_s, u"9"_s, u"10"_s, u"11"_s}));
    EXPECT_TRUE(merged.at(2).isMe); // the incoming copy won
}

// The list has ids 1000 to 1119, three per second: 1010 falls on second 100 + 10 / 3 = 103. The
// page replaces 1010, 1050 and 1119 and adds 999 and 5000, so 120 + 2 = 122 rows.
TEST(MessageOrder, AShortPageMergedIntoALongListMatchesAFullSort)
{
    QList<ChatMessage> room;
    for (int i = 0; i < 120; ++i)
        room.append(at(QString::number(1000 + i), 100 + i / 3)); // three per second
    // Overlapping rows, a new one inside a second, one older than all, one newest,
    // and one id twice (the later copy wins).
    QList<ChatMessage> page{at(u"1010"_s, 103, true), at(u"999"_s, 99),   at(u"1119"_s, 139, true),
                            at(u"5000"_s, 200),       at(u"1050"_s, 116), at(u"1050"_s, 116, true)};
    const QList<ChatMessage> merged = mergeAndSortMessagesById(room, page);
    // The third argument gives the same rows newest first. Reversed, this serves as the reference
    // for the shorter merge, so both orders must agree on ties and on which copy wins.
    QList<ChatMessage> reference = mergeAndSortMessagesById(room, page, true);
    std::reverse(reference.begin(), reference.end());
    EXPECT_EQ(merged, reference);
    EXPECT_EQ(merged.size(), 122);

    // The room's own list gives the same rows and keeps every untouched row
    // shared with the list it came from, which itself stays as it was.
    const MessageList roomList = room;
    const MessageList shared = mergeAndSortMessagesById(roomList, page);
    EXPECT_EQ(shared, reference);
    EXPECT_EQ(roomList, room);
    int sharedRows = 0;
    for (qsizetype i = 0; i < shared.size(); ++i) {
        // Each result row is compared with each old row because positions move: 999 goes to the
        // front and shifts the others by one.
        for (qsizetype j = 0; j < roomList.size(); ++j) {
            if (shared.sharesRow(i, roomList, j))
                ++sharedRows;
        }
    }
    EXPECT_EQ(sharedRows, 117); // 120 rows, three of them replaced by the page
}

// Rows 1 and 2 are seen, 3 and 4 are not, so the count is 2. A seed of 5 raises it, since the list
// may not hold all unread rows yet. In a jumped window the count is 0 whatever the seed.
TEST(MessageStateUnread, TheSeedIsAFloorAndJumpedCountsNothing)
{
    MessageState s;
    s.messages = {at(u"1"_s, 1), at(u"2"_s, 2), at(u"3"_s, 3, false, false),
                  at(u"4"_s, 4, false, false)};
    EXPECT_EQ(s.effectiveLastSeen(), (LastSeen{u"2"_s, Instant::fromSecs(2)}));
    EXPECT_EQ(s.unseenCountFor(u"7"_s), 2);
    s.seededUnreadCount = 5;
    EXPECT_EQ(s.unseenCountFor(u"7"_s), 5);
    s.mode = ChatMode::Jumped;
    EXPECT_EQ(s.unseenCountFor(u"7"_s), 0);
}

struct AnchorCase {
    const char *name;
    UnreadAnchorInput input;
    // The expected values read, in order: whether to jump to the anchor, whether the view counts
    // as settled afterwards, and which anchor is applied from then on.
    UnreadAnchorDecision expected;
};

class DecideUnreadAnchor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(DecideUnreadAnchor, GivesTheDecision)
{
    // The decision depends on its input alone, so a row of the table needs no fixture, clock or
    // room.
    EXPECT_EQ(decideUnreadAnchor(GetParam().input), GetParam().expected);
}

// A is the earlier position and B the later one. In the table a previous A with a current B stands
// for an anchor that has moved forward.
const LastSeen kAnchorA{u"a"_s, Instant::fromSecs(1)};
const LastSeen kAnchorB{u"b"_s, Instant::fromSecs(2)};

// Four rows have the anchor moving from A to B, and their outcome depends on the situation. It
// jumps before the view has settled or when the reader is at the bottom; it holds at A when the
// reader is elsewhere in a settled list or a scroll target is active. The other rows do not jump:
// a first paint settles only once loading is over, a missing anchor keeps the applied one, and an
// unchanged anchor merely settles.
INSTANTIATE_TEST_SUITE_P(Rows, DecideUnreadAnchor,
                         ::testing::Values(AnchorCase{"scroll_target_holds",
                                                      {.atBottom = false,
                                                       .settled = true,
                                                       .loading = false,
                                                       .current = kAnchorB,
                                                       .currentEmpty = false,
                                                       .noPrevious = false,
                                                       .previous = kAnchorA,
                                                       .previousEmpty = false,
                                                       .applied = kAnchorA,
                                                       .scrollTargetActive = true},
                                                      {false, true, kAnchorA}},
                                           AnchorCase{"first_paint_settles_without_jump",
                                                      {.atBottom = false,
                                                       .settled = false,
                                                       .loading = false,
                                                       .current = kAnchorA,
                                                       .currentEmpty = false,
                                                       .noPrevious = true,
                                                       .previous = std::nullopt,
                                                       .previousEmpty = true,
                                                       .applied = std::nullopt,
                                                       .scrollTargetActive = false},
                                                      {false, true, std::nullopt}},
                                           AnchorCase{"first_paint_while_loading_waits",
                                                      {.atBottom = false,
                                                       .settled = false,
                                                       .loading = true,
                                                       .current = kAnchorA,
                                                       .currentEmpty = false,
                                                       .noPrevious = true,
                                                       .previous = std::nullopt,
                                                       .previousEmpty = true,
                                                       .applied = std::nullopt,
                                                       .scrollTargetActive = false},
                                                      {false, false, std::nullopt}},
                                           AnchorCase{"no_anchor_now_keeps",
                                                      {.atBottom = false,
                                                       .settled = true,
                                                       .loading = false,
                                                       .current = std::nullopt,
                                                       .currentEmpty = false,
                                                       .noPrevious = false,
                                                       .previous = kAnchorA,
                                                       .previousEmpty = false,
                                                       .applied = kAnchorA,
                                                       .scrollTargetActive = false},
                                                      {false, true, kAnchorA}},
                                           AnchorCase{"unchanged_settles_once_loaded",
                                                      {.atBottom = false,
                                                       .settled = false,
                                                       .loading = false,
                                                       .current = kAnchorA,
                                                       .currentEmpty = false,
                                                       .noPrevious = false,
                                                       .previous = kAnchorA,
                                                       .previousEmpty = false,
                                                       .applied = std::nullopt,
                                                       .scrollTargetActive = false},
                                                      {false, true, std::nullopt}},
                                           AnchorCase{"moved_before_settling_jumps",
                                                      {.atBottom = false,
                                                       .settled = false,
                                                       .loading = false,
                                                       .current = kAnchorB,
                                                       .currentEmpty = false,
                                                       .noPrevious = false,
                                                       .previous = kAnchorA,
                                                       .previousEmpty = false,
                                                       .applied = kAnchorA,
                                                       .scrollTargetActive = false},
                                                      {true, true, kAnchorB}},
                                           AnchorCase{"moved_at_bottom_follows",
                                                      {.atBottom = true,
                                                       .settled = true,
                                                       .loading = false,
                                                       .current = kAnchorB,
                                                       .currentEmpty = false,
                                                       .noPrevious = false,
                                                       .previous = kAnchorA,
                                                       .previousEmpty = false,
                                                       .applied = kAnchorA,
                                                       .scrollTargetActive = false},
                                                      {true, true, kAnchorB}},
                                           AnchorCase{"moved_while_reading_holds",
                                                      {.atBottom = false,
                                                       .settled = true,
                                                       .loading = false,
                                                       .current = kAnchorB,
                                                       .currentEmpty = false,
                                                       .noPrevious = false,
                                                       .previous = kAnchorA,
                                                       .previousEmpty = false,
                                                       .applied = kAnchorA,
                                                       .scrollTargetActive = false},
                                                      {false, true, kAnchorA}}),
                         [](const ::testing::TestParamInfo<AnchorCase> &row) {
                             // Uses the row's name as the suffix of the test, so a failing
                             // decision is reported by its situation instead of by its index.
                             return std::string(row.param.name);
                         });

} // namespace
} // namespace tavrin::test
