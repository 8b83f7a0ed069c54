/*
 * Tests the composer's side sheet as its host sees it: attaching, emojis, previews and layout. The
 * fixture's openSheet() builds the sheet with callbacks that only record what they are given, and
 * with a chooser and a camera that answer at once, so no system dialog opens. Tests then click
 * real widgets, flush the events and compare the recorded lists. The file size text and the two
 * previews are also tried on their own, outside the sheet.
 */
#include "core/state/provider_container.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct SizeCase {
    const char *name;
    // Unset stands for an attachment whose size is not known; it reads as zero.
    std::optional<qint64> bytes;
    const char *text;
};

class FileSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FileSizes, AreKilobytesWithOneDecimal)
{
    EXPECT_EQ(composerFileSizeText(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

// The unit stays KB however large the file: 3 × 1024 × 1024 bytes / 1024 gives 3072.0, not 3 MB.
// For the rounded row 1586 / 1024 = 1.549, shown as 1.5.
INSTANTIATE_TEST_SUITE_P(Sizes, FileSizes,
                         ::testing::Values(SizeCase{"two_kilobytes", 2048, "2.0 KB"},
                                           SizeCase{"absent", std::nullopt, "0.0 KB"},
                                           SizeCase{"three_megabytes", 3 * 1024 * 1024,
                                                    "3072.0 KB"},
                                           SizeCase{"rounded", 1536 + 50, "1.5 KB"}),
                         tavrin::test::CaseName{});

class FakeCamera final : public CameraCaptureLauncher {
public:
    QCoro::Task<CameraCapture> capture(QWidget *) override
    {
        ++calls;
        // A default CameraCapture is what a cancelled capture gives, so the host must get no
        // attachment from it.
        co_return CameraCapture{};
    }
    int calls = 0;
};

// Takes the list by value so that it lives in the coroutine's own frame, whatever happens to the
// caller's list.
QCoro::Task<QStringList> pickedPaths(QStringList paths)
{
    co_return paths;
}

class ComposerSheetTest : public test::UiKitTest {
protected:
    // Resizes the window before the sheet is built, because the width decides how the attach
    // options appear: a menu at 1280, a modal sheet at 600.
    void openSheet(QSize windowSize, bool camera = false)
    {
        window->resize(windowSize);
        page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        ComposerSideSheet::Options options;
        // The sections are plain labels; what matters here is that a host can hand in its own
        // widgets.
        options.topSection = new QLabel(u"New article"_s);
        options.placeholder = u"Title"_s;
        options.bodyPlaceholder = u"Write the article..."_s;
        options.onAddAttachment = [this](PickedAttachment pick) { added.append(pick); };
        options.onRemoveAttachment = [this](const QString &id) { removed.append(id); };
        options.onRetryUpload = [this](const QString &id) { retried.append(id); };
        options.onClearImages = [this] { ++clears; };
        options.footer = new QLabel(u"footer"_s);
        if (camera)
            options.camera = this->camera;
        // Takes the place of the file dialog. It reads chosen when asked, so a test can fill the
        // list after the sheet has opened, and it notes whether pictures or files were wanted.
        options.chooser = [this](QWidget *, bool images) {
            chooserAskedForImages = images;
            return pickedPaths(chosen);
        };
        // The options are moved in, so they must be complete by now; options must not be used
        // after this line.
        sheet = new ComposerSideSheet(container, std::move(options), page);
        layout->addWidget(sheet);
        test::watch(window->push(page));
        flush();
    }

    // Writes a file of exactly the given number of bytes, as the picker reports sizes. The open is
    // checked with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
    // QFile closes on return, which puts the bytes on the disk before the path is used.
    QString tempFile(const QString &name, int bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
        return path;
    }

    ProviderContainer container;
    QTemporaryDir folder;
    std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>();
    QWidget *page = nullptr;
    ComposerSideSheet *sheet = nullptr;
    QList<PickedAttachment> added;
    QStringList removed;
    QStringList retried;
    int clears = 0;
    QStringList chosen;
    // Optional, so that "never asked" differs from "asked for files".
    std::optional<bool> chooserAskedForImages;
};

TEST_F(ComposerSheetTest, OnADesktopWindowTheMenuOpensAboveTheAttachButton)
{
    openSheet(QSize(1280, 800));
    QuillToolbarButton *attach = sheet->attachButton();
    ASSERT_NE(attach, nullptr);
    // The rectangle is in global coordinates, so the button's corner is mapped to the screen
    // first.
    const QPoint buttonTop = attach->mapToGlobal(QPoint(0, 0));
    // The area starts 160 above the button's top edge and ends at it, as wide as the button. Both
    // sides build QRect from two points, which Qt counts as inclusive corners, so the rectangle is
    // one pixel larger each way than the differences.
    EXPECT_EQ(ComposerAttachmentPicker::menuRect(QRect(buttonTop, attach->size()), window->size()),
              QRect(QPoint(buttonTop.x(), buttonTop.y() - 160),
                    QPoint(buttonTop.x() + attach->width(), buttonTop.y())));
    // Without a button the place depends on the window alone: at 1280 × 800 it runs from 200 to 50
    // pixels off the right edge and ends 90 above the bottom.
    EXPECT_EQ(ComposerAttachmentPicker::menuRect(std::nullopt, QSize(1280, 800)),
              QRect(QPoint(1080, 400), QPoint(1230, 710)));

    QTest::mouseClick(attach, Qt::LeftButton);
    flush();
    auto *menu = sheet->findChild<QMenu *>(u"composerAttachmentMenu"_s);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 2) << "no camera on a desktop";
    EXPECT_GE(menu->width(), 150);
    // The menu carries the rectangle it was placed by as a property, so the test need not rely on
    // where the platform puts the popup.
    EXPECT_EQ(menu->property("positionRect").toRect(),
              QRect(QPoint(buttonTop.x(), buttonTop.y() - 160),
                    QPoint(buttonTop.x() + attach->width(), buttonTop.y())));

    // Three files in one pick: three calls, in order, from the file source.
    chosen = {tempFile(u"a.pdf"_s, 10), tempFile(u"b.txt"_s, 2048), tempFile(u"c.zip"_s, 1)};
    // Action 1 is the file entry. It is triggered directly, which does not close the menu, hence
    // the close() that follows.
    menu->actions().at(1)->trigger();
    menu->close();
    flush();
    ASSERT_EQ(added.size(), 3);
    // An unset optional does not equal false, so this also proves that the chooser was called.
    EXPECT_EQ(chooserAskedForImages, false);
    // The name is the last part of the path and the size comes from the file on disk, here 10
    // bytes.
    EXPECT_EQ(added.at(0), (PickedAttachment{chosen.at(0), u"a.pdf"_s, 10, FileSource::File}));
    EXPECT_EQ(added.at(1).size, 2048);
    EXPECT_EQ(added.at(2).name, u"c.zip"_s);
}

TEST_F(ComposerSheetTest, OnANarrowWindowASheetOffersTheOptions)
{
    openSheet(QSize(600, 800), true);
    QTest::mouseClick(sheet->attachButton(), Qt::LeftButton);
    flush();
    // The page is not in the modal layer, so the options sheet is its first item; null means that
    // nothing opened.
    QWidget *options = window->overlay().items(OverlayLayer::Modal).value(0);
    ASSERT_NE(options, nullptr);
    EXPECT_NE(options->findChild<QWidget *>(u"composerAttachOption_image"_s), nullptr);
    EXPECT_NE(options->findChild<QWidget *>(u"composerAttachOption_files"_s), nullptr);
    QWidget *cameraOption = options->findChild<QWidget *>(u"composerAttachOption_camera"_s);
    ASSERT_NE(cameraOption, nullptr);
    QTest::mouseClick(cameraOption, Qt::LeftButton);
    // The clock moves on before the flush, so that anything timed between the tap and the capture
    // is over when the calls are counted.
    clock.advance(std::chrono::seconds(1));
    flush();
    EXPECT_EQ(camera->calls, 1);
    EXPECT_TRUE(added.isEmpty()) << "a cancelled capture adds nothing";
}

TEST_F(ComposerSheetTest, WithoutACameraThereIsNoCameraOption)
{
    openSheet(QSize(600, 800), false);
    QTest::mouseClick(sheet->attachButton(), Qt::LeftButton);
    flush();
    QWidget *options = window->overlay().items(OverlayLayer::Modal).value(0);
    ASSERT_NE(options, nullptr);
    // The launcher was left out of the options; the entry depends on that and not only on the
    // narrow window.
    EXPECT_EQ(options->findChild<QWidget *>(u"composerAttachOption_camera"_s), nullptr);
}

// The sheet's frame is its editor: the text area takes the height the sheet
// gives it, grows with the window, and its scroll bar wears the theme.
TEST_F(ComposerSheetTest, TheTextAreaFillsTheSheetAndItsScrollBarFollowsTheTheme)
{
    openSheet(QSize(1280, 800));
    QuillTextEdit *edit = sheet->editor();
    const int before = edit->height();
    EXPECT_GT(before, sheet->height() / 2);
    window->resize(1280, 1000);
    flush();
    // The window grew by 200; asking for 150 leaves some room for other parts of the sheet while
    // still showing that the editor takes the gain.
    EXPECT_GE(edit->height(), before + 150);

    // The theme controller is shared by the tests of this process, so light mode is put back
    // however this test is left.
    const auto guard = qScopeGuard([] { themeController().setMode(ThemeMode::Light); });
    // Dark first and then light, so that the style has to be written anew on each change; one set
    // only at creation would fail.
    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        themeController().setMode(mode);
        flush();
        // The outline colour is looked up after the switch and compared with its alpha, the form
        // #AARRGGBB.
        EXPECT_TRUE(edit->verticalScrollBar()->styleSheet().contains(
            theme().scheme.outline.name(QColor::HexArgb)))
            << int(mode);
    }
}

TEST_F(ComposerSheetTest, EmojisGoIntoTheEditorAndThePanelStaysOpen)
{
    openSheet(QSize(1280, 800));
    QuillTextEdit *edit = sheet->editor();
    edit->setFocus();
    QTest::keyClicks(edit, u"Hi there"_s);
    QTest::mouseClick(sheet->emojiButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->isEmojiPanelOpen());
    EXPECT_FALSE(edit->hasFocus()) << "opening the panel takes the focus away";
    EXPECT_EQ(sheet->emojiPanel()->height(), 300);

    // A selection made backwards (Shift+Left) is replaced as a forward one is.
    QTextCursor cursor = edit->textCursor();
    // The anchor goes to 8, the end of "Hi there", and the cursor back to 3, so "there" is
    // selected with the position before the anchor.
    cursor.setPosition(8);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    // The first emoji replaces the selection; the second finds none and goes in behind it.
    sheet->insertEmoji(u"\U0001F600"_s);
    sheet->insertEmoji(u"\U0001F44D\U0001F3FD"_s);
    EXPECT_EQ(edit->document()->firstBlock().text(), u"Hi \U0001F600\U0001F44D\U0001F3FD"_s);
    // Positions count UTF-16 units: 3 for "Hi ", 2 for the first emoji, and 4 for the second,
    // which is a thumb and a skin tone of two units each. That makes 9.
    EXPECT_EQ(edit->textCursor().position(), 3 + 2 + 4);
    EXPECT_TRUE(sheet->isEmojiPanelOpen());

    QTest::mouseClick(sheet->emojiButton(), Qt::LeftButton);
    EXPECT_FALSE(sheet->isEmojiPanelOpen());
    EXPECT_FALSE(edit->hasFocus()) << "closing does not give the focus back";
}

TEST_F(ComposerSheetTest, FailedUploadsShowAndTheirActionsReachTheHost)
{
    openSheet(QSize(1280, 800));
    EXPECT_FALSE(sheet->imagePreview()->isVisible());
    // One failed picture from the disk and one still uploading from the web, to cover both kinds
    // of source and both unfinished states.
    sheet->setImages({ComposerAttachment{u"i1"_s, tempFile(u"p.png"_s, 4), u"p.png"_s, 4,
                                         UploadState::Failed, 0},
                      ComposerAttachment{u"i2"_s, u"https://h/q.png"_s, u"q.png"_s, 4,
                                         UploadState::Uploading, 0.4}});
    sheet->setFiles(
        {ComposerAttachment{u"f1"_s, u"/x/a.pdf"_s, u"a.pdf"_s, 2048, UploadState::Failed, 0},
         ComposerAttachment{u"f2"_s, u"/x/b.doc"_s, u"b.doc"_s, std::nullopt,
                            UploadState::Uploading, 0.5}});
    flush();
    ASSERT_EQ(sheet->imagePreview()->tiles().size(), 2);
    // The callbacks only record, so the sheet is not rendered again and tile 1 is still there
    // after the click on tile 0.
    QTest::mouseClick(sheet->imagePreview()->tiles().at(0), Qt::LeftButton);
    QTest::mouseClick(sheet->imagePreview()->tiles().at(1), Qt::LeftButton);
    EXPECT_EQ(removed, (QStringList{u"i1"_s, u"i2"_s})) << "tiles remove also while uploading";
    QTest::mouseClick(sheet->imagePreview()->clearAllButton(), Qt::LeftButton);
    EXPECT_EQ(clears, 1);

    ASSERT_EQ(sheet->filePreview()->cards().size(), 2);
    // How many cards fit in a row at this window width; a change of the card width or the sheet's
    // margins shows up here.
    EXPECT_EQ(sheet->filePreview()->perRow(), 4);
    QWidget *failed = sheet->filePreview()->cards().at(0);
    auto *size = failed->findChild<QLabel *>(u"composerFileSize"_s);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text(), u"2.0 KB"_s);
    auto *retry = failed->findChild<QLabel *>(u"composerFileRetry"_s);
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    // The retry passes the file's id, so the host can find the upload again.
    EXPECT_EQ(retried, QStringList{u"f1"_s});
    QWidget *uploading = sheet->filePreview()->cards().at(1);
    // The second card shows progress in place of a retry, since its upload has not failed.
    EXPECT_EQ(uploading->findChild<QLabel *>(u"composerFileRetry"_s), nullptr);
    EXPECT_NE(uploading->findChild<QWidget *>(u"composerFileProgress"_s), nullptr);
    // This file was given without a size, so its label falls back to zero rather than staying
    // empty.
    EXPECT_EQ(uploading->findChild<QLabel *>(u"composerFileSize"_s)->text(), u"0.0 KB"_s);
    QTest::mouseClick(uploading->findChild<QWidget *>(u"composerFileRemove"_s), Qt::LeftButton);
    EXPECT_EQ(removed.last(), u"f2"_s);
}

// The host re-renders inside the cross's own click, as the composer's state
// listener does: the clicked card must survive until its click has ended.
TEST_F(ComposerSheetTest, RemovingReRendersInsideTheClickWithoutFreeingTheClickedCard)
{
    const QList<ComposerAttachment> two{
        ComposerAttachment{u"f1"_s, u"/x/a.pdf"_s, u"a.pdf"_s, 2048, UploadState::Completed, 1},
        ComposerAttachment{u"f2"_s, u"/x/b.doc"_s, u"b.doc"_s, 10, UploadState::Completed, 1}};
    // Owns both previews below as their parent, so they go when the test ends.
    QWidget host;
    host.resize(520, 400);
    host.show();
    // Declared before it is assigned because the callback captures the variable by reference; it
    // is read only on a click, when it points to the preview.
    ComposerFilePreview *files = nullptr;
    files = new ComposerFilePreview(
        [&](const QString &id) {
            // Rebuilds from the fixed list of two, leaving out the clicked id, as a host does that
            // hands over a whole new state.
            QList<ComposerAttachment> rest;
            for (const ComposerAttachment &each : two)
                if (each.id != id)
                    rest.append(each);
            files->setFiles(rest);
        },
        [](const QString &) {}, &host);
    files->resize(500, 200);
    files->show();
    files->setFiles(two);
    // A QPointer turns null when its widget is destroyed, which makes the moment of deletion
    // visible.
    QPointer<QWidget> clicked = files->cards().at(0);
    QTest::mouseClick(clicked->findChild<QWidget *>(u"composerFileRemove"_s), Qt::LeftButton);
    ASSERT_EQ(files->cards().size(), 1);
    EXPECT_EQ(files->cards().at(0)->findChild<QLabel *>(u"composerFileName"_s)->text(), u"b.doc"_s);
    EXPECT_FALSE(clicked.isNull()) << "freed inside its own click";
    // The card leaves the view at once although it is still alive, so the user does not see it
    // beside the new list.
    EXPECT_FALSE(clicked->isVisible());
    // Delivers pending deleteLater() calls directly; ordinary event processing holds deferred
    // deletions back at this loop level. Only now may the card go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clicked.isNull());

    QList<ComposerAttachment> images{ComposerAttachment{u"i1"_s, u"https://h/p.png"_s, u"p.png"_s,
                                                        4, UploadState::Completed, 1}};
    ComposerImagePreview *strip = nullptr;
    // The same rule for picture tiles, here with a host that empties the whole strip during the
    // click.
    strip = new ComposerImagePreview([&](const QString &) { strip->setImages({}); }, [] {}, [] {},
                                     &host);
    strip->show();
    strip->setImages(images);
    QPointer<QWidget> tile = strip->tiles().at(0);
    QTest::mouseClick(tile, Qt::LeftButton);
    EXPECT_TRUE(strip->tiles().isEmpty());
    EXPECT_FALSE(tile.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tile.isNull());
}

} // namespace
} // namespace tavrin
