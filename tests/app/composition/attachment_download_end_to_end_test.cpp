/*
 * Signs in to the program over a fake service and sends two downloads through the session's queue:
 * one runs to its end, the other is cut short by the sign-out. The routes installed in SetUp share
 * the file table with the test, which fills it once the program is running. The queue is read from
 * the session container after the sign-in, and whatever the last checks need is copied out of it
 * before the sign-out.
 */
#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_gate.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/attachment_remote_data_source.h"
#include "features/chat/data/downloaded_attachment_repository_impl.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/downloaded_attachment_repository.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QAbstractButton>
#include <QDir>
#include <QJsonArray>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kDownloaderEmail = u"thiri@example.test"_s;
const QString kDownloaderToken = u"token-thiri"_s;

// The program's own composition: its session's download queue over the
// service at DEFAULT_URL, torn down by the sign-out.
class AttachmentDownloadEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        // A failed assertion leaves SetUp at once; GoogleTest then skips the test body but still
        // runs TearDown, so stopProgram() can be called with no program started.
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, u"81"_s}, {u"name"_s, u"Thiri"_s}, {u"email"_s, kDownloaderEmail}},
                kDownloaderToken,
                QJsonArray{QJsonObject{{u"id"_s, u"401"_s}, {u"name"_s, u"Thiri Books"_s}}}}});
        test::installDownloadRoutes(m_service, m_files);
        startProgram(m_service);
        m_app->window()->show();
    }

    // Stops the program while m_service and m_files still exist: this class's members are
    // destroyed before those of the base fixture, so a stop left to the base destructor would come
    // too late for them.
    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
};

TEST_F(AttachmentDownloadEndToEnd, TheSessionsQueueDownloadsFromTheServiceAndSignOutAbandonsIt)
{
    const QByteArray content(30'000, 'q');
    m_files->put(u"a.pdf"_s, test::FakeFile{content, "application/pdf", "\"a1\"", std::nullopt});
    m_files->put(u"b.pdf"_s, test::FakeFile{content, "application/pdf", "\"b1\"", std::nullopt});
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kDownloaderEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());
    // The real transfers and records, not stand-ins.
    EXPECT_NE(std::dynamic_pointer_cast<AttachmentRemoteDataSource>(
                  session->read(attachmentRepositoryProvider)),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DownloadedAttachmentRepositoryImpl>(
                  session->read(downloadedAttachmentRepositoryProvider)),
              nullptr);

    AttachmentDownloadQueue &queue = session->read(attachmentDownloadQueueProvider.notifier());
    EXPECT_EQ(&queue, &session->read(attachmentDownloadQueueProvider.notifier()));
    const AttachmentDownloadJob saved{u"e2e-a"_s,
                                      test::serviceFileUrl(m_service, u"a.pdf"_s).toString(),
                                      u"a"_s, u"pdf"_s, AttachmentDownloadKind::Manual};
    ASSERT_TRUE(test::runTask(queue.enqueue(saved), std::chrono::seconds(10)));
    const std::optional<test::FakeRequest> sent = m_service.lastRequest("GET", u"/files/a.pdf"_s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->bearerToken(), std::optional<QString>(kDownloaderToken));
    const std::optional<QString> path =
        test::runTask(session->read(downloadedAttachmentRepositoryProvider)
                          ->findExistingDownloadPath(u"e2e-a"_s));
    ASSERT_TRUE(path.has_value());
    QFile savedFile(*path);
    ASSERT_TRUE(savedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(savedFile.readAll(), content);
    savedFile.close();
    // Left in the queue's folder, this file would satisfy the wait for b.pdf's partial below and
    // break the final check that the folder is empty.
    QFile::remove(*path);

    // A transfer under way when the user signs out: cancelled, its partial gone.
    test::FakeGate stall;
    m_service.script("GET", u"/files/b.pdf"_s,
                     test::FakeAnswer::stallMidBody(
                         &stall, test::FakeResponse::download(*m_files->file(u"b.pdf"_s)), 10'000));
    const QString folder = queue.folder();
    // Kept rather than run to its end: the transfer goes on under the waits below, and its result
    // is collected after the sign-out.
    auto running = queue.enqueue(
        AttachmentDownloadJob{u"e2e-b"_s, test::serviceFileUrl(m_service, u"b.pdf"_s).toString(),
                              u"b"_s, u"pdf"_s, AttachmentDownloadKind::Manual});
    ASSERT_TRUE(test::waitUntil([&] { return stall.heldCount() == 1; }));
    // Without a file on disk first, the empty folder expected at the end would prove nothing about
    // the clean-up.
    ASSERT_TRUE(test::waitUntil([&] { return !QDir(folder).entryList(QDir::Files).isEmpty(); }));

    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    // The service still holds its answer here, so the false result comes from the sign-out and not
    // from the transfer ending by itself.
    EXPECT_FALSE(test::runTask(std::move(running)));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    // The old pointer is only compared, not dereferenced, since its container need not outlive the
    // sign-out.
    EXPECT_NE(currentSessionContainer(), session);
    // Lets the held answer go before the gate, a local that the service was given by pointer,
    // leaves scope.
    stall.release();
}

} // namespace
} // namespace tavrin
