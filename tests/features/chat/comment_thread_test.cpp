/*
 * Drives a CommentNotifier over a real repository, a temporary database and a socket connected to
 * the fake chat service, and checks how its list of comments changes. Two API clients talk to that
 * service: the thread posts as the test user, while a second client with its own token acts as a
 * colleague. The colleague's changes reach the thread as events on the room channel, so tests wait
 * for the state to change instead of reading it straight after the request. SetUp must have the
 * channel confirmed before a thread is opened, and TearDown drops the thread and repository before
 * the socket they borrow.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/socket/reverb_fixture.h"
#include "core/state/provider_container.h"
#include "fake_service/chat_routes.h"
#include "features/chat/data/mentionable_users_local_data_source.h"
#include "features/chat/data/message_local_data_source.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/data/message_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/presentation/report/report_providers.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

const QString kThreadSlug = u"report-7"_s;
// Has to change together with kThreadSlug: the thread is given the bare slug, while the fixture
// subscribes and triggers events by this full name.
const QString kThreadChannel = u"presence-chat.report-7"_s;
const QString kColleague = u"8"_s;

/// A comment thread of a report whose room channel is subscribed (as the open
/// room does), with a colleague commenting through the service.
class CommentThread : public ReverbFixture {
protected:
    // The base SetUp runs first because the steps below work with the service, API client and
    // socket of the base fixture. The conversation is stored before the two reports that are put
    // into it.
    void SetUp() override
    {
        ReverbFixture::SetUp();
        m_service.addUser({kColleague, u"token-8"_s, {{u"name"_s, u"Aye"_s}}});
        installChatRoutes(m_service, m_chat);
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-7"_s}, {u"slug"_s, kThreadSlug}},
                                {kSocketTestUser, kColleague});
        m_report = putReport();
        m_otherReport = putReport();
        // The preferences file lives in this fixture's own temporary directory, and gtest builds a
        // new fixture for each test, so no stored value carries over from one test to the next.
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
        auto remote = std::make_shared<MessageRemoteDataSource>(*m_api, m_clock, m_random);
        // The socket service is lent through a shared_ptr whose deleter does nothing, since
        // m_reverb stays its owner. An ordinary deleter would destroy it a second time.
        m_repository = std::make_shared<MessageRepositoryImpl>(
            remote,
            std::make_shared<MessageLocalDataSource>(
                m_db.db().cachedMessagesDao(), m_db.db().pendingMessagesDao(), *m_prefs, m_clock),
            std::make_shared<MentionableUsersLocalDataSource>(m_db.db().cachedMentionableUsersDao(),
                                                              *m_prefs),
            std::shared_ptr<ReverbService>(m_reverb.get(), [](ReverbService *) {}), m_clock);
        // A copy of the usual environment in which just the session token differs. It must equal
        // the token given to addUser above, as that is how the service tells the colleague from
        // the test user.
        BaseApiEnvironment colleague = fakeApiEnvironment(m_service, m_clock, m_random);
        colleague.sessionToken = [] { return u"token-8"_s; };
        m_colleagueApi =
            std::make_unique<BaseAPIService>(m_service.baseUrl().toString(), colleague);
        m_colleague = std::make_unique<MessageRemoteDataSource>(*m_colleagueApi, m_clock, m_random);
        connectNow();
        // The room holds the channel; the thread only listens on it.
        ASSERT_TRUE(runTask(m_reverb->subscribe(kThreadChannel)).isSuccess());
        // Waiting for the confirmation matters because tests trigger events right after SetUp, and
        // an event sent before the subscription stands would not be delivered. A failed assertion
        // here also keeps the test body from running.
        ASSERT_TRUE(confirmed(kThreadChannel));
    }

    // The thread goes first, then the repository, and the base fixture last. Both hold the socket
    // service through pointers that do not keep it alive, so they must be gone before the base
    // fixture takes it down.
    void TearDown() override
    {
        m_thread.reset();
        m_repository.reset();
        ReverbFixture::TearDown();
    }

    // Writes straight into the service's model, so no request is made, and returns the id found in
    // the stored message.
    QString putReport()
    {
        return m_chat
            ->putMessage(kThreadSlug, QJsonObject{{u"sender_id"_s, kSocketTestUser},
                                                  {u"message"_s, u"weekly report"_s}})
            .value(u"id"_s)
            .toString();
    }

    // Returns once the first load has finished, so a test starts from a settled list. The
    // reference points into m_thread and is valid until the next openThread or TearDown.
    CommentNotifier &openThread()
    {
        m_thread = std::make_unique<CommentNotifier>(
            m_repository, std::shared_ptr<ReverbService>(m_reverb.get(), [](ReverbService *) {}),
            m_report, kThreadSlug, m_clock);
        runTask(m_thread->loadComments());
        return *m_thread;
    }

    // Posts over HTTP as the colleague, which leaves the socket event as the thread's way to learn
    // of it. A failed post is recorded as a test failure and gives an empty id, and the test runs
    // on.
    QString colleagueComments(const QString &messageId, const QString &text)
    {
        const auto made = runTask(m_colleague->createComment(messageId, kThreadSlug, text));
        EXPECT_TRUE(made.isSuccess());
        return made.data() ? made.data()->id : QString();
    }

    // Needs openThread first, since m_thread is null until then. The texts keep the thread's
    // order, so comparing the list checks order as well as content.
    QStringList contents() const
    {
        QStringList out;
        for (const CommentResponse &comment : m_thread->state().comments)
            out.append(comment.content);
        return out;
    }

    std::shared_ptr<FakeChatModel> m_chat = std::make_shared<FakeChatModel>();
    // Members are destroyed in reverse order, so the preferences, the repository and the clients
    // below go before the directory and database they were built on.
    QTemporaryDir m_dir;
    TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::shared_ptr<MessageRepositoryImpl> m_repository;
    std::unique_ptr<BaseAPIService> m_colleagueApi;
    std::unique_ptr<MessageRemoteDataSource> m_colleague;
    QString m_report;
    QString m_otherReport;
    std::unique_ptr<CommentNotifier> m_thread;
};

TEST_F(CommentThread, CommentsAndTheirEditsArriveLiveOnTheRoomChannel)
{
    CommentNotifier &thread = openThread();
    // The count stays at one with the thread open: it listens on the subscription the room already
    // has and adds none of its own.
    EXPECT_EQ(m_reverb->subscriberCount(kThreadChannel), 1);

    const QString id = colleagueComments(m_report, u"Looks good"_s);
    ASSERT_TRUE(waitUntil([&] { return contents() == QStringList{u"Looks good"_s}; }));
    EXPECT_EQ(thread.state().comments[0].userId, kColleague);

    ASSERT_TRUE(runTask(m_colleague->editComment(m_report, id, u"Looks great"_s)).isSuccess());
    ASSERT_TRUE(waitUntil([&] { return contents() == QStringList{u"Looks great"_s}; }));
    ASSERT_TRUE(runTask(m_colleague->reactComment(m_report, id, u"like"_s)).isSuccess());
    ASSERT_TRUE(waitUntil([&] { return thread.state().comments[0].reacts.size() == 1; }));

    // A comment on another report of the same room belongs to another thread.
    colleagueComments(m_otherReport, u"elsewhere"_s);
    // Sent after the comment on the other report, so once this one shows, the earlier event has
    // been handled too. Had the thread taken it, the list would read "Looks great", "elsewhere"
    // and fail the comparison below.
    colleagueComments(m_report, u"second"_s);
    ASSERT_TRUE(waitUntil([&] { return contents().size() == 2; }));
    EXPECT_EQ(contents(), (QStringList{u"Looks great"_s, u"second"_s}));

    // Closing the sheet unbinds the thread; the room keeps its channel.
    thread.dispose();
    EXPECT_EQ(m_reverb->subscriberCount(kThreadChannel), 1);
    EXPECT_TRUE(m_reverb->isChannelConfirmed(kThreadChannel));
}

TEST_F(CommentThread, ABareNewCommentIsTakenWhileUnreadableAndUnknownEventsChangeNothing)
{
    openThread();
    // The payload is a JSON string where an object with data is expected; the thread has to
    // survive it and go on listening.
    m_service.pusher().trigger(kThreadChannel, u"NewComment"_s, QJsonValue(u"not json"_s));
    // No comment in this thread has the id c-404, so the edit must neither add a row nor change
    // one.
    m_service.pusher().trigger(
        kThreadChannel, u"CommentModified"_s,
        QJsonObject{{u"data"_s, QJsonObject{{u"id"_s, u"c-404"_s}, {u"content"_s, u"x"_s}}}});
    // Carries an id and a text but no report id and no author, and the thread still takes it.
    m_service.pusher().trigger(
        kThreadChannel, u"NewComment"_s,
        QJsonObject{{u"data"_s, QJsonObject{{u"id"_s, u"c-9"_s}, {u"content"_s, u"bare"_s}}}});
    // Events come in order: once the last shows, the others were handled.
    ASSERT_TRUE(waitUntil([&] { return !contents().isEmpty(); }));
    EXPECT_EQ(contents(), QStringList{u"bare"_s});
}

TEST_F(CommentThread, TheUsersOwnPostShowsOnceAndPostsOneAtATime)
{
    CommentNotifier &thread = openThread();
    auto posting = thread.createComment(u"mine"_s);
    runTask(thread.createComment(u"twice"_s)); // ignored while the first is out
    runTask(std::move(posting));
    // The colleague's comment comes after the own post's event on the socket.
    colleagueComments(m_report, u"theirs"_s);
    // The wait uses >= so that it also ends when something shows twice. The own post is known both
    // from its answer and from its event; if both were added, the list would hold "mine" twice and
    // the next line would fail.
    ASSERT_TRUE(waitUntil([&] { return contents().size() >= 2; }));
    EXPECT_EQ(contents(), (QStringList{u"mine"_s, u"theirs"_s}));
    // One request is for "mine" and one for "theirs". Had "twice" been sent, there would be three.
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/comments"_s).size(), 2);
}

TEST_F(CommentThread, AFailedDeleteKeepsTheComment)
{
    CommentNotifier &thread = openThread();
    runTask(thread.createComment(u"mine"_s));
    // On an empty list value(0) gives a default comment, so a failed post leads to an empty id
    // here and not to an out-of-range access.
    const QString id = thread.state().comments.value(0).id;
    // The scripted answer serves one request. The first delete gets the 500, and the second
    // reaches the normal route and succeeds.
    m_service.script("DELETE", u"/message/{id}/comments/{comment}"_s,
                     FakeAnswer(FakeResponse::message(500, u"Try later"_s)));
    runTask(thread.deleteComment(id));
    EXPECT_EQ(contents(), QStringList{u"mine"_s});
    EXPECT_EQ(thread.state().error, std::optional<QString>(u"Try later"_s));
    thread.clearError();
    runTask(thread.deleteComment(id));
    EXPECT_TRUE(contents().isEmpty());
    EXPECT_EQ(thread.state().error, std::nullopt);
}

TEST_F(CommentThread, AnEditHistoryIsReadOncePerSessionContainerAndAgainOnRetry)
{
    // Puts the fixture's repository behind the provider, so the history notifier talks to the same
    // fake service. The cast is there because the provider is typed on the interface.
    std::vector<Override> overrides{messageRepositoryProvider.overrideWithValue(
        std::static_pointer_cast<MessageRepository>(m_repository))};
    ProviderContainer session(std::move(overrides), m_clock);
    m_service.script("GET", u"/message/{id}/edit-logs"_s,
                     FakeAnswer(FakeResponse::message(500, u"Busy"_s)));
    (void)session.read(editHistoryProvider(m_report));
    // The condition reads the provider again on every turn of the wait. Those reads must join the
    // load already under way, or the request count below would exceed one.
    ASSERT_TRUE(waitUntil([&] { return !session.read(editHistoryProvider(m_report)).isLoading; }));
    EXPECT_EQ(session.read(editHistoryProvider(m_report)).error, std::optional<QString>(u"Busy"_s));
    (void)session.read(editHistoryProvider(m_report));
    EXPECT_EQ(m_service.requests("GET", u"/message/{id}/edit-logs"_s).size(), 1);

    // A retry goes through the notifier, because reading the provider again just returns the
    // stored failure.
    runTask(session.read(editHistoryProvider(m_report).notifier()).loadEditLogs());
    EXPECT_EQ(m_service.requests("GET", u"/message/{id}/edit-logs"_s).size(), 2);
    EXPECT_EQ(session.read(editHistoryProvider(m_report)).error, std::nullopt);
}

} // namespace
} // namespace tavrin::test
