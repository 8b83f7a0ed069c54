#include "app/app_composition.h"
#include "app/root/root_screen.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/room_routes.h"
#include "fake_service/wait_until.h"
#include "features/chat/presentation/attachment_views/attachment_block_painter.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "features/document_viewer/presentation/mpv_video_player.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "features/document_viewer/presentation/video_document_view.h"
#include "fresh_machine.h"
#include "shared/controls/common_button.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/sample_pdf.h"
#include "support/video_clips.h"
#include "utils/screen_awake/dbus_screen_awake_inhibitor.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kDocViewerEmail = u"thura@example.test"_s;
const QString kDocViewerRoom = u"contracts"_s;

// File cards as the program assembles them: the card's open goes through the
// composition's opener to the document viewer launcher.
class DocumentViewerEndToEnd : public test::CompositionFixture {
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
                    {u"id"_s, u"52"_s}, {u"name"_s, u"Thura"_s}, {u"email"_s, kDocViewerEmail}},
                u"token-thura"_s,
                QJsonArray{QJsonObject{{u"id"_s, u"406"_s}, {u"name"_s, u"Thura Law"_s}}}}});
        m_files->put(u"lease.pdf"_s,
                     test::FakeFile{test::twoPagePdf(), "application/pdf", "\"l1\"", std::nullopt});
        test::installDownloadRoutes(m_service, m_files);
        m_chat->putConversation(QJsonObject{{u"id"_s, u"44"_s},
                                            {u"slug"_s, kDocViewerRoom},
                                            {u"name"_s, u"Contracts"_s},
                                            {u"company_id"_s, u"406"_s}},
                                {u"52"_s, u"8"_s});
        test::installChatRoutes(m_service, m_chat);
        test::installRoomRoutes(m_service, m_chat);
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    Attachment lease() const
    {
        Attachment file;
        file.id = u"att-lease"_s;
        file.type = AttachmentType::File;
        file.fileUrl = test::serviceFileUrl(m_service, u"lease.pdf"_s).toString();
        file.fileName = u"lease.pdf"_s;
        file.size = 4096;
        return file;
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
};

TEST_F(DocumentViewerEndToEnd, TheOpenerPreviewsOnlyTheViewersKinds)
{
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kDocViewerEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    const std::shared_ptr<AttachmentDocumentOpener> opener =
        session->read(attachmentDocumentOpenerProvider);
    ASSERT_NE(opener, nullptr);
    struct Row {
        std::optional<QString> name;
        QString url;
        bool previews;
    };
    const Row rows[] = {
        {u"lease.pdf"_s, u"https://files.example/x"_s, true},
        {u"Notes.DOCX"_s, QString(), true},
        {u"budget.xlsx"_s, QString(), true},
        {std::nullopt, u"https://files.example/a/report.pdf?sig=1"_s, true},
        {u"archive.zip"_s, u"https://files.example/archive.pdf"_s, false},
        {u"README"_s, QString(), false},
    };
    for (const Row &row : rows) {
        Attachment file;
        file.fileName = row.name;
        file.fileUrl = row.url;
        EXPECT_EQ(opener->canPreview(file), row.previews)
            << row.name.value_or(row.url).toStdString();
    }
}

struct DocViewerCardCase {
    const char *name;
    bool isMe;
    bool inConversation;
    /// The floating save button's label: "Send" only for a copy sent as a reply.
    QString saveLabel;
};

class DocumentViewerCardEndToEnd
    : public DocumentViewerEndToEnd
    , public ::testing::WithParamInterface<DocViewerCardCase> {};

TEST_P(DocumentViewerCardEndToEnd, AFileCardOpensThePdfInTheViewer)
{
    const DocViewerCardCase &row = GetParam();
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kDocViewerEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(AppComposition::unsetRequiredProviders(*session), QStringList());

    ChatMessage message;
    message.id = u"m-lease"_s;
    message.conversationId = u"44"_s;
    message.senderId = row.isMe ? u"52"_s : u"8"_s;
    message.messageType = MessageType::File;
    message.attachments = {lease()};
    AttachmentBlockView::Options options;
    options.attachment = lease();
    options.isMe = row.isMe;
    if (row.inConversation) {
        options.slug = kDocViewerRoom;
        options.message = message;
        options.conversationId = u"44"_s;
    }
    Navigator *navigator = m_app->window()->findChild<Navigator *>();
    ASSERT_NE(navigator, nullptr);
    auto *card = new AttachmentBlockView(*session, options, navigator);
    card->setGeometry(40, 40, 320, card->heightForWidth(320));
    card->show();
    card->raise();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(60, card->height() / 2));

    DocumentViewerDialog *dialog = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            dialog = navigator->findChild<DocumentViewerDialog *>();
            return dialog && dialog->pdfView() && dialog->pdfView()->pageCount() == 2;
        },
        std::chrono::seconds(10)));
    EXPECT_EQ(dialog->kind(), DocumentKind::Pdf);
    EXPECT_EQ(m_service.requests("GET", u"/files/{name}"_s).size(), 1);
    EXPECT_EQ(dialog->saveButton()->accessibleName(), row.saveLabel);
    dialog->close();
    delete card;
}

INSTANTIATE_TEST_SUITE_P(
    SaveModes, DocumentViewerCardEndToEnd,
    ::testing::Values(DocViewerCardCase{"own_message_replaces", true, true, u"Save"_s},
                      DocViewerCardCase{"anothers_message_sends_a_copy", false, true, u"Send"_s},
                      DocViewerCardCase{"outside_a_conversation", false, false, u"Save"_s}),
    test::CaseName{});

// A video card as the program assembles it: its poster comes from the
// session's poster cache over the downloaded copy, and a click plays that
// same copy in the viewer.
TEST_F(DocumentViewerEndToEnd, AVideoCardShowsItsPosterAndPlaysTheCachedCopy)
{
    if (!test::VideoClips::get().ready())
        GTEST_SKIP() << "ffmpeg could not make the clips";
    if (!MpvVideoPlayer(MpvVideoPlayer::Options{}).isAvailable())
        GTEST_SKIP() << "libmpv cannot start here";
    m_files->put(u"clip.mp4"_s, test::FakeFile{test::VideoClips::get().bytes("clip.mp4"),
                                               "video/mp4", "\"v1\"", std::nullopt});
    ASSERT_TRUE(waitForRoute(kSignInRoute));
    signInWithCode(m_service, kDocViewerEmail);
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);

    Attachment clip;
    clip.id = u"att-clip"_s;
    clip.type = AttachmentType::Video;
    clip.fileUrl = test::serviceFileUrl(m_service, u"clip.mp4"_s).toString();
    clip.fileName = u"clip.mp4"_s;
    clip.size = test::VideoClips::get().bytes("clip.mp4").size();
    AttachmentBlockView::Options options;
    options.attachment = clip;
    options.slug = kDocViewerRoom;
    Navigator *navigator = m_app->window()->findChild<Navigator *>();
    ASSERT_NE(navigator, nullptr);
    auto *card = new AttachmentBlockView(*session, options, navigator);
    card->setGeometry(40, 40, 320, card->heightForWidth(320));
    card->show();
    card->raise();

    ASSERT_TRUE(test::waitUntil(
        [&] { return session->read(videoPosterPortProvider(clip.fileUrl)).imageBytes.has_value(); },
        std::chrono::seconds(20)));
    const VideoPoster poster = session->read(videoPosterPortProvider(clip.fileUrl));
    EXPECT_EQ(QImage::fromData(*poster.imageBytes).size(), QSize(320, 240));
    ASSERT_TRUE(poster.duration);
    EXPECT_NEAR(double(poster.duration->count()), 2000.0, 100.0);

    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    VideoDocumentView *view = nullptr;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            view = navigator->findChild<VideoDocumentView *>();
            return view && view->playback().player()->duration().has_value();
        },
        std::chrono::seconds(20)));
    EXPECT_FALSE(view->playback().failed());
    EXPECT_NE(view->playback().source(), clip.fileUrl);
    EXPECT_TRUE(QFileInfo(view->playback().source()).isAbsolute());
    // The composition's screen saver port holds the screen while it plays.
    EXPECT_NE(
        dynamic_cast<DBusScreenAwakeInhibitor *>(session->read(screenAwakeInhibitorProvider).get()),
        nullptr);
    EXPECT_TRUE(view->holdsScreenAwake());
    // One download served both the poster and the playback.
    EXPECT_EQ(m_service.requests("GET", u"/files/{name}"_s).size(), 1);
    navigator->findChild<DocumentViewerDialog *>()->close();
    delete card;
}

} // namespace
} // namespace tavrin
