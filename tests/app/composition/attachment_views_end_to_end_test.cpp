/*
 * Checks over a fake service that a disappearing image stays veiled until the service accepts the
 * start of its clock, and that a failed manual download reaches the user as a toast. SetUp draws a
 * real PNG with ImageMagick and fills the file table and the chat model before the program starts.
 * The first test builds the image widget itself on the window's navigator, giving it the slug and
 * id of a message the chat model holds. The second goes straight to the session's download queue
 * and then reads the toast state, which is shared by the whole process.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/async/detached_task.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/attachment_download_queue.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/attachment_views/image_message_widget.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "fresh_machine.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kMediaViewerEmail = u"nilar@example.test"_s;
// Ties together the conversation, the message put into it, the session's rules and expiry clocks,
// and the widget's options; a different slug in one of them would point it at another room.
const QString kMediaRoom = u"photo-room"_s;

// The message's media views as the program assembles them: the session's
// conversation rules, and a disappearing image that opens only once the
// service has started its clock.
class AttachmentViewsEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, u"91"_s}, {u"name"_s, u"Nilar"_s}, {u"email"_s, kMediaViewerEmail}},
                u"token-nilar"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"405"_s}, {u"name"_s, u"Nilar Prints"_s}}}}});
        ASSERT_TRUE(m_dir.isValid());
        // Searched for on PATH. Both tests share this SetUp, so without the tool the download test
        // fails as well, though it shows no image.
        const QString convert = QStandardPaths::findExecutable(u"convert"_s);
        ASSERT_FALSE(convert.isEmpty()) << "ImageMagick's convert is needed";
        const QString png = m_dir.filePath(u"print.png"_s);
        // Blocks until convert exits, so the file is complete when it is opened below. A tool that
        // cannot start or crashes gives a negative result and fails here too.
        ASSERT_EQ(QProcess::execute(convert,
                                    {u"-size"_s, u"400x300"_s, u"gradient:#204080-#f0c040"_s, png}),
                  0);
        QFile file(png);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        m_files->put(u"print.png"_s,
                     test::FakeFile{file.readAll(), "image/png", "\"p1\"", std::nullopt});
        test::installDownloadRoutes(m_service, m_files);
        // The ids have to agree with the account above: 91 is the signed-in user and 405 the
        // company. 8 is the other person, who sends the image in the first test.
        m_chat->putConversation(QJsonObject{{u"id"_s, u"33"_s},
                                            {u"slug"_s, kMediaRoom},
                                            {u"name"_s, u"Prints"_s},
                                            {u"company_id"_s, u"405"_s}},
                                {u"91"_s, u"8"_s});
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    QTemporaryDir m_dir;
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
};

TEST_F(AttachmentViewsEndToEnd, ADisappearingImageOpensOnlyOnceTheServiceStartedItsClock)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kMediaViewerEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());
    // Outside a conversation nothing is withdrawn; an ordinary one allows downloads.
    EXPECT_EQ(session->read(attachmentConversationRulesProvider(QString())),
              AttachmentConversationRules{});
    EXPECT_TRUE(session->read(attachmentConversationRulesProvider(kMediaRoom)).allowsDownload);
    EXPECT_EQ(session->read(attachmentConversationRulesProvider(kMediaRoom)).watermarkName,
              std::nullopt);

    const QJsonObject message =
        m_chat->putMessage(kMediaRoom, QJsonObject{{u"sender_id"_s, u"8"_s},
                                                   {u"message"_s, QString()},
                                                   {u"message_type"_s, u"image"_s},
                                                   {u"auto_delete_seconds"_s, 20}});
    // The message went in without an id, so the one the model gave it is read back; the start
    // request's path is built on that id.
    const QString id = message.value(u"id"_s).toString();
    // Filled in by hand, because the message put above carries no attachment. The 20 seconds in
    // the options repeat the message's auto_delete_seconds.
    Attachment picture;
    picture.id = u"up-1"_s;
    picture.type = AttachmentType::Image;
    picture.fileUrl = test::serviceFileUrl(m_service, u"print.png"_s).toString();
    picture.fileName = u"print.png"_s;
    ImageMessageOptions options;
    options.attachment = picture;
    options.slug = kMediaRoom;
    options.messageId = id;
    options.autoDeleteSeconds = 20;
    Navigator *navigator = m_app->window()->findChild<Navigator *>();
    ASSERT_NE(navigator, nullptr);
    auto *image = new ImageMessageWidget(*session, options, navigator);
    image->setGeometry(40, 40, 300, 220);
    image->show();
    image->raise();
    ASSERT_TRUE(image->isVeiled());

    // Refused: the veil stays, the reason shows, and no viewer opens.
    m_service.script("POST", u"/message/{id}/auto-delete/start"_s,
                     test::FakeResponse::message(500, u"Clock unavailable"_s));
    // The scripted 500 is spent on this one request, so the second openViewer() below reaches the
    // ordinary route and is accepted.
    startDetached(image->openViewer());
    ASSERT_TRUE(test::waitUntil([&] {
        // Looked up afresh on each poll, and checked for null, because the retry control need not
        // exist before the refusal arrives.
        auto *retry = image->findChild<QWidget *>(u"imageClockRetry"_s);
        return retry && retry->isVisible();
    }));
    // Checked only after the retry control shows. Earlier, with the request still under way, the
    // veil and the absent viewer would prove nothing.
    EXPECT_TRUE(image->isVeiled());
    EXPECT_EQ(navigator->findChild<ImageViewerRoute *>(), nullptr);

    // Accepted: the clock runs, the veil lifts and the viewer opens on its pager.
    startDetached(image->openViewer());
    ASSERT_TRUE(
        test::waitUntil([&] { return navigator->findChild<ImageViewerRoute *>() != nullptr; }));
    EXPECT_FALSE(image->isVeiled());
    EXPECT_TRUE(navigator->findChild<ImageViewerRoute *>()->isPager());
    EXPECT_TRUE(session->read(messageExpiryNotifierProvider(kMediaRoom)).clockFor(id));
    // One refused request and one accepted; a third would mean that opening the viewer had asked
    // for the clock again.
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/auto-delete/start"_s).size(), 2);
    navigator->findChild<ImageViewerRoute *>()->close();
    // Deleted before TearDown stops the program, since the widget was built on a reference to the
    // session. A destroyed QWidget leaves its parent's child list, so the navigator does not
    // delete it a second time.
    delete image;
}

TEST_F(AttachmentViewsEndToEnd, AFinishedManualDownloadIsToldOnceByToast)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kMediaViewerEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    // Clears what an earlier test in this process may have left, so that the wait below can only
    // be met by this download's toast.
    AppToast::reset();
    // A file the service does not hold: the download fails and is told.
    Attachment gone;
    gone.id = u"att-gone"_s;
    gone.fileUrl = test::serviceFileUrl(m_service, u"gone.pdf"_s).toString();
    gone.fileName = u"gone.pdf"_s;
    auto &queue = session->read(attachmentDownloadQueueProvider.notifier());
    auto download =
        queue.enqueue(AttachmentDownloadJob::forAttachment(gone, AttachmentDownloadKind::Manual));
    EXPECT_FALSE(test::runTask(std::move(download), std::chrono::seconds(10)));
    // Waited for separately, as the toast may appear after the queue's task has already returned
    // false.
    ASSERT_TRUE(test::waitUntil([&] { return AppToast::liveMessage().has_value(); }));
    EXPECT_EQ(AppToast::liveMessage(), std::optional<QString>(u"File download failed"_s));
    // The outcome has been taken off the list by the time the toast is up; one left there could be
    // told again.
    EXPECT_TRUE(queue.state().pendingOutcomes.isEmpty());
}

} // namespace
} // namespace tavrin
