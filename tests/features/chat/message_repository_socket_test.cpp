/*
 * Tests which messages of the chat repositories travel as client events, here called whispers, on
 * the viewer's private socket channel, and when HTTP takes over. The fixture joins a real
 * repository, a temporary database and preferences to a fake service that records both socket
 * events and HTTP requests. Seen receipts go out as whispers and fall back to HTTP if no
 * acknowledgement comes in time. The list checks are whispers too and must cause no HTTP request.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_fixture.h"
#include "fake_service/chat_routes.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_refactor_repository_impl.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"

#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// Has to name the same user as kSocketTestUser, because whispers sent for that user are expected
// on this channel.
const QString kViewerChannel = u"private-App.Models.User.7"_s;

/// The message repository with a connected socket on the viewer's private
/// channel, the fake service answering HTTP beside it.
class MessageRepositoryOverSocket : public ReverbFixture {
protected:
    void SetUp() override
    {
        ReverbFixture::SetUp();
        installChatRoutes(m_service, m_chat);
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, u"room-1"_s}},
                                {kSocketTestUser});
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        // Preferences are initialised before the data sources that take a reference to them are
        // built.
        runTask(m_prefs->init());
        m_remote = std::make_shared<MessageRemoteDataSource>(*m_api, m_clock, m_random);
        // The socket service is passed with a deleter that does nothing, since m_reverb keeps
        // ownership. The repository must therefore be gone before the service is.
        m_repository = std::make_unique<MessageRepositoryImpl>(
            m_remote,
            std::make_shared<MessageLocalDataSource>(
                m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, m_clock),
            std::make_shared<MentionableUsersLocalDataSource>(m_db.db().cachedMentionableUsersDao(),
                                                              *m_prefs),
            std::shared_ptr<ReverbService>(m_reverb.get(), [](ReverbService *) {}), m_clock);
        connectNow();
        // Client events need a subscribed private channel, so the subscription is made here and
        // held in a member until TearDown.
        m_subscription.emplace(runTask(m_reverb->subscribeWithAutoReconnect(kViewerChannel, {})));
        // A fatal failure in SetUp keeps the test body from running without a confirmed channel.
        ASSERT_TRUE(confirmed(kViewerChannel));
    }

    void TearDown() override
    {
        // Order matters: the repository points at the socket service without owning it, and the
        // subscription belongs to that service, so both go before the base fixture is torn down.
        m_repository.reset();
        m_subscription.reset();
        ReverbFixture::TearDown();
    }

    // Sends through the remote source directly, so the repository under test has no part in making
    // the message.
    QString sentMessageId()
    {
        MessageRepository::SendRequest request;
        request.slug = u"room-1"_s;
        request.message = u"hello"_s;
        const auto sent = runTask(m_remote->sendMessage(request, u"temp_1"_s));
        EXPECT_TRUE(sent.isSuccess());
        // A failed send is only a non-fatal expectation, as ASSERT cannot be used in a function
        // that returns a value; the empty id avoids reading absent data.
        return sent.data() ? sent.data()->id : QString();
    }

    qsizetype httpReceipts(const QString &id)
    {
        return m_service.requests("POST", u"/message/seen/"_s + id).size();
    }

    std::shared_ptr<FakeChatModel> m_chat = std::make_shared<FakeChatModel>();
    // Declared before m_prefs, whose file lies in it, so the directory is removed after the
    // preferences object is destroyed.
    QTemporaryDir m_dir;
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MessageRemoteDataSource> m_remote;
    std::unique_ptr<MessageRepositoryImpl> m_repository;
    std::optional<Result<ReverbChannelSubscription>> m_subscription;
};

TEST_F(MessageRepositoryOverSocket, AnUnacknowledgedReceiptGoesOverHttpAfterFiveSeconds)
{
    const QString id = sentMessageId();
    ASSERT_TRUE(runTask(m_repository->seenMessage(id, kSocketTestUser, m_clock.now(), u"room-1"_s))
                    .isSuccess());
    // The whisper crosses a socket, so it reaches the service some time after seenMessage has
    // reported success.
    ASSERT_TRUE(waitUntil([&] { return !m_service.pusher().clientEvents().isEmpty(); }));
    const FakeClientEvent whisper = m_service.pusher().clientEvents().last();
    EXPECT_EQ(whisper.event, u"client-message-seen"_s);
    EXPECT_EQ(whisper.channel, kViewerChannel);
    EXPECT_EQ(whisper.data, QJsonValue(QJsonObject{{u"message_id"_s, id}}));
    EXPECT_EQ(httpReceipts(id), 0);

    // Stops 100 ms short of the limit: at 4.9 s the receipt still waits and no HTTP request
    // exists. The next step brings it to exactly 5 s, which triggers the fallback.
    m_clock.advance(4900ms);
    EXPECT_EQ(m_repository->pendingSeenAcks(), 1);
    EXPECT_EQ(httpReceipts(id), 0);
    m_clock.advance(100ms);
    EXPECT_TRUE(waitUntil([&] { return httpReceipts(id) == 1; }));
    EXPECT_EQ(m_repository->pendingSeenAcks(), 0);
}

TEST_F(MessageRepositoryOverSocket, AnAcknowledgedReceiptAndAnAnsweredCheckStayOffHttp)
{
    const QString id = sentMessageId();
    ASSERT_TRUE(runTask(m_repository->seenMessage(id, kSocketTestUser, m_clock.now(), u"room-1"_s))
                    .isSuccess());
    // The acknowledgement is given by message id and takes the receipt off the waiting list.
    m_repository->confirmSeenAck({id});
    // Well past the 5 s limit, so a receipt still waiting would have gone to HTTP by now.
    m_clock.advance(10s);
    EXPECT_EQ(m_repository->pendingSeenAcks(), 0);

    ASSERT_TRUE(runTask(m_repository->sendMessageCheck(u"2026-12-01T00:00:00Z"_s, u"room-1"_s,
                                                       kSocketTestUser))
                    .isSuccess());
    // The receipt's whisper came earlier on the same channel, so the wait is for the name of the
    // newest event.
    ASSERT_TRUE(waitUntil([&] {
        return m_service.pusher().clientEvents().last().event == u"client-message-check"_s;
    }));
    EXPECT_EQ(
        m_service.pusher().clientEvents().last().data,
        QJsonValue(QJsonObject{{u"slug"_s, u"room-1"_s}, {u"since"_s, u"2026-12-01T00:00:00Z"_s}}));
    // Checked last, after the wait above has given a stray request time to arrive.
    EXPECT_EQ(httpReceipts(id), 0);
    EXPECT_TRUE(m_service.requests("GET", u"/message/check"_s).isEmpty());
}

/// One whisper on the viewer's private channel: its name and payload.
struct WhisperCase {
    const char *name;
    QString event;
    QJsonObject data;
    // Receives both repositories so that one table can hold the whispers of either; each row uses
    // one of them.
    std::function<QCoro::Task<Result<bool>>(MessageRepositoryImpl &, ActiveNowRepositoryImpl &)>
        send;
};

class ListWhispers
    : public MessageRepositoryOverSocket
    , public ::testing::WithParamInterface<WhisperCase> {};

TEST_P(ListWhispers, GoOutOnTheViewersChannelAndMakeNoHttpCall)
{
    ActiveNowRepositoryImpl activeNow(
        std::shared_ptr<ReverbService>(m_reverb.get(), [](ReverbService *) {}));
    // Set-up may already have made requests, so the test compares counts instead of expecting
    // zero.
    const qsizetype before = m_service.api().requests().size();
    const Result<bool> sent = runTask(GetParam().send(*m_repository, activeNow));
    ASSERT_TRUE(sent.isSuccess()) << sent.error().value_or(QString()).toStdString();
    // last() needs a non-empty list, so emptiness is tested first.
    ASSERT_TRUE(waitUntil([&] {
        return !m_service.pusher().clientEvents().isEmpty() &&
               m_service.pusher().clientEvents().last().event == GetParam().event;
    }));
    const FakeClientEvent whisper = m_service.pusher().clientEvents().last();
    EXPECT_EQ(whisper.channel, kViewerChannel);
    EXPECT_EQ(whisper.data, QJsonValue(GetParam().data));
    EXPECT_EQ(m_service.api().requests().size(), before);
}

// Without a cursor the since member is still sent, as null, and is not left out. The active-now
// row carries the peer's id in its payload, yet goes out on the viewer's channel like the others.
INSTANTIATE_TEST_SUITE_P(
    Whispers, ListWhispers,
    ::testing::Values(WhisperCase{"pinned_list_check", u"client-pinned-list-check"_s,
                                  QJsonObject{{u"slug"_s, u"room-1"_s}, {u"since"_s, u"c-9"_s}},
                                  [](MessageRepositoryImpl &r, ActiveNowRepositoryImpl &) {
                                      return r.sendPinnedListCheck(u"room-1"_s, u"c-9"_s,
                                                                   kSocketTestUser);
                                  }},
                      WhisperCase{"mention_check_without_a_cursor_sends_null",
                                  u"client-mentionable-users-check"_s,
                                  QJsonObject{{u"slug"_s, u"room-1"_s}, {u"since"_s, QJsonValue()}},
                                  [](MessageRepositoryImpl &r, ActiveNowRepositoryImpl &) {
                                      return r.sendMentionableUsersCheck(u"room-1"_s, std::nullopt,
                                                                         kSocketTestUser);
                                  }},
                      WhisperCase{"active_now_names_the_peer", u"client-active-now-check"_s,
                                  QJsonObject{{u"user_id"_s, u"peer-3"_s}},
                                  [](MessageRepositoryImpl &, ActiveNowRepositoryImpl &a) {
                                      return a.sendActiveNowCheck(u"peer-3"_s, kSocketTestUser);
                                  }}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

} // namespace
} // namespace tavrin::test
