#include "core/state/provider_container.h"
#include "features/document_viewer/domain/signature_notifier.h"
#include "features/document_viewer/pdf_fixture.h"
#include "features/document_viewer/presentation/pdf_document_view.h"
#include "features/document_viewer/presentation/pdf_page_metrics.h"
#include "features/document_viewer/presentation/pdf_pages_canvas.h"
#include "features/document_viewer/presentation/pdf_thumbnail_rail.h"
#include "features/document_viewer/presentation/pdf_viewer_toolbar.h"
#include "shared/controls/common_button.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/document_zoom_controls.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/reader_toolbar.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QNativeGestureEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tavrin {
namespace {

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
    m.pageImages = {QSize(1600, 2263)};
    m.viewportWidth = GetParam().viewport;
    m.zoom = GetParam().zoom;
    EXPECT_DOUBLE_EQ(m.pageWidth(), GetParam().pageWidth);
    EXPECT_DOUBLE_EQ(m.contentWidth(), GetParam().contentWidth);
    EXPECT_DOUBLE_EQ(m.pageLeft(), GetParam().pageLeft);
}

INSTANTIATE_TEST_SUITE_P(Layout, PdfMetrics,
                         ::testing::Values(MetricsCase{"wide_viewport", 1000, 1.0, 800, 1000, 100},
                                           MetricsCase{"zoomed_narrow", 500, 2.0, 936, 968, 16},
                                           MetricsCase{"tiny_viewport", 20, 1.5, 1.5, 33.5, 16}),
                         test::CaseName{});

TEST(PdfMetricsPages, CurrentPageFollowsTheBandBelowTheTop)
{
    PdfPageMetrics m;
    // Page 0's band is 1000 high: 976 of page at width 800 plus 24 of margins.
    m.pageImages = {QSize(800, 976), QSize(800, 976), QSize(0, 0)};
    m.viewportWidth = 1000;
    EXPECT_EQ(m.pageAt(987), 0);
    EXPECT_EQ(m.pageAt(988), 1);
    EXPECT_DOUBLE_EQ(m.pageHeight(2), 800); // no usable ratio: a square
    EXPECT_EQ(m.rowAt(std::numeric_limits<double>::quiet_NaN()), 2);
    EXPECT_EQ(m.pageSizeOf(7), QSizeF());
    const auto [page, fraction] = m.locate(m.pointIn(1, QPointF(0.25, 0.5)));
    EXPECT_EQ(page, 1);
    EXPECT_NEAR(fraction.x(), 0.25, 1e-9);
    EXPECT_NEAR(fraction.y(), 0.5, 1e-9);
}

TEST(PdfZoomStops, StepThroughPowersOfOneAndAQuarter)
{
    EXPECT_DOUBLE_EQ(nextPdfZoom(1.0, 1), 0.5 * 1.25 * 1.25 * 1.25 * 1.25);
    EXPECT_DOUBLE_EQ(nextPdfZoom(2.0, 1), 2.0);
    EXPECT_DOUBLE_EQ(nextPdfZoom(0.5, -1), 0.5);
    EXPECT_DOUBLE_EQ(nextPdfZoom(1.91, 1), 2.0);
}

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

INSTANTIATE_TEST_SUITE_P(Names, PdfExportStem,
                         ::testing::Values(StemCase{"two_dots", QStringLiteral("Minutes.final.pdf"),
                                                    2, QStringLiteral("Minutes.final-page-3")},
                                           StemCase{"dot_first", QStringLiteral(".pdf"), 0,
                                                    QStringLiteral(".pdf-page-1")},
                                           StemCase{"no_name", QString(), 0,
                                                    QStringLiteral("document-page-1")}),
                         test::CaseName{});

class PdfReaderTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        delete view.data();
        UiKitTest::TearDown();
    }

    PdfDocumentView *open(QByteArray pdf, bool allowsDownload, bool maySign)
    {
        PdfDocumentView::Options options;
        options.filePath = test::writeFile(dir.path(), QStringLiteral("doc.pdf"), pdf);
        options.fileName = QStringLiteral("doc.pdf");
        options.allowsDownload = allowsDownload;
        options.maySign = maySign;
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
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < guardMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            50);
        return done();
    }

    QTemporaryDir dir;
    ProviderContainer container;
    QPointer<PdfDocumentView> view;
    int downloads = 0;
};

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
    const double base = view->pageSizeOf(0).width();
    DocumentZoomControls *controls = view->toolbar()->zoomControls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->resetButton()->hasAction(), false); // at 1.0 already

    QTest::mouseClick(controls->zoomInButton(), Qt::LeftButton);
    flush();
    EXPECT_DOUBLE_EQ(container.read(documentZoomProvider).zoom, 1.25);
    EXPECT_DOUBLE_EQ(view->zoom(), 1.25);
    EXPECT_NEAR(view->pageSizeOf(0).width(), base * 1.25, 1.0);
    QTest::mouseClick(controls->resetButton(), Qt::LeftButton);
    flush();
    EXPECT_DOUBLE_EQ(view->zoom(), 1.0);
    EXPECT_NEAR(view->pageSizeOf(0).width(), base, 1.0);

    QWidget *viewport = view->pageArea()->viewport();
    // Near the middle, where the page can scroll to keep the point under it.
    const QPointF pointer(500, 200);
    const auto contentAt = [this](QPointF p) {
        return view->canvas()->metrics().locate(
            QPointF(view->pageArea()->horizontalScrollBar()->value() + p.x(),
                    view->pageArea()->verticalScrollBar()->value() + p.y()));
    };
    const auto before = contentAt(pointer);
    QWheelEvent wheel(pointer, viewport->mapToGlobal(pointer), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    flush();
    EXPECT_NEAR(view->zoom(), 1.25, 1e-9);
    const auto after = contentAt(pointer);
    EXPECT_EQ(after.first, before.first);
    EXPECT_NEAR(after.second.x(), before.second.x(), 0.01);
    EXPECT_NEAR(after.second.y(), before.second.y(), 0.01);

    // A pinch to 1.5 of that: previewed while the fingers move, applied once.
    for (const auto &[type, value] :
         {std::pair{Qt::BeginNativeGesture, 0.0}, std::pair{Qt::ZoomNativeGesture, 0.5},
          std::pair{Qt::EndNativeGesture, 0.0}}) {
        QNativeGestureEvent gesture(type, QPointingDevice::primaryPointingDevice(), 2, pointer,
                                    pointer, viewport->mapToGlobal(pointer), value, QPointF(), 1);
        QApplication::sendEvent(viewport, &gesture);
    }
    flush();
    EXPECT_NEAR(view->zoom(), 1.25 * 1.5, 1e-6);
    EXPECT_NEAR(view->pageSizeOf(0).width(), std::min(base * 1.875, base * 2.0), 1.0);
}

// The toolbar on its own: the indicator, the menu's entries for the actions
// given, and an export under way (spinner shown, export off, signing on).
TEST_F(PdfReaderTest, TheToolbarOffersTheActionsGivenAndHoldsExportWhileBusy)
{
    ProviderContainer zoom;
    PdfViewerToolbar::Actions both;
    both.addSignature = [] {};
    both.exportPage = [] {};
    PdfViewerToolbar toolbar(zoom, both, window.get());
    toolbar.show();
    toolbar.setPage(0, 12);
    EXPECT_EQ(toolbar.pageText(), QStringLiteral("Page 1 of 12"));
    toolbar.setBusy(true);
    auto *spinner = toolbar.findChild<QWidget *>(QStringLiteral("pdfExportSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    QObject owner;
    QList<QAction *> entries = toolbar.buildMenuEntries(&owner);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->objectName(), QStringLiteral("pdfAddSignatureEntry"));
    EXPECT_TRUE(entries[0]->isEnabled());
    EXPECT_EQ(entries[1]->objectName(), QStringLiteral("pdfExportPageEntry"));
    EXPECT_FALSE(entries[1]->isEnabled());
    toolbar.setBusy(false);
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_TRUE(toolbar.buildMenuEntries(&owner)[1]->isEnabled());

    PdfViewerToolbar::Actions exportOnly;
    exportOnly.exportPage = [] {};
    PdfViewerToolbar one(zoom, exportOnly);
    EXPECT_TRUE(one.hasActionsMenu());
    EXPECT_EQ(one.buildMenuEntries(&owner).size(), 1);
    PdfViewerToolbar none(zoom, PdfViewerToolbar::Actions{});
    EXPECT_FALSE(none.hasActionsMenu());
}

struct GateCase {
    const char *name;
    bool allowsDownload;
    bool maySign;
    bool offered;
};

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

INSTANTIATE_TEST_SUITE_P(Gate, PdfReaderGate,
                         ::testing::Values(GateCase{"allowed_and_permitted", true, true, true},
                                           GateCase{"no_permission", true, false, false},
                                           GateCase{"no_download", false, true, false}),
                         test::CaseName{});

struct DamagedCase {
    const char *name;
    QByteArray bytes;
};

class PdfReaderDamaged
    : public PdfReaderTest
    , public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(PdfReaderDamaged, ShowsTheFailureWithADownloadAndNoSpinner)
{
    open(GetParam().bytes, true, true);
    ASSERT_TRUE(
        waitFor([this] { return view->findChild<DocumentPreviewErrorView *>() != nullptr; }));
    auto *failure = view->findChild<DocumentPreviewErrorView *>();
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->detailText(), QStringLiteral("This PDF could not be read"));
    EXPECT_EQ(failure->retryButton(), nullptr);
    QWidget *loading = view->findChild<QWidget *>(QStringLiteral("pdfLoading"));
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->isVisible());
    // The file can still be saved: the button runs the reader's download.
    ASSERT_NE(failure->downloadButton(), nullptr);
    EXPECT_EQ(failure->downloadButton()->accessibleName(), QStringLiteral("Download"));
    QTest::mouseClick(failure->downloadButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([this] { return downloads == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Bad, PdfReaderDamaged,
                         ::testing::Values(DamagedCase{"text", QByteArray("not a pdf at all")},
                                           DamagedCase{"truncated",
                                                       test::numberedPagesPdf(3).left(400)},
                                           DamagedCase{"empty", QByteArray()}),
                         test::CaseName{});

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
    PdfPagesCanvas *canvas = view->canvas();
    EXPECT_FALSE(canvas->lensCentre());
    QTest::mouseMove(canvas, QPoint(400, 300));
    flush();
    ASSERT_TRUE(canvas->lensCentre());
    const QImage shot = canvas->grab().toImage();
    shot.save(test::renderOutputDir(QStringLiteral("document_viewer")) +
              QStringLiteral("/spotlight.png"));
    canvas->moveLens(std::nullopt);
    EXPECT_FALSE(canvas->lensCentre());
}

} // namespace
} // namespace tavrin
