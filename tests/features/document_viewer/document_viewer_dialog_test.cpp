/*
 * Runs the document viewer as a modal over a real navigator and checks when it closes, what it
 * uploads and sends, and what it shows for files it cannot display. The fixture installs a fake
 * clock, writes a three-page PDF and opens the viewer on that local copy; a signature is placed
 * through the provider container the viewer shares. Uploads go through the in-process service, and
 * the room's send is replaced by a function that records the file. Waiting always goes through
 * waitFor, which turns the event loop and the fake clock together.
 */
#include "core/state/provider_container.h"
#include "features/document_viewer/domain/signature_notifier.h"
#include "features/document_viewer/domain/signed_attachment_copies.h"
#include "features/document_viewer/pdf_fixture.h"
#include "features/document_viewer/presentation/document_viewer_dialog.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "features/document_viewer/presentation/signature_picker_sheet.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/upload_fixture.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// Produces the signature picture as PNG bytes, in the form the notifier expects from a renderer.
// QBuffer writes straight into png, so the array is complete once save returns.
QCoro::Task<Result<QByteArray>> dialogTestRender()
{
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    test::redSignature(300, 100).save(&sink, "PNG");
    co_return Result<QByteArray>::success(png);
}

// The file is taken by value so the coroutine holds its own copy. The list is only pointed to and
// must outlive the task; here it is a member of the fixture. Returning true reports the send as
// successful.
QCoro::Task<bool> dialogTestSend(QList<UploadedFile> *sent, UploadedFile file)
{
    sent->append(file);
    co_return true;
}

// The viewer over the in-process service: its uploads are real, the room's
// send is recorded.
class DocumentViewerDialogTest : public test::UploadFixture {
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        // The clock is installed before the window is built, so the routes and toasts created from
        // here on run on test time. Motion is switched off for the same reason: no check should
        // depend on an animation.
        setKitClock(&kitClock);
        themeController().setMotionEnabled(false);
        AppToast::reset();
        window = std::make_unique<Navigator>();
        window->setAsRoot();
        window->resize(1200, 800);
        window->show();
        // The first route is never popped: the viewer opens over a page.
        (void)test::watch(window->push(new QLabel(QStringLiteral("page"))));
        // The page count matters: the tests take pageCount() == 3 as the sign that this file has
        // finished loading.
        pdfPath = writeFile(QStringLiteral("Contract.pdf"), test::numberedPagesPdf(3));
    }
    void TearDown() override
    {
        AppToast::reset();
        // The window goes first, while the clock and the container its dialogs use still exist.
        // The event turns let queued work finish, and only then is the clock uninstalled, because
        // it is a member that dies with the fixture and the kit holds a bare pointer to it.
        window.reset();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        setKitClock(nullptr);
    }

    // Opens the viewer on the local PDF with signing allowed. withDelivery decides whether there
    // is somewhere to send the signed copy, and with it which question Escape asks. The returned
    // pointer is good only while the route is open; outcome tells when it has closed.
    DocumentViewerDialog *open(DocumentSaveMode mode, bool withDelivery)
    {
        DocumentViewerDialog::Arguments args;
        args.attachment.id = QStringLiteral("att-1");
        args.attachment.fileName = QStringLiteral("Contract.pdf");
        args.attachment.fileUrl = QStringLiteral("https://files.example/Contract.pdf");
        args.attachment.localPath = pdfPath;
        args.allowsDownload = true;
        args.maySign = true;
        args.saveMode = mode;
        if (withDelivery) {
            auto upload = std::make_shared<UploadFileUseCase>(
                std::shared_ptr<FileUploadRepository>(makeRepository()));
            // The callback gets a pointer to the list instead of the fixture, and the delivery
            // below holds the shared sender, so the upload chain lives as long as the dialog's
            // arguments do.
            auto log = &sent;
            auto send = std::make_shared<SendSignedAttachmentCopy>(
                upload, [log](QString, UploadedFile file, ChatMessage) {
                    return dialogTestSend(log, file);
                });
            ChatMessage message;
            message.id = QStringLiteral("m-1");
            // Copied out because args is moved into the dialog while the delivery still needs the
            // attachment. The viewer passes only the signed bytes; message, attachment and room
            // are bound here.
            const Attachment attachment = args.attachment;
            args.delivery = [send, message, attachment](QByteArray bytes) {
                return send->call(message, attachment, QStringLiteral("c-1"),
                                  QStringLiteral("general"), std::move(bytes));
            };
        }
        auto *dialog = new DocumentViewerDialog(container, std::move(args));
        outcome = test::watch(window->pushModal(dialog));
        return dialog;
    }

    template <class F>
    bool waitFor(F done, int guardMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        // Real time limits the wait, and each turn adds 20 ms of fake time. A turn ends early when
        // events arrive, so the fake clock can run ahead of the real one. The condition is
        // evaluated many times and once more at the end, so it must not change anything.
        while (!done() && timer.elapsed() < guardMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            20);
            // The kit's routes and toasts run on the test clock.
            kitClock.advance(std::chrono::milliseconds(20));
        }
        return done();
    }

    void placeSignature(DocumentViewerDialog *dialog)
    {
        // The page size is known only after the document has loaded, and the template is placed
        // relative to it.
        ASSERT_TRUE(
            waitFor([dialog] { return dialog->pdfView() && dialog->pdfView()->pageCount() == 3; }));
        SignatureNotifier &notifier = container.read(signatureProvider.notifier());
        // Goes straight to the notifier and skips the picker sheet. The dialog was built on the
        // same container, so it sees the placed signature as if the user had chosen it.
        test::runTask(notifier.placeTemplate(
            0, dialog->pdfView()->pageSizeOf(0), [] { return dialogTestRender(); },
            QStringLiteral("sig-1")));
        ASSERT_TRUE(notifier.state().placed);
    }

    /// The topmost confirmation dialog's title, or "" when none is open.
    QString openPromptTitle() const
    {
        const QList<QWidget *> modals = window->overlay().items(OverlayLayer::Modal);
        // Walks from the back of the list, where the topmost modal is. The title is recognised by
        // its question mark, so a panel without such a label is passed over.
        for (auto it = modals.rbegin(); it != modals.rend(); ++it)
            if (auto *panel = (*it)->findChild<QWidget *>(QStringLiteral("confirmDialog")))
                for (QLabel *label : panel->findChildren<QLabel *>())
                    if (label->text().endsWith(u'?'))
                        return label->text();
        return {};
    }
    void clickInPrompt(const char *name)
    {
        // Looks only in the topmost modal, which is the prompt once it is open. Call it after
        // waiting for openPromptTitle, or the button is searched for in the viewer itself.
        const QList<QWidget *> modals = window->overlay().items(OverlayLayer::Modal);
        ASSERT_FALSE(modals.isEmpty());
        auto *button = modals.back()->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    FakeClock kitClock;
    std::unique_ptr<Navigator> window;
    // Shared by the viewer and the tests, which read the signature state from it. The dialogs
    // refer to it, so it has to outlast the window.
    ProviderContainer container;
    QString pdfPath;
    QList<UploadedFile> sent;
    std::shared_ptr<test::RouteOutcome> outcome;
};

struct EscapeCase {
    const char *name;
    bool withDelivery;
    QString prompt;
};

class DocumentViewerEscape
    : public DocumentViewerDialogTest
    , public ::testing::WithParamInterface<EscapeCase> {};

// Escape never drops an unsaved signature: it asks, and Cancel or the
// dismissal keeps the viewer open.
TEST_P(DocumentViewerEscape, AsksBeforeClosingWithAnUnsavedSignature)
{
    DocumentViewerDialog *dialog =
        open(DocumentSaveMode::ReplaceAttachment, GetParam().withDelivery);
    placeSignature(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([this] { return !openPromptTitle().isEmpty(); }));
    EXPECT_EQ(openPromptTitle(), GetParam().prompt);
    // The prompt alone must not close anything; the route is still open while the question stands.
    EXPECT_FALSE(outcome->done);
    // The same button means opposite things in the two prompts: under "Save Changes?" it discards
    // and closes, under "Discard signature?" it keeps the viewer.
    clickInPrompt("cancelButton");
    if (GetParam().withDelivery) {
        // "Discard" in the save prompt closes without saving.
        EXPECT_TRUE(waitFor([this] { return outcome->done; }));
        EXPECT_TRUE(sent.isEmpty());
    } else {
        // A few turns give a wrongly requested close the chance to happen. waitFor would be a poor
        // fit, as it would spend its whole guard time waiting for something that must not occur.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(outcome->done);
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, DocumentViewerEscape,
                         ::testing::Values(EscapeCase{"with_delivery_asks_to_save", true,
                                                      QStringLiteral("Save Changes?")},
                                           EscapeCase{"without_delivery_asks_to_discard", false,
                                                      QStringLiteral("Discard signature?")}),
                         test::CaseName{});

TEST_F(DocumentViewerDialogTest, EscapeWithoutASignatureCloses)
{
    DocumentViewerDialog *dialog = open(DocumentSaveMode::ReplaceAttachment, true);
    // Escape is pressed only after the pages are there, so the case differs from the previous one
    // just by the missing signature.
    ASSERT_TRUE(
        waitFor([dialog] { return dialog->pdfView() && dialog->pdfView()->pageCount() == 3; }));
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([this] { return outcome->done; }));
}

// "Send" uploads the signed PDF to the service and sends it as a reply; the
// viewer thanks and closes.
TEST_F(DocumentViewerDialogTest, SendACopyUploadsTheSignedFileAndReplies)
{
    DocumentViewerDialog *dialog = open(DocumentSaveMode::SendCopy, true);
    placeSignature(dialog);
    ASSERT_TRUE(dialog->saveButton()->isVisible());
    EXPECT_EQ(dialog->saveButton()->options().label, QStringLiteral("Send"));
    dialog->grab().save(test::renderOutputDir(QStringLiteral("document_viewer")) +
                        QStringLiteral("/viewer_signed_light_en.png"));
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([this] { return openPromptTitle() == QStringLiteral("Are you sure?"); }));
    clickInPrompt("confirmButton");
    // The longer guard covers signing the PDF and the upload, which is really carried out against
    // the in-process service.
    ASSERT_TRUE(waitFor([this] { return outcome->done; }, 30000));
    ASSERT_EQ(m_store->uploads.size(), 1);
    // The signed copy gets a name of its own: "-signed" goes before the extension, so Contract.pdf
    // becomes Contract-signed.pdf.
    EXPECT_EQ(m_store->uploads.front().name, QStringLiteral("Contract-signed.pdf"));
    EXPECT_TRUE(m_store->uploads.front().content.startsWith("%PDF"));
    ASSERT_EQ(sent.size(), 1);
    // The ids tie both ends together: the file handed to the room is the very one the service
    // stored, not merely a file that was sent.
    EXPECT_EQ(sent.front().id, m_store->uploads.front().uploadId);
    EXPECT_EQ(AppToast::liveMessage(), QStringLiteral("Signed copy sent"));
    // A finished send clears the shared signature state, so the next document does not open with
    // this signature.
    EXPECT_FALSE(container.read(signatureProvider.notifier()).state().placed);
}

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// An empty fileName means the name is unknown and the kind has to come from the URL.
struct KindCase {
    const char *name;
    std::optional<QString> fileName;
    QString url;
    DocumentKind kind;
};

class DocumentKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(DocumentKinds, FollowTheExtension)
{
    const std::optional<QString> &name = GetParam().fileName;
    // The optional string is turned into an optional view. The view points into the test
    // parameter, which outlives the call.
    EXPECT_EQ(resolveDocumentKind(name ? std::optional<QStringView>(*name) : std::nullopt,
                                  GetParam().url),
              GetParam().kind);
}

// Covers upper-case extensions, and a URL whose query must be cut off first: "minutes.docx?sig=1"
// still counts as docx. The old doc format is kept apart from docx and is unsupported.
INSTANTIATE_TEST_SUITE_P(
    Names, DocumentKinds,
    ::testing::Values(
        KindCase{"upper_case_pdf", QStringLiteral("Report.PDF"), QString(), DocumentKind::Pdf},
        KindCase{"docx_from_url", std::nullopt,
                 QStringLiteral("https://x.test/a/minutes.docx?sig=1"), DocumentKind::WordDocument},
        KindCase{"legacy_doc", QStringLiteral("legacy.doc"), QString(), DocumentKind::Unsupported},
        KindCase{"spreadsheet", QStringLiteral("q3.xlsx"), QString(), DocumentKind::Spreadsheet},
        KindCase{"video", QStringLiteral("clip.MP4"), QString(), DocumentKind::Video}),
    test::CaseName{});

// An empty size means the service gave none. An empty detail means the failure view shows its
// title without an explanation.
struct BodyCase {
    const char *name;
    QString fileName;
    std::optional<qint64> size;
    std::optional<QString> detail;
    /// A local copy (a message still being sent): nothing to fetch.
    bool local;
};

class DocumentViewerBodies
    : public DocumentViewerDialogTest
    , public ::testing::WithParamInterface<BodyCase> {};

// Kinds without a body, and Office files over 20 MiB, show the failure view at
// once, without a retry and without fetching anything.
TEST_P(DocumentViewerBodies, ShowTheFailureWithoutFetching)
{
    DocumentViewerDialog::Arguments args;
    args.attachment.id = QStringLiteral("att-9");
    args.attachment.fileName = GetParam().fileName;
    args.attachment.fileUrl = QStringLiteral("https://files.example/never-fetched");
    args.attachment.size = GetParam().size;
    if (GetParam().local)
        args.attachment.localPath = pdfPath;
    auto *dialog = new DocumentViewerDialog(container, std::move(args));
    outcome = test::watch(window->pushModal(dialog));
    // Looked up right after the push without turning the event loop, so the failure view has to be
    // there from the start and not as the result of a failed load.
    auto *failure = dialog->findChild<DocumentPreviewErrorView *>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->detailText(), GetParam().detail);
    EXPECT_EQ(failure->retryButton(), nullptr);
    EXPECT_FALSE(dialog->saveButton()->isVisible());
}

// The failure view speaks the window's language, Burmese as well as English.
TEST_F(DocumentViewerDialogTest, TheFailureViewFollowsTheWindowsLanguage)
{
    // The scope is set on the window before the dialog is pushed, so the dialog finds Burmese when
    // it builds its texts.
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(u"my"));
    DocumentViewerDialog::Arguments args;
    args.attachment.id = QStringLiteral("att-10");
    args.attachment.fileName = QStringLiteral("legacy.doc");
    args.attachment.fileUrl = QStringLiteral("https://files.example/never-fetched");
    auto *dialog = new DocumentViewerDialog(container, std::move(args));
    outcome = test::watch(window->pushModal(dialog));
    auto *failure = dialog->findChild<DocumentPreviewErrorView *>();
    ASSERT_NE(failure, nullptr);
    const QString burmese = AppLocalizations::forLanguageCode(u"my").documentPreviewErrorTitle();
    // If both languages had the same title, the comparison below would hold without proving
    // anything.
    EXPECT_NE(burmese, AppLocalizations::forLanguageCode(u"en").documentPreviewErrorTitle());
    EXPECT_EQ(failure->titleText(), burmese);
}

// The limit is 20 * 1024 * 1024 = 20971520 bytes. One byte more is refused as too large; exactly
// the limit passes the size check and fails for the other reason, which shows in the different
// message. That case uses the local copy, so nothing is fetched for it either.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DocumentViewerBodies,
    ::testing::Values(BodyCase{"legacy_doc", QStringLiteral("legacy.doc"), std::nullopt,
                               std::nullopt, false},
                      BodyCase{"docx_one_byte_over", QStringLiteral("big.docx"), 20971521,
                               QStringLiteral("This file is too large to preview"), false},
                      BodyCase{"docx_without_a_body", QStringLiteral("a.docx"), 20971520,
                               QStringLiteral("Format not supported"), true}),
    test::CaseName{});

} // namespace
} // namespace tavrin

namespace tavrin {
namespace {

// Answers every request with the same two signatures and ignores both paging arguments. Each
// signature's content is a JSON list of text inserts ending in a line break.
class StandInSignatures final : public SignatureRepository {
public:
    QCoro::Task<Result<QList<Signature>>> fetchSignatures(int, int) override
    {
        co_return Result<QList<Signature>>::success(
            {Signature{QStringLiteral("sig-1"), QStringLiteral("Full name"),
                       QStringLiteral(R"([{"insert":"Aye Chan\n"}])")},
             Signature{QStringLiteral("sig-2"), QStringLiteral("Initials"),
                       QStringLiteral(R"([{"insert":"A.C.\n"}])")}});
    }
};

// The language is a UTF-16 literal because it is passed straight to forLanguageCode; the name also
// goes into the picture files.
struct RenderCase {
    const char *name;
    ThemeMode mode;
    const char16_t *language;
};

class DocumentViewerRender
    : public DocumentViewerDialogTest
    , public ::testing::WithParamInterface<RenderCase> {};

// For a person to look at: the signed viewer and the picker, in both themes and
// both languages.
TEST_P(DocumentViewerRender, ViewerAndSignatureSheet)
{
    themeController().setMode(GetParam().mode);
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(GetParam().language));
    const QString dir = test::renderOutputDir(QStringLiteral("document_viewer"));
    DocumentViewerDialog *dialog = open(DocumentSaveMode::ReplaceAttachment, true);
    placeSignature(dialog);
    // The condition cannot come true, so this simply lets 200 ms of events and clock steps pass
    // before the picture is taken. The result is ignored on purpose.
    waitFor([] { return false; }, 200);
    window->grab().save(dir +
                        QStringLiteral("/viewer_%1.png").arg(QString::fromLatin1(GetParam().name)));

    // The picker gets a container of its own in which the repository is overridden, so its rows
    // are fixed while the viewer's container stays as it was.
    ProviderContainer sheetContainer(
        {signatureRepositoryProvider.overrideWithValue(std::make_shared<StandInSignatures>())});
    // The sheet lives on the stack although it gets the window as parent. It is destroyed at the
    // end of the test, before its container and before the window, and a destroyed child leaves
    // its parent, so it is not deleted twice.
    SignaturePickerSheet sheet(sheetContainer, 0, QSizeF(800, 1131));
    sheet.resize(480, 640);
    sheet.setParent(window.get());
    sheet.show();
    // The lookup yields a pointer, which waitFor reads as true once the row exists. The signatures
    // arrive asynchronously, so a picture taken earlier could show an empty list.
    ASSERT_TRUE(waitFor([&sheet] {
        return sheet.findChild<QWidget *>(QStringLiteral("signaturePickerRow-sig-1"));
    }));
    sheet.grab().save(
        dir + QStringLiteral("/signature_sheet_%1.png").arg(QString::fromLatin1(GetParam().name)));
    // The theme controller outlives the test and this fixture's TearDown leaves its mode alone, so
    // it is put back here.
    themeController().setMode(ThemeMode::Light);
}

// Each case writes two pictures, one of the viewer and one of the sheet, told apart by the case
// name.
INSTANTIATE_TEST_SUITE_P(Looks, DocumentViewerRender,
                         ::testing::Values(RenderCase{"light_en", ThemeMode::Light, u"en"},
                                           RenderCase{"dark_en", ThemeMode::Dark, u"en"},
                                           RenderCase{"light_my", ThemeMode::Light, u"my"},
                                           RenderCase{"dark_my", ThemeMode::Dark, u"my"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
