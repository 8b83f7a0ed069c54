/*
 * Shows a message's image full screen and lets the user page through related images, zoom, turn,
 * drag and copy them. The route picks its pages in the constructor: a single image, the message's
 * own images, or the conversation's gallery once that has loaded. Page changes run through
 * showPages or goToPage into showShown, which decides what is visible and ends in layoutPanel,
 * which decides where it sits. Photo widgets are kept by key, so each holds its own scale,
 * position and zoom state while other pages are shown. Zoom state passes between a photo and its
 * ViewerZoom in both directions, and zoomChanged keeps the action bar in step.
 */
#include "features/chat/presentation/attachment_views/image_viewer.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/conversation_media_gallery.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"
#include "features/chat/presentation/attachment_views/image_viewer_chrome.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_image.h"
#include "shared/images/file_content_base_url_provider.h"
#include "shared/images/image_load_error_view.h"
#include "shared/navigation/navigator.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kViewerBarInset = 10;
constexpr int kViewerCountdownTop = 94;
constexpr int kViewerStripBottom = 24;
// Height taken from the photo area while the strip is shown; it has to cover the strip itself and
// the gap of kViewerStripBottom under it.
constexpr qreal kViewerStripInset = 144;
constexpr int kViewerPillTop = 16;
constexpr int kViewerLoadMoreThreshold = 3;
constexpr std::chrono::milliseconds kViewerPageSlide{250};
// One wheel notch (120 eighths of a degree) counts as 100 logical pixels of scroll.
constexpr qreal kViewerPixelsPerNotch = 100;
// With 100 pixels per notch, one notch up multiplies the zoom by exp(0.5), about 1.65, and one
// notch down by about 0.61, so a notch each way cancels out.
constexpr qreal kViewerWheelPixelsPerE = 200;

// Key of m_photos. Two pages with the same id and URL share one photo widget, and the key does not
// depend on the page index, so photos survive older pages being put in front.
QString viewerZoomKey(const Attachment &a)
{
    return a.id + u'|' + a.fileUrl;
}

// The spinner pill shown while the conversation's gallery loads.
class ViewerGalleryPill final : public QWidget {
public:
    explicit ViewerGalleryPill(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"imageViewerGalleryPill"_s);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(SpacingTokens::all(chatMetrics(theme()).galleryPillPadding));
        l->addWidget(
            new AppLoadingIndicator(14, AppColors::mediaView(theme()).chromeTint, 2, this));
        setFixedSize(chatMetrics(theme()).galleryPill);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::mediaView(theme()).chromeFill);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// The viewer's page: its colour under everything else.
class ViewerPanel final : public QWidget {
public:
    explicit ViewerPanel(QWidget *parent)
        : QWidget(parent)
    {
        // The colour is read at paint time, so a theme change needs no more than a repaint.
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), AppColors::mediaView(theme()).viewerPage);
    }
};

} // namespace

ImageViewerPhoto::ImageViewerPhoto(ProviderContainer &container, Attachment attachment,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_attachment(std::move(attachment))
    , m_zoom(*this)
{
    setObjectName(u"imageViewerPhoto"_s);
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
    load();
    m_zoom.viewChanged(1.0, QPointF());
}

ImageViewerPhoto::~ImageViewerPhoto() = default;

// Also the second half of retry(): the old loader goes first, and its signal connection goes with
// it. The loader is a hidden child used only for its picture and its state; paintEvent does the
// drawing.
void ImageViewerPhoto::load()
{
    delete m_loader;
    CommonCachedImage::Options o;
    // The full image, never the resized preview.
    o.filePath = m_attachment.fileUrl;
    o.fit = ImageFit::Contain;
    m_loader = new CommonCachedImage(m_container, std::move(o), this);
    m_loader->hide();
    connect(m_loader, &CommonCachedImage::shownChanged, this, &ImageViewerPhoto::shownChanged);
    // A state the loader reached inside its own constructor came before the connection above, so
    // the state is read once by hand. On a retry this also removes the old failure view if the new
    // loader is not in error.
    shownChanged();
}

bool ImageViewerPhoto::hasFailed() const
{
    return m_loader && m_loader->shown() == CommonCachedImage::Shown::Error;
}

// Drops the cached result for the full URL before loading again; otherwise the new loader could be
// handed the same failed result. With no URL there is nothing to drop and only the loader is
// replaced.
void ImageViewerPhoto::retry()
{
    if (m_loader && !m_loader->fullUrl().isEmpty())
        m_container.invalidate(cachedFileProvider(m_loader->fullUrl()));
    load();
}

// Brings the failure view in line with the loader and may be called at any time: the view is built
// once per failure, and repeated calls in the same state only repaint.
void ImageViewerPhoto::shownChanged()
{
    if (hasFailed() && !m_failure) {
        m_failure = new QWidget(this);
        m_failure->setObjectName(u"imageViewerFailure"_s);
        auto *column = new QVBoxLayout(m_failure);
        column->setAlignment(Qt::AlignCenter);
        column->addWidget(new ImageLoadErrorView(false, m_failure), 0, Qt::AlignHCenter);
        CommonOutlinedButton::Options b;
        const AppLocalizations *l10n = AppLocalizations::find(this);
        b.label = l10n ? l10n->attachmentRetry() : QString();
        auto *retryButton = new CommonOutlinedButton(
            std::move(b), [this] { retry(); }, m_failure);
        retryButton->setObjectName(u"imageViewerRetry"_s);
        column->addWidget(retryButton, 0, Qt::AlignHCenter);
        // The failure view is in no layout, so its geometry is set here and again in resizeEvent.
        m_failure->setGeometry(rect());
        m_failure->show();
    } else if (!hasFailed() && m_failure) {
        // Deletion has to wait for the event loop, because the retry button inside this view may
        // still be in its click handler when retry() leads here.
        m_failure->deleteLater();
        m_failure = nullptr;
    }
    update();
}

// Size of the image at scale 1, in its own unturned axes; empty without a picture or without room.
// A turned image is fitted by its swapped sides. In an 800x600 widget a 4000x3000 image gets f =
// 0.2 and 800x600; after a quarter turn f = min(800/3000, 600/4000) = 0.15, giving 600x450, seen
// as 450x600. The factor has no upper limit, so small images are enlarged.
QSizeF ImageViewerPhoto::fittedSize() const
{
    if (!m_loader || m_loader->picture().isNull())
        return {};
    const QImage &image = m_loader->picture();
    const QSizeF natural = QSizeF(image.size()) / image.devicePixelRatio();
    const bool turned = m_zoom.quarterTurns() % 2 == 1;
    const QSizeF bounds = turned ? natural.transposed() : natural;
    if (bounds.isEmpty() || width() <= 0 || height() <= 0)
        return {};
    const qreal f = std::min(width() / bounds.width(), height() / bounds.height());
    return natural * f;
}

// The fields are stored before m_zoom and the listeners are told, so whoever reads the photo in
// response finds the new view.
void ImageViewerPhoto::setScaleAndPosition(double scale, QPointF position)
{
    m_scale = scale;
    m_position = position;
    m_zoom.viewChanged(scale, position);
    update();
    emit zoomChanged();
}

// Sets scale and position only; the quarter turns are held by m_zoom and are not touched here.
void ImageViewerPhoto::resetToFitted()
{
    m_scale = 1.0;
    m_position = QPointF();
    m_zoom.viewChanged(1.0, QPointF());
    update();
    emit zoomChanged();
}

void ImageViewerPhoto::paintEvent(QPaintEvent *)
{
    const QSizeF fitted = fittedSize();
    if (fitted.isEmpty() || hasFailed())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter applies these steps to the image in reverse: it is scaled about its centre, then
    // turned, then moved. The position is therefore in widget pixels, and a drag of 10 pixels to
    // the right moves the picture by 10 whatever its zoom or turn.
    p.translate(QPointF(width() / 2.0, height() / 2.0) + m_position);
    p.rotate(90.0 * m_zoom.quarterTurns());
    p.scale(m_scale, m_scale);
    p.drawImage(QRectF(QPointF(-fitted.width() / 2, -fitted.height() / 2), fitted),
                m_loader->picture());
}

void ImageViewerPhoto::resizeEvent(QResizeEvent *)
{
    if (m_failure)
        m_failure->setGeometry(rect());
}

void ImageViewerPhoto::wheelEvent(QWheelEvent *event)
{
    // Exact pixel deltas win where the device reports them; otherwise the angle is converted. The
    // sign is flipped so that scrolling down is positive.
    const qreal dy = !event->pixelDelta().isNull()
                         ? -qreal(event->pixelDelta().y())
                         : -event->angleDelta().y() / 120.0 * kViewerPixelsPerNotch;
    if (dy == 0)
        return;
    // Up zooms in, down zooms out; 200 px of scroll change the factor by e.
    m_zoom.zoomBy(std::exp(-dy / kViewerWheelPixelsPerE));
    emit zoomChanged();
    event->accept();
}

void ImageViewerPhoto::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit contextMenuRequested(event->globalPosition().toPoint());
        return;
    }
    m_dragFrom = event->position();
}

void ImageViewerPhoto::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_zoom.isZoomedIn())
        return;
    const QPointF delta = event->position() - m_dragFrom;
    // The start point moves along with the pointer, so each delta covers only the step since the
    // last handled move and is added to the position once.
    m_dragFrom = event->position();
    setScaleAndPosition(m_scale, m_position + delta);
}

ImageViewerRoute::ImageViewerRoute(ProviderContainer &container, ImageViewerOptions options,
                                   QWidget *parent)
    : ModalRoute({AppColors::withAlpha(AppColors::black(), 0.25), true, theme().motion.dialog,
                  QEasingCurve::OutCubic, QEasingCurve::OutCubic},
                 parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_panel(new ViewerPanel(this))
    , m_area(new QWidget(m_panel))
    , m_galleryPill(new ViewerGalleryPill(m_panel))
    , m_strip(new ImageViewerStrip(
          m_container, [this](int i) { goToPage(i); }, m_panel))
    , m_actionBar(
          new ImageViewerActionBar(m_container,
                                   {m_options.attachment, m_options.slug, m_options.editAllowed,
                                    std::nullopt, [this] { close(); }},
                                   m_panel))
    , m_slide(container.clock(), [this] { placePhotos(); })
{
    setObjectName(u"imageViewer"_s);
    setFocusPolicy(Qt::StrongFocus);
    // Guarantees at least one entry, which expiringApplies() needs in order to match the opened
    // image to its message.
    if (m_options.messageImages.isEmpty())
        m_options.messageImages = {m_options.attachment};
    // Paired with releaseAlignment in the destructor.
    AppToast::claimAlignment(this);
    const QString slug = m_options.slug.value_or(QString());
    const AttachmentConversationRules rules =
        m_container.read(attachmentConversationRulesProvider(slug));
    if (rules.watermarkName) {
        TiledWatermark::Options w;
        w.text = *rules.watermarkName;
        w.color = theme().isDark() ? TiledWatermark::onDarkMedia() : TiledWatermark::onPaper();
        m_watermark = new TiledWatermark(std::move(w), m_panel);
        // The watermark covers the whole panel above the photos, so it has to let clicks, drags
        // and the wheel through to them.
        m_watermark->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_options.slug && m_options.expiringMessageId) {
        m_countdown =
            new ImageViewerCountdownBar(m_container, slug, *m_options.expiringMessageId, m_panel);
    }
    m_strip->hide();
    m_galleryPill->hide();

    if (!m_options.slug) {
        showPages({m_options.attachment}, 0);
    } else if (m_options.expiringMessageId) {
        // Must be set before showPages, which reads it. If no entry matches the opened image, the
        // first one is shown.
        m_fixedPages = true;
        int initial = 0;
        for (int i = 0; i < m_options.messageImages.size(); ++i) {
            if (isSameAttachment(m_options.messageImages[i], m_options.attachment)) {
                initial = i;
                break;
            }
        }
        showPages(m_options.messageImages, initial);
        m_binding = bindView(
            this, m_container, [this] { closeWhenClockFired(); },
            messageExpiryNotifierProvider(slug));
    } else {
        // Must be set before showPages: it keeps m_pager false and the pill visible, so the opened
        // image stands alone until render() gets the gallery.
        m_galleryLoading = true;
        showPages({m_options.attachment}, 0);
        m_binding = bindView(
            this, m_container, [this] { render(); }, conversationMediaGalleryProvider(slug));
        // Opening starts from the event loop, after construction has finished. With this as the
        // context, the call is dropped if the route is destroyed first.
        QTimer::singleShot(0, this, [this] {
            auto &gallery = m_container.read(
                conversationMediaGalleryProvider(m_options.slug.value_or(QString())).notifier());
            startDetached(gallery.open(m_options.attachment));
        });
    }
    if (m_countdown)
        m_countdown->raise();
    m_actionBar->raise();
}

ImageViewerRoute::~ImageViewerRoute()
{
    AppToast::releaseAlignment(this);
}

// The only place photos are created. They start hidden and stay in m_photos, so returning to a
// page neither loads it again nor loses its zoom.
ImageViewerPhoto *ImageViewerRoute::photoFor(const Attachment &attachment)
{
    const QString key = viewerZoomKey(attachment);
    if (ImageViewerPhoto *existing = m_photos.value(key))
        return existing;
    auto *photo = new ImageViewerPhoto(m_container, attachment, m_area);
    photo->hide();
    connect(photo, &ImageViewerPhoto::zoomChanged, m_actionBar, &ImageViewerActionBar::zoomChanged);
    connect(photo, &ImageViewerPhoto::contextMenuRequested, this,
            &ImageViewerRoute::openContextMenu);
    m_photos.insert(key, photo);
    return photo;
}

void ImageViewerRoute::render()
{
    const MediaGalleryState gallery =
        m_container.read(conversationMediaGalleryProvider(m_options.slug.value_or(QString())));
    // Until the opened image has been located in the gallery, its single page and the pill stay as
    // they are.
    if (!gallery.anchorResolved)
        return;
    QList<Attachment> pages(gallery.images.rbegin(), gallery.images.rend());
    if (!m_pager || m_galleryLoading) {
        // The gallery lists the newest first; the pager shows the oldest first.
        m_galleryLoading = false;
        m_knownCount = int(pages.size());
        // The anchor index counts from the newest, so it is mirrored: with 5 images and anchor 1,
        // the page is 5 - 1 - 1 = 3.
        showPages(pages, int(pages.size()) - 1 - gallery.anchorIndex);
        // Queued so that loading starts after this render has returned, not from within it.
        QTimer::singleShot(0, this, [this] { maybeLoadMore(); });
        return;
    }
    // With 5 known images and page 1 shown, 20 older ones make the list 25 and the page 21. If the
    // list shrinks, the index is kept and showPages clamps it.
    const int grown = int(pages.size()) - m_knownCount;
    m_knownCount = int(pages.size());
    // Older images arrive in front: the same image stays shown.
    showPages(pages, m_displayed + std::max(0, grown));
}

void ImageViewerRoute::showPages(QList<Attachment> pages, int displayed)
{
    m_pages = std::move(pages);
    // Paging needs a conversation and a finished gallery load; without either, the arrow keys, the
    // slide and the strip are off.
    m_pager = m_options.slug.has_value() && !m_galleryLoading;
    m_displayed = m_pages.isEmpty() ? 0 : std::clamp(displayed, 0, int(m_pages.size()) - 1);
    if (m_fixedPages)
        m_knownCount = int(m_pages.size());
    showShown();
}

// Gives 0 for an empty list too, so code that indexes m_pages with it has to check for that first.
int ImageViewerRoute::shownIndex() const
{
    return m_pages.isEmpty() ? 0 : std::clamp(m_displayed, 0, int(m_pages.size()) - 1);
}

ImageViewerPhoto *ImageViewerRoute::shownPhoto() const
{
    return photoAt(shownIndex());
}

// Null for an index out of range and for a page whose photo has not been built yet.
ImageViewerPhoto *ImageViewerRoute::photoAt(int index) const
{
    if (index < 0 || index >= m_pages.size())
        return nullptr;
    return m_photos.value(viewerZoomKey(m_pages[index]));
}

// Gallery pages can belong to other messages, so the clock counts only while the shown page is one
// of the message's own images. A true result also means expiringMessageId is set, which
// closeWhenClockFired relies on.
bool ImageViewerRoute::expiringApplies() const
{
    if (!m_options.expiringMessageId || m_pages.isEmpty())
        return false;
    const Attachment &shown = m_pages[shownIndex()];
    for (const Attachment &a : m_options.messageImages) {
        if (isSameAttachment(a, shown))
            return true;
    }
    return false;
}

void ImageViewerRoute::showShown()
{
    if (m_pages.isEmpty())
        return;
    ImageViewerPhoto *shown = photoFor(m_pages[shownIndex()]);
    // During a slide two photos are visible, the new one and the one leaving; the rest are hidden.
    for (ImageViewerPhoto *photo : std::as_const(m_photos))
        photo->setVisible(photo == shown || (m_leaving && photo == m_leaving.data()));
    placePhotos();
    m_actionBar->setOptions({m_pages[shownIndex()], m_options.slug, m_options.editAllowed,
                             expiringApplies() ? m_options.expiringMessageId : std::nullopt,
                             [this] { close(); }});
    m_actionBar->setZoom(&shown->zoom());
    if (m_countdown)
        m_countdown->setVisible(expiringApplies() && m_countdown->shownFraction().has_value());
    m_galleryPill->setVisible(m_galleryLoading);
    const bool strip = m_pager && m_pages.size() >= 2;
    m_strip->setVisible(strip);
    if (strip)
        m_strip->setPages(m_pages, shownIndex());
    // Comes last because the layout depends on which of the strip and the pill were just shown.
    layoutPanel();
}

void ImageViewerRoute::goToPage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    const int from = shownIndex();
    // A page still leaving from an earlier slide is hidden at once, unless it is the one now being
    // asked for.
    if (m_leaving && m_leaving != photoAt(index))
        m_leaving->hide();
    m_leaving.clear();
    m_displayed = index;
    if (index != from && m_pager) {
        m_leaving = photoAt(from);
        m_slideDirection = index > from ? 1 : -1;
        m_slide.start(0, 1, std::chrono::milliseconds(theme().motion.ms(kViewerPageSlide)),
                      ViewerTween::easeInOut());
    }
    showShown();
    maybeLoadMore();
}

ImageViewerPhoto *ImageViewerRoute::leavingPhoto() const
{
    return m_leaving && m_slide.isRunning() ? m_leaving.data() : nullptr;
}

// Runs on slide ticks as well as on layout. Going forward in an area 1000 wide, at p = 0.25 the
// new page sits at +750 and the old one at -250, so their edges meet. Hidden photos also get the
// area's geometry and have the right size when shown.
void ImageViewerRoute::placePhotos()
{
    const QRect area = m_area->rect();
    const qreal p = m_slide.value();
    ImageViewerPhoto *shown = shownPhoto();
    if (m_leaving && (p >= 1.0 || m_leaving == shown)) {
        // The slide is over: the page that left goes out of sight.
        if (m_leaving != shown)
            m_leaving->hide();
        m_leaving.clear();
    }
    for (ImageViewerPhoto *photo : std::as_const(m_photos)) {
        QRect r = area;
        if (m_leaving && photo == shown)
            r.translate(int(std::lround(m_slideDirection * (1 - p) * area.width())), 0);
        else if (m_leaving && photo == m_leaving.data())
            r.translate(int(std::lround(-m_slideDirection * p * area.width())), 0);
        photo->setGeometry(r);
    }
}

// Older images are in front, so a low index means the loaded ones are running out: pages 0 to 3
// ask for more, page 4 does not.
void ImageViewerRoute::maybeLoadMore()
{
    if (m_fixedPages || !m_pager || !m_options.slug || m_displayed > kViewerLoadMoreThreshold)
        return;
    auto &gallery = m_container.read(conversationMediaGalleryProvider(*m_options.slug).notifier());
    startDetached(gallery.loadMore());
}

void ImageViewerRoute::closeWhenClockFired()
{
    // Nothing closes while another message's image is shown, or for a window of 1 second or less;
    // the running clock's own window is checked the same way below.
    if (!expiringApplies() || !m_options.slug || !m_options.autoDeleteSeconds ||
        *m_options.autoDeleteSeconds <= 1)
        return;
    const std::optional<ExpiringMessage> clock =
        m_container.read(messageExpiryNotifierProvider(*m_options.slug))
            .clockFor(*m_options.expiringMessageId);
    if (!clock || !clock->isFired || clock->windowSeconds <= 1)
        return;
    // By the time the queued call runs the route may already be closing, so that is checked then
    // and not here.
    QTimer::singleShot(0, this, [this] {
        // A viewer covered by another route closes at its next build instead.
        if (!isLeaving())
            close();
    });
}

qreal ImageViewerRoute::topInset() const
{
    return attachment_rules::viewerTopInset(m_options.autoDeleteSeconds);
}

// Places the children by hand and raises them from back to front, so the order of the raise calls
// is the stacking order: watermark, strip, pill, countdown and, on top, the action bar.
void ImageViewerRoute::layoutPanel()
{
    m_panel->setGeometry(rect());
    const qreal top = topInset();
    // isHidden() reports the child's own flag. isVisible() would be false until the whole route is
    // on screen, and a layout before that would leave no room for the strip. With no top inset, a
    // height of 900 leaves 756 for the photo.
    const qreal bottom = !m_strip->isHidden() ? kViewerStripInset : 0;
    m_area->setGeometry(0, int(top), width(), std::max(0, int(height() - top - bottom)));
    placePhotos();
    if (m_watermark) {
        m_watermark->setGeometry(m_panel->rect());
        m_watermark->raise();
    }
    const qreal inset = attachment_rules::countdownRowInset(width());
    if (!m_strip->isHidden()) {
        const QSize hint = m_strip->sizeHint();
        const int w = std::min(hint.width(), std::max(0, int(width() - 2 * inset)));
        m_strip->setGeometry((width() - w) / 2, height() - kViewerStripBottom - hint.height(), w,
                             hint.height());
        m_strip->raise();
    }
    if (!m_galleryPill->isHidden()) {
        m_galleryPill->move((width() - m_galleryPill->width()) / 2, kViewerPillTop);
        m_galleryPill->raise();
    }
    if (m_countdown) {
        m_countdown->setGeometry(int(inset), kViewerCountdownTop,
                                 std::max(0, int(width() - 2 * inset)),
                                 m_countdown->sizeHint().height());
        m_countdown->raise();
    }
    // The bar is refreshed before it is measured, so its size fits what it now shows.
    m_actionBar->zoomChanged();
    m_actionBar->adjustSize();
    const QSize bar = m_actionBar->sizeHint();
    const int barWidth = std::min(bar.width(), std::max(0, width() - 20));
    m_actionBar->setGeometry(width() - kViewerBarInset - barWidth, kViewerBarInset, barWidth,
                             bar.height());
    m_actionBar->raise();
}

// Returns true only if the key was used. Equal counts as plus because the two share a key on many
// keyboards, which saves holding Shift. Held keys do not repeat.
bool ImageViewerRoute::handleZoomKey(QKeyEvent *event, ViewerZoom *zoom)
{
    if (event->isAutoRepeat() || !zoom)
        return false;
    switch (event->key()) {
    case Qt::Key_Equal:
    case Qt::Key_Plus: zoom->zoomIn(); break;
    case Qt::Key_Minus: zoom->zoomOut(); break;
    case Qt::Key_0: zoom->reset(); break;
    default: return false;
    }
    m_actionBar->zoomChanged();
    return true;
}

void ImageViewerRoute::keyPressEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat() && m_pager) {
        if (event->key() == Qt::Key_Left && shownIndex() > 0) {
            goToPage(shownIndex() - 1);
            return;
        }
        if (event->key() == Qt::Key_Right && shownIndex() + 1 < m_pages.size()) {
            goToPage(shownIndex() + 1);
            return;
        }
    }
    // An arrow key at the first or last page also gets here, matches no zoom key and goes on to
    // ModalRoute.
    ImageViewerPhoto *photo = shownPhoto();
    if (handleZoomKey(event, photo ? &photo->zoom() : nullptr))
        return;
    ModalRoute::keyPressEvent(event);
}

void ImageViewerRoute::resizeEvent(QResizeEvent *event)
{
    ModalRoute::resizeEvent(event);
    const QSize now = size();
    // The first resize only gives the route its starting size, so there is no zoom to undo.
    if (!m_lastSize) {
        m_lastSize = now;
        return;
    }
    if (*m_lastSize == now)
        return;
    m_lastSize = now;
    QTimer::singleShot(0, this, [this] {
        // Every zoomed page goes back to its fitted size, shown or not.
        for (ImageViewerPhoto *photo : std::as_const(m_photos)) {
            if (photo->zoom().zoom() != ViewerZoom::kMinZoom)
                photo->zoom().reset();
        }
        m_actionBar->zoomChanged();
    });
}

void ImageViewerRoute::openContextMenu(QPoint globalPosition)
{
    ImageViewerPhoto *photo = shownPhoto();
    if (!photo)
        return;
    const Attachment attachment = photo->attachment();
    const AttachmentActionState action =
        m_container.read(attachmentActionProvider(attachment.fileUrl));
    const AttachmentConversationRules rules =
        m_container.read(attachmentConversationRulesProvider(m_options.slug.value_or(QString())));
    // No menu at all while a copy of this image is running or where the conversation forbids
    // copying.
    if (action.isCopying || !rules.allowsCopy)
        return;
    const AppLocalizations *l10n = AppLocalizations::find(this);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"imageViewerContextMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(l10n ? l10n->imageViewerCopyImage() : QString());
    copy->setObjectName(u"imageViewerCopyImage"_s);
    // Held by value, so the copy concerns the image the menu was opened on even if the page
    // changes meanwhile.
    const QString fileUrl = attachment.fileUrl;
    connect(copy, &QAction::triggered, this, [this, fileUrl] {
        startDetached(
            m_container.read(attachmentActionProvider(fileUrl).notifier()).copyImageToClipboard());
    });
    menu->popup(globalPosition);
}

// The container is dereferenced unchecked and must not be null. A context that is gone, or one
// without a navigator, ends the call without showing anything.
QCoro::Task<> showFullScreenImage(ProviderContainer *container, QPointer<QWidget> context,
                                  ImageViewerOptions options)
{
    if (!context)
        co_return;
    Navigator *navigator = Navigator::of(context);
    if (!navigator)
        co_return;
    auto *route = new ImageViewerRoute(*container, std::move(options));
    auto pushing = navigator->pushModal(route);
    // Focus is given before the wait, because the route needs its keys while the push is still
    // pending.
    route->setFocus();
    co_await std::move(pushing);
}

} // namespace tavrin

#include "moc_image_viewer.cpp"
