/*
 * Draws and drives the controls laid over a full-screen image: a row of round buttons, a countdown
 * bar for a disappearing message and a scrolling strip of thumbnails. The widgets keep little
 * state of their own; they read providers from the container, and a binding calls render() again
 * when those change. A tap on a button starts a zoom step or a detached coroutine, and what comes
 * of it returns as provider state, which render() shows as busy text and listenToOutcomes() turns
 * into toasts. The coroutines copy what they need before the first wait, because the viewer may
 * close or move to another image meanwhile. The countdown and the strip each move with a tween on
 * the container's clock.
 */
#include "features/chat/presentation/attachment_views/image_viewer_chrome.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/attachment_download_providers.h"
#include "features/chat/domain/viewer_zoom.h"
#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"
#include "features/chat/presentation/attachment_views/attachment_view_logging.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_image.h"
#include "shared/layout/screen_size_util.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/files/save_file_util.h"
#include "utils/numbers/util_file_size_formatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kChromeButtonSide = 40;
constexpr int kChromeGlyphBox = 24;
constexpr int kChromeBarGap = 8;
constexpr int kChromeCountdownHeight = 28;
constexpr qreal kChromeProgressHeight = 4;
constexpr int kChromeCountdownGap = 12;
// Thumb and gap together give the pitch of the strip, 56 + 8 = 64 px; placement, size hint and
// scroll target all rely on it.
constexpr int kChromeThumb = 56;
constexpr int kChromeThumbGap = 8;
// Equals the one second that render() of the countdown aims ahead, so a glide ends about when the
// next one starts.
constexpr std::chrono::milliseconds kChromeCountdownGlide{1000};
constexpr std::chrono::milliseconds kChromeStripReveal{200};
constexpr QStringView kChromeComponent = u"ImageViewer";

// The save routine of a viewer: nothing is saved once the viewer is gone.
QCoro::Task<SaveFileResult> chromeSaveWhileShown(QPointer<QWidget> view,
                                                 AttachmentSaveRoutine inner, QByteArray bytes)
{
    // Checked when the bytes are ready, just before writing: a viewer closed by then gives an
    // empty result and the inner routine does not run. Once the inner routine has started, closing
    // the viewer no longer stops it from here.
    if (!view)
        co_return SaveFileResult{};
    auto saving = inner(std::move(bytes));
    SaveFileResult result = co_await std::move(saving);
    co_return result;
}

QString chromeSizeLabel(const Attachment &a)
{
    // A size that cannot be formatted shows as a dash, so the busy texts have something to put in
    // its place.
    return UtilFileSizeFormatter::formatOrNull(a.size).value_or(u"—"_s);
}

// A thumbnail of the strip: the preview clipped to rounded corners, with the
// chrome tint around the shown page.
class ViewerStripThumb final : public KitTapTarget {
public:
    // The image is 56 - 4 = 52 px wide and sits 2 px in from each edge; that free border is where
    // paintEvent() draws the outline, since a child widget covers whatever its parent paints
    // beneath it.
    ViewerStripThumb(ProviderContainer &container, const Attachment &a, std::function<void()> tap,
                     QWidget *parent)
        : KitTapTarget(std::move(tap), parent)
    {
        setFixedSize(kChromeThumb, kChromeThumb);
        CommonCachedImage::Options o;
        // Prefers the resized picture and falls back to the full file when there is none.
        o.filePath = a.fileResizeUrl.value_or(a.fileUrl);
        o.width = kChromeThumb - 4;
        o.height = kChromeThumb - 4;
        o.fit = ImageFit::Cover;
        o.borderRadius = 6;
        auto *image = new CommonCachedImage(container, std::move(o), this);
        // Lets clicks pass through the image to this tap target, which holds the action.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        image->move(2, 2);
    }
    void setCurrent(bool current)
    {
        m_current = current;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto colors = AppColors::mediaView(theme());
        // Other pages get a transparent pen, so the ring keeps its place and nothing shifts when
        // the current page changes.
        p.setPen(QPen(m_current ? colors.chromeTint : AppColors::transparent(), 2));
        p.setBrush(Qt::NoBrush);
        // A 2 px pen is centred on its path, so moving the path in by 1 px keeps the ring within
        // pixels 0 to 2, beside the image and inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    bool m_current = false;
};

// The stadium behind the busy spinner and its text.
class ViewerBusyPill final : public QWidget {
public:
    explicit ViewerBusyPill(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::mediaView(theme()).chromeFill);
        // A radius of half the height makes both ends full half circles, whatever height the
        // layout gives.
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

} // namespace

// Starts without an action, so the button is faded until setAction() gives it one; the owner
// switches it off again by setting an empty function.
ViewerRoundButton::ViewerRoundButton(Glyph glyph, QString svg, QSizeF glyphSize, bool tinted,
                                     QWidget *parent)
    : KitTapTarget({}, parent)
    , m_glyph(glyph)
    , m_svg(std::move(svg))
    , m_glyphSize(glyphSize)
    , m_tinted(tinted)
{
    setFixedSize(kChromeButtonSide, kChromeButtonSide);
    m_binding = bindView(this, [this] { update(); });
}

ViewerRoundButton::~ViewerRoundButton() = default;

QSize ViewerRoundButton::sizeHint() const
{
    return {kChromeButtonSide, kChromeButtonSide};
}

void ViewerRoundButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto colors = AppColors::mediaView(theme());
    QPainterPath disc;
    disc.addEllipse(QRectF(rect()));
    p.fillPath(disc, colors.chromeFill);
    // Comes after the disc and before the glyph: the touch feedback is kept to the disc and the
    // glyph stays on top of it.
    paintInk(p, disc);
    QColor tint = colors.chromeTint;
    // The missing action is the disabled look: the tint drops to 35 % opacity. An untinted SVG
    // does not use this colour and so does not fade.
    if (!hasAction())
        tint.setAlphaF(0.35);
    // Centres the glyph with real-number division: a 15 px glyph in the 40 px button starts at
    // 12.5.
    const QRectF glyph(
        QPointF((width() - m_glyphSize.width()) / 2, (height() - m_glyphSize.height()) / 2),
        m_glyphSize);
    switch (m_glyph) {
    case Glyph::Svg:
        CommonSvg::paint(p, glyph, m_svg, m_tinted ? std::optional<QColor>(tint) : std::nullopt);
        return;
    case Glyph::ZoomIn:
    case Glyph::ZoomOut: {
        // A magnifier with a plus or a minus.
        const qreal r = glyph.width() * 0.36;
        // For a 20 px glyph the radius is 7.2 and the centre 9.2 px in from the top left, which
        // leaves 2 px for the pen and room at the lower right for the handle.
        const QPointF c = glyph.topLeft() + QPointF(r + 2, r + 2);
        p.setPen(QPen(tint, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, r, r);
        // The handle starts 0.72 r along both axes, about 1.02 r from the centre, so it begins at
        // the ring and does not cross the lens.
        p.drawLine(c + QPointF(r * 0.72, r * 0.72), glyph.bottomRight() - QPointF(1, 1));
        p.drawLine(c - QPointF(r * 0.5, 0), c + QPointF(r * 0.5, 0));
        if (m_glyph == Glyph::ZoomIn)
            p.drawLine(c - QPointF(0, r * 0.5), c + QPointF(0, r * 0.5));
        return;
    }
    }
}

// Builds all buttons once; later changes hide, show or disable them but do not create new ones.
// Zoom, rotation and closing act directly, while edit and download run as coroutines.
ImageViewerActionBar::ImageViewerActionBar(ProviderContainer &container, Options options,
                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_row(new QHBoxLayout(this))
    , m_zoomOut(new ViewerRoundButton(ViewerRoundButton::Glyph::ZoomOut, {}, {20, 20}, true, this))
    , m_zoomIn(new ViewerRoundButton(ViewerRoundButton::Glyph::ZoomIn, {}, {20, 20}, true, this))
    , m_rotate(new ViewerRoundButton(ViewerRoundButton::Glyph::Svg,
                                     u"assets/svgs/markup_rotate_icon.svg"_s, {18, 18}, true, this))
    , m_edit(new ViewerRoundButton(ViewerRoundButton::Glyph::Svg, u"assets/svgs/edit.svg"_s,
                                   {15, 15}, true, this))
    , m_busyPill(new ViewerBusyPill(this))
    , m_busyLabel(new QLabel(m_busyPill))
    , m_folder(new ViewerRoundButton(ViewerRoundButton::Glyph::Svg,
                                     u"assets/svgs/download_folder_icon.svg"_s, {16, 16}, true,
                                     this))
    , m_download(new ViewerRoundButton(ViewerRoundButton::Glyph::Svg,
                                       u"assets/svgs/file_download_icon.svg"_s, {15, 13}, true,
                                       this))
    , m_close(new ViewerRoundButton(ViewerRoundButton::Glyph::Svg, u"assets/svgs/cross_icon.svg"_s,
                                    {16, 16}, false, this))
{
    setObjectName(u"imageViewerActionBar"_s);
    m_zoomOut->setObjectName(u"imageViewerZoomOut"_s);
    m_zoomIn->setObjectName(u"imageViewerZoomIn"_s);
    m_rotate->setObjectName(u"imageViewerRotate"_s);
    m_edit->setObjectName(u"imageViewerEdit"_s);
    m_busyPill->setObjectName(u"imageViewerBusyPill"_s);
    m_folder->setObjectName(u"imageViewerOpenFolder"_s);
    m_download->setObjectName(u"imageViewerDownload"_s);
    m_close->setObjectName(u"imageViewerClose"_s);
    m_row->setContentsMargins(QMargins());
    m_row->setSpacing(kChromeBarGap);
    auto *pill = new QHBoxLayout(m_busyPill);
    pill->setContentsMargins(chatMetrics(theme()).busyPillPadding);
    pill->setSpacing(theme().spacing.xxs);
    pill->addWidget(new AppLoadingIndicator(
        kChromeGlyphBox, AppColors::mediaView(theme()).chromeTint, 2.5, m_busyPill));
    pill->addWidget(m_busyLabel, 1);
    m_busyPill->setAutoFillBackground(false);
    // The order of this list is the order of the buttons from left to right. The busy pill stands
    // between edit and folder, where it takes the place of the hidden buttons.
    for (QWidget *w : {static_cast<QWidget *>(m_zoomOut), static_cast<QWidget *>(m_zoomIn),
                       static_cast<QWidget *>(m_rotate), static_cast<QWidget *>(m_edit), m_busyPill,
                       static_cast<QWidget *>(m_folder), static_cast<QWidget *>(m_download),
                       static_cast<QWidget *>(m_close)})
        m_row->addWidget(w);

    m_zoomOut->setAction([this] {
        if (m_zoom)
            m_zoom->zoomOut();
        zoomChanged();
    });
    m_zoomIn->setAction([this] {
        if (m_zoom)
            m_zoom->zoomIn();
        zoomChanged();
    });
    // Unlike the zoom buttons, rotate keeps its action when no zoom is set, so the check has to be
    // made at the tap.
    m_rotate->setAction([this] {
        if (m_zoom)
            m_zoom->rotateClockwise();
        zoomChanged();
    });
    m_edit->setAction([this] { startDetached(editImage()); });
    m_download->setAction([this] { startDetached(downloadImage()); });
    // The saved path is read at the tap, so it belongs to the image the options name at that
    // moment.
    m_folder->setAction([this] {
        const FileDownloadState s = m_container.read(fileDownloadProvider(m_options.attachment.id));
        if (s.savedPath) {
            startDetached(revealSavedAttachment(&m_container, QPointer<QWidget>(this),
                                                m_options.attachment, *s.savedPath));
        }
    });
    // Reads the callback from the options at the tap, so one replaced through setOptions() is
    // picked up.
    m_close->setAction([this] {
        if (m_options.close)
            m_options.close();
    });
    listenToOutcomes();
    // These four are the providers that render() reads. A provider added there must also be listed
    // here and in setOptions(), or its changes will not redraw the bar.
    m_binding = bindView(
        this, m_container, [this] { render(); },
        attachmentActionProvider(m_options.attachment.fileUrl),
        fileDownloadProvider(m_options.attachment.id),
        attachmentConversationRulesProvider(m_options.slug.value_or(QString())),
        imageEditHandoffProvider);
}

ImageViewerActionBar::~ImageViewerActionBar() = default;

// Points the buttons at the zoom of the shown photo. Null is allowed: both zoom buttons then lose
// their actions and rotate does nothing.
void ImageViewerActionBar::setZoom(ViewerZoom *zoom)
{
    m_zoom = zoom;
    zoomChanged();
}

void ImageViewerActionBar::setOptions(Options options)
{
    // Compared before the options are replaced. The URL and the id are the keys of the action and
    // download providers, so a change in either means other providers to watch.
    const bool sameImage = options.attachment.fileUrl == m_options.attachment.fileUrl &&
                           options.attachment.id == m_options.attachment.id;
    m_options = std::move(options);
    if (!sameImage) {
        // The old binding still follows the previous image's keys, so it is replaced, and the
        // outcome listener with it; otherwise the busy text and toasts would belong to the image
        // that was left.
        m_binding = bindView(
            this, m_container, [this] { render(); },
            attachmentActionProvider(m_options.attachment.fileUrl),
            fileDownloadProvider(m_options.attachment.id),
            attachmentConversationRulesProvider(m_options.slug.value_or(QString())),
            imageEditHandoffProvider);
        listenToOutcomes();
    } else {
        m_binding.renderNow();
        render();
    }
}

// Brings the zoom buttons in line with the zoom's limits and the window size. It runs after each
// zoom step, so a button fades as soon as its limit is reached.
void ImageViewerActionBar::zoomChanged()
{
    const bool desktop = ScreenSizeUtil::isDesktopSize(window()->size());
    // isHidden() tells whether the button itself was hidden, not whether its window is on screen,
    // so the comparison also holds before the bar is first shown.
    const bool changed = desktop != !m_zoomIn->isHidden();
    m_zoomIn->setVisible(desktop);
    m_zoomOut->setVisible(desktop);
    // At the limit, or without a zoom, an empty function is set, which paintEvent() of the button
    // shows as faded.
    m_zoomIn->setAction(m_zoom && m_zoom->canZoomIn() ? std::function<void()>([this] {
        m_zoom->zoomIn();
        zoomChanged();
    })
                                                      : std::function<void()>());
    m_zoomOut->setAction(m_zoom && m_zoom->canZoomOut() ? std::function<void()>([this] {
        m_zoom->zoomOut();
        zoomChanged();
    })
                                                        : std::function<void()>());
    m_zoomIn->update();
    m_zoomOut->update();
    // The two buttons with their gaps take 2 × (40 + 8) = 96 px, so the bar is fitted again when
    // they come or go.
    if (changed)
        adjustSize();
}

// Needs the caller's permission, a conversation that allows downloads, and an image whose save
// extension is not gif. render() adds the remaining conditions: a slug, no disappearing message, a
// handoff to call and no busy text.
bool ImageViewerActionBar::canEdit() const
{
    const AttachmentConversationRules rules =
        m_container.read(attachmentConversationRulesProvider(m_options.slug.value_or(QString())));
    return m_options.editAllowed && rules.allowsDownload &&
           attachment_rules::imageSaveExtension(m_options.attachment) != u"gif"_s;
}

std::optional<QString> ImageViewerActionBar::busyText() const
{
    return m_busyText;
}

void ImageViewerActionBar::render()
{
    const AppLocalizations *l10n = AppLocalizations::find(this);
    // Without localizations nothing is touched, so the bar keeps its last state.
    if (!l10n)
        return;
    const Attachment &a = m_options.attachment;
    const AttachmentActionState action = m_container.read(attachmentActionProvider(a.fileUrl));
    const FileDownloadState download = m_container.read(fileDownloadProvider(a.id));
    const AttachmentConversationRules rules =
        m_container.read(attachmentConversationRulesProvider(m_options.slug.value_or(QString())));
    const bool hasHandoff = static_cast<bool>(m_container.read(imageEditHandoffProvider));
    // Rebuilt from nothing on each pass. When several operations run together, saving wins over
    // copying and copying over preparing an edit.
    m_busyText.reset();
    if (action.isSaving)
        m_busyText = l10n->imageViewerDownloadingBusy(chromeSizeLabel(a));
    else if (action.isCopying)
        m_busyText = l10n->imageViewerCopyingBusy(chromeSizeLabel(a));
    else if (action.isPreparingEdit)
        m_busyText = l10n->imageViewerPreparingBusy(chromeSizeLabel(a));

    const bool expiring = m_options.expiringMessageId.has_value();
    // The busy text hides edit, folder and download together. Otherwise a saved path decides
    // between folder and download, so those two do not show at once. A disappearing message hides
    // edit and download, but not the folder button.
    m_edit->setVisible(!m_busyText && m_options.slug && !expiring && hasHandoff && canEdit());
    m_busyPill->setVisible(m_busyText.has_value());
    m_folder->setVisible(!m_busyText && download.savedPath);
    m_download->setVisible(!m_busyText && !download.savedPath && !expiring && rules.allowsDownload);
    if (m_busyText) {
        QFont f = theme().font(theme().text.bodySmall);
        m_busyLabel->setFont(f);
        QPalette pal = m_busyLabel->palette();
        pal.setColor(QPalette::WindowText, AppColors::mediaView(theme()).busyPillText);
        m_busyLabel->setPalette(pal);
        // Keeps 220 px of the window's width for the rest of the bar: a 360 px window leaves 140
        // px for the text. In a 200 px window the room is 0 and the text still gets 40 px.
        const int room = std::max(0, window()->width() - 20 - 200);
        m_busyLabel->setText(
            QFontMetrics(f).elidedText(*m_busyText, Qt::ElideRight, std::max(40, room)));
    }
    m_zoomIn->setTooltipText(l10n->imageViewerZoomIn());
    m_zoomOut->setTooltipText(l10n->imageViewerZoomOut());
    m_rotate->setTooltipText(l10n->imageViewerRotate());
    m_edit->setTooltipText(l10n->imageViewerEdit());
    m_folder->setTooltipText(l10n->attachmentOpenDownloadFolder());
    m_download->setAccessibleName(l10n->attachmentDownload());
    m_close->setAccessibleName(l10n->imageViewerClose());
    zoomChanged();
    // Has to follow the visibility and text changes, because the bar's fitting width depends on
    // them.
    adjustSize();
}

// Turns results in the action state into toasts. Each result is acknowledged even when there is no
// text to show, so it does not wait in the state and come up again. Save failures are not handled
// here: downloadImage() reports them itself.
void ImageViewerActionBar::listenToOutcomes()
{
    m_outcomes = m_container.listen(
        attachmentActionProvider(m_options.attachment.fileUrl),
        [this](const AttachmentActionState &s) {
            const AppLocalizations *l10n = AppLocalizations::find(this);
            auto &notifier =
                m_container.read(attachmentActionProvider(m_options.attachment.fileUrl).notifier());
            if (s.copySucceeded) {
                if (l10n)
                    AppToast::show(l10n->imageViewerImageCopied());
                notifier.acknowledgeCopyResult();
            } else if (s.copyError) {
                if (l10n) {
                    std::optional<QString> subtitle;
                    // An empty error text carries no detail, so the toast then shows its title
                    // alone.
                    if (!s.copyError->isEmpty())
                        subtitle = AppLocalizationsExt::resolve_api_error(*l10n, *s.copyError);
                    AppToast::show(l10n->imageViewerCopyFailed(), attachmentErrorToast(subtitle));
                }
                notifier.acknowledgeCopyResult();
            }
            if (s.downloadError) {
                if (l10n)
                    showAttachmentDownloadFailureToast(*l10n, *s.downloadError);
                notifier.acknowledgeDownloadFailure();
            }
            if (s.editError) {
                // Copied before acknowledging, because the acknowledgement changes the state that
                // s may refer to, and the text is still needed for the toast.
                const QString reason = *s.editError;
                notifier.acknowledgeEditFailure();
                if (l10n) {
                    AppToast::show(l10n->imageViewerEditFailed(
                                       reason.isEmpty() ? l10n->apiErrorUnexpectedError() : reason),
                                   attachmentErrorToast());
                }
            }
        });
}

// Saves the image and reports the result. The attachment and the container pointer are taken into
// locals first: during the wait the options may change to another image, or the bar may be
// destroyed.
QCoro::Task<> ImageViewerActionBar::downloadImage()
{
    const QPointer<ImageViewerActionBar> self(this);
    const Attachment attachment = m_options.attachment;
    ProviderContainer *container = &m_container;
    auto &notifier = container->read(attachmentActionProvider(attachment.fileUrl).notifier());
    AttachmentSaveRoutine inner = saveAttachmentWith(
        container->read(attachmentSaverProvider), attachment_rules::imageSaveExtension(attachment),
        attachment_rules::imageSaveIdentifier(attachment));
    QPointer<QWidget> view(this);
    // Wraps the real save routine so that the viewer is checked again once the bytes have arrived,
    // not just at the tap.
    AttachmentSaveRoutine guarded = [view, inner](QByteArray bytes) {
        return chromeSaveWhileShown(view, inner, std::move(bytes));
    };
    auto saving = notifier.saveToDisk(std::move(guarded));
    const std::optional<QString> path = co_await std::move(saving);
    // With the bar gone, its members must not be used; the coroutine ends without recording the
    // path or showing a toast.
    if (!self)
        co_return;
    // The awaited result carries just a path, so the reason for a failure is read from the state.
    // No path and no reason ends quietly.
    const AttachmentActionState after =
        container->read(attachmentActionProvider(attachment.fileUrl));
    const AppLocalizations *l10n = AppLocalizations::find(self);
    if (path) {
        container->read(savedAttachmentPathProvider(attachment.id).notifier()).recordSaved(*path);
        if (l10n)
            AppToast::show(l10n->attachmentFileSaved(), attachmentSuccessToast());
    } else if (after.saveFailure && l10n) {
        AppToast::show(failureMessage(*l10n, *after.saveFailure), attachmentErrorToast());
    }
}

// Resolves a local source for the image, closes the viewer and then gives the image to the
// handoff. It shows no error itself; an edit error in the state is toasted by listenToOutcomes().
QCoro::Task<> ImageViewerActionBar::editImage()
{
    const QPointer<ImageViewerActionBar> self(this);
    const Attachment attachment = m_options.attachment;
    const std::optional<QString> slug = m_options.slug;
    ProviderContainer *container = &m_container;
    auto &notifier = container->read(attachmentActionProvider(attachment.fileUrl).notifier());
    auto resolving = notifier.resolveEditSource();
    const std::optional<AttachmentEditSource> source = co_await std::move(resolving);
    if (!self || !source || !slug)
        co_return;
    // The handoff and the close callback are copied out first, because closing may destroy this
    // bar and its options. From close() on, just locals are used.
    const ImageEditHandoff handoff = container->read(imageEditHandoffProvider);
    const std::function<void()> close = m_options.close;
    if (close)
        close();
    if (handoff) {
        handoff(*slug,
                ImageEditHandoffItem{source->path,
                                     attachment_rules::imageSaveIdentifier(attachment) + u'.' +
                                         attachment_rules::imageSaveExtension(attachment),
                                     source->size});
    }
    devLog(lcAttachmentViews(), kChromeComponent, u"Image handed to the composer for editing"_s);
}

ImageViewerCountdownBar::ImageViewerCountdownBar(ProviderContainer &container, QString slug,
                                                 QString messageId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_messageId(std::move(messageId))
    , m_glide(container.clock(), [this] { update(); })
{
    setObjectName(u"imageViewerCountdown"_s);
    // Redraws on a change of the message clocks and on each expiry tick; the tick is what moves
    // the label and the bar's aim forward.
    m_binding = bindView(
        this, m_container, [this] { render(); }, messageExpiryNotifierProvider(m_slug),
        expiryTickProvider);
}

ImageViewerCountdownBar::~ImageViewerCountdownBar() = default;

QSize ImageViewerCountdownBar::sizeHint() const
{
    return {240, kChromeCountdownHeight};
}

// Gives the fraction the bar shows at this moment, on its way to targetFraction(); both are empty
// while no clock runs.
std::optional<double> ImageViewerCountdownBar::shownFraction() const
{
    if (!m_clock)
        return std::nullopt;
    return m_glide.value();
}

std::optional<double> ImageViewerCountdownBar::targetFraction() const
{
    if (!m_clock)
        return std::nullopt;
    return m_glide.target();
}

// Taken from the gliding value and not from the aim, so the colour changes when the visible bar
// crosses a limit.
attachment_rules::CountdownBand ImageViewerCountdownBar::band() const
{
    return attachment_rules::countdownBand(m_glide.value());
}

void ImageViewerCountdownBar::render()
{
    const std::optional<ExpiringMessage> clock =
        m_container.read(messageExpiryNotifierProvider(m_slug)).clockFor(m_messageId);
    const Instant now = m_container.read(expiryTickProvider);
    // The bar needs a clock that has not fired and a window longer than one second; anything else
    // hides it.
    if (clock && !clock->isFired && clock->windowSeconds > 1) {
        // Must be read before m_clock is set, as it tells a fresh start from a running countdown.
        const bool first = !m_clock.has_value();
        m_clock = clock;
        // The bar aims one second ahead and glides there over that second:
        // from the remaining fraction at first, then from wherever it is; with
        // motion off it shows the aim at once.
        const double aim = clock->remainingFractionAt(now + std::chrono::seconds(1));
        // Another render within the same tick gives the same aim and leaves the running glide
        // alone. Example with a 10 s window and 6 s left: the first glide goes from 0.6 to 0.5,
        // and the next tick aims at 0.4.
        if (first || aim != m_glide.target()) {
            const qreal from = first ? clock->remainingFractionAt(now) : m_glide.value();
            m_glide.start(from, aim,
                          std::chrono::milliseconds(theme().motion.ms(kChromeCountdownGlide)),
                          QEasingCurve(QEasingCurve::Linear));
        }
        // The label uses the tick's own time and not the aim, so it does not run a second ahead
        // like the bar.
        m_label = attachment_rules::expiryShortLabel(clock->remainingAt(now));
    } else {
        // Clearing the clock also makes the next one count as first, so its bar starts at its own
        // remaining fraction and not where the old one stopped.
        m_clock.reset();
    }
    setVisible(m_clock.has_value());
    update();
}

void ImageViewerCountdownBar::paintEvent(QPaintEvent *)
{
    if (!m_clock)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTheme &t = theme();
    const auto colors = AppColors::mediaView(t);
    const QFont font = t.font(t.text.titleSmall.withWeight(QFont::DemiBold));
    const QFontMetricsF fm(font);
    // Left padding 10, icon 14, gap 6, the label, right padding 12. The first three add up to the
    // 30 px at which the label is drawn below.
    const qreal chipWidth = 10 + 14 + 6 + fm.horizontalAdvance(m_label) + 12;
    const QRectF chip(width() - chipWidth, 0, chipWidth, height());
    // The track takes what the chip leaves. At 240 px wide with a 28 px label the chip is 70,
    // starts at 170, and the track is 158 px long; in a very narrow bar it shrinks to 0 and not
    // below.
    const QRectF track(0, (height() - kChromeProgressHeight) / 2,
                       std::max<qreal>(0, chip.left() - kChromeCountdownGap),
                       kChromeProgressHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.progressTrack);
    p.drawRoundedRect(track, 2, 2);
    QColor fill = colors.countdownHigh;
    switch (band()) {
    case attachment_rules::CountdownBand::Low: fill = colors.countdownLow; break;
    case attachment_rules::CountdownBand::Mid: fill = colors.countdownMid; break;
    case attachment_rules::CountdownBand::High: fill = colors.countdownHigh; break;
    }
    p.setBrush(fill);
    // Holds the fill inside the track even if the fraction lies outside 0 to 1; 0.5 of a 158 px
    // track fills 79 px.
    const qreal shown = std::clamp<qreal>(m_glide.value(), 0.0, 1.0);
    p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * shown, track.height())), 2, 2);
    p.setBrush(colors.chromeFill);
    p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    CommonSvg::paint(p, QRectF(chip.left() + 10, chip.center().y() - 7, 14, 14),
                     u"assets/svgs/clock_outline.svg"_s, colors.chromeTint);
    p.setPen(colors.chromeTint);
    p.setFont(font);
    p.drawText(QRectF(chip.left() + 30, chip.top(), chip.width() - 30, chip.height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

ImageViewerStrip::ImageViewerStrip(ProviderContainer &container, std::function<void(int)> select,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_select(std::move(select))
    , m_content(new QWidget)
    , m_scroll(new QScrollArea(this))
    , m_reveal(container.clock(), [this] { applyScroll(); })
{
    setObjectName(u"imageViewerStrip"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content widget is created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(m_content);
    // The content keeps the size that setPages() gives it, which is what makes the strip scroll
    // when it is wider than the viewport.
    m_scroll->setWidgetResizable(false);
    // Hidden bars still hold the scroll position and range, and the offset methods below work
    // through them.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the content fills its background, so the rounded panel painted by
    // the strip shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(SpacingTokens::all(theme().spacing.sm));
    layout->addWidget(m_scroll);
}

ImageViewerStrip::~ImageViewerStrip() = default;

QSize ImageViewerStrip::sizeHint() const
{
    const int n = int(m_pages.size());
    // Three pages need 3 × 56 + 2 × 8 + 16 = 200 px by 72 px, the 16 being room around the thumbs.
    // The max() keeps an empty list from counting a gap of -1.
    return {n * kChromeThumb + std::max(0, n - 1) * kChromeThumbGap + 16, kChromeThumb + 16};
}

void ImageViewerStrip::setPages(const QList<Attachment> &pages, int current)
{
    // Thumbs are rebuilt just when the list differs; a mere change of page keeps them and their
    // loaded images.
    if (pages != m_pages) {
        m_pages = pages;
        qDeleteAll(m_thumbs);
        m_thumbs.clear();
        for (int i = 0; i < pages.size(); ++i) {
            // The captured index stays right because a changed list replaces all thumbs.
            auto *thumb = new ViewerStripThumb(
                m_container, pages[i],
                [this, i] {
                    if (m_select)
                        m_select(i);
                },
                m_content);
            thumb->move(i * (kChromeThumb + kChromeThumbGap), 0);
            // A child added to a parent that is already visible stays hidden until it is shown.
            thumb->show();
            m_thumbs.append(thumb);
        }
        m_content->resize(sizeHint() - QSize(theme().spacing.lg, theme().spacing.lg));
        updateGeometry();
    }
    // Compared before m_current is overwritten.
    const bool moved = current != m_current;
    m_current = current;
    for (int i = 0; i < m_thumbs.size(); ++i)
        static_cast<ViewerStripThumb *>(m_thumbs[i])->setCurrent(i == current);
    if (moved) {
        // Reveal the shown page: glide to put it in the middle where the strip scrolls.
        m_scrollFrom = scrollOffset();
        m_reveal.start(0, 1, std::chrono::milliseconds(theme().motion.ms(kChromeStripReveal)),
                       ViewerTween::easeOut());
    } else if (!m_reveal.isRunning()) {
        applyScroll();
    }
}

int ImageViewerStrip::scrollOffset() const
{
    return m_scroll->horizontalScrollBar()->value();
}

// Finds the offset that centres the current thumb. Page index 10 in a 400 px viewport gives 640 -
// 200 + 28 = 468, so the thumb's centre at 668 is mid-view. Near the start the result is negative
// (index 1 gives -108) and is held at 0; the end is held at the bar's maximum.
int ImageViewerStrip::scrollTarget() const
{
    const int target = m_current * (kChromeThumb + kChromeThumbGap) -
                       m_scroll->viewport()->width() / 2 + kChromeThumb / 2;
    return std::clamp(target, 0, m_scroll->horizontalScrollBar()->maximum());
}

void ImageViewerStrip::applyScroll()
{
    // The aim is read each frame: the strip may be laid out on the way.
    const qreal p = m_reveal.value();
    // Blends from the starting offset to the present aim: from 100 to 468 at half way gives 284.
    const int to = scrollTarget();
    m_scroll->horizontalScrollBar()->setValue(
        int(std::lround(m_scrollFrom + (to - m_scrollFrom) * p)));
}

void ImageViewerStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto colors = AppColors::mediaView(theme());
    QColor border = colors.chromeTint;
    border.setAlphaF(0.2);
    p.setPen(QPen(border, 1));
    p.setBrush(colors.chromeFill);
    // The half-pixel inset centres the 1 px border on the outermost pixels, so it is sharp along
    // the straight edges and not cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace tavrin

#include "moc_image_viewer_chrome.cpp"
