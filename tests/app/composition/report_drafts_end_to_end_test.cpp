/*
 * Runs report drafts and comment threads of a started program against an in-process service,
 * signed in as one reporter. SetUp fills the chat model, installs the routes and only then starts
 * the program and signs in. The tests work mostly on the providers of the current session
 * container instead of the window, and each holds a Subscription on the provider it works with.
 * They check that the pending list pages rightly after deletes, that the editor's text and files
 * survive a second start of the program, and that a colleague's comment arrives over the session's
 * socket.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "base_repositories/api/base_api_service.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "core/time/random_source.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/draft_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/message_draft_repository_impl.h"
#include "features/chat/data/message_remote_data_source.h"
#include "features/chat/domain/message_draft_use_cases.h"
#include "features/chat/presentation/report/report_providers.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kReporterEmail = u"khin@example.test"_s;
// Names the conversation in three roles: as the key of the draft and editor providers, as the key
// in the service's stores, and after "presence-chat." as the name of the room's channel.
const QString kReporterSlug = u"weekly-reports"_s;

// The program's own composition: the session's report drafts over the
// service at DEFAULT_URL, the editor's files in the session's preferences.
class ReportDraftsEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        // Without motion a page or sheet is in its place at once, so a wait depends on the
        // program's state and not on an animation.
        themeController().setMotionEnabled(false);
        // Runs once per test, before the first start. The restart test calls only startProgram
        // again, because what the first program stored must still be there.
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, u"91"_s}, {u"name"_s, u"Khin"_s}, {u"email"_s, kReporterEmail}},
                u"token-khin"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"501"_s}, {u"name"_s, u"Khin Trading"_s}}}}});
        test::installChatRoutes(m_service, m_chat);
        // The draft routes take the same chat model as the chat routes, and the call returns the
        // store the tests look into.
        m_drafts = test::installDraftRoutes(m_service, m_chat);
        // The colleague is given a token but no account to sign in with: the window never signs
        // him in, and the comment test speaks to the service with his token directly.
        m_service.addUser(test::FakeUser{u"92"_s, u"token-92"_s, {{u"name"_s, u"Zaw"_s}}});
        m_chat->putConversation(QJsonObject{{u"id"_s, u"c-91"_s}, {u"slug"_s, kReporterSlug}},
                                {u"91"_s, u"92"_s});
        startProgram(m_service);
        m_app->window()->show();
        ASSERT_TRUE(waitForRoute(kSignInRoute));
        signInWithCode(m_service, kReporterEmail);
    }

    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    // Null until SetUp installs the draft routes; the chat model above exists from construction.
    std::shared_ptr<test::FakeDraftStore> m_drafts;
};

TEST_F(ReportDraftsEndToEnd, ThePendingListPagesTheServicesDraftsAfterDeletes)
{
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());
    // The cast shows that the session is wired to the program's own repository, so the paging
    // below goes through real requests.
    EXPECT_NE(std::dynamic_pointer_cast<MessageDraftRepositoryImpl>(
                  session->read(messageDraftRepositoryProvider)),
              nullptr);

    QStringList expected;
    // put returns the stored draft, and its id is noted in the order of filing. The list has to
    // show the drafts in that same order.
    for (int i = 0; i < 35; ++i)
        expected.append(
            m_drafts->put(kReporterSlug, u"91"_s, u"d%1"_s.arg(i)).value(u"id"_s).toString());
    Subscription keep = session->listen(messageDraftListProvider(kReporterSlug),
                                        [](const MessageDraftListState &) {});
    ASSERT_TRUE(test::waitUntil(
        [&] { return !session->read(messageDraftListProvider(kReporterSlug)).isLoading; }));
    MessageDraftListNotifier &list =
        session->read(messageDraftListProvider(kReporterSlug).notifier());
    // The three ids are copied before the loop, so removing one from expected does not shift the
    // next. They come from the start, the middle and further down the list; 32 of the 35 remain.
    for (const QString &id : {expected[0], expected[15], expected[29]}) {
        test::runTask(list.deleteDraft(id));
        expected.removeOne(id);
    }
    // Further pages are asked for only after the deletes. The service's list is then three
    // shorter, so an offset that still counted the deleted drafts would skip three others, and the
    // comparison of ids below would show the gap.
    while (session->read(messageDraftListProvider(kReporterSlug)).hasMore)
        test::runTask(list.loadMore());
    QStringList shown;
    for (const MessageDraft &draft : session->read(messageDraftListProvider(kReporterSlug)).drafts)
        shown.append(draft.id);
    EXPECT_EQ(shown, expected);
    const std::optional<test::FakeRequest> asked =
        m_service.lastRequest("GET", u"/message-drafts"_s);
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->bearerToken(), std::optional<QString>(u"token-khin"_s));
}

TEST_F(ReportDraftsEndToEnd, TheEditorsFilesRestoreAfterARestart)
{
    QTemporaryDir files;
    QFile picked(files.filePath(u"site.jpg"_s));
    ASSERT_TRUE(picked.open(QIODevice::WriteOnly));
    picked.write("jpeg");
    picked.close();
    {
        // The session, the subscription and the notifier belong to the first program, so this
        // block ends them before m_app is reset.
        ProviderContainer *session = currentSessionContainer();
        ASSERT_NE(session, nullptr);
        Subscription keep = session->listen(subReportSideSheetProvider(kReporterSlug),
                                            [](const SubReportSideSheetState &) {});
        SubReportSideSheetNotifier &sheet =
            session->read(subReportSideSheetProvider(kReporterSlug).notifier());
        UploadedFile file;
        file.id = u"1700000000000"_s;
        file.filePath = picked.fileName();
        file.fileType = FileType::Image;
        file.createdAt = Instant::fromMillis(1'700'000'000'000);
        sheet.addFile(file);
        UploadedFile uploaded = file;
        uploaded.id = u"up-91"_s;
        // The response is matched to the file by its local id and brings the id the service gave.
        // That second id, "up-91", is what has to be sent after the restart.
        sheet.applyFileApiResponse(file.id, uploaded);
        sheet.persistDraftBody(u"[{\"insert\":\"Site visit\\n\"}]"_s);
        sheet.persistDraftFiles();
    }

    // Destroys the first program without signing out. The second one must therefore reach the main
    // layout by itself, with no sign-in step in between.
    m_app.reset();
    startProgram(m_service);
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    Subscription keep = session->listen(subReportSideSheetProvider(kReporterSlug),
                                        [](const SubReportSideSheetState &) {});
    SubReportSideSheetNotifier &sheet =
        session->read(subReportSideSheetProvider(kReporterSlug).notifier());
    EXPECT_EQ(sheet.loadDraftBody(), std::optional<QString>(u"[{\"insert\":\"Site visit\\n\"}]"_s));
    // Reading the text does not bring the files back; this call does, and it puts them into the
    // sheet's state too. A restored file counts as Completed, so its upload id can be sent without
    // another upload.
    const QList<UploadedFile> restored = sheet.restoreDraftFiles();
    ASSERT_EQ(restored.size(), 1);
    EXPECT_EQ(restored[0].uploadStatus, UploadStatus::Completed);
    EXPECT_EQ(session->read(subReportSideSheetProvider(kReporterSlug)).uploadIdsToSend(),
              QStringList{u"up-91"_s});
}

TEST_F(ReportDraftsEndToEnd, ACommentThreadFollowsTheRoomChannelOfTheSessionsSocket)
{
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    const std::shared_ptr<ReverbService> reverb = session->read(reverbServiceProvider);
    ASSERT_TRUE(test::waitUntil([&] { return reverb->isConnected(); }, std::chrono::seconds(10)));
    const QString channel = u"presence-chat."_s + kReporterSlug;
    // The open room holds the channel; the thread only listens on it.
    ASSERT_TRUE(test::runTask(reverb->subscribe(channel)).isSuccess());
    // A successful subscribe is not yet a confirmed channel, and an event sent before the
    // confirmation could miss this client.
    ASSERT_TRUE(test::waitUntil([&] { return reverb->isChannelConfirmed(channel); }));
    const QString report = m_chat
                               ->putMessage(kReporterSlug, QJsonObject{{u"sender_id"_s, u"91"_s},
                                                                       {u"message"_s, u"r"_s}})
                               .value(u"id"_s)
                               .toString();
    const CommentThreadKey thread{report, kReporterSlug};
    Subscription keep = session->listen(commentListProvider(thread), [](const CommentState &) {});
    ASSERT_TRUE(
        test::waitUntil([&] { return !session->read(commentListProvider(thread)).isLoading; }));
    // Still one subscriber after the thread has opened: it listens on the channel the room holds
    // and adds no subscription of its own.
    EXPECT_EQ(reverb->subscriberCount(channel), 1);

    // A second client with its own token and device id, sharing nothing with the program's
    // session. What it writes can show in the open thread only because the program was told of it.
    BaseApiEnvironment colleague;
    colleague.clock = &systemClock();
    colleague.random = &systemRandom();
    colleague.apiKey = m_service.options().apiKey;
    colleague.sessionToken = [] { return u"token-92"_s; };
    colleague.deviceId = []() -> QCoro::Task<Result<QString>> {
        co_return Result<QString>::success(u"device-92"_s);
    };
    BaseAPIService colleagueApi(m_service.baseUrl().toString(), colleague);
    MessageRemoteDataSource colleagueRemote(colleagueApi, systemClock(), systemRandom());
    const auto made =
        test::runTask(colleagueRemote.createComment(report, kReporterSlug, u"Seen it"_s));
    ASSERT_TRUE(made.isSuccess());
    // The new comment is waited for before it is edited, so the edit event finds a comment to
    // change.
    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(commentListProvider(thread)).comments.size() == 1; }));
    ASSERT_TRUE(test::runTask(colleagueRemote.editComment(report, made.data()->id, u"Approved"_s))
                    .isSuccess());
    EXPECT_TRUE(test::waitUntil([&] {
        // The count is checked together with the text: an edit must replace the comment and not
        // add a second one.
        const CommentState state = session->read(commentListProvider(thread));
        return state.comments.size() == 1 && state.comments[0].content == u"Approved"_s;
    }));
}

} // namespace
} // namespace tavrin
