/*
 * Checks how a parsed word processing document is shown, from pure helpers such as list numbering,
 * font metrics and link filtering up to whole views. The widget tests build a document in memory
 * or parse a named fixture, put it into a view through the fixture class, then read the result
 * back from the view's block list. Block positions there are fractions of the viewport height, so
 * the tests multiply by that height wherever they need pixels. Events are flushed between an
 * action and a check that depends on layout. Documents that hold nothing have no block list at
 * all.
 */
#include "core/state/provider_container.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/document_zoom_input.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/docx_block_list.h"
#include "shared/document_views/docx_document_view.h"
#include "shared/overlay/overlay_host.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/run_task.h"
#include "utils/office_documents/docx_parser.h"
#include "utils/office_documents/office_fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// A run with every flag off and no link. The last field is the link target, which the link click
// test fills in.
DocxRun docxViewRun(QString text)
{
    return DocxRun{std::move(text), false, false, false, false, std::nullopt};
}

DocxBlock listItem(int level, bool ordered)
{
    return DocxListItem{{docxViewRun(u"item"_s)}, level, ordered};
}

// Heading level 0 stands for body text, and 1 and up are headings, so the default gives an
// ordinary paragraph.
DocxBlock paragraph(QString text = u"text"_s, int heading = 0)
{
    return DocxParagraph{{docxViewRun(std::move(text))}, heading};
}

// The two lists run in parallel: markers holds one entry for each block, with nullopt for a block
// that carries no marker, such as a paragraph or a picture.
struct MarkerCase {
    const char *name;
    QList<DocxBlock> blocks;
    QList<std::optional<QString>> markers;
};

class DocxMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(DocxMarkers, NumberListsFromTheBlocksAround)
{
    EXPECT_EQ(docxListMarkers(GetParam().blocks), GetParam().markers);
}

const QString kBullet = QString(QChar(0x2022));

// A marker depends on the blocks before it. An ordinary paragraph ends the list, so the item after
// "1.", "2." starts again at "1.". In the levels case the outer count survives its nested items
// and goes on to "2.", while the nested count, having reached "2.", starts over at "1." under the
// new outer item. A bullet between two ordered items of one level also sends the second back to
// "1.".
INSTANTIATE_TEST_SUITE_P(
    Lists, DocxMarkers,
    ::testing::Values(
        MarkerCase{"restart_after_a_paragraph",
                   {listItem(0, true), listItem(0, true), paragraph(), listItem(0, true)},
                   {u"1."_s, u"2."_s, std::nullopt, u"1."_s}},
        MarkerCase{"levels",
                   {listItem(0, true), listItem(1, true), listItem(1, true), listItem(0, true),
                    listItem(1, true)},
                   {u"1."_s, u"1."_s, u"2."_s, u"2."_s, u"1."_s}},
        MarkerCase{"bullet_resets_its_level",
                   {listItem(0, true), listItem(0, false), listItem(0, true)},
                   {u"1."_s, kBullet, u"1."_s}},
        MarkerCase{
            "pictures_only", {DocxImage{"x"}, DocxImage{"y"}}, {std::nullopt, std::nullopt}}),
    test::CaseName{});

class DocxViewTest : public test::UiKitTest {
protected:
    // The window is the parent and so owns the view, which is why tests hold a plain pointer and
    // never delete it. Events are flushed before returning so that callers can read positions at
    // once.
    DocxDocumentView *show(DocxDocument doc, QSize size = QSize(800, 600))
    {
        auto *view =
            new DocxDocumentView(container, std::make_shared<const DocxDocument>(std::move(doc)),
                                 std::nullopt, window.get());
        view->resize(size);
        view->show();
        flush();
        return view;
    }

    static DocxDocument fixture(const char *name)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one. A failed parse marks the test as failed and
        // yields an empty document, for which the view has no block list.
        Result<DocxDocument> r = parseDocxBytes(test::officeFixtureBytes(name));
        EXPECT_TRUE(r.isSuccess());
        return r.isSuccess() ? r.takeData() : DocxDocument{};
    }

    static DocxDocument numberedLines(int count)
    {
        DocxDocument doc;
        for (int i = 0; i < count; ++i)
            doc.blocks.append(paragraph(u"Line %1 with enough words to be a line"_s.arg(i)));
        return doc;
    }

    double zoom() { return container.read(documentZoomProvider).zoom; }

    ProviderContainer container;
};

TEST_F(DocxViewTest, AnEmptyDocumentShowsNothingToPreview)
{
    DocxDocumentView *view = show(DocxDocument{});
    auto *error = view->findChild<DocumentPreviewErrorView *>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->detailText(), u"There is nothing to preview in this file"_s);
    // With no blocks the view builds no list, so blockList() can be null and callers have to allow
    // for that.
    EXPECT_EQ(view->blockList(), nullptr);
}

TEST_F(DocxViewTest, ATruncatedDocumentShowsBothNoticesGeneralFirst)
{
    DocxDocument doc = numberedLines(3);
    doc.truncated = true;
    DocxDocumentView *view = show(std::move(doc));
    const QList<DocumentPreviewNotice *> notices = view->findChildren<DocumentPreviewNotice *>();
    ASSERT_EQ(notices.size(), 2);
    // Comparing the y positions ties the order of the children to what the reader sees: the
    // general notice has to sit above the one about truncation.
    EXPECT_LT(notices[0]->y(), notices[1]->y());
    EXPECT_EQ(notices[0]->text(), u"Preview only. Formatting may differ from the original."_s);
    EXPECT_EQ(notices[1]->text(), u"This preview shows only the beginning of the document"_s);
}

TEST_F(DocxViewTest, LaysOutOnlyTheBlocksOnScreen)
{
    DocxDocumentView *view = show(fixture("blocks_6000.docx"));
    DocxBlockList *list = view->blockList();
    ASSERT_NE(list, nullptr);
    // Layout has to stay lazy, since a long document would otherwise pay for every block before
    // its first paint. The bound is loose so that fonts and screen metrics can vary.
    EXPECT_LT(list->laidOutCount(), 100);
    list->jumpTo(4000, 0);
    flush();
    EXPECT_EQ(list->itemPositions().front().index, 4000);
    // The higher bound leaves room for the blocks already laid out at the top as well as those
    // around block 4000. Laying out the blocks jumped over would add thousands and break it.
    EXPECT_LT(list->laidOutCount(), 200);
}

TEST_F(DocxViewTest, AZoomWithoutAFocalPointPutsTheBlockAtTheTopToTheTop)
{
    DocxDocumentView *view = show(numberedLines(200));
    DocxBlockList *list = view->blockList();
    // The offset is a fraction of the viewport height, so -0.03 puts the block's top edge 3% above
    // the visible area and leaves it cut by the edge.
    list->jumpTo(50, -0.03);
    // Read back rather than assumed to be 50, because the test is about whichever block crosses
    // the top edge.
    const int crossing = list->itemPositions().front().index;
    EXPECT_LT(list->itemPositions().front().leading, 0);
    container.read(documentZoomProvider.notifier()).zoomIn();
    flush();
    const auto after = list->itemPositions();
    EXPECT_EQ(after.front().index, crossing);
    // Without a focal point the zoom anchors on the crossing block and drops its offset: a
    // negative leading becomes 0, so the block ends flush with the top instead of staying partly
    // hidden.
    EXPECT_NEAR(after.front().leading, 0, 1e-9);
    EXPECT_DOUBLE_EQ(list->zoom(), 1.25);
}

TEST_F(DocxViewTest, ControlWheelKeepsTheBlockUnderThePointerInPlace)
{
    DocxDocumentView *view = show(numberedLines(200));
    DocxBlockList *list = view->blockList();
    list->jumpTo(30, 0);
    flush();
    // The pointer over the fourth block on screen.
    const auto before = list->itemPositions();
    const auto target = before.at(3);
    const qreal height = list->viewport()->height();
    // The middle of the block in viewport pixels. With leading 0.15, trailing 0.19 and a height of
    // 600, for example, that is 0.17 * 600 = 102.
    const QPoint pointer(200, int((target.leading + target.trailing) / 2 * height));
    // An angle delta of 120 is one notch of an ordinary wheel, and the control modifier is what
    // makes it a zoom step instead of a scroll.
    QWheelEvent wheel(pointer, list->viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    flush();
    EXPECT_DOUBLE_EQ(zoom(), 1.25);
    const auto after = list->itemPositions();
    // Searched by index because the larger zoom changes which blocks are on screen, so the same
    // block may no longer be the fourth entry.
    const auto same = std::find_if(after.begin(), after.end(),
                                   [&](const auto &p) { return p.index == target.index; });
    ASSERT_NE(same, after.end());
    // Scroll offsets and block heights may be rounded to whole pixels, hence the tolerance of one
    // pixel.
    EXPECT_NEAR(same->leading * height, target.leading * height, 1.0)
        << "its top edge stays at the same height";
    EXPECT_LE(same->leading * height, pointer.y());
    EXPECT_GT(same->trailing * height, pointer.y()) << "still under the pointer";
}

TEST_F(DocxViewTest, PicturesAreDecodedAtTheirShownWidth)
{
    DocxDocumentView *view = show(fixture("handmade.docx"));
    DocxBlockList *list = view->blockList();
    // Block 15 of this fixture is its picture, so the index has to follow if the fixture's blocks
    // change.
    const DocxBlockLayout *picture = list->layoutAt(15);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->hasPicture());
    // The page is the viewport less 40 pixels of margin. Decoding goes by device pixels: a page of
    // 760 on a screen with ratio 2 needs a picture 1520 wide, and fewer would look blurred.
    const int page = list->viewport()->width() - 40;
    EXPECT_EQ(picture->pictureDevicePixels(), qRound(page * list->devicePixelRatioF()));
    // The 4 × 2 picture keeps its aspect ratio.
    EXPECT_NEAR(picture->height(), page / 2.0, 1.0);
}

TEST_F(DocxViewTest, DraggingSelectsTextInOneBlockAndCopiesIt)
{
    DocxDocument doc;
    doc.blocks.append(paragraph(u"First paragraph text"_s));
    doc.blocks.append(paragraph(u"Second paragraph"_s));
    DocxDocumentView *view = show(std::move(doc));
    DocxBlockList *list = view->blockList();
    QStringList links;
    list->setLinkHandler([&links](QString target) { links.append(target); });
    const auto blocks = list->itemPositions();
    const qreal height = list->viewport()->height();
    const int firstY = int((blocks[0].leading + blocks[0].trailing) / 2 * height);
    const int secondY = int((blocks[1].leading + blocks[1].trailing) / 2 * height);
    QWidget *port = list->viewport();
    // The press lands at the very start of the text, since the margins take 40 pixels of the width
    // in all. The selection therefore begins before the first character.
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(21, firstY));
    // Dragging down into the next block keeps the selection in the first.
    QTest::mouseMove(port, QPoint(600, secondY));
    // This move carries the left button as held, which is what tells a drag from plain hovering.
    QMouseEvent move(QEvent::MouseMove, QPointF(600, secondY),
                     port->mapToGlobal(QPointF(600, secondY)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(600, secondY));
    // The release point lies below and to the right of the first block, so the selection runs to
    // that block's end and takes in its whole text, but nothing of the second.
    EXPECT_EQ(list->selection().block, 0);
    EXPECT_EQ(list->selectedText(), u"First paragraph text"_s);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"First paragraph text"_s);
    EXPECT_TRUE(links.isEmpty());
}

TEST_F(DocxViewTest, AClickOnALinkFollowsIt)
{
    DocxDocument doc;
    doc.blocks.append(DocxParagraph{
        {DocxRun{u"guide"_s, false, false, false, false, u"https://example.com/guide"_s}}, 0});
    DocxDocumentView *view = show(std::move(doc));
    DocxBlockList *list = view->blockList();
    QStringList links;
    list->setLinkHandler([&links](QString target) { links.append(target); });
    const auto block = list->itemPositions().front();
    const int y = int((block.leading + block.leading) / 2 * list->viewport()->height()) + 12;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(24, y));
    EXPECT_EQ(links, QStringList{u"https://example.com/guide"_s});
}

// Sizes scale linearly with the zoom. Body text, level 0, gives 30 at zoom 2 and so 15 at zoom 1,
// which keeps even the smallest heading checked here, level 6 at 16.5, larger than it.
TEST(DocxViewMetrics, HeadingsAndGapsFollowTheZoom)
{
    EXPECT_DOUBLE_EQ(DocxViewMetrics::paragraphFontSize(1, 1.0), 24);
    EXPECT_DOUBLE_EQ(DocxViewMetrics::paragraphFontSize(6, 1.0), 16.5);
    EXPECT_DOUBLE_EQ(DocxViewMetrics::paragraphFontSize(1, 2.0), 48);
    EXPECT_DOUBLE_EQ(DocxViewMetrics::paragraphFontSize(0, 2.0), 30);
    EXPECT_DOUBLE_EQ(DocxViewMetrics::kBlockGap * 2.0, 20);
    EXPECT_DOUBLE_EQ(DocxViewMetrics::kCellMaxWidth * 2.0, 640);
}

// opens tells whether openableLink() returns a value for the target; an empty optional means the
// link is refused.
struct LinkCase {
    const char *name;
    const char *target;
    bool opens;
};

class DocxLinkSchemes : public ::testing::TestWithParam<LinkCase> {};

TEST_P(DocxLinkSchemes, OnlyWebAndMailLinksOpen)
{
    EXPECT_EQ(DocxDocumentView::openableLink(QString::fromUtf8(GetParam().target)).has_value(),
              GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(Schemes, DocxLinkSchemes,
                         ::testing::Values(LinkCase{"https", "https://example.com/guide", true},
                                           LinkCase{"http_upper_case", "HTTP://example.com", true},
                                           LinkCase{"mailto", "mailto:someone@example.com", true},
                                           LinkCase{"script", "javascript:alert(1)", false},
                                           LinkCase{"local_file", "file:///etc/passwd", false},
                                           LinkCase{"other_program", "ms-settings:privacy", false},
                                           LinkCase{"no_host", "https://", false},
                                           LinkCase{"empty_mailto", "mailto:", false},
                                           LinkCase{"not_an_address", "see chapter 2", false}),
                         test::CaseName{});

TEST_F(DocxViewTest, ALinkShowsItsTargetAndOpensOnlyWhenAccepted)
{
    // The question is a dialog above the page the view is on.
    auto *view = new DocxDocumentView(
        container, std::make_shared<const DocxDocument>(fixture("rich.docx")), std::nullopt);
    test::watch(window->push(view));
    flush();
    QList<QUrl> opened;
    // Replaces the real opener, so the test records the address instead of starting a browser. The
    // one list serves all three attempts below.
    view->setUrlOpener([&opened](QUrl url) { opened.append(url); });

    // The dialog on top now (a closed one may linger until it is deleted).
    auto question = [this]() -> QWidget * {
        // value(0) gives null when the layer is empty, which is how the refused link shows that no
        // dialog came up.
        return window->overlay().items(OverlayLayer::Modal).value(0);
    };
    auto refused = view->activateLink(u"javascript:alert(1)"_s);
    test::runTask(std::move(refused));
    EXPECT_EQ(question(), nullptr) << "no question asked";

    // The dialog is already up after a flush, before the task is run to its end. The click has to
    // come before runTask, because the task ends only once the question is answered.
    auto cancelled = view->activateLink(u"https://example.com/guide"_s);
    flush();
    ASSERT_NE(question(), nullptr);
    auto *message = question()->findChild<QLabel *>(u"dialogMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), u"https://example.com/guide"_s);
    QTest::mouseClick(question()->findChild<QWidget *>(u"cancelButton"_s), Qt::LeftButton);
    test::runTask(std::move(cancelled));
    // Covers the refused link as well, as nothing has cleared the list since.
    EXPECT_TRUE(opened.isEmpty());

    auto accepted = view->activateLink(u"https://example.com/guide"_s);
    flush();
    ASSERT_NE(question(), nullptr);
    QTest::mouseClick(question()->findChild<QWidget *>(u"confirmButton"_s), Qt::LeftButton);
    test::runTask(std::move(accepted));
    // Exactly one entry, so accepting opens the address once and the two earlier attempts added
    // nothing.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.com/guide"_s)});
}

} // namespace
} // namespace tavrin
