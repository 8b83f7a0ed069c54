/*
 * Shows a message's image, alone or as one tile of a mosaic, and opens the full-screen viewer on a
 * tap. ImageMessageWidget stacks a cached picture, a row of chips and a centred notice; render()
 * updates them from the watched download and expiry providers, and placeChildren() positions them
 * by hand. For a received disappearing image, openViewer() must first get the expiry clock
 * started, and the picture stays blurred until a clock exists. ImageAttachmentMosaic creates one
 * such widget per image and places them by mosaicGeometry.
 */
#include "features/chat/presentation/attachment_views/image_message_widget.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_tap_target.h"
#include "shared/images/common_cached_image.h"
#include "shared/images/image_load_error_view.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/numbers/util_file_size_formatter.h"

#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kImageStateBoxWidth = 250;
constexpr int kImageStateBoxHeight = 200;
constexpr int kImageChipInset = 8;
constexpr int kImageChipGap = 6;
// A Gaussian of 12 px standard deviation spreads over about twice that radius.
constexpr qreal kImageVeilBlurRadius = 24;

// A dark caption chip over a picture: text or an icon, tappable when given an action.
class ImageOverlayChip final : public KitTapTarget {
public:
    ImageOverlayChip(QString text, QString icon, std::function<void()> action, QWidget *parent)
        : KitTapTarget(std::move(action), parent)
        , m_text(std::move(text))
        , m_icon(std::move(icon))
    {
        // A chip without an action lets the mouse through, so a tap on it still opens the image
        // below.
        if (!hasAction())
            setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Icon and arrow chips are fixed squares; a text chip adds 12 to its text, 6 on either
        // side.
        if (!m_icon.isEmpty() || m_text.isEmpty())
            return {24, 24};
        const QFontMetrics fm(chipFont());
        return {fm.horizontalAdvance(m_text) + 12, 24};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto colors = AppColors::mediaView(theme());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(shape, colors.overlayChip);
        // The icon wins over the text, and a chip given neither draws the open-in-full arrows.
        if (!m_icon.isEmpty()) {
            CommonSvg::paint(p, QRectF(4, 4, 16, 16), m_icon, colors.onOverlay);
        } else if (!m_text.isEmpty()) {
            p.setPen(colors.onOverlay);
            p.setFont(chipFont());
            p.drawText(rect(), Qt::AlignCenter, m_text);
        } else {
            // Open in full: two corner arrows.
            p.setPen(QPen(colors.onOverlay, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(6, 6), QPointF(11, 6)}));
            p.drawPolyline(QPolygonF({QPointF(18, 13), QPointF(18, 18), QPointF(13, 18)}));
        }
    }

private:
    static QFont chipFont()
    {
        return theme().font(theme().text.labelSmall.withWeight(QFont::Normal));
    }
    QString m_text;
    QString m_icon;
};

// The grey box behind a loading or failed preview.
QWidget *imageStateBox(QSize size, QWidget *content)
{
    class StateBox final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), theme().scheme.surfaceContainer);
        }
    };
    // The box is returned without a parent, so the caller takes it over; adding `content` to the
    // layout makes the box its parent.
    auto *box = new StateBox;
    box->setMinimumSize(size);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(QMargins());
    l->addWidget(content);
    return box;
}

QString imagePreviewUrl(const Attachment &a)
{
    // Serves both as the path to load and as the key of the size memo, so reading and recording
    // must use the same result.
    return a.fileResizeUrl.value_or(a.fileUrl);
}

} // namespace

ImageMessageWidget::ImageMessageWidget(ProviderContainer &container, ImageMessageOptions options,
                                       QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_chips(new QWidget(this))
    , m_notice(new QWidget(this))
    , m_noticeText(new QLabel(m_notice))
{
    setObjectName(u"imageMessage"_s);
    setCursor(m_options.attachment.isPurged ? Qt::ArrowCursor : Qt::PointingHandCursor);
    const QString previewUrl = imagePreviewUrl(m_options.attachment);
    std::optional<QSizeF> remembered;
    // A tile gets its size from the mosaic, so it neither reads nor records a remembered one.
    if (!m_options.tile)
        remembered = m_container.read(imagePreviewSizeMemoProvider)->sizeFor(previewUrl);
    const QSize boxSize =
        remembered ? remembered->toSize() : QSize(kImageStateBoxWidth, kImageStateBoxHeight);
    CommonCachedImage::Options o;
    o.filePath = previewUrl;
    o.fit = ImageFit::Cover;
    if (remembered) {
        o.width = remembered->width();
        o.height = remembered->height();
    } else {
        // Without a parent, window() is this widget itself, whose width says nothing about the
        // window yet. The screen's width is used then, and the state box width if there is no
        // screen.
        const QScreen *screen = this->screen();
        const qreal windowWidth = window() && window() != this ? window()->width()
                                  : screen                     ? screen->availableSize().width()
                                                               : kImageStateBoxWidth;
        o.decodeWidth = attachment_rules::previewDecodeWidth(windowWidth, devicePixelRatioF());
    }
    o.placeholder = [boxSize] { return imageStateBox(boxSize, AppLoadingIndicator::centered()); };
    const bool compact = m_options.tile;
    o.errorView = [boxSize, compact] {
        return imageStateBox(boxSize, new ImageLoadErrorView(compact));
    };
    if (!m_options.tile) {
        std::shared_ptr<ImagePreviewSizeMemo> memo = m_container.read(imagePreviewSizeMemoProvider);
        // Captures the shared memo and the URL instead of this widget, so the callback does not
        // depend on the widget's lifetime.
        o.onImageSize = [memo, previewUrl](QSize size) { memo->record(QSizeF(size), previewUrl); };
    }
    m_image = new CommonCachedImage(m_container, std::move(o), this);
    // Taps fall through to this widget's mouseReleaseEvent.
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // sizeHint() depends on what the image shows, so the parent layout has to ask again when that
    // changes.
    connect(m_image, &CommonCachedImage::shownChanged, this, [this] {
        updateGeometry();
        placeChildren();
    });

    auto *chipRow = new QHBoxLayout(m_chips);
    chipRow->setContentsMargins(QMargins());
    chipRow->setSpacing(kImageChipGap);
    if (!m_options.tile) {
        if (const std::optional<QString> size =
                UtilFileSizeFormatter::formatOrNull(m_options.attachment.size)) {
            m_sizeChip = new ImageOverlayChip(*size, {}, {}, m_chips);
            m_sizeChip->setObjectName(u"imageSizeChip"_s);
            chipRow->addWidget(m_sizeChip);
        }
        // Created for a single image whether or not a copy is saved; render() decides when it is
        // visible.
        m_folderChip = new ImageOverlayChip(
            {}, u"assets/svgs/download_folder_icon.svg"_s,
            [this] {
                // Read at the time of the tap, since the saved path can appear or change after the
                // chip was built.
                const FileDownloadState s =
                    m_container.read(fileDownloadProvider(m_options.attachment.id));
                if (s.savedPath) {
                    // The task runs on after this handler returns, so it gets a QPointer through
                    // which it can tell that the widget is gone.
                    startDetached(revealSavedAttachment(&m_container, QPointer<QWidget>(this),
                                                        m_options.attachment, *s.savedPath));
                }
            },
            m_chips);
        m_folderChip->setObjectName(u"imageFolderChip"_s);
        chipRow->addWidget(m_folderChip);
        // openViewer() refuses a purged image, so no chip offers it.
        if (!m_options.attachment.isPurged) {
            m_fullChip = new ImageOverlayChip({}, {}, {}, m_chips);
            m_fullChip->setObjectName(u"imageOpenFullChip"_s);
            chipRow->addWidget(m_fullChip);
        }
    }

    m_notice->setObjectName(u"imageClockFailure"_s);
    auto *noticeColumn = new QVBoxLayout(m_notice);
    noticeColumn->setContentsMargins(chatMetrics(theme()).noticePadding);
    m_noticeText->setWordWrap(true);
    m_noticeText->setAlignment(Qt::AlignCenter);
    QPalette pal = m_noticeText->palette();
    pal.setColor(QPalette::WindowText, AppColors::mediaView(theme()).onOverlay);
    m_noticeText->setPalette(pal);
    m_noticeText->setFont(theme().font(theme().text.bodySmall));
    noticeColumn->addWidget(m_noticeText);
    CommonOutlinedButton::Options retry;
    retry.foreground = AppColors::mediaView(theme()).onOverlay;
    // Retry takes the same way as a tap, so it asks for the clock again and opens the viewer once
    // that succeeds.
    auto *retryButton = new CommonOutlinedButton(
        retry, [this] { startDetached(openViewer()); }, m_notice);
    retryButton->setObjectName(u"imageClockRetry"_s);
    noticeColumn->addWidget(retryButton, 0, Qt::AlignHCenter);
    m_notice->hide();

    // Comes after the children are built, because render() uses the image, the notice and the
    // chips. The first render waits until both watches are set.
    m_binding = bindView(this, [this] { render(); });
    if (isClocked())
        m_binding.watch(m_container, messageExpiryNotifierProvider(*m_options.slug));
    if (!m_options.tile)
        m_binding.watch(m_container, fileDownloadProvider(m_options.attachment.id));
    m_binding.renderNow();
}

ImageMessageWidget::~ImageMessageWidget() = default;

// A true answer guarantees that slug, messageId and autoDeleteSeconds are set; the callers
// dereference them on the strength of it.
bool ImageMessageWidget::isClocked() const
{
    return attachment_rules::isClockedImage(m_options.isMe, m_options.slug, m_options.messageId,
                                            m_options.autoDeleteSeconds);
}

bool ImageMessageWidget::showsClockFailure() const
{
    // isHidden() reflects the notice's own hide and show calls, so the answer holds even while the
    // parent window is not on screen.
    return !m_notice->isHidden();
}

// Brings the veil, the folder chip and the notice's texts in line with the current state. It runs
// from the binding and from openViewer() around each change of m_starting, so it must stay
// repeatable.
void ImageMessageWidget::render()
{
    // Veiled for as long as the notifier has no clock for this message.
    m_veiled = isClocked() && !m_container.read(messageExpiryNotifierProvider(*m_options.slug))
                                   .clockFor(*m_options.messageId);
    // Testing m_blur as well keeps repeated renders from installing a new effect each time.
    if (m_veiled && !m_blur) {
        m_blur = new QGraphicsBlurEffect(this);
        m_blur->setBlurRadius(kImageVeilBlurRadius);
        m_blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
        m_image->setGraphicsEffect(m_blur);
    } else if (!m_veiled && m_blur) {
        // Removing the effect deletes it, because the image widget owns it. m_blur is cleared
        // along with it, and a later veil builds a new one.
        m_image->setGraphicsEffect(nullptr);
        m_blur = nullptr;
        m_notice->hide();
    }
    if (m_folderChip) {
        m_folderChip->setVisible(
            m_container.read(fileDownloadProvider(m_options.attachment.id)).savedPath.has_value());
    }
    // When no localizations are found the texts stay as they were, and the rest of the update
    // still applies.
    if (const AppLocalizations *l10n = AppLocalizations::find(this)) {
        m_noticeText->setText(m_starting ? l10n->imageClockStarting()
                                         : l10n->imageClockNotStarted());
        if (auto *retry = m_notice->findChild<CommonOutlinedButton *>(u"imageClockRetry"_s))
            retry->setVisible(!m_starting);
        if (m_folderChip)
            static_cast<KitTapTarget *>(m_folderChip)
                ->setTooltipText(l10n->attachmentOpenDownloadFolder());
    }
    placeChildren();
}

QSize ImageMessageWidget::sizeHint() const
{
    QSize hint = m_image->sizeHint();
    if (m_image->shown() != CommonCachedImage::Shown::Picture && !m_image->picture().isNull())
        hint = m_image->sizeHint();
    // Expanding and then bounding to the same size pins the hint to exactly 250 by 200 until a
    // picture is shown.
    if (m_image->shown() != CommonCachedImage::Shown::Picture)
        hint = hint.expandedTo(QSize(kImageStateBoxWidth, kImageStateBoxHeight))
                   .boundedTo(QSize(kImageStateBoxWidth, kImageStateBoxHeight));
    // The width shrinks by the same ratio as the height, so a tall picture keeps its proportions.
    if (hint.height() > kMaxHeight)
        hint = QSize(hint.width() * kMaxHeight / hint.height(), kMaxHeight);
    return hint;
}

void ImageMessageWidget::placeChildren()
{
    m_image->setGeometry(rect());
    // Sized before moving, as the bottom right position is worked out from the row's own width and
    // height.
    m_chips->adjustSize();
    m_chips->move(width() - kImageChipInset - m_chips->width(),
                  height() - kImageChipInset - m_chips->height());
    // The image is created after its siblings and so starts on top of them. Raising the chips and
    // then the notice puts both over the picture, the notice uppermost.
    m_chips->raise();
    // Leaves 8 on either side up to a width of 260: a widget 200 wide gives 184. Under 16 the
    // value turns negative, which the next line floors at zero.
    const int noticeWidth = std::min(width() - 16, 260);
    m_notice->setFixedWidth(std::max(0, noticeWidth));
    // The width is fixed first so that the wrapped text can settle the height used for centring.
    m_notice->adjustSize();
    m_notice->move((width() - m_notice->width()) / 2, (height() - m_notice->height()) / 2);
    m_notice->raise();
}

void ImageMessageWidget::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void ImageMessageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the widget cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        startDetached(openViewer());
}

// Runs detached from a tap or the retry button. An image without a clock rule goes straight to the
// viewer; a clocked one waits for the expiry notifier and opens only if that reports a start.
QCoro::Task<> ImageMessageWidget::openViewer()
{
    // m_starting blocks a second request while the first is still awaited.
    if (m_options.attachment.isPurged || m_starting)
        co_return;
    // The widget can be destroyed while the coroutine is suspended. The guard and the container
    // pointer are therefore taken as locals, and members are touched after the first await only
    // once `self` has been checked.
    const QPointer<ImageMessageWidget> self(this);
    ProviderContainer *container = &m_container;
    ImageViewerOptions viewer;
    viewer.attachment = m_options.attachment;
    viewer.slug = m_options.slug;
    viewer.editAllowed = m_options.editAllowed;
    viewer.autoDeleteSeconds = m_options.autoDeleteSeconds;
    // Without a gallery the viewer gets this one image.
    viewer.messageImages = m_options.galleryImages.isEmpty()
                               ? QList<Attachment>{m_options.attachment}
                               : m_options.galleryImages;
    if (isClocked()) {
        viewer.expiringMessageId = m_options.messageId;
        // The image shows only once the service has started its clock: shown
        // without one it could be opened again and again, offline too.
        m_starting = true;
        m_notice->show();
        render();
        auto &expiry = container->read(messageExpiryNotifierProvider(*m_options.slug).notifier());
        auto starting = expiry.start(*m_options.messageId, *m_options.autoDeleteSeconds);
        const bool started = co_await std::move(starting);
        if (!self)
            co_return;
        // Cleared before render(), so that a failed start shows the "not started" text and brings
        // the retry button back.
        m_starting = false;
        m_notice->setVisible(!started);
        render();
        if (!started)
            co_return;
    }
    // No member is used after this await, so the widget may go away while the viewer is open.
    auto showing = showFullScreenImage(container, QPointer<QWidget>(self), std::move(viewer));
    co_await std::move(showing);
}

ImageAttachmentMosaic::ImageAttachmentMosaic(ProviderContainer &container, Options options,
                                             QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"imageMosaic"_s);
    // A lone image is built as a full widget with chips and a remembered size; from two on they
    // become plain tiles. Either way the whole list is passed as the gallery.
    const bool single = m_options.images.size() == 1;
    for (const Attachment &a : std::as_const(m_options.images)) {
        ImageMessageOptions o;
        o.attachment = a;
        o.isMe = m_options.isMe;
        o.slug = m_options.slug;
        o.editAllowed = m_options.editAllowed;
        o.autoDeleteSeconds = m_options.autoDeleteSeconds;
        o.messageId = m_options.messageId;
        o.galleryImages = m_options.images;
        o.tile = !single;
        m_tiles.append(new ImageMessageWidget(container, std::move(o), this));
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts consult heightForWidth() when the policy says so; a single image relies on its size
    // hint instead.
    policy.setHeightForWidth(!single);
    setSizePolicy(policy);
}

ImageAttachmentMosaic::~ImageAttachmentMosaic() = default;

bool ImageAttachmentMosaic::hasHeightForWidth() const
{
    return m_tiles.size() >= 2;
}

int ImageAttachmentMosaic::heightForWidth(int width) const
{
    if (m_tiles.size() == 1)
        return m_tiles.first()->sizeHint().height();
    // Rounded up so the last row is not cut: two images at width 281 need 112.4 and get 113. With
    // no tiles the default QSizeF yields -1, Qt's value for no preferred height.
    return qCeil(attachment_rules::mosaicGeometry(int(m_tiles.size()), width).size.height());
}

QSize ImageAttachmentMosaic::sizeHint() const
{
    if (m_tiles.isEmpty())
        return {0, 0};
    if (m_tiles.size() == 1)
        return m_tiles.first()->sizeHint();
    constexpr int kMosaicPreferredWidth = 280;
    // At this width two images ask for a height of 112, three for 210 and four for 280.
    return {kMosaicPreferredWidth, heightForWidth(kMosaicPreferredWidth)};
}

void ImageAttachmentMosaic::resizeEvent(QResizeEvent *)
{
    if (m_tiles.size() == 1) {
        m_tiles.first()->setGeometry(rect());
        return;
    }
    const attachment_rules::MosaicGeometry g =
        attachment_rules::mosaicGeometry(int(m_tiles.size()), width());
    // The geometry has no tiles when the width is zero, hence the second bound. toAlignedRect()
    // grows a fractional tile outwards to whole pixels, which can narrow the gap slightly.
    for (int i = 0; i < m_tiles.size() && i < g.tiles.size(); ++i)
        m_tiles[i]->setGeometry(g.tiles[i].toAlignedRect());
}

} // namespace tavrin

#include "moc_image_message_widget.cpp"
