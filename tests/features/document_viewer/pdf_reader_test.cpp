/*
 * Tests the PDF reader from its page arithmetic up to the whole view: zoom, thumbnails, menus,
 * signature pinches, unreadable files and the number of decoded pages. The arithmetic cases run
 * without a widget; the others share a fixture that writes a PDF to a temporary directory and
 * opens it in a view inside the test window. Pages arrive later than the call that opens the file,
 * so tests wait for a condition first, and flush after input before they check. Zoom and signature
 * state is read from the same container the view was given. Some tests also save pictures for a
 * person to look at.
 */
#include "core/state/provider_container.h"
#include "features/document_viewer/domain/signature_notifier.h"
#include "features/document_viewer/pdf_fixture.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "features/document_viewer/presentation/pdf_page_metrics.h"
#include "features/document_viewer/presentation/pdf_page_rasterizer.h"
#include "features/document_viewer/presentation/pdf_page_store.h"
#include "features/document_viewer/presentation/pdf_pages_canvas.h"
#include "features/document_viewer/presentation/pdf_reader_menu.h"
#include "features/document_viewer/presentation/pdf_thumbnail_rail.h"
#include "features/document_viewer/presentation/pdf_viewer_toolbar.h"
#include "features/document_viewer/presentation/signature_overlay.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/document_zoom_controls.h"
#include "shared/document_views/document_zoom_input.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/reader_menu_row.h"
#include "shared/document_views/reader_toolbar.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/run_task.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace tavrin {
namespace {

// One layout row: the viewport and zoom go in, the other three numbers are expected.
struct MetricsCase {
    const char *name;
    double viewport;
    double zoom;
    double pageWidth;
    double contentWidth;
    double pageLeft;
};

class PdfMetrics : public ::testing::TestWithParam<MetricsCase> {};

TEST_P(PdfMetrics, CentresPagesOfTheZoomedWidth)
{
    PdfPageMetrics m;
    // One A4-shaped image; the widths checked below come out the same for any row that shares its
    // viewport and zoom.
    m.pageImages = {QSize(1600, 2263)};
    m.viewportWidth = GetParam().viewport;
    m.zoom = GetParam().zoom;
    EXPECT_DOUBLE_EQ(m.pageWidth(), GetParam().pageWidth);
    EXPECT_DOUBLE_EQ(m.contentWidth(), GetParam().contentWidth);
    EXPECT_DOUBLE_EQ(m.pageLeft(), GetParam().pageLeft);
}

// The rows fit a page of at most 800 with 16 kept free on both sides. At 500 and zoom 2: (500 -
// 32) * 2 = 936, and 936 + 32 = 968 of content. At 1000 the page stays 800 and is centred, (1000 -
// 800) / 2 = 100. At 20 nothing is left after the margins, so a width of 1 is zoomed to 1.5.
INSTANTIATE_TEST_SUITE_P(Layout, PdfMetrics,
                         ::testing::Values(MetricsCase{"wide_viewport", 1000, 1.0, 800, 1000, 100},
                                           MetricsCase{"zoomed_narrow", 500, 2.0, 936, 968, 16},
                                           MetricsCase{"tiny_viewport", 20, 1.5, 1.5, 33.5, 16}),
                         test::CaseName{});

// Covers the way from a scroll position to a page and back, with a page that has no size and with
// positions that name no page.
TEST(PdfMetricsPages, CurrentPageFollowsTheBandBelowTheTop)
{
    PdfPageMetrics m;
    // Page 0's band is 1000 high: 976 of page at width 800 plus 24 of margins.
    m.pageImages = {QSize(800, 976), QSize(800, 976), QSize(0, 0)};
    m.viewportWidth = 1000;
    // The current page changes at 988, which is 976 of page plus 12, so 12 before the 1000-high
    // band ends.
    EXPECT_EQ(m.pageAt(987), 0);
    EXPECT_EQ(m.pageAt(988), 1);
    EXPECT_DOUBLE_EQ(m.pageHeight(2), 800); // no usable ratio: a square
    // A position that is not a number still has to give a valid row, here the last one.
    EXPECT_EQ(m.rowAt(std::numeric_limits<double>::quiet_NaN()), 2);
    // Index 7 is past the three pages and gives the default size instead of reading out of range.
    EXPECT_EQ(m.pageSizeOf(7), QSizeF());
    // pointIn and locate are inverses: a quarter across and halfway down page 1 must come back as
    // the same page and fractions.
    const auto [page, fraction] = m.locate(m.pointIn(1, QPointF(0.25, 0.5)));
    EXPECT_EQ(page, 1);
    EXPECT_NEAR(fraction.x(), 0.25, 1e-9);
    EXPECT_NEAR(fraction.y(), 0.5, 1e-9);
}

// `page` counts from 0, while the number in the expected stem counts from 1.
struct StemCase {
    const char *name;
    QString fileName;
    int page;
    QString stem;
};

class PdfExportStem : public ::testing::TestWithParam<StemCase> {};

TEST_P(PdfExportStem, NamesThePage)
{
    EXPECT_EQ(pdfExportFileStem(GetParam().fileName, GetParam().page), GetParam().stem);
}

// Just the last extension goes, so "Minutes.final.pdf" keeps its first dot. A name that starts
// with its only dot stays whole, and an empty name becomes "document".
INSTANTIATE_TEST_SUITE_P(Names, PdfExportStem,
                         ::testing::Values(StemCase{"two_dots", QStringLiteral("Minutes.final.pdf"),
                                                    2, QStringLiteral("Minutes.final-page-3")},
                                           StemCase{"dot_first", QStringLiteral(".pdf"), 0,
                                                    QStringLiteral(".pdf-page-1")},
                                           StemCase{"no_name", QString(), 0,
                                                    QStringLiteral("document-page-1")}),
                         test::CaseName{});

// Holds one reader in the test window together with the container and files it works on. Tests
// call open() or build the view themselves and store it in `view`, so that TearDown can delete it.
class PdfReaderTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the tests need its window. A failed assertion here
        // keeps the test body from running.
        UiKitTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The view goes while the window and the container it was given still exist. The pointer
        // may be null when a test never made a view, and deleting null does nothing.
        delete view.data();
        UiKitTest::TearDown();
    }

    // Writes `pdf` under one fixed name and shows a reader on it. It returns before the pages are
    // known, so callers wait for the page count or for a page image. A second call in the same
    // test would overwrite the file and lose track of the first view.
    PdfDocumentView *open(QByteArray pdf, bool allowsDownload, bool maySign)
    {
        PdfDocumentView::Options options;
        options.filePath = test::writeFile(dir.path(), QStringLiteral("doc.pdf"), pdf);
        options.fileName = QStringLiteral("doc.pdf");
        options.allowsDownload = allowsDownload;
        options.maySign = maySign;
        // Nothing is saved; the call is counted, so a test can tell that the button reached the
        // reader's own download.
        options.download = [this] { ++downloads; };
        view = new PdfDocumentView(container, std::move(options), window.get());
        view->resize(1000, 700);
        view->show();
        return view;
    }

    /// Runs the loop until `done` holds (the raster thread delivers pages).
    template <class F>
    bool waitFor(F done, int guardMs = 20000)
    {
        // Events have to be processed here, because results from the raster thread reach this
        // thread through its event loop. The guard is 20 seconds unless given, long enough for a
        // slow machine.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < guardMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        // Asked once more, so a condition met in the last round still counts and a timeout answers
        // false.
        return done();
    }

    /// Whether `area` of `widget` shows a drawn page (the sample pages' grey
    /// squares) rather than the blank sheet that stands in while it decodes.
    static bool showsDrawnPage(QWidget *widget, const QRect &area)
    {
        // Grabbing paints the widget as it stands now, with pages that are still missing left
        // blank.
        const QImage shot = widget->grab(area).toImage();
        int marked = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2)
                marked += qGray(shot.pixel(x, y)) < 200 ? 1 : 0;
        }
        // More than 100 dark samples are needed. One pixel in four is looked at, so that is
        // roughly 400 dark pixels, more than a thin border or a little text gives.
        return marked > 100;
    }

    /// Waits until the first page and, with the rail open, every thumbnail is
    /// drawn: a render taken before shows blank sheets.
    bool waitForDrawnPages()
    {
        // The first page is clipped to the canvas before it is grabbed. A rail that does not exist
        // or is hidden counts as ready, otherwise tests without it would wait until the guard runs
        // out.
        return waitFor([this] {
            PdfPagesCanvas *canvas = view->canvas();
            if (!showsDrawnPage(canvas, canvas->pageRect(0).toRect() & canvas->rect()))
                return false;
            PdfThumbnailRail *rail = view->rail();
            return !rail || !rail->isVisible() || showsDrawnPage(rail, rail->rect());
        });
    }

    // Removed with its files when the fixture is destroyed, after TearDown has deleted the view.
    QTemporaryDir dir;
    // Shared by the view and the test, so a zoom or signature changed on one side is seen on the
    // other.
    ProviderContainer container;
    // Turns null by itself if the window deletes the view first, which keeps the delete in
    // TearDown from running twice.
    QPointer<PdfDocumentView> view;
    int downloads = 0;
};

// A click on a thumbnail has to move four things together: the scroll bar, the view's current
// page, the rail's and the text in the toolbar.
TEST_F(PdfReaderTest, ThumbnailJumpsToItsPageAndBecomesCurrent)
{
    open(test::numberedPagesPdf(8), true, true);
    ASSERT_TRUE(waitFor([this] { return view->pageCount() == 8; }));
    EXPECT_EQ(view->toolbar()->pageText(), QStringLiteral("Page 1 of 8"));
    view->toggleRail();
    flush();
    ASSERT_TRUE(view->rail()->isVisible());
    QWidget *column = view->rail()->findChild<QWidget *>(QStringLiteral("pdfThumbnailColumn"));
    ASSERT_NE(column, nullptr);
    // The thumbnail labelled 5: the fifth row of 200.
    QTest::mouseClick(column, Qt::LeftButton, {},
                      QPoint(80, 4 * PdfThumbnailRail::kRowExtent + 50));
    flush();
    // The target is the top of page index 4, cut to the end of the scroll range, since a page near
    // the end of a file may not be able to reach the top.
    const int expected = std::min(int(std::lround(view->canvas()->metrics().offsetOf(4))),
                                  view->pageArea()->verticalScrollBar()->maximum());
    EXPECT_EQ(view->pageArea()->verticalScrollBar()->value(), expected);
    EXPECT_EQ(view->currentPage(), 4);
    EXPECT_EQ(view->rail()->currentPage(), 4);
    EXPECT_EQ(view->toolbar()->pageText(), QStringLiteral("Page 5 of 8"));
}

// The reader's zoom is the shared one: the toolbar's controls, Control with
// the wheel and a trackpad pinch all change it, and the pages follow; the
// wheel and the pinch keep the page point under the pointer in place.
TEST_F(PdfReaderTest, TheSharedZoomDrivesThePagesFromControlsWheelAndPinch)
{
    open(test::numberedPagesPdf(3), true, true);
    ASSERT_TRUE(waitFor([this] { return view->pageCount() == 3; }));
    flush();
    // The width at zoom 1.0, which the later widths are measured against.
    const double base = view->pageSizeOf(0).width();
    DocumentZoomControls *controls = view->toolbar()->zoomControls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->resetButton()->hasAction(), false); // at 1.0 already

    QTest::mouseClick(controls->zoomInButton(), Qt::LeftButton);
    flush();
    // Read from the container and from the view, to show that both hold the same zoom after one
    // press.
    EXPECT_DOUBLE_EQ(container.read(documentZoomProvider).zoom, 1.25);
    EXPECT_DOUBLE_EQ(view->zoom(), 1.25);
    EXPECT_NEAR(view->pageSizeOf(0).width(), base * 1.25, 1.0);
    // Back to 1.0, so the wheel part below starts from a known zoom.
    QTest::mouseClick(controls->resetButton(), Qt::LeftButton);
    flush();
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
    EXPECT_NEAR(view->pageSizeOf(0).width(), base, 1.0);

    QWidget *viewport = view->pageArea()->viewport();
    // Near the middle, where the page can scroll to keep the point under it.
    const QPointF pointer(500, 200);
    // Adding the scroll offsets turns a point in the viewport into one on the canvas, and locate()
    // turns that into a page and fractions of it. Fractions do not change with zoom, so they can
    // be compared before and after.
    const auto contentAt = [this](QPointF p) {
        return view->canvas()->metrics().locate(
            QPointF(view->pageArea()->horizontalScrollBar()->value() + p.x(),
                    view->pageArea()->verticalScrollBar()->value() + p.y()));
    };
    const auto before = contentAt(pointer);
    // 120 is one notch of an ordinary wheel; with Control held it zooms by one step, 1.0 to 1.25.
    QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    flush();
    EXPECT_NEAR(view->zoom(), 1.25, 1e-9);
    const auto after = contentAt(pointer);
    // The point under the pointer may drift by at most a hundredth of the page, which leaves room
    // for scroll bars that move in whole pixels.
    EXPECT_EQ(after.first, before.first);
    EXPECT_NEAR(after.second.x(), before.second.x(), 0.01);
    EXPECT_NEAR(after.second.y(), before.second.y(), 0.01);

    // A pinch to 1.5 of that: previewed while the fingers move, applied once.
    for (const auto &[type, value] :
         {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, 0.5},
          std::pair{Qt::EndNativeGesture, 0.0}}) {
        // The value of a zoom gesture is a change, not a factor: 0.5 means 1 + 0.5 = 1.5 times.
        // The begin and end events carry no change.
        QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2, pointer,
                                    pointer, viewport->mapToGlobal(pointer), value, QPointF(), 1);
        QApplication::sendEvent(viewport, &gesture);
    }
    flush();
    // Had the preview been applied again at the end of the gesture, the zoom would be above 1.25 *
    // 1.5 = 1.875.
    EXPECT_NEAR(view->zoom(), 1.25 * 1.5, 1e-6);
    EXPECT_NEAR(view->pageSizeOf(0).width(), std::min(base * 1.875, base * 2.0), 1.0);
}

// The toolbar on its own: the indicator, the sidebar icon following the rail,
// the menu's rows for the actions given, and an export under way (spinner
// shown, the export row off with its spinner, signing on).
TEST_F(PdfReaderTest, TheToolbarOffersTheActionsGivenAndHoldsExportWhileBusy)
{
    // A container of its own, declared before the toolbar so that it outlives it. The counters the
    // actions write to are declared earlier for the same reason.
    ProviderContainer zoom;
    int signs = 0;
    int exports = 0;
    PdfViewerToolbar::Actions both;
    both.addSignature = [&signs] { ++signs; };
    both.exportPage = [&exports] { ++exports; };
    PdfViewerToolbar toolbar(zoom, both, window.get());
    toolbar.resize(900, 48);
    toolbar.show();
    // The index counts from 0 and the text from 1.
    toolbar.setPage(0, 12);
    EXPECT_EQ(toolbar.pageText(), QStringLiteral("Page 1 of 12"));

    ReaderToolbarButton *rail = toolbar.railToggle();
    EXPECT_EQ(rail->iconPath(), QString::fromLatin1(PdfViewerToolbar::kRailClosedIcon));
    toolbar.setRailOpen(true);
    EXPECT_EQ(rail->iconPath(), QString::fromLatin1(PdfViewerToolbar::kRailOpenIcon));
    EXPECT_TRUE(rail->hasTooltip());
    EXPECT_EQ(rail->accessibleName(), QStringLiteral("Page thumbnails"));
    // Closing has to bring the first icon back, while the tooltip and the accessible name stay the
    // same in both states.
    toolbar.setRailOpen(false);
    EXPECT_EQ(rail->iconPath(), QString::fromLatin1(PdfViewerToolbar::kRailClosedIcon));
    EXPECT_TRUE(rail->hasTooltip());
    EXPECT_EQ(rail->accessibleName(), QStringLiteral("Page thumbnails"));

    // Busy is set before the menu opens, so the rows are built in their busy state.
    toolbar.setBusy(true);
    auto *spinner = toolbar.findChild<QWidget *>(QStringLiteral("pdfExportSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    auto *button = toolbar.findChild<QWidget *>(QStringLiteral("pdfActionsMenu"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The menu is a child of the window, not of the toolbar. The guarded pointer shows later on
    // whether it has been deleted.
    QPointer<PdfReaderMenu> menu = window->findChild<PdfReaderMenu *>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows().size(), 2);
    ReaderMenuRow *add = menu->rows().at(0);
    ReaderMenuRow *exportRow = menu->rows().at(1);
    EXPECT_EQ(add->objectName(), QStringLiteral("pdfAddSignatureEntry"));
    EXPECT_EQ(add->label(), QStringLiteral("Add signature"));
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(add->isBusy());
    EXPECT_EQ(exportRow->objectName(), QStringLiteral("pdfExportPageEntry"));
    EXPECT_EQ(exportRow->label(), QStringLiteral("Export page as PNG"));
    EXPECT_FALSE(exportRow->isEnabled());
    EXPECT_TRUE(exportRow->isBusy());
    // Two rows and 8 pixels of extra height.
    EXPECT_EQ(menu->height(), 2 * PdfReaderMenu::kEntryHeight + 8);
    // The menu hangs under the button, inside the window.
    const QRect buttonInWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
    // bottom() is the last row of pixels inside the button, so a menu that starts right below it
    // passes.
    EXPECT_GE(menu->geometry().top(), buttonInWindow.bottom());
    EXPECT_TRUE(window->rect().contains(menu->geometry()));

    // A press on the row that is off does nothing; on "Add signature" it runs.
    QTest::mouseClick(menu, Qt::LeftButton, {}, exportRow->geometry().center());
    EXPECT_EQ(exports, 0);
    // A refused press leaves the menu open, and the next press needs it.
    ASSERT_TRUE(menu);
    QTest::mouseClick(menu, Qt::LeftButton, {}, add->geometry().center());
    EXPECT_EQ(signs, 1);
    // A widget closed with deleteLater lives on until this event is delivered; without this line
    // the pointer would not be null yet.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu) << "choosing closes the menu";

    toolbar.setBusy(false);
    EXPECT_FALSE(spinner->isVisible());
    menu = toolbar.openActionsMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->row(QStringLiteral("pdfExportPageEntry"))->isEnabled());
    EXPECT_FALSE(menu->row(QStringLiteral("pdfExportPageEntry"))->isBusy());
    // Row 1 is the export, after the signature row at 0. With the toolbar no longer busy it runs
    // once.
    menu->choose(1);
    EXPECT_EQ(exports, 1);

    // The menu lists just the actions that are set: one gives a single row, none gives no menu and
    // a null pointer.
    PdfViewerToolbar::Actions exportOnly;
    exportOnly.exportPage = [] {};
    PdfViewerToolbar one(zoom, exportOnly);
    EXPECT_TRUE(one.hasActionsMenu());
    EXPECT_EQ(one.menuEntries().size(), 1);
    PdfViewerToolbar none(zoom, PdfViewerToolbar::Actions{});
    EXPECT_FALSE(none.hasActionsMenu());
    EXPECT_EQ(none.openActionsMenu(), nullptr);
}

// The rail's page menu: one row, off for every page while any page exports,
// with the spinner only on the page being exported; choosing it exports
// that page, and not once the rail is closed.
TEST_F(PdfReaderTest, TheRailsPageMenuExportsItsPageAndWaitsForARunningExport)
{
    // The store is used directly, without a reader around it. It is declared before the rail,
    // which holds a pointer to it and so has to go first.
    PdfPageStore pages;
    pages.open(test::writeFile(dir.path(), QStringLiteral("four.pdf"), test::numberedPagesPdf(4)),
               72);
    ASSERT_TRUE(waitFor([&pages] { return pages.pageCount() == 4; }));
    QList<int> exported;
    PdfThumbnailRail::Actions actions;
    actions.jumpTo = [](int) {};
    actions.exportPage = [&exported](int index) { exported.append(index); };
    auto rail = std::make_unique<PdfThumbnailRail>(&pages, actions, window.get());
    rail->setGeometry(0, 0, PdfThumbnailRail::kRailWidth, 700);
    rail->show();
    // With no reader to pass the news on, the test tells the rail that the store now has its
    // pages.
    rail->pagesChanged();
    QWidget *column = rail->findChild<QWidget *>(QStringLiteral("pdfThumbnailColumn"));
    ASSERT_NE(column, nullptr);

    rail->setExportingPage(2);
    // Page 2 is the one exporting, so its row shows the spinner. Page 0 has no spinner, yet its
    // row is off as well.
    for (const auto &[index, busy] : {std::pair{2, true}, std::pair{0, false}}) {
        QPointer<PdfReaderMenu> menu = rail->openPageMenu(index, QPoint(40, 40));
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->rows().size(), 1);
        EXPECT_FALSE(menu->rows().first()->isEnabled()) << index;
        EXPECT_EQ(menu->rows().first()->isBusy(), busy) << index;
        // Choosing by index skips the mouse, so this shows that the refusal does not depend on the
        // row ignoring a press.
        menu->choose(0);
        EXPECT_TRUE(exported.isEmpty());
        menu->close();
        // Deletes the closed menu now; a leftover one could be found by the findChild call further
        // down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // No page exports any more, which turns the row on again for the right click below.
    rail->setExportingPage(std::nullopt);

    // A right click on the thumbnail labelled 2 opens its menu at the pointer.
    const QPoint onSecond(80, PdfThumbnailRail::kRowExtent + 50);
    QTest::mouseClick(column, Qt::RightButton, {}, onSecond);
    QPointer<PdfReaderMenu> menu = window->findChild<PdfReaderMenu *>();
    ASSERT_TRUE(menu);
    // The menu lies in window coordinates, so the point in the column is mapped before the two are
    // compared.
    EXPECT_EQ(menu->pos(), column->mapTo(window.get(), onSecond));
    ReaderMenuRow *entry = menu->row(QStringLiteral("pdfPageMenuExport"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->label(), QStringLiteral("Export page as PNG"));
    EXPECT_TRUE(entry->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, entry->geometry().center());
    EXPECT_EQ(exported, QList<int>{1});

    // Opened while the rail is visible and used after it is hidden: the choice comes too late and
    // must not add page 3 to the list.
    QPointer<PdfReaderMenu> late = rail->openPageMenu(3, QPoint(10, 10));
    ASSERT_TRUE(late);
    rail->hide();
    late->choose(0);
    EXPECT_EQ(exported, QList<int>{1}) << "the rail was closed";
    // Runs pending deletions while the rail and the list its action writes to still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stands in for rendering a signature template: a red PNG of 300 by 100, so three times as wide as
// high. It finishes without waiting for anything.
QCoro::Task<Result<QByteArray>> pinchTestRender()
{
    QByteArray png;
    QBuffer sink(&png);
    sink.open(QIODevice::WriteOnly);
    test::redSignature(300, 100).save(&sink, "PNG");
    co_return Result<QByteArray>::success(png);
}

// The two kinds of input that can pinch: native gesture events from a trackpad, and two touch
// points.
enum class SignaturePinchGesture { Trackpad, TwoFingers };

// `scale` is the factor of the whole pinch, and `pageZoom` the zoom expected of the page
// afterwards.
struct SignaturePinchCase {
    const char *name;
    SignaturePinchGesture gesture;
    bool onSignature;
    double scale;
    /// The width fraction after the pinch; none: unchanged.
    std::optional<double> width;
    double pageZoom;
};

// The reader fixture is already a test class, so the parameter comes in through the interface and
// not through a second test base.
class PdfSignaturePinch
    : public PdfReaderTest
    , public ::testing::WithParamInterface<SignaturePinchCase> {};

// A pinch begun on the placed signature scales it about its centre within
// the placement limits (0.08 of the page to the whole width) and leaves the
// page zoom; one begun beside it zooms the page.
TEST_P(PdfSignaturePinch, ScalesTheSignatureWithinItsLimits)
{
    const SignaturePinchCase &row = GetParam();
    open(test::numberedPagesPdf(2), true, true);
    ASSERT_TRUE(waitFor([this] { return view->pageCount() == 2; }));
    flush();
    SignatureNotifier &signatures = container.read(signatureProvider.notifier());
    const QSizeF page = view->pageSizeOf(0);
    // Placing is a coroutine; runTask drives it to its end, so the signature is there when the
    // next line looks.
    test::runTask(signatures.placeTemplate(
        0, page, [] { return pinchTestRender(); }, QStringLiteral("sig-1")));
    ASSERT_TRUE(signatures.state().placed);
    // In the middle of the page, away from its edges, so the centre can stay.
    signatures.moveTo(QPointF(0.35, 0.4), page);
    // The overlay has to take up the new position before its box is read for the pointer.
    flush();
    // A copy, since the state it comes from changes with the pinch.
    const SignatureAnnotation before = *signatures.state().placed;
    auto *input = view->findChild<DocumentZoomInput *>();
    ASSERT_NE(input, nullptr);
    SignatureOverlay *overlay = view->canvas()->signatureOverlay();
    ASSERT_TRUE(overlay->isVisible());
    // Events go to the zoom input, which decides between signature and page, so the box centre is
    // mapped into its coordinates.
    const QPoint onBox = overlay->mapTo(input, overlay->signatureBox().center().toPoint());
    // On a page 800 wide the box is 240 by 80, so 200 below its centre is well outside it but
    // still on the page.
    const QPoint at = row.onSignature ? onBox : onBox + QPoint(0, 200);

    if (row.gesture == SignaturePinchGesture::Trackpad) {
        const QPointF global = input->mapToGlobal(QPointF(at));
        // Two steps whose product is the scale.
        const double step = std::sqrt(row.scale) - 1.0;
        for (const auto &[type, value] :
             {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, step},
              std::pair{Qt::ZoomNativeGesture, step}, std::pair{Qt::EndNativeGesture, 0.0}}) {
            QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2,
                                        QPointF(at), QPointF(at), global, value, QPointF(), 1);
            QApplication::sendEvent(input, &gesture);
        }
    } else {
        // Qt registers the device but never deletes it; deleting it unregisters it.
        const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
        QPointingDevice *touch = device.get();
        const QPoint second = at + QPoint(100, 0);
        // Both fingers start 100 apart and end 100 * scale apart, so the ratio of the distances is
        // the scale: 150 for 1.5. The first finger stays put, and each statement sends one touch
        // event when its temporary object goes.
        QTest::touchEvent(input, touch).press(0, at);
        QTest::touchEvent(input, touch).stationary(0).press(1, second);
        const QPoint spread = at + QPoint(int(std::lround(100 * row.scale)), 0);
        QTest::touchEvent(input, touch).stationary(0).move(1, spread);
        // The fingers lift one after the other, so the pinch ends while one is still down.
        QTest::touchEvent(input, touch).stationary(0).release(1, spread);
        QTest::touchEvent(input, touch).release(0, at);
    }
    flush();

    const SignatureAnnotation after = *signatures.state().placed;
    EXPECT_NEAR(view->zoom(), row.pageZoom, 1e-6);
    // No preview scale and no hold may be left over, or the next gesture would start from a stale
    // state.
    EXPECT_FALSE(container.read(documentZoomProvider).contentPinchScale);
    EXPECT_FALSE(container.read(documentZoomProvider).isContentHeld);
    // A pinch beside the signature must leave its width exactly as it was; there is nothing more
    // to compare.
    if (!row.width) {
        EXPECT_DOUBLE_EQ(after.widthFraction, before.widthFraction);
        return;
    }
    EXPECT_NEAR(after.widthFraction, *row.width, 1e-6);
    if (*row.width < 1.0) {
        // The position is the top left corner, so half the width and height are added. Comparing
        // corners would fail, since they move as the box grows about its centre.
        const QPointF centreBefore =
            before.position + QPointF(before.widthFraction, before.heightFractionOn(page)) / 2;
        const QPointF centreAfter =
            after.position + QPointF(after.widthFraction, after.heightFractionOn(page)) / 2;
        EXPECT_NEAR(centreAfter.x(), centreBefore.x(), 1e-6);
        EXPECT_NEAR(centreAfter.y(), centreBefore.y(), 1e-6);
    } else {
        // At the full width just one left edge keeps the box on the page, 0.
        EXPECT_DOUBLE_EQ(after.position.x(), 0.0) << "the whole width, kept on the page";
    }
}

// The signature starts at 0.30 of the page width. Growing by 1.5 gives 0.45; by 0.1 it would be
// 0.03 and stops at 0.08; by 5 it would be 1.5 and stops at 1.0. Page zoom moves from 1.0 just in
// the row that pinches beside it.
INSTANTIATE_TEST_SUITE_P(
    Gestures, PdfSignaturePinch,
    ::testing::Values(
        SignaturePinchCase{"trackpad_grows", SignaturePinchGesture::Trackpad, true, 1.5, 0.45, 1.0},
        SignaturePinchCase{"trackpad_stops_at_the_minimum", SignaturePinchGesture::Trackpad, true,
                           0.1, 0.08, 1.0},
        SignaturePinchCase{"trackpad_beside_zooms_the_page", SignaturePinchGesture::Trackpad, false,
                           1.5, std::nullopt, 1.5},
        SignaturePinchCase{"two_fingers_grow", SignaturePinchGesture::TwoFingers, true, 1.5, 0.45,
                           1.0},
        SignaturePinchCase{"two_fingers_stop_at_the_page_width", SignaturePinchGesture::TwoFingers,
                           true, 5.0, 1.0, 1.0}),
    test::CaseName{});

// `offered` is expected for the toolbar's menu and for the rail's page menu alike.
struct GateCase {
    const char *name;
    bool allowsDownload;
    bool maySign;
    bool offered;
};

// Adds the parameter to the reader fixture, so the rows open a real document.
class PdfReaderGate
    : public PdfReaderTest
    , public ::testing::WithParamInterface<GateCase> {};

// The rail's export is held to the same gate as the toolbar's actions.
TEST_P(PdfReaderGate, ToolbarAndRailOfferExportTogether)
{
    open(test::numberedPagesPdf(2), GetParam().allowsDownload, GetParam().maySign);
    ASSERT_TRUE(waitFor([this] { return view->pageCount() == 2; }));
    EXPECT_EQ(view->toolbar()->hasActionsMenu(), GetParam().offered);
    EXPECT_EQ(view->rail()->offersPageMenu(), GetParam().offered);
}

// Download and permission are both needed: taking away either one removes both menus.
INSTANTIATE_TEST_SUITE_P(Gate, PdfReaderGate,
                         ::testing::Values(GateCase{"allowed_and_permitted", true, true, true},
                                           GateCase{"no_permission", true, false, false},
                                           GateCase{"no_download", false, true, false}),
                         test::CaseName{});

// `reason` defaults to the general message; a row sets its own when the reader can tell more about
// the failure.
struct DamagedCase {
    const char *name;
    QByteArray bytes;
    QString reason = QStringLiteral("This PDF could not be read");
};

// The reader fixture with bytes that cannot be shown in place of a good PDF.
class PdfReaderDamaged
    : public PdfReaderTest
    , public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PdfReaderDamaged, ShowsTheFailureWithADownloadAndNoSpinner)
{
    open(GetParam().bytes, true, true);
    // The failure is reported later than the open call, so the test waits for the error view to
    // appear.
    ASSERT_TRUE(
        waitFor([this] { return view->findChild<DocumentPreviewErrorView *>() != nullptr; }));
    auto *failure = view->findChild<DocumentPreviewErrorView *>();
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->detailText(), GetParam().reason);
    // There is no retry button.
    EXPECT_EQ(failure->retryButton(), nullptr);
    // The loading widget still exists after a failure; it has to be hidden.
    QWidget *loading = view->findChild<QWidget *>(QStringLiteral("pdfLoading"));
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isVisible());
    // The file can still be saved: the button runs the reader's download.
    ASSERT_NE(failure->downloadButton(), nullptr);
    EXPECT_EQ(failure->downloadButton()->accessibleName(), QStringLiteral("Download"));
    QTest::mouseClick(failure->downloadButton(), Qt::LeftButton);
    // Waited for, because the download may start after the click has returned. Exactly one call is
    // accepted.
    EXPECT_TRUE(waitFor([this] { return downloads == 1; }));
}

// The truncated row keeps the first 400 bytes and so loses the page table at the end of the file.
// These PDFs are drawn while the tests are registered, and drawing text needs the application
// object, so it must exist before GoogleTest is initialised.
INSTANTIATE_TEST_SUITE_P(
    Bad, PdfReaderDamaged,
    ::testing::Values(DamagedCase{"text", QByteArray("not a pdf at all")},
                      DamagedCase{"truncated", test::numberedPagesPdf(3).left(400)},
                      DamagedCase{"empty", QByteArray()},
                      DamagedCase{"password_protected",
                                  test::passwordProtectedPdf(test::numberedPagesPdf(2), "user-pw"),
                                  QStringLiteral("This PDF is protected by a password "
                                                 "and cannot be shown")}),
    test::CaseName{});

// A long file: only the pages around the view stay decoded, whatever the
// page count, and a page scrolled past is rendered again when it comes back.
TEST_F(PdfReaderTest, KeepsOnlyThePagesAroundTheViewDecoded)
{
    open(test::numberedPagesPdf(40), true, true);
    // A null image has width 0, so this waits for real pixels; their size is used below.
    ASSERT_TRUE(waitFor([this] { return view->pages().page(0).width() > 0; }));
    EXPECT_EQ(view->pageCount(), 40);
    EXPECT_EQ(view->toolbar()->pageText(), QStringLiteral("Page 1 of 40"));
    QScrollBar *bar = view->pageArea()->verticalScrollBar();
    const PdfPageMetrics &metrics = view->canvas()->metrics();
    // The pages that fit into the viewport, rounded up, and one more for a page cut at both edges.
    // With a page higher than the viewport that is 1 + 1 = 2.
    const int shownAtOnce =
        int(std::ceil(view->pageArea()->viewport()->height() / metrics.pageSizeOf(0).height())) + 1;
    // On top of the visible pages the store may keep kKeptAround before and as many after them.
    const int bound = shownAtOnce + 2 * PdfPageStore::kKeptAround;
    const qint64 pageBytes = view->pages().page(0).sizeInBytes();
    // Steps of three visit pages 0, 3 and so on to 39, and the limits are checked at each stop,
    // not just at the end.
    for (int page = 0; page < 40; page += 3) {
        bar->setValue(int(metrics.offsetOf(page)));
        ASSERT_TRUE(waitFor([&] { return !view->pages().page(page).isNull(); })) << page;
        EXPECT_LE(view->pages().decodedPages(), bound) << page;
        // The bytes may reach the bound in full pages plus 8 MiB; the shift is done in 64 bits
        // like the rest of the sum.
        EXPECT_LE(view->pages().bytesHeld(), bound * pageBytes + (qint64(8) << 20)) << page;
    }
    EXPECT_TRUE(view->pages().page(0).isNull()) << "dropped once far out of view";
    // Back at the top page 0 has to be rendered anew, as the check above found it dropped.
    bar->setValue(0);
    EXPECT_TRUE(waitFor([this] { return !view->pages().page(0).isNull(); }));
}

// A page with a huge media box is rendered within the pixel cap, at its own
// aspect, never as one huge image.
TEST_F(PdfReaderTest, AHugePageGetsACappedImage)
{
    // 5000 millimetres are about 14173 points a side.
    open(test::squarePagePdf(5000), true, true);
    ASSERT_TRUE(waitFor([this] { return !view->pages().page(0).isNull(); }));
    const QImage page = view->pages().page(0);
    // Widened before multiplying, so an image far above the cap could not overflow and pass by
    // accident.
    EXPECT_LE(qint64(page.width()) * page.height(), kPdfMaxPagePixels);
    // A square page stays square, give or take one pixel of rounding.
    EXPECT_NEAR(page.width(), page.height(), 1);
    // A lower limit as well: a cap that shrank the page to an unreadable size would pass the
    // checks above.
    EXPECT_GT(page.width(), 1000);
}

// The page size in points goes in, the image size in pixels is expected.
struct PagePixelsCase {
    const char *name;
    QSizeF points;
    QSize pixels;
};

class PdfPagePixels : public ::testing::TestWithParam<PagePixelsCase> {};

TEST_P(PdfPagePixels, StayWithinTheCaps)
{
    // The resolution is the one the reader uses at one device pixel a point, so the rows do not
    // depend on the screen.
    EXPECT_EQ(pdfPagePixels(GetParam().points, pdfReaderDpi(1)), GetParam().pixels);
}

// At one device pixel a point: 1600 pixels across A4. The PDF limit is 14400
// points a side.
INSTANTIATE_TEST_SUITE_P(
    Pages, PdfPagePixels,
    ::testing::Values(PagePixelsCase{"a4", QSizeF(595.28, 841.89), QSize(1600, 2263)},
                      PagePixelsCase{"largest_square", QSizeF(14400, 14400), QSize(2449, 2449)},
                      PagePixelsCase{"long_strip", QSizeF(14400, 72), QSize(8192, 41)},
                      PagePixelsCase{"empty_box", QSizeF(0, 0), QSize(3, 3)}),
    test::CaseName{});

// Builds the view itself, because open() has no way to ask for the spotlight. The checks are about
// when the lens has a centre; the look of the blur is left to the saved picture.
TEST_F(PdfReaderTest, SpotlightBlursAllButTheLens)
{
    PdfDocumentView::Options options;
    options.filePath =
        test::writeFile(dir.path(), QStringLiteral("s.pdf"), test::numberedPagesPdf(2));
    options.spotlightOnly = true;
    view = new PdfDocumentView(container, std::move(options), window.get());
    view->resize(900, 700);
    view->show();
    ASSERT_TRUE(waitFor([this] { return view->pageCount() == 2; }));
    // Without this the picture could show blank sheets in place of pages.
    ASSERT_TRUE(waitForDrawnPages());
    PdfPagesCanvas *canvas = view->canvas();
    EXPECT_FALSE(canvas->lensCentre());
    // The lens appears with the pointer: there is no centre before the first move over the canvas.
    QTest::mouseMove(canvas, QPoint(400, 300));
    flush();
    ASSERT_TRUE(canvas->lensCentre());
    const QImage shot = canvas->grab().toImage();
    shot.save(test::renderOutputDir(QStringLiteral("document_viewer")) +
              QStringLiteral("/spotlight.png"));
    // An empty position takes the lens away again.
    canvas->moveLens(std::nullopt);
    EXPECT_FALSE(canvas->lensCentre());
}

// `name` also goes into the file names of the pictures, so it has to differ between rows.
struct PdfMenuRenderCase {
    const char *name;
    ThemeMode mode;
    const char16_t *language;
};

// The reader fixture run once for each combination of theme and language below.
class PdfMenuRender
    : public PdfReaderTest
    , public ::testing::WithParamInterface<PdfMenuRenderCase> {};

// For a person to look at: the rail open (the filled sidebar icon) with the
// actions menu, then the page menu of a thumbnail while that page exports.
TEST_P(PdfMenuRender, ActionsAndPageMenus)
{
    themeController().setMode(GetParam().mode);
    // The scope belongs to the window and goes with it. It is set up before the view, so the texts
    // are made in the row's language from the start.
    new LocalizationScope(window.get(), AppLocalizations::forLanguageCode(GetParam().language));
    window->resize(1000, 700);
    open(test::numberedPagesPdf(3), true, true);
    view->resize(1000, 700);
    ASSERT_TRUE(waitFor([this] { return view->pageCount() == 3; }));
    view->toggleRail();
    flush();
    ASSERT_TRUE(waitForDrawnPages());
    // This name hides the fixture's temporary directory: the pictures have to outlast the test.
    const QString dir = test::renderOutputDir(QStringLiteral("document_viewer"));
    const QString name = QString::fromLatin1(GetParam().name);
    QPointer<PdfReaderMenu> actions = view->toolbar()->openActionsMenu();
    ASSERT_TRUE(actions);
    flush();
    // The window is grabbed, not the view, because the menus are children of the window and would
    // be missing otherwise.
    window->grab().save(dir + QStringLiteral("/pdf_actions_menu_%1.png").arg(name));
    actions->close();
    flush();
    // Set before the menu opens, so that its row appears off and with the spinner.
    view->rail()->setExportingPage(1);
    QPointer<PdfReaderMenu> pageMenu = view->rail()->openPageMenu(1, QPoint(60, 260));
    ASSERT_TRUE(pageMenu);
    flush();
    window->grab().save(dir + QStringLiteral("/pdf_page_menu_%1.png").arg(name));
    pageMenu->close();
    view->rail()->setExportingPage(std::nullopt);
    // The theme controller is shared beyond this test, so the light theme is put back for those
    // that follow.
    themeController().setMode(ThemeMode::Light);
}

// Both themes in both languages; "dark_my", for example, gives pdf_actions_menu_dark_my.png and
// pdf_page_menu_dark_my.png.
INSTANTIATE_TEST_SUITE_P(Looks, PdfMenuRender,
                         ::testing::Values(PdfMenuRenderCase{"light_en", ThemeMode::Light, u"en"},
                                           PdfMenuRenderCase{"dark_en", ThemeMode::Dark, u"en"},
                                           PdfMenuRenderCase{"light_my", ThemeMode::Light, u"my"},
                                           PdfMenuRenderCase{"dark_my", ThemeMode::Dark, u"my"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
