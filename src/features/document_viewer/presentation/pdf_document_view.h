#pragma once

#include "core/state/subscription.h"
#include "features/document_viewer/presentation/pdf_page_rasterizer.h"

#include <QCoroTask>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QVariantAnimation;

namespace tavrin {

class PdfPageStore;
class PdfPagesCanvas;
class PdfThumbnailRail;
class DocumentZoomInput;
class PdfViewerToolbar;
class ProviderContainer;
class SignatureNotifier;

/// The PDF reader: pages rasterised off the UI thread as they come into
/// view (only those around the view are kept decoded), the toolbar, the
/// thumbnail rail, zoom that keeps the point under the pointer, page export,
/// the signature overlay and, for spotlight-only files, the lens. A damaged
/// or password-protected file shows the failure view with its reason, never
/// a spinner that stays.
class PdfDocumentView final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString filePath;
        QString fileName;
        bool allowsDownload = false;
        /// Whether the role may sign ("view_signature"); the toolbar's actions
        /// and the rail's export both need it and allowsDownload.
        bool maySign = false;
        std::optional<QString> watermarkName;
        bool spotlightOnly = false;
        /// Opens the signature picker for a page and its laid-out size.
        std::function<void(int, QSizeF)> openSignaturePicker;
        /// The failure view's download, shown when downloads are allowed.
        std::function<void()> download;
    };

    PdfDocumentView(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~PdfDocumentView() override;

    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool isRailOpen() const { return m_railOpen; }
    [[nodiscard]] int pageCount() const;
    [[nodiscard]] const PdfPageStore &pages() const { return *m_pages; }
    [[nodiscard]] double zoom() const { return m_zoom; }
    [[nodiscard]] bool actionsEnabled() const;
    [[nodiscard]] PdfPagesCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] PdfThumbnailRail *rail() const { return m_rail; }
    [[nodiscard]] PdfViewerToolbar *toolbar() const { return m_toolbar; }
    [[nodiscard]] QScrollArea *pageArea() const { return m_scroll; }

    void toggleRail();
    void jumpToPage(int index);
    /// Lays the pages out at `zoom`, keeping the content under `focal`
    /// (viewport point) in place; without one, the current page's top goes to
    /// the top of the view. The shared zoom (`documentZoomProvider`) calls it;
    /// the toolbar's controls and the zoom input change that.
    void setZoom(double zoom, std::optional<QPointF> focal = std::nullopt);
    /// The export of one page as PNG into the downloads folder.
    [[nodiscard]] QCoro::Task<> exportPage(int index);
    [[nodiscard]] QSizeF pageSizeOf(int index) const;

signals:
    void firstPageShown();
    void failed(QString reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onOpened();
    void onPage(int index);
    void onFailed(PdfOpenFailure reason, const QString &detail);
    /// Tells the store which pages are in view.
    void showPagesInView();
    void relayout();
    void syncCurrentPage();
    void anchorToCurrentPage();
    void signatureChanged();

    SignatureNotifier &m_signatures;
    Options m_options;
    PdfPageStore *m_pages;
    bool m_firstPageShown = false;
    int m_currentPage = 0;
    bool m_railOpen = false;
    double m_zoom = 1;
    struct Anchor {
        int page;
        QPointF fraction;
        std::optional<QPointF> viewportPoint;
    };
    std::optional<Anchor> m_anchor;
    QStackedWidget *m_stack;
    PdfViewerToolbar *m_toolbar;
    PdfThumbnailRail *m_rail;
    QScrollArea *m_scroll;
    PdfPagesCanvas *m_canvas;
    QVariantAnimation *m_jump;
    QWidget *m_errorView = nullptr;
    DocumentZoomInput *m_zoomInput = nullptr;
    Subscription m_signatureSub;
    Subscription m_zoomSub;
    Subscription m_pinchSub;
    std::optional<double> m_contentPinch;
};

/// The exported page's file name stem: the name before its last dot (a dot at
/// its very start is kept), "document" for none, then "-page-" and the number.
[[nodiscard]] QString pdfExportFileStem(const QString &fileName, int pageIndex);

} // namespace tavrin
