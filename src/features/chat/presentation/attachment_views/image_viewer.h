#pragma once

#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/viewer_zoom.h"
#include "features/chat/presentation/attachment_views/viewer_tween.h"
#include "shared/navigation/modal_route.h"
#include "shared/states/view_binding.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

class CommonCachedImage;
class ImageViewerActionBar;
class ImageViewerCountdownBar;
class ImageViewerStrip;
class ProviderContainer;
class TiledWatermark;

/// One image of the viewer at full resolution, fitted and then zoomed,
/// moved and turned by its ViewerZoom; a failed load shows the broken-image
/// view with a retry.
class ImageViewerPhoto final
    : public QWidget
    , public ViewerZoomView {
    Q_OBJECT
public:
    ImageViewerPhoto(ProviderContainer &container, Attachment attachment,
                     QWidget *parent = nullptr);
    ~ImageViewerPhoto() override;

    [[nodiscard]] ViewerZoom &zoom() { return m_zoom; }
    [[nodiscard]] const Attachment &attachment() const { return m_attachment; }
    [[nodiscard]] bool hasFailed() const;
    /// Starts the load again after a failure.
    void retry();

    void setScaleAndPosition(double scale, QPointF position) override;
    void resetToFitted() override;

signals:
    void zoomChanged();
    void contextMenuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void load();
    void shownChanged();
    [[nodiscard]] QSizeF fittedSize() const;

    ProviderContainer &m_container;
    Attachment m_attachment;
    CommonCachedImage *m_loader = nullptr;
    QWidget *m_failure = nullptr;
    double m_scale = 1.0;
    QPointF m_position;
    QPointF m_dragFrom;
    ViewerZoom m_zoom;
};

/// What opens the viewer.
struct ImageViewerOptions {
    Attachment attachment;
    std::optional<QString> slug;
    bool editAllowed = false;
    /// Only when a reader opens someone else's disappearing message.
    std::optional<QString> expiringMessageId;
    std::optional<qint64> autoDeleteSeconds;
    /// The opened message's images; never empty (the tapped one alone at least).
    QList<Attachment> messageImages;
};

/// The full-screen image viewer: one image, or a pager over the
/// conversation's images (oldest first) or over a disappearing message's own
/// images with its countdown; closes itself when that clock fires.
class ImageViewerRoute final : public ModalRoute {
    Q_OBJECT
public:
    ImageViewerRoute(ProviderContainer &container, ImageViewerOptions options,
                     QWidget *parent = nullptr);
    ~ImageViewerRoute() override;

    [[nodiscard]] bool isPager() const { return m_pager; }
    [[nodiscard]] int pageCount() const { return int(m_pages.size()); }
    [[nodiscard]] int shownIndex() const;
    [[nodiscard]] ImageViewerPhoto *shownPhoto() const;
    [[nodiscard]] ImageViewerPhoto *photoAt(int index) const;
    [[nodiscard]] qreal topInset() const;
    [[nodiscard]] ImageViewerCountdownBar *countdown() const { return m_countdown; }
    [[nodiscard]] ImageViewerActionBar *actionBar() const { return m_actionBar; }
    [[nodiscard]] bool galleryLoading() const { return m_galleryLoading; }
    /// Moves the pager (nothing outside 0..count-1): the new page is the
    /// shown one at once and slides in over 250 ms on the container's clock.
    void goToPage(int index);
    /// The page sliding out while a page change moves, else none.
    [[nodiscard]] ImageViewerPhoto *leavingPhoto() const;

protected:
    void layoutPanel() override;
    [[nodiscard]] QWidget *panel() const override { return m_panel; }
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void showPages(QList<Attachment> pages, int displayed);
    void showShown();
    /// Places the shown photo (and the one sliding out) in the area.
    void placePhotos();
    void maybeLoadMore();
    void closeWhenClockFired();
    [[nodiscard]] bool expiringApplies() const;
    [[nodiscard]] bool handleZoomKey(QKeyEvent *event, ViewerZoom *zoom);
    ImageViewerPhoto *photoFor(const Attachment &attachment);
    void openContextMenu(QPoint globalPosition);

    ProviderContainer &m_container;
    ImageViewerOptions m_options;
    QWidget *m_panel;
    QWidget *m_area;
    TiledWatermark *m_watermark = nullptr;
    QWidget *m_galleryPill;
    ImageViewerStrip *m_strip;
    ImageViewerActionBar *m_actionBar;
    ImageViewerCountdownBar *m_countdown = nullptr;
    bool m_pager = false;
    bool m_galleryLoading = false;
    bool m_fixedPages = false;
    QList<Attachment> m_pages;
    int m_displayed = 0;
    int m_knownCount = 0;
    std::optional<QSize> m_lastSize;
    /// By attachment id + "|" + file URL, for the viewer's whole life.
    QHash<QString, ImageViewerPhoto *> m_photos;
    QPointer<ImageViewerPhoto> m_leaving;
    /// 1 when the new page comes from the right, -1 from the left.
    int m_slideDirection = 1;
    ViewerTween m_slide;
    ViewBinding m_binding;
};

/// Opens the viewer on the window of `context` and completes when it closes.
QCoro::Task<> showFullScreenImage(ProviderContainer *container, QPointer<QWidget> context,
                                  ImageViewerOptions options);

} // namespace tavrin
