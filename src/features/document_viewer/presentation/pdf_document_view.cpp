/*
 * Shows a PDF as one scrolled column of pages with a toolbar, a thumbnail rail and signature
 * support. The constructor wires the parts and then opens the store, whose signals carry on:
 * onOpened() lays the column out, onPage() hands arrived pages to the canvas, onFailed() swaps in
 * the error view. Scrolling updates the current page and tells the store which rows are in view. A
 * change of zoom, rail or width first records an anchor, then relayout() builds fresh metrics and
 * scrolls back to it; one layout uses the anchor up.
 */
#include "features/document_viewer/presentation/pdf_document_view.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/domain/signature_notifier.h"
#include "features/document_viewer/presentation/pdf_page_store.h"
#include "features/document_viewer/presentation/pdf_pages_canvas.h"
#include "features/document_viewer/presentation/pdf_thumbnail_rail.h"
#include "features/document_viewer/presentation/pdf_viewer_toolbar.h"
#include "features/document_viewer/presentation/signature_overlay.h"
#include "l10n/app_localizations.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/document_zoom_input.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/feedback/app_toast.h"
#include "shared/files/save_file.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kPdfViewLogName = u"PdfDocumentView";
constexpr std::chrono::milliseconds kPdfJumpDuration{280};

} // namespace

QString pdfExportFileStem(const QString &fileName, int pageIndex)
{
    QString base = u"document"_s;
    if (!fileName.isEmpty()) {
        const qsizetype dot = fileName.lastIndexOf(u'.');
        // "report.v2.pdf" has its last dot at 9 and gives "report.v2"; ".pdf" (dot at 0) and
        // "notes" (no dot, -1) stay whole.
        base = dot >= 1 ? fileName.left(dot) : fileName;
    }
    return base + u"-page-"_s + QString::number(pageIndex + 1);
}

PdfDocumentView::PdfDocumentView(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_signatures(container.read(signatureProvider.notifier()))
    , m_options(std::move(options))
    , m_pages(new PdfPageStore(this))
    , m_stack(new QStackedWidget(this))
    , m_toolbar(nullptr)
    , m_rail(nullptr)
    , m_scroll(new QScrollArea)
    , m_canvas(new PdfPagesCanvas(m_signatures, m_options.watermarkName, m_options.spotlightOnly))
    , m_jump(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("pdfDocumentView"));
    PdfViewerToolbar::Actions actions;
    actions.toggleRail = [this] { toggleRail(); };
    if (actionsEnabled()) {
        // The page is read when the action runs, so it is the one current at that moment, not at
        // construction.
        actions.addSignature = [this] {
            if (m_options.openSignaturePicker)
                m_options.openSignaturePicker(m_currentPage, pageSizeOf(m_currentPage));
        };
        actions.exportPage = [this] {
            auto task = exportPage(m_currentPage);
            startDetached(std::move(task), this, [] {});
        };
    }
    m_toolbar = new PdfViewerToolbar(container, std::move(actions), this);

    PdfThumbnailRail::Actions railActions;
    railActions.jumpTo = [this](int index) { jumpToPage(index); };
    // The rail's export is held to the toolbar's gate: exporting a signed
    // page is not a way around the permission.
    if (actionsEnabled())
        railActions.exportPage = [this](int index) {
            auto task = exportPage(index);
            startDetached(std::move(task), this, [] {});
        };
    m_rail = new PdfThumbnailRail(m_pages, std::move(railActions), this);
    m_rail->hide();

    m_canvas->setPages(m_pages);
    m_scroll->setObjectName(QStringLiteral("pdfPageArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(m_canvas);
    // The scroll area leaves the canvas at its own size; when resizable it would fit the canvas to
    // the viewport.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Pages are laid out to the viewport's width, which can change without this widget being
    // resized, for example when the rail opens.
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        syncCurrentPage();
        showPagesInView();
    });

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(QMargins());
    row->setSpacing(0);
    row->addWidget(m_rail);
    // The shared zoom: keys, Control with the wheel, trackpad and touch pinches
    // over the pages; the toolbar's controls change the same zoom.
    m_zoomInput = new DocumentZoomInput(container, m_scroll, content);
    row->addWidget(m_zoomInput, 1);
    // A finger or a trackpad pinch on the placed signature scales it instead
    // of the page.
    m_zoomInput->setContentPinchTarget([this](QPointF local) {
        // The point comes in the zoom input's coordinates and is mapped into the overlay's before
        // it is tested against the signature's box.
        SignatureOverlay *overlay = m_canvas->signatureOverlay();
        return m_signatures.state().placed && overlay && overlay->isVisible() &&
               overlay->signatureBox().contains(overlay->mapFrom(m_zoomInput, local));
    });
    // Other changes of the zoom state arrive here too; comparing with the last scale keeps them
    // from applying the same pinch again.
    m_pinchSub = container.listen(documentZoomProvider, [this](const DocumentZoomState &state) {
        if (state.contentPinchScale == m_contentPinch)
            return;
        m_contentPinch = state.contentPinchScale;
        if (SignatureOverlay *overlay = m_canvas->signatureOverlay())
            overlay->applyPinch(m_contentPinch);
    });
    // Takes over the zoom already set, so that the first layout does not use the field's default
    // of 1.
    m_zoom = container.read(documentZoomProvider).zoom;
    m_zoomSub =
        listenDocumentZoom(container, [this](double, double next, std::optional<QPointF> focal) {
            // The focal point is relative to the zoom input, while setZoom() expects a point of
            // the viewport.
            std::optional<QPointF> local;
            if (focal)
                local = m_scroll->viewport()->mapFrom(m_zoomInput, *focal);
            setZoom(next, local);
        });

    QWidget *loading = AppLoadingIndicator::centered();
    loading->setObjectName(QStringLiteral("pdfLoading"));
    // The order matters: loading is index 0 and the content index 1, which onOpened() selects by
    // number.
    m_stack->addWidget(loading);
    m_stack->addWidget(content);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    column->addWidget(m_toolbar);
    column->addWidget(m_stack, 1);
    m_toolbar->setEnabled(false);

    m_jump->setEasingCurve(QEasingCurve::OutCubic);
    // The jump moves the scroll bar itself, so the handler of valueChanged follows the current
    // page and the pages in view along the way.
    connect(m_jump, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_scroll->verticalScrollBar()->setValue(v.toInt()); });

    m_signatureSub =
        container.listen(signatureProvider, [this](const SignatureState &) { signatureChanged(); });

    // Connected before open(), so that no result can be emitted while nobody listens.
    connect(m_pages, &PdfPageStore::opened, this, &PdfDocumentView::onOpened);
    connect(m_pages, &PdfPageStore::pageReady, this, &PdfDocumentView::onPage);
    connect(m_pages, &PdfPageStore::thumbnailReady, m_rail, &PdfThumbnailRail::thumbnailArrived);
    connect(m_pages, &PdfPageStore::failed, this, &PdfDocumentView::onFailed);
    // At a pixel ratio of 1 this is 1600 / 595.28 * 72, about 194 dpi; at 2 the 2000 pixel cap
    // holds it to about 242. The ratio is read once, here.
    m_pages->open(m_options.filePath, pdfReaderDpi(devicePixelRatioF()));
}

int PdfDocumentView::pageCount() const
{
    return m_pages->pageCount();
}

PdfDocumentView::~PdfDocumentView() = default;

bool PdfDocumentView::actionsEnabled() const
{
    return m_options.allowsDownload && m_options.maySign;
}

void PdfDocumentView::onOpened()
{
    // Every page is laid out at once from its size; its image follows.
    m_stack->setCurrentIndex(1);
    m_toolbar->setEnabled(true);
    // The layout reads the viewport's width, so the content is made the current stack page first.
    // Should the width change afterwards, the event filter lays out again.
    relayout();
    m_rail->pagesChanged();
    m_toolbar->setPage(m_currentPage, pageCount());
    showPagesInView();
}

void PdfDocumentView::onPage(int index)
{
    m_canvas->pageArrived(index);
    // Whichever page arrives first counts, not necessarily page 0, and the signal is sent once.
    if (!m_firstPageShown) {
        m_firstPageShown = true;
        emit firstPageShown();
    }
}

// Turns the scroll position into a range of rows. Both ends are inclusive: a row that starts
// exactly at the bottom edge is counted, and a position past the end gives the last page. Before
// the first layout there is no width to compute rows from, so nothing is requested.
void PdfDocumentView::showPagesInView()
{
    if (pageCount() == 0 || m_canvas->metrics().viewportWidth <= 0)
        return;
    const PdfPageMetrics &metrics = m_canvas->metrics();
    const int top = m_scroll->verticalScrollBar()->value();
    const int bottom = top + std::max(m_scroll->viewport()->height(), 1);
    const int first = metrics.rowAt(top);
    const int last = metrics.rowAt(bottom);
    m_pages->showPages(first, last);
    m_canvas->keepBlurredOnly(first, last);
}

void PdfDocumentView::onFailed(PdfOpenFailure reason, const QString &detail)
{
    devWarn(lcDocumentViewer(), kPdfViewLogName, u"PDF raster failed: "_s + detail);
    // Later failures are still logged, but the first one keeps its view and is the only one
    // announced.
    if (m_errorView)
        return;
    // A file without pages gets the same text as a damaged one; the detail goes to the log and the
    // signal, not to the screen.
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Made inside the stack, so that its texts follow the window's language.
    const QString message =
        reason == PdfOpenFailure::passwordProtected ? l10n.docViewerProtectedPdf()
        : reason == PdfOpenFailure::backendMissing  ? l10n.docViewerPdfBackendMissing()
                                                    : l10n.docViewerDamagedPdf();
    auto *failure = new DocumentPreviewErrorView(message, {}, m_stack);
    // A file the reader cannot show may still be saved where downloads are allowed.
    if (m_options.allowsDownload && m_options.download)
        failure->setDownloadAction(m_options.download);
    m_errorView = failure;
    m_stack->addWidget(m_errorView);
    m_stack->setCurrentWidget(m_errorView);
    m_toolbar->hide();
    emit failed(detail);
}

// Rebuilds the metrics from the page sizes, the viewport and m_zoom, then restores the position
// from the anchor. Without an anchor it sets no scroll position.
void PdfDocumentView::relayout()
{
    PdfPageMetrics metrics;
    metrics.pageImages = m_pages->pageSizes();
    metrics.viewportWidth = m_scroll->viewport()->width();
    metrics.zoom = m_zoom;
    m_canvas->setMetrics(metrics);
    if (!m_anchor) {
        showPagesInView();
        return;
    }
    // Cleared before the early return as well, so that a stale anchor cannot steer a later layout.
    const Anchor anchor = *m_anchor;
    m_anchor.reset();
    if (pageCount() == 0)
        return;
    const int page = std::clamp(anchor.page, 0, pageCount() - 1);
    QScrollBar *vertical = m_scroll->verticalScrollBar();
    QScrollBar *horizontal = m_scroll->horizontalScrollBar();
    const double maxVertical =
        std::max(metrics.contentHeight() - m_scroll->viewport()->height(), 0.0);
    // Holds back valueChanged until the function returns, so the handler does not run in the
    // middle of a layout; the pages in view are reported at the end instead.
    const QSignalBlocker quiet(vertical);
    if (!anchor.viewportPoint) {
        vertical->setValue(int(std::lround(std::clamp(metrics.offsetOf(page), 0.0, maxVertical))));
    } else {
        // Example: a 500 x 1000 page in a viewport 832 wide, unscrolled, focal point (416, 300),
        // zoom 1 to 1.5. The fraction is (0.5, 0.18), the point moves to (616, 444), and scrolling
        // to (200, 144) puts it back under the pointer.
        const QPointF p = metrics.pointIn(page, anchor.fraction);
        vertical->setValue(
            int(std::lround(std::clamp(p.y() - anchor.viewportPoint->y(), 0.0, maxVertical))));
        const double maxHorizontal =
            std::max(metrics.contentWidth() - m_scroll->viewport()->width(), 0.0);
        horizontal->setValue(
            int(std::lround(std::clamp(p.x() - anchor.viewportPoint->x(), 0.0, maxHorizontal))));
    }
    showPagesInView();
}

void PdfDocumentView::syncCurrentPage()
{
    if (pageCount() == 0 || m_canvas->metrics().viewportWidth <= 0)
        return;
    const int page = m_canvas->metrics().pageAt(m_scroll->verticalScrollBar()->value());
    // Runs on every scroll step; the toolbar and the rail are touched only when the page really
    // changes.
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    m_toolbar->setPage(m_currentPage, pageCount());
    m_rail->setCurrentPage(m_currentPage);
}

// A pending anchor wins, since it was recorded earlier and describes the position before the
// change now under way.
void PdfDocumentView::anchorToCurrentPage()
{
    if (!m_anchor)
        m_anchor = Anchor{m_currentPage, QPointF(), std::nullopt};
}

void PdfDocumentView::toggleRail()
{
    m_railOpen = !m_railOpen;
    m_rail->setVisible(m_railOpen);
    m_toolbar->setRailOpen(m_railOpen);
    // Recorded before the width changes. If the viewport's resize comes before the timer, that
    // layout uses the anchor and the timer's layout finds none.
    anchorToCurrentPage();
    // The page area changes width with the rail: lay out once it has.
    QTimer::singleShot(0, this, [this] { relayout(); });
}

void PdfDocumentView::jumpToPage(int index)
{
    if (pageCount() == 0)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // An index out of range does no harm: offsetOf() gives 0 for a negative one and the full
    // height past the end, and the clamp keeps the target within the bar's range.
    const int target = std::clamp(int(std::lround(m_canvas->metrics().offsetOf(index))),
                                  bar->minimum(), bar->maximum());
    // A jump under way is stopped first; the new one starts from wherever the bar has got to.
    m_jump->stop();
    m_jump->setDuration(theme().motion.ms(kPdfJumpDuration));
    m_jump->setStartValue(bar->value());
    m_jump->setEndValue(target);
    // The theme may reduce the duration to 0, in which case the bar is set directly without an
    // animation.
    if (m_jump->duration() == 0)
        bar->setValue(target);
    else
        m_jump->start();
}

void PdfDocumentView::setZoom(double zoom, std::optional<QPointF> focal)
{
    zoom = std::clamp(zoom, DocumentZoomNotifier::kMinZoom, DocumentZoomNotifier::kMaxZoom);
    // Compared after clamping, so zooming further at a limit causes no layout.
    if (zoom == m_zoom)
        return;
    if (!m_anchor && focal && pageCount() > 0) {
        const QPointF content(m_scroll->horizontalScrollBar()->value() + focal->x(),
                              m_scroll->verticalScrollBar()->value() + focal->y());
        // Must run while the canvas still holds the old metrics: the page and fraction under the
        // pointer are what the new layout restores.
        const auto [page, fraction] = m_canvas->metrics().locate(content);
        m_anchor = Anchor{page, fraction, focal};
    } else {
        anchorToCurrentPage();
    }
    m_zoom = zoom;
    relayout();
    // relayout() blocks the vertical bar's signals, so the current page has to be brought up to
    // date here.
    syncCurrentPage();
}

// The size as laid out, zoom included; empty for an index out of range.
QSizeF PdfDocumentView::pageSizeOf(int index) const
{
    return m_canvas->metrics().pageSizeOf(index);
}

void PdfDocumentView::signatureChanged()
{
    m_canvas->signatureChanged(m_signatures.state());
    // The toolbar only learns that some export runs, the rail learns which page it is for.
    m_toolbar->setBusy(m_signatures.state().exportingPageIndex.has_value());
    m_rail->setExportingPage(m_signatures.state().exportingPageIndex);
}

QCoro::Task<> PdfDocumentView::exportPage(int index)
{
    // The toolbar and the rail share this state, so a second export is dropped while one runs.
    if (m_signatures.state().exportingPageIndex)
        co_return;
    // The view may be destroyed during either co_await. This pointer lives in the coroutine's
    // frame and is checked after each one, before any member is used.
    QPointer<PdfDocumentView> viewAlive(this);
    SignatureNotifier *signatures = &m_signatures;
    auto building = signatures->buildPagePng(m_options.filePath, index);
    std::optional<QByteArray> png = co_await std::move(building);
    if (!viewAlive)
        co_return;
    if (!png) {
        const AppLocalizations *l10n = &AppLocalizations::of(this);
        AppToast::Options error;
        error.isError = true;
        AppToast::show(l10n ? l10n->pdfExportFailed() : QString(), error);
        co_return;
    }
    auto saving =
        saveFile(this, std::move(*png), u"png"_s, pdfExportFileStem(m_options.fileName, index));
    const std::optional<QString> path = co_await std::move(saving);
    if (!viewAlive)
        co_return;
    // A page counts as exported only once saving has returned a path.
    if (path)
        m_signatures.markExported(index);
}

bool PdfDocumentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Resize) {
            // Page sizes depend on the width alone, so a change of height needs no new layout. The
            // event is passed on afterwards, not consumed.
            if (m_canvas->metrics().viewportWidth != m_scroll->viewport()->width()) {
                anchorToCurrentPage();
                relayout();
            }
            // A taller view shows more pages.
            showPagesInView();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_pdf_document_view.cpp"
