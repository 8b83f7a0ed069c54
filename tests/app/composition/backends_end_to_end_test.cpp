// The heavy libraries as the program assembles them: a signed-in start maps
// none of them, each loads with its first use, and one that is missing says so
// where the user meets it. A process of its own, so that nothing before it has
// loaded a back end.
#include "app/first_screen_paint.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/async/first_frame_gate.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "error_reporter/integrations/integration_capture.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/attachment_views/attachment_block_painter.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "fresh_machine.h"
#include "l10n/app_localizations.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/log_capture.h"
#include "support/sample_pdf.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <link.h>

#include <cstring>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kBackendsEmail = u"khin@example.test"_s;

// Whether a shared object whose file name starts with `prefix` is mapped.
bool backendsMapped(const char *prefix)
{
    struct Search {
        const char *prefix;
        bool found = false;
    } search{prefix};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            const char *slash = info->dlpi_name ? std::strrchr(info->dlpi_name, '/') : nullptr;
            const char *name = slash ? slash + 1 : info->dlpi_name;
            if (name && std::strncmp(name, s->prefix, std::strlen(s->prefix)) == 0)
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

class BackendsEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        if (m_freshMachine)
            test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{
                QJsonObject{
                    {u"id"_s, u"61"_s}, {u"name"_s, u"Khin"_s}, {u"email"_s, kBackendsEmail}},
                u"token-khin"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"407"_s}, {u"name"_s, u"Khin Trading"_s}}}}});
        m_files->put(u"terms.pdf"_s,
                     test::FakeFile{test::twoPagePdf(), "application/pdf", "\"t1\"", std::nullopt});
        test::installDownloadRoutes(m_service, m_files);
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
    }

    void TearDown() override { stopProgram(); }

    void startAtSignIn()
    {
        startProgram(m_service);
        m_app->window()->show();
        ASSERT_TRUE(waitForRoute(kSignInRoute));
    }

    void startSignedIn()
    {
        startAtSignIn();
        signInWithCode(m_service, kBackendsEmail);
    }

    // Opens the PDF from its file card as a user would.
    DocumentViewerDialog *openTerms(ProviderContainer &session)
    {
        Attachment file;
        file.id = u"att-terms"_s;
        file.type = AttachmentType::File;
        file.fileUrl = test::serviceFileUrl(m_service, u"terms.pdf"_s).toString();
        file.fileName = u"terms.pdf"_s;
        file.size = 4096;
        AttachmentBlockView::Options options;
        options.attachment = file;
        auto *navigator = m_app->window()->findChild<Navigator *>();
        if (!navigator)
            return nullptr;
        auto *card = new AttachmentBlockView(session, options, navigator);
        card->setGeometry(40, 40, 320, card->heightForWidth(320));
        card->show();
        card->raise();
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, card->height() / 2));
        DocumentViewerDialog *dialog = nullptr;
        test::waitUntil([&] { return (dialog = navigator->findChild<DocumentViewerDialog *>()); });
        return dialog;
    }

    // A clip through the session's own recorder: its start's failure, if any.
    std::optional<QString> startRecording(ProviderContainer &session, const QString &folder)
    {
        std::unique_ptr<AudioRecorderGateway> recorder =
            session.read(audioRecorderGatewayProvider)();
        std::optional<QString> failure = recorder->start(folder + u"/clip.m4a"_s, [](double) {});
        recorder->cancel();
        return failure;
    }

    bool m_freshMachine = true;
    test::FakeService m_service;
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
};

TEST_F(BackendsEndToEnd, ASignedInStartMapsNoHeavyLibraryAndEachLoadsWithItsFirstUse)
{
    startAtSignIn();
    // Qt WebSockets itself is mapped here already: the fake service's.
    EXPECT_FALSE(backendsMapped("libtavrin_websocket_backend.so"))
        << "the sign-in screen loaded the WebSocket back end";
    // The session's link waits here until the test lets it go, so that the
    // restart below is the first to load its back end.
    // (The sign-in screen's own paint has opened the program's hold by now.)
    ASSERT_TRUE(test::waitUntil([] { return FirstFrameGate::instance().isOpen(); }));
    FakeClock heldLink;
    FirstFrameGate::instance().hold(heldLink, std::chrono::hours(1));
    signInWithCode(m_service, kBackendsEmail);
    EXPECT_FALSE(backendsMapped("libtavrin_websocket_backend.so"));
    // A signed-in start paints its main window before its real-time link
    // loads Qt's WebSockets and TLS, and the link then connects.
    stopProgram();
    startProgram(m_service);
    std::optional<bool> linkLoadedAtPaint;
    onFirstScreenPaint(*m_app->window(), [&linkLoadedAtPaint] {
        linkLoadedAtPaint = backendsMapped("libtavrin_websocket_backend.so");
    });
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ASSERT_TRUE(test::waitUntil([&] { return linkLoadedAtPaint.has_value(); }));
    EXPECT_FALSE(*linkLoadedAtPaint) << "the link's back end loaded before the first paint";
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    for (const char *library :
         {"libtavrin_pdf_backend.so", "libQt6Pdf.so", "libqpdf.so", "libtavrin_media_backend.so",
          "libQt6Multimedia.so", "libtavrin_office_backend.so", "libquazip1-qt6.so",
          "libzr_httpkit_plugin.so", "libzr_version_checker_plugin.so",
          "libtavrin_stacktrace_backend.so", "libboost_stacktrace"})
        EXPECT_FALSE(backendsMapped(library)) << library << " is mapped before its first use";
    EXPECT_TRUE(backendsMapped("libfaultbook_plugin.so")) << "the crash handler is armed at start";
    EXPECT_TRUE(test::waitUntil([] { return backendsMapped("libtavrin_websocket_backend.so"); }));
    EXPECT_TRUE(test::waitUntil([&] { return m_service.pusher().connectionCount() > 0; }));

    DocumentViewerDialog *dialog = openTerms(*session);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(
        test::waitUntil([&] { return dialog->pdfView() && dialog->pdfView()->pageCount() == 2; },
                        std::chrono::seconds(10)));
    EXPECT_TRUE(backendsMapped("libtavrin_pdf_backend.so"));
    EXPECT_TRUE(backendsMapped("libQt6Pdf.so"));
    // Only what was used.
    EXPECT_FALSE(backendsMapped("libtavrin_media_backend.so"));
    dialog->close();

    QTemporaryDir clips;
    // Whether a microphone exists here or not, the recorder is there.
    EXPECT_NE(startRecording(*session, clips.path()), QString::fromLatin1(kRecorderBackendMissing));
    EXPECT_TRUE(backendsMapped("libtavrin_media_backend.so"));

    // The error hooks' capture of a stack, with this test's frame in it.
    const QString stack =
        IntegrationCapture::stackTraceFor(std::make_exception_ptr(std::runtime_error("disk full")));
    EXPECT_TRUE(stack.contains(u"BackendsEndToEnd"_s)) << stack.toStdString();
    EXPECT_TRUE(backendsMapped("libtavrin_stacktrace_backend.so"));
    EXPECT_TRUE(backendsMapped("libboost_stacktrace"));
}

TEST_F(BackendsEndToEnd, WithoutItsBackEndsAPdfAndARecordingSaySoAndTheProgramRuns)
{
    QTemporaryDir empty;
    m_backendDir = empty.path();
    startSignedIn();
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);

    DocumentViewerDialog *dialog = openTerms(*session);
    ASSERT_NE(dialog, nullptr);
    const QString missing = AppLocalizations::of(dialog).docViewerPdfBackendMissing();
    EXPECT_TRUE(test::waitUntil([&] {
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == missing)
                return true;
        }
        return false;
    })) << "the viewer does not say that PDFs cannot be shown";
    dialog->close();

    QTemporaryDir clips;
    EXPECT_EQ(startRecording(*session, clips.path()), QString::fromLatin1(kRecorderBackendMissing));
    // An error is still reported, without its frames.
    EXPECT_TRUE(
        IntegrationCapture::stackTraceFor(std::make_exception_ptr(std::runtime_error("disk full")))
            .isEmpty());
    EXPECT_EQ(root()->route(), RootRoute::mainLayout);
}

// Two starts in two processes over one data folder (the preferences open
// once per process): the first signs in without the keychain back end, so
// that its token waits in the user-only file; the second starts from it.
class BackendsAcrossStarts : public BackendsEndToEnd {
protected:
    void SetUp() override
    {
        m_freshMachine = false;
        m_backendDir = QDir::home().filePath(u"no-backends"_s);
        ASSERT_TRUE(QDir().mkpath(m_backendDir));
        BackendsEndToEnd::SetUp();
    }

    static QString tokenFile()
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(u"secret_token"_s);
    }
};

TEST_F(BackendsAcrossStarts, FirstSignsInWithoutTheCredentialStore)
{
    test::startFromAFreshMachine();
    startSignedIn();
    EXPECT_TRUE(QFile::exists(tokenFile()));
}

TEST_F(BackendsAcrossStarts, ThenPaintsFromTheFileAndAsksForTheStoreOnlyAfterwards)
{
    if (sharedPrefs().isInitialised())
        GTEST_SKIP() << "needs a process whose preferences a start opens";
    ASSERT_TRUE(QFile::exists(tokenFile())) << "no token left in the file by the first start";
    test::LogCapture logs;
    const QString storeTried = u"no credential store can be reached"_s;
    startProgram(m_service);
    std::optional<bool> triedAtPaint;
    onFirstScreenPaint(*m_app->window(), [&] { triedAtPaint = logs.contains(storeTried); });
    m_app->window()->show();
    ASSERT_TRUE(waitForRoute(RootRoute::mainLayout));
    ASSERT_TRUE(test::waitUntil([&] { return triedAtPaint.has_value(); }));
    EXPECT_FALSE(*triedAtPaint) << "the start asked the credential store before its first paint";
    // The token's move into the store is still tried once the screen is up.
    EXPECT_TRUE(test::waitUntil([&] { return logs.contains(storeTried); }));
}

} // namespace
} // namespace tavrin
