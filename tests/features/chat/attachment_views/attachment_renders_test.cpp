/*
 * Draws the attachment widgets and the full-screen viewer into PNG files, once for each pairing of
 * theme and language. No picture is compared with a reference: the assertions cover steps such as
 * starting the expiry clock, opening the viewer and saving the files, and the look is left to
 * whoever opens them. Setup applies theme and language before a widget is built, then one long
 * test fills a sheet, waits for its pictures and grabs it. The same window then hosts the viewer,
 * which is grabbed at rest and in the middle of a page change.
 */
#include "attachment_views_fixture.h"

#include "features/chat/presentation/attachment_views/attachment_block_painter.h"
#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"
#include "features/chat/presentation/attachment_views/image_message_widget.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/attachment_views/image_viewer_chrome.h"
#include "shared/theme/app_theme.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

// The name also ends up in the PNG file names, so two cases with the same name would overwrite
// each other's pictures.
struct RenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class AttachmentRenders
    : public AttachmentViews
    , public ::testing::WithParamInterface<RenderCase> {
protected:
    void SetUp() override
    {
        // The base setup runs first, then mode and language are set, so the widgets of the test
        // body are created under them.
        AttachmentViews::SetUp();
        themeController().setMode(GetParam().mode);
        m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    }

    static Attachment file(const QString &id, std::optional<QString> name, AttachmentType type,
                           qint64 size)
    {
        Attachment a;
        a.id = id;
        a.type = type;
        a.fileName = std::move(name);
        // Reads the name from the attachment because the parameter has already been moved from.
        // Without a name the URL ends in "blob" while fileName stays unset.
        a.fileUrl = u"https://files.example/"_s + a.fileName.value_or(u"blob"_s);
        a.size = size;
        return a;
    }

    /// Waits for the pictures on `root` to decode.
    void settlePictures(QWidget *root)
    {
        // Only the Placeholder state keeps the wait going, so a picture that ends in another
        // state, such as a failed one, does not block it. The children are looked up again on each
        // pass, which takes in images created meanwhile.
        waitUntil([&] {
            pump();
            for (CommonCachedImage *image : root->findChildren<CommonCachedImage *>()) {
                if (image->shown() == CommonCachedImage::Shown::Placeholder)
                    return false;
            }
            return true;
        });
        pump();
    }

    QString pngPath(const QString &what) const
    {
        // For example, "attachments" in the light_en case gives attachments_light_en.png.
        return renderOutputDir(u"attachment_views"_s) + u'/' + what + u'_' +
               QString::fromLatin1(GetParam().name) + u".png"_s;
    }
};

TEST_P(AttachmentRenders, EveryAttachmentKindAndTheViewer)
{
    // A sheet of every block, as a message list would paint them.
    auto *sheet = new QWidget(m_window.get());
    // A plain child widget does not fill its own background. With this flag it paints the
    // palette's Window colour, set below to the page colour of the current theme.
    sheet->setAutoFillBackground(true);
    QPalette pal = sheet->palette();
    pal.setColor(QPalette::Window, theme().colors.pageBackground);
    sheet->setPalette(pal);
    auto *grid = new QGridLayout(sheet);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(12);
    const Attachment voice = file(u"v1"_s, u"voice.m4a"_s, AttachmentType::Audio, 48'000);
    // Typed as a plain file although its name ends in .mp4, unlike the voice message, whose type
    // already says audio.
    const Attachment video =
        file(u"mv1"_s, u"Site visit walkthrough.mp4"_s, AttachmentType::File, 18'400'000);
    const Attachment pdf =
        file(u"p1"_s, u"Quarterly report.pdf"_s, AttachmentType::File, 1'250'000);
    const Attachment sheetFile = file(u"x1"_s, u"Budget 2026.xlsx"_s, AttachmentType::File, 88'000);
    const Attachment unknown = file(u"u1"_s, std::nullopt, AttachmentType::Unknown, 0);
    Attachment purged = file(u"g1"_s, u"old contract.docx"_s, AttachmentType::File, 9'000);
    purged.isPurged = true;
    // Puts two blocks into different download states before they are built: the spreadsheet has a
    // fraction of 0.37 and no path, the PDF a path and no fraction.
    setDownload(sheetFile.id, {0.37, std::nullopt, false});
    setDownload(pdf.id, {std::nullopt, u"/tmp/Quarterly report.pdf"_s, false});
    int row = 0;
    for (const Attachment &a : {voice, video, pdf, sheetFile, unknown, purged}) {
        auto *block = new AttachmentBlockView(
            *m_container, {a, a.id == voice.id, std::nullopt, std::nullopt, std::nullopt}, sheet);
        block->setFixedWidth(300);
        // The height is worked out for the same 300 pixels that were fixed as the width; change
        // both together or the block gets the wrong height.
        block->setFixedHeight(block->heightForWidth(300));
        // The six blocks fill rows 0 to 5 of the first column. Items in the other columns span
        // three rows each, starting at row 0 or row 3, so two fit one above the other.
        grid->addWidget(block, row++, 0);
    }
    ChatMessage missingImage;
    missingImage.id = u"mi"_s;
    missingImage.messageType = MessageType::Image;
    missingImage.timestamp = m_clock.now();
    auto *loading = new MissingAttachmentPlaceholder(missingImage, true, true, sheet);
    loading->setFixedSize(loading->sizeHint());
    grid->addWidget(loading, 0, 1, 3, 1);
    missingImage.id = u"mi2"_s;
    // Both placeholders get the same flags; apart from the id, only the age differs, 0 against 60
    // seconds, so the sheet shows how age changes them.
    missingImage.timestamp = m_clock.now() - 60s;
    auto *gone = new MissingAttachmentPlaceholder(missingImage, true, true, sheet);
    gone->setFixedSize(gone->sizeHint());
    grid->addWidget(gone, 3, 1, 3, 1);

    ImageMessageOptions plain;
    plain.attachment = image(u"i1"_s);
    plain.slug = kRoom;
    auto *picture = new ImageMessageWidget(*m_container, plain, sheet);
    picture->setFixedSize(320, 240);
    grid->addWidget(picture, 0, 2, 3, 1);
    ImageMessageOptions veiled = plain;
    veiled.attachment = image(u"i2"_s, u"tall.png"_s);
    veiled.messageId = u"m-veiled"_s;
    // No expiry clock is started for this message, in contrast to the one shown in the viewer
    // further down.
    veiled.autoDeleteSeconds = 30;
    auto *blurred = new ImageMessageWidget(*m_container, veiled, sheet);
    blurred->setFixedSize(240, 240);
    grid->addWidget(blurred, 3, 2, 3, 1);
    ImageMessageOptions broken = plain;
    broken.attachment = image(u"i3"_s, u"missing.jpg"_s);
    auto *failed = new ImageMessageWidget(*m_container, broken, sheet);
    failed->setFixedSize(250, 200);
    grid->addWidget(failed, 0, 3, 3, 1);
    for (int n : {3, 5}) {
        QList<Attachment> images;
        // Odd positions use the tall picture, so three images run photo, tall, photo and a mosaic
        // has to cope with mixed shapes. The count is part of the id, which keeps the ids of the
        // two mosaics apart.
        for (int i = 0; i < n; ++i)
            images.append(
                image(u"mo%1-%2"_s.arg(n).arg(i), i % 2 ? u"tall.png"_s : u"photo.jpg"_s));
        auto *mosaic = new ImageAttachmentMosaic(
            *m_container, {images, false, kRoom, std::nullopt, std::nullopt, true}, sheet);
        mosaic->setFixedSize(280, mosaic->heightForWidth(280));
        // The mosaic of three goes to row 3 of column 3, under the failed picture; the mosaic of
        // five goes to the top of column 4.
        grid->addWidget(mosaic, n == 3 ? 3 : 0, n == 3 ? 3 : 4, 3, 1);
    }
    // The sheet is a child of the window but was not added to a layout, so it has to take its size
    // from its own grid once everything is in place.
    sheet->adjustSize();
    sheet->show();
    settlePictures(sheet);
    ASSERT_TRUE(sheet->grab().save(pngPath(u"attachments"_s)));

    // The viewer over a disappearing message of three images, its clock running.
    const QString id = postDisappearing(30);
    ASSERT_TRUE(
        runTask(m_container->read(messageExpiryNotifierProvider(kRoom).notifier()).start(id, 30)));
    // The clock has to be started before this step: 12 of the 30 seconds are then used up and the
    // viewer opens with 18 left.
    m_clock.advance(12s);
    m_rules.insert(kRoom, AttachmentConversationRules{true, true, u"Mya Thandar"_s});
    ImageViewerOptions viewer;
    viewer.attachment = image(u"d1"_s);
    viewer.slug = kRoom;
    viewer.expiringMessageId = id;
    viewer.autoDeleteSeconds = 30;
    // The opened image is the first of the three, so there is a next one for the Right key to move
    // to.
    viewer.messageImages = {viewer.attachment, image(u"d2"_s, u"tall.png"_s), image(u"d3"_s)};
    // The task is not awaited: the test carries on while the viewer is open and polls the window
    // for its route. QPointer turns null if the window is destroyed first.
    startDetached(
        showFullScreenImage(m_container.get(), QPointer<QWidget>(m_window.get()), viewer));
    ImageViewerRoute *route = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return (route = m_window->findChild<ImageViewerRoute *>()) != nullptr;
    }));
    settlePictures(route);
    ASSERT_TRUE(m_window->grab().save(pngPath(u"image_viewer"_s)));

    // Half way through a page change: the next image slides in, the strip follows.
    themeController().setMotionEnabled(true);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // sendEvent delivers the key press before it returns, so the route has handled it by the time
    // the pictures are awaited.
    QApplication::sendEvent(route, &right);
    settlePictures(route);
    // The clock is moved by hand, and only after the pictures have settled, so the grab is not
    // taken with a placeholder in place of the incoming image.
    m_clock.advance(128ms);
    pump();
    ASSERT_TRUE(m_window->grab().save(pngPath(u"image_viewer_page_change"_s)));
    themeController().setMotionEnabled(false);
}

// Four cases with three pictures each give twelve files for a full run.
INSTANTIATE_TEST_SUITE_P(AttachmentViews, AttachmentRenders,
                         ::testing::Values(RenderCase{"light_en", ThemeMode::Light, "en"},
                                           RenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           RenderCase{"light_my", ThemeMode::Light, "my"},
                                           RenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
