/*
 * Gathers, measures, draws and hit-tests the block that stands for one attachment, and carries out
 * clicks on it. attachmentBlockStateFor reads the providers into a plain state, from which
 * measure, paint and hitTest work. These must be given the same rectangle, because the play and
 * download areas are computed afresh from it each time. AttachmentBlockView renews the state when
 * a watched provider changes and passes released clicks to activateAttachmentBlock.
 * MissingAttachmentPlaceholder draws with the same painter from a message alone, showing a loading
 * block while the message is being sent or its grace time runs.
 */
#include "features/chat/presentation/attachment_views/attachment_block_painter.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/chat_audio_errors.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"
#include "features/chat/presentation/chat_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/files/save_file_names.h"
#include "utils/files/util_attachment_extension.h"
#include "utils/icons/file_extension_icon_util.h"
#include "utils/numbers/util_file_size_formatter.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kBlockAudioHeight = 56;
constexpr qreal kBlockAudioRadius = 15;
constexpr qreal kBlockPlaySide = 25;
constexpr qreal kBlockPad = 12;
constexpr qreal kBlockGap = 8;
constexpr qreal kBlockVideoMaxHeight = 280;
constexpr qreal kBlockFileHeight = 64;
constexpr qreal kBlockFileIcon = 36;
constexpr qreal kBlockChipHeight = 64;
constexpr qreal kBlockChipArt = 47;
// The image box and the loading chip keep these sizes whatever width is offered, unlike the blocks
// that only fix a height.
constexpr QSizeF kBlockImageBox{250, 200};
constexpr QSizeF kBlockLoadingChip{120, 52};
constexpr qreal kBlockPlayDisc = 48;
constexpr qreal kBlockCaptionInset = 6;
constexpr qreal kBlockCaptionHeight = 22;

// Used by the painters and by hitTest, so the drawn indicator and its clickable area stay
// together. An empty rectangle means there is no indicator, and callers test it with isNull().
QRectF blockDownloadRect(const AttachmentBlockState &s, const QRectF &rect)
{
    if (!s.download)
        return {};
    const QSizeF size = AttachmentDownloadIndicatorPainter::measure(*s.download);
    switch (s.kind) {
    case AttachmentBlockKind::Video:
        // The extra 4 is the padding of the chip drawn behind the indicator, so the chip itself
        // ends 6 from the edge. Vertically it is centred on the caption bar: in a block ending at
        // 157.5, an indicator 20 high starts at 157.5 - 6 - 11 - 10 = 130.5.
        return QRectF(rect.right() - kBlockCaptionInset - size.width() - 4,
                      rect.bottom() - kBlockCaptionInset - kBlockCaptionHeight / 2 -
                          size.height() / 2,
                      size.width(), size.height());
    case AttachmentBlockKind::Audio:
    case AttachmentBlockKind::File:
        return QRectF(rect.right() - kBlockPad - size.width(),
                      rect.center().y() - size.height() / 2, size.width(), size.height());
    case AttachmentBlockKind::CleanedUp:
    case AttachmentBlockKind::CleanedUpImage:
    case AttachmentBlockKind::Loading: return {};
    }
    return {};
}

// Also read by hitTest, so moving the icon moves its click area. In a card 56 high the 25-wide
// square starts 15.5 from the top.
QRectF blockPlayRect(const QRectF &rect)
{
    return QRectF(rect.left() + kBlockPad, rect.center().y() - kBlockPlaySide / 2, kBlockPlaySide,
                  kBlockPlaySide);
}

void blockPaintChip(QPainter &p, const QRectF &rect, const AttachmentBlockState &s,
                    const AppLocalizations &l10n)
{
    const AppTheme &t = theme();
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.surface);
    p.drawRoundedRect(rect, t.radius.md, t.radius.md);
    const QRectF art(rect.left() + 8, rect.center().y() - kBlockChipArt / 2, kBlockChipArt,
                     kBlockChipArt);
    QLinearGradient g(art.topLeft(), art.bottomLeft());
    g.setColorAt(0, t.colors.tintedSurface);
    g.setColorAt(1, t.scheme.surface);
    p.setBrush(g);
    p.drawRoundedRect(art, t.radius.sm, t.radius.sm);
    CommonSvg::paint(p, art, u"assets/svgs/file_cleaned_up_icon.svg"_s, std::nullopt);
    const qreal x = art.right() + kBlockGap;
    QRectF text(x, rect.top() + 8, rect.right() - x - 8, rect.height() - 16);
    // A placeholder for a missing attachment has no name; the notice then starts at the top of the
    // text area.
    if (!s.displayName.isEmpty()) {
        p.setFont(t.font(t.text.titleSmall));
        p.setPen(t.scheme.onSurface);
        const QFontMetricsF fm(p.font());
        p.drawText(QRectF(text.topLeft(), QSizeF(text.width(), fm.height())), Qt::AlignLeft,
                   fm.elidedText(s.displayName, Qt::ElideRight, text.width()));
        // The name takes one line off the area, leaving the notice the rest to wrap in.
        text.setTop(text.top() + fm.height());
    }
    p.setFont(t.font(t.text.labelSmall.withWeight(QFont::Normal)));
    p.setPen(AppColors::paleFieldBorder());
    p.drawText(text, Qt::AlignLeft | Qt::TextWordWrap,
               s.imageShaped ? l10n.attachmentImageCleanedUp() : l10n.attachmentFileCleanedUp());
}

void blockPaintAudio(QPainter &p, const QRectF &rect, const AttachmentBlockState &s)
{
    const AppTheme &t = theme();
    const auto colors = AppColors::mediaView(t);
    // Rounded by 15, with the corner on the sender's side square.
    QPainterPath card;
    const qreal r = kBlockAudioRadius;
    card.addRoundedRect(rect, r, r);
    const QRectF square = s.isMe ? QRectF(rect.right() - r, rect.bottom() - r, r, r)
                                 : QRectF(rect.left(), rect.bottom() - r, r, r);
    QPainterPath corner;
    corner.addRect(square);
    // The square has to be merged, not just added: under the path's default odd-even rule, an
    // overlap of two shapes in one path would stay unfilled.
    card = card.united(corner);
    p.fillPath(card, t.scheme.surface);
    const QRectF play = blockPlayRect(rect);
    if (s.loading) {
        p.setPen(QPen(colors.chromeTint, 2));
        // Angles are in sixteenths of a degree and negative ones run clockwise, so the arc goes
        // from the top through 270 degrees and leaves the upper left quarter open.
        p.drawArc(play.adjusted(4, 4, -4, -4), 90 * 16, -270 * 16);
    } else {
        CommonSvg::paint(p, play,
                         s.playing ? u"assets/svgs/pause_circle_icon.svg"_s
                                   : u"assets/svgs/audio_player_icon.svg"_s,
                         std::nullopt);
    }
    const QRectF download = blockDownloadRect(s, rect);
    const QFont small = t.font(t.text.labelSmall.withWeight(QFont::Normal));
    const QFontMetricsF fm(small);
    const QString duration =
        attachment_rules::audioDurationLabel(s.playing, s.positionMs, s.durationMs);
    // Both lines share one column as wide as the longer of them; a missing size is measured as
    // empty text and adds nothing.
    const qreal metaWidth = std::max(fm.horizontalAdvance(duration),
                                     fm.horizontalAdvance(s.sizeText.value_or(QString())));
    const qreal metaRight =
        download.isNull() ? rect.right() - kBlockPad : download.left() - kBlockGap;
    const QRectF meta(metaRight - metaWidth, rect.top(), metaWidth, rect.height());
    // The waveform gets what is left between the play icon and the text column. In a card 280
    // wide, without an indicator and with text 30 wide, the column starts at 238, the icon ends at
    // 37, and the wave runs from 45 to 230.
    const QRectF wave(play.right() + kBlockGap, rect.top(),
                      meta.left() - kBlockGap - play.right() - kBlockGap, rect.height());
    // A failure replaces only the waveform; the play icon, duration and size are still drawn, so
    // the user can try again.
    if (s.failureText) {
        p.setPen(colors.failureText);
        p.setFont(small);
        p.drawText(wave, Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(*s.failureText, Qt::ElideRight, wave.width()));
    } else {
        const QList<qreal> bars = attachment_rules::waveformBarHeights(s.levels);
        // The count is taken over the full set of bars, before those that do not fit are left out
        // below.
        const int played =
            attachment_rules::playedBarCount(s.positionMs, s.durationMs, int(bars.size()));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < bars.size(); ++i) {
            const qreal x = wave.left() + 1 + i * attachment_rules::kWaveformBarPitch;
            // Bars keep their pitch instead of being squeezed, so a narrow card shows only the
            // beginning of the waveform.
            if (x + attachment_rules::kWaveformBarWidth > wave.right())
                break;
            p.setBrush(i < played ? colors.wavePlayed : colors.waveUnplayed);
            const QRectF bar(x, wave.center().y() - bars[i] / 2,
                             attachment_rules::kWaveformBarWidth, bars[i]);
            p.drawRoundedRect(bar, 1.5, 1.5);
        }
    }
    p.setFont(small);
    p.setPen(t.scheme.onSurfaceVariant);
    const qreal lineH = fm.height();
    const qreal top = rect.center().y() - (s.sizeText ? lineH : lineH / 2);
    p.drawText(QRectF(meta.left(), top, meta.width(), lineH), Qt::AlignRight, duration);
    if (s.sizeText)
        p.drawText(QRectF(meta.left(), top + lineH, meta.width(), lineH), Qt::AlignRight,
                   *s.sizeText);
    if (s.download)
        AttachmentDownloadIndicatorPainter::paint(p, download, *s.download,
                                                  t.scheme.onSurfaceVariant, 0);
}

// Leaves the painter without a pen, so callers must set one again before drawing the chip's text.
void blockPaintCaptionChip(QPainter &p, const QRectF &r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::mediaView(theme()).overlayChip);
    p.drawRoundedRect(r, 5, 5);
}

void blockPaintVideo(QPainter &p, const QRectF &rect, const AttachmentBlockState &s)
{
    const AppTheme &t = theme();
    const auto colors = AppColors::mediaView(t);
    QPainterPath box;
    box.addRoundedRect(rect, 5, 5);
    // The clip holds back the parts of the poster that overhang the frame. It is undone before the
    // play disc and the captions are drawn.
    p.save();
    p.setClipPath(box);
    if (!s.poster.isNull()) {
        const QSizeF img = QSizeF(s.poster.size()) / s.poster.devicePixelRatio();
        // The larger factor fills the frame and crops the rest. A poster of 400 by 400 in a frame
        // of 280 by 157.5 gets 0.7, is drawn at 280 by 280 and loses 61.25 at the top and at the
        // bottom.
        const qreal f = std::max(rect.width() / img.width(), rect.height() / img.height());
        const QSizeF drawn = img * f;
        p.drawImage(QRectF(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn),
                    s.poster);
    } else {
        // No poster yet: a neutral frame, never an invented picture.
        p.fillRect(rect, t.scheme.surfaceContainer);
    }
    p.restore();
    const QRectF disc(rect.center() - QPointF(kBlockPlayDisc / 2, kBlockPlayDisc / 2),
                      QSizeF(kBlockPlayDisc, kBlockPlayDisc));
    p.setPen(Qt::NoPen);
    p.setBrush(colors.overlayChip);
    p.drawEllipse(disc);
    QPainterPath tri;
    const QPointF c = disc.center();
    // The triangle reaches 6 to the left but 10 to the right, which puts its centre of mass close
    // to the middle of the disc.
    tri.moveTo(c.x() - 6, c.y() - 9);
    tri.lineTo(c.x() + 10, c.y());
    tri.lineTo(c.x() - 6, c.y() + 9);
    tri.closeSubpath();
    p.fillPath(tri, colors.onOverlay);
    // The caption bar: the name (yields first), the meta label, the download chip.
    const QFont small = t.font(t.text.labelSmall.withWeight(QFont::Normal));
    const QFontMetricsF fm(small);
    p.setFont(small);
    // The running right edge of the free space: each chip drawn from here on moves it left by its
    // own width and a gap of 4.
    qreal right = rect.right() - kBlockCaptionInset;
    const qreal top = rect.bottom() - kBlockCaptionInset - kBlockCaptionHeight;
    if (s.download) {
        const QRectF d = blockDownloadRect(s, rect);
        const QRectF chip(d.left() - 4, top, d.width() + 8, kBlockCaptionHeight);
        blockPaintCaptionChip(p, chip);
        AttachmentDownloadIndicatorPainter::paint(p, d, *s.download, colors.onOverlay, 0);
        right = chip.left() - 4;
    }
    if (s.metaText) {
        // The 12 is 6 of padding on either side, as the text is centred in the chip.
        const qreal w = fm.horizontalAdvance(*s.metaText) + 12;
        const QRectF chip(right - w, top, w, kBlockCaptionHeight);
        blockPaintCaptionChip(p, chip);
        p.setPen(colors.onOverlay);
        p.drawText(chip, Qt::AlignCenter, *s.metaText);
        right = chip.left() - 4;
    }
    const qreal left = rect.left() + kBlockCaptionInset;
    // The chip's own 12 of padding is taken off before eliding. With no other chips in a frame 280
    // wide, the name may use 274 - 6 - 12 = 256; when the other chips leave no space it is held at
    // 0, not negative.
    const qreal nameRoom = std::max<qreal>(0, right - left - 12);
    const QString name = fm.elidedText(s.displayName, Qt::ElideRight, nameRoom);
    // Without text there is no chip either, or a bare pill of padding would appear.
    if (!name.isEmpty()) {
        const QRectF chip(left, top, std::min(nameRoom, fm.horizontalAdvance(name)) + 12,
                          kBlockCaptionHeight);
        blockPaintCaptionChip(p, chip);
        p.setPen(colors.onOverlay);
        p.drawText(chip, Qt::AlignCenter, name);
    }
}

void blockPaintFile(QPainter &p, const QRectF &rect, const AttachmentBlockState &s)
{
    const AppTheme &t = theme();
    p.setPen(QPen(t.colors.cardBorder, 1));
    p.setBrush(t.scheme.surface);
    // A pen 1 wide is centred on its path, so the half-pixel inset keeps the border inside the
    // block and sharp.
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    const QRectF icon(rect.left() + kBlockPad, rect.center().y() - kBlockFileIcon / 2,
                      kBlockFileIcon, kBlockFileIcon);
    CommonSvg::paint(p, icon, FileExtensionIconUtil::iconFor(QStringView(s.displayName)),
                     std::nullopt);
    const QRectF download = blockDownloadRect(s, rect);
    const qreal x = icon.right() + kBlockGap;
    // The text may run up to the indicator, or to the padding when there is none.
    const qreal right = download.isNull() ? rect.right() - kBlockPad : download.left() - kBlockGap;
    const QFont nameFont = t.font(t.text.titleSmall);
    const QFontMetricsF nfm(nameFont);
    const QFont small = t.font(t.text.labelSmall.withWeight(QFont::Normal));
    const QFontMetricsF sfm(small);
    // Name and size are centred as one unit: heights of 20 and 14 make 34, which starts 15 down in
    // a block of 64. Without a size the name is centred alone.
    const qreal block = nfm.height() + (s.sizeText ? sfm.height() : 0);
    const qreal top = rect.center().y() - block / 2;
    p.setFont(nameFont);
    p.setPen(t.scheme.onSurface);
    p.drawText(QRectF(x, top, right - x, nfm.height()), Qt::AlignLeft,
               nfm.elidedText(s.displayName, Qt::ElideRight, std::max<qreal>(0, right - x)));
    if (s.sizeText) {
        p.setFont(small);
        p.setPen(t.scheme.onSurfaceVariant);
        p.drawText(QRectF(x, top + nfm.height(), right - x, sfm.height()), Qt::AlignLeft,
                   *s.sizeText);
    }
    if (s.download)
        AttachmentDownloadIndicatorPainter::paint(p, download, *s.download, t.scheme.onSurface, 0);
}

// The offsets suit the fixed box of 250 by 200: the picture takes 40 to 112 and the notice 120 to
// 160.
void blockPaintImageBox(QPainter &p, const QRectF &rect, const AppLocalizations &l10n)
{
    const AppTheme &t = theme();
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.surfaceContainer);
    p.drawRoundedRect(rect, 8, 8);
    const QRectF art(rect.center().x() - 36, rect.top() + 40, 72, 72);
    CommonSvg::paint(p, art, u"assets/svgs/file_cleaned_up_icon.svg"_s, std::nullopt);
    p.setFont(t.font(t.text.bodySmall));
    p.setPen(AppColors::paleFieldBorder());
    p.drawText(QRectF(rect.left() + 12, art.bottom() + 8, rect.width() - 24, 40),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, l10n.attachmentImageCleanedUp());
}

void blockPaintLoading(QPainter &p, const QRectF &rect)
{
    const AppTheme &t = theme();
    p.setPen(Qt::NoPen);
    p.setBrush(t.scheme.surfaceContainer);
    p.drawRoundedRect(rect, 8, 8);
    p.setPen(QPen(AppColors::mediaView(t).chromeTint, 2, Qt::SolidLine, Qt::RoundCap));
    // The same three-quarter arc as in the audio card, at a fixed angle, so each repaint gives the
    // same picture.
    p.drawArc(
        QRectF(rect.center() - QPointF(chatMetrics(t).blockRing, chatMetrics(t).blockRing) / 2,
               QSizeF(chatMetrics(t).blockRing, chatMetrics(t).blockRing)),
        90 * 16, -270 * 16);
}

} // namespace

// The audio type settles the matter first, so a voice note with a video extension stays audio.
// Otherwise a block is a video by its type or by its extension, and the rest, images included,
// become File. The cleaned-up and loading kinds never come from here; callers set them.
AttachmentBlockKind attachmentBlockKindFor(const Attachment &attachment)
{
    if (attachment.type == AttachmentType::Audio)
        return AttachmentBlockKind::Audio;
    std::optional<QStringView> name;
    if (attachment.fileName)
        name = QStringView(*attachment.fileName);
    const QString ext = UtilAttachmentExtension::resolve(name, attachment.fileUrl);
    // The second test catches videos sent under another type: the extension counts when files with
    // it would be saved to the Videos folder. Without an extension only the type decides.
    if (attachment.type == AttachmentType::Video ||
        (!ext.isEmpty() &&
         SaveFileNames::subFolderFor(SaveFileNames::resolveSaveExtension(ext)) == u"Videos"_s))
        return AttachmentBlockKind::Video;
    return AttachmentBlockKind::File;
}

// Takes a snapshot with read(), which subscribes to nothing. A provider read here must therefore
// also be watched in the AttachmentBlockView constructor, or the block would not follow its
// changes.
AttachmentBlockState attachmentBlockStateFor(ProviderContainer &container,
                                             const Attachment &attachment, bool isMe,
                                             const std::optional<QString> &slug,
                                             const AppLocalizations &l10n)
{
    AttachmentBlockState s;
    s.attachment = attachment;
    s.isMe = isMe;
    s.kind = attachmentBlockKindFor(attachment);
    const bool audio = s.kind == AttachmentBlockKind::Audio;
    // An audio card draws no name, so it gets no fallback text; the other kinds do, also when the
    // name is present but empty.
    s.displayName = attachment.fileName && !attachment.fileName->isEmpty()
                        ? *attachment.fileName
                        : (audio ? QString() : l10n.attachmentFileFallbackName());
    if (attachment.isPurged) {
        // Purged files never load and offer no download, even with a saved copy.
        s.kind = AttachmentBlockKind::CleanedUp;
        // Leaving here keeps `download` unset, and it is this that makes hitTest find no control
        // on the block.
        return s;
    }
    s.sizeText = UtilFileSizeFormatter::formatOrNull(attachment.size);
    // Having a value doubles as the sign that the control is offered: the painters, hitTest and
    // the download fallback in activateAttachmentBlock all go by it.
    if (shouldShowAttachmentDownloadControl(container, attachment, slug))
        s.download = container.read(fileDownloadProvider(attachment.id));
    if (audio) {
        const ChatAudioView view = container.read(chatAudioPlayerProvider).viewFor(attachment.id);
        s.levels = container.read(audioWaveformPortProvider(attachment.id));
        s.positionMs = view.position.count();
        s.durationMs = view.duration.count();
        s.playing = view.isPlaying;
        s.loading = view.isLoading;
        if (view.failure)
            s.failureText = chatAudioFailureMessage(l10n, *view.failure);
    } else if (s.kind == AttachmentBlockKind::Video) {
        // The key is the local path if there is one, else the URL. The view's constructor watches
        // with the same expression, and the two must change together.
        const VideoPoster poster = container.read(
            videoPosterPortProvider(attachment.localPath.value_or(attachment.fileUrl)));
        // Bytes that cannot be decoded give a null image, which is drawn as the neutral frame. The
        // decoding is repeated each time a state is built.
        if (poster.imageBytes)
            s.poster = QImage::fromData(*poster.imageBytes);
        s.metaText = attachment_rules::videoMetaLabel(poster.duration, s.sizeText);
    }
    return s;
}

// The result need not have the given width, so callers paint and hit-test in the size returned
// here.
QSizeF AttachmentBlockPainter::measure(const AttachmentBlockState &state, qreal width)
{
    switch (state.kind) {
    case AttachmentBlockKind::Audio: return {width, kBlockAudioHeight};
    case AttachmentBlockKind::Video: {
        // Keeps 16:9 under a height limit. A width of 320 gives 320 by 180; a width of 600 would
        // give 337.5, is held at 280 and so comes out about 498 wide.
        const qreal h = std::min(kBlockVideoMaxHeight, width * 9 / 16);
        return {h * 16 / 9, h};
    }
    case AttachmentBlockKind::File: return {width, kBlockFileHeight};
    case AttachmentBlockKind::CleanedUp: return {width, kBlockChipHeight};
    case AttachmentBlockKind::CleanedUpImage: return kBlockImageBox;
    case AttachmentBlockKind::Loading:
        return state.imageShaped ? kBlockImageBox : kBlockLoadingChip;
    }
    // With no default label above, a compiler can point out a new kind that was not handled; this
    // line only serves values outside the enumerators.
    return {width, kBlockFileHeight};
}

void AttachmentBlockPainter::paint(QPainter &painter, const QRectF &rect,
                                   const AttachmentBlockState &state, const AppLocalizations &l10n)
{
    // The kind painters change the pen, brush and font freely; this pair gives the caller's
    // painter back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (state.kind) {
    case AttachmentBlockKind::Audio: blockPaintAudio(painter, rect, state); break;
    case AttachmentBlockKind::Video: blockPaintVideo(painter, rect, state); break;
    case AttachmentBlockKind::File: blockPaintFile(painter, rect, state); break;
    case AttachmentBlockKind::CleanedUp: blockPaintChip(painter, rect, state, l10n); break;
    case AttachmentBlockKind::CleanedUpImage: blockPaintImageBox(painter, rect, l10n); break;
    case AttachmentBlockKind::Loading: blockPaintLoading(painter, rect); break;
    }
    painter.restore();
}

AttachmentBlockHit AttachmentBlockPainter::hitTest(const AttachmentBlockState &state,
                                                   const QRectF &rect, QPointF point)
{
    // A capped video can be narrower than its widget, and clicks beside it end here.
    if (!rect.contains(point))
        return AttachmentBlockHit::None;
    const QRectF download = blockDownloadRect(state, rect);
    // The control reaches 4 further on each side than it is drawn, to be easier to hit. It is
    // tested before the rest of the block, which would otherwise claim the click as Body.
    if (!download.isNull() && download.adjusted(-4, -4, 4, 4).contains(point))
        return AttachmentBlockHit::DownloadControl;
    // While loading, the play area answers None rather than Body, so a click on the spinner does
    // nothing.
    if (state.kind == AttachmentBlockKind::Audio && blockPlayRect(rect).contains(point))
        return state.loading ? AttachmentBlockHit::None : AttachmentBlockHit::PlayControl;
    return AttachmentBlockHit::Body;
}

void activateAttachmentBlock(ProviderContainer &container, QWidget *context,
                             const AttachmentBlockState &state, AttachmentBlockHit hit,
                             const std::optional<QString> &slug,
                             const std::optional<ChatMessage> &message,
                             const std::optional<QString> &conversationId)
{
    if (hit == AttachmentBlockHit::None)
        return;
    // Handled before the kind is looked at, so the control behaves the same on audio, video and
    // file blocks.
    if (hit == AttachmentBlockHit::DownloadControl) {
        tapAttachmentDownloadControl(container, context, state.attachment);
        return;
    }
    switch (state.kind) {
    case AttachmentBlockKind::Audio:
        // The play control toggles; elsewhere on the card only a failure retries.
        if (hit == AttachmentBlockHit::PlayControl || state.failureText) {
            // The same call serves to play, to pause and to retry after a failure; it runs on its
            // own and the click does not wait for it.
            startDetached(
                container.read(chatAudioPlayerProvider.notifier()).toggle(state.attachment));
        }
        return;
    case AttachmentBlockKind::Video:
    case AttachmentBlockKind::File: {
        const std::shared_ptr<AttachmentDocumentOpener> opener =
            container.read(attachmentDocumentOpenerProvider);
        // Without a slug the rules are read under an empty key rather than skipped.
        const AttachmentConversationRules rules =
            container.read(attachmentConversationRulesProvider(slug.value_or(QString())));
        const bool video = state.kind == AttachmentBlockKind::Video;
        if (video) // a voice note never plays over a video
            startDetached(container.read(chatAudioPlayerProvider.notifier()).stop());
        // A video goes to the opener without being asked about, a file only if the opener can
        // preview it. The opener may be null, in which case both fall through.
        if (opener && (video || opener->canPreview(state.attachment))) {
            AttachmentDocumentOpener::Request r;
            r.attachment = state.attachment;
            r.allowsDownload = rules.allowsDownload;
            r.watermarkName = rules.watermarkName;
            // Takes all three: a file that is not a video, its spotlight flag and a watermark name
            // from the conversation's rules.
            r.spotlightOnly =
                !video && state.attachment.isSpotlight && rules.watermarkName.has_value();
            // Saving back into the conversation needs the message, the conversation id and the
            // slug together. If one is missing or empty, none is passed on, and the document opens
            // without them.
            const bool writeBack = !video && message && conversationId &&
                                   !conversationId->isEmpty() && slug && !slug->isEmpty();
            if (writeBack) {
                r.message = message;
                r.conversationId = conversationId;
                r.conversationSlug = slug;
                r.replaceOwn = state.isMe;
            }
            opener->open(context, std::move(r));
            return;
        }
        // The way out for a file that cannot be previewed, and only where the download control is
        // offered. A video without an opener ends here with nothing but the audio stopped.
        if (!video && state.download)
            downloadOrRevealAttachment(container, context, state.attachment);
        return;
    }
    case AttachmentBlockKind::CleanedUp:
    case AttachmentBlockKind::CleanedUpImage:
    case AttachmentBlockKind::Loading: return;
    }
}

AttachmentBlockView::AttachmentBlockView(ProviderContainer &container, Options options,
                                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
{
    setObjectName(u"attachmentBlock"_s);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts ask heightForWidth() only when the policy carries this flag; without it the height
    // would not follow the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    const QString id = m_options.attachment.id;
    // These two are watched for every kind; the audio and video sources are added below for the
    // blocks that need them.
    m_binding = bindView(
        this, m_container, [this] { render(); }, fileDownloadProvider(id),
        attachmentConversationRulesProvider(m_options.slug.value_or(QString())));
    // Worked out from the attachment, not from m_state, which has not been filled yet at this
    // point.
    const AttachmentBlockKind kind = attachmentBlockKindFor(m_options.attachment);
    if (kind == AttachmentBlockKind::Audio) {
        m_binding.watch(m_container, chatAudioPlayerProvider);
        m_binding.watch(m_container, audioWaveformPortProvider(id));
    } else if (kind == AttachmentBlockKind::Video) {
        m_binding.watch(m_container,
                        videoPosterPortProvider(
                            m_options.attachment.localPath.value_or(m_options.attachment.fileUrl)));
    }
    m_binding.renderNow();
}

AttachmentBlockView::~AttachmentBlockView() = default;

void AttachmentBlockView::render()
{
    const AppLocalizations *l10n = AppLocalizations::find(this);
    // Without localizations in reach the previous state stays as it was.
    if (!l10n)
        return;
    AttachmentBlockState next = attachmentBlockStateFor(m_container, m_options.attachment,
                                                        m_options.isMe, m_options.slug, *l10n);
    // Must come before the move below, which overwrites the old kind. The height depends on the
    // kind and the width alone here, so progress or playback changes repaint without a new layout.
    if (next.kind != m_state.kind)
        updateGeometry();
    m_state = std::move(next);
    setAccessibleName(m_state.displayName);
    update();
}

int AttachmentBlockView::heightForWidth(int width) const
{
    // Rounded up so that the last row is not cut off: a video 300 wide measures 168.75 and asks
    // for 169.
    return qCeil(AttachmentBlockPainter::measure(m_state, width).height());
}

QSize AttachmentBlockView::sizeHint() const
{
    // Only a starting point for the layout; at this width a video hints 280 by 158 and an audio
    // card 280 by 56.
    constexpr int kBlockPreferredWidth = 280;
    return AttachmentBlockPainter::measure(m_state, kBlockPreferredWidth).toSize();
}

void AttachmentBlockView::paintEvent(QPaintEvent *)
{
    const AppLocalizations *l10n = AppLocalizations::find(this);
    if (!l10n)
        return;
    QPainter p(this);
    // Draws in the measured size from the top left corner, not over the whole widget.
    // mouseReleaseEvent builds the same rectangle, and the two have to agree for clicks to land on
    // what is seen.
    const QSizeF size = AttachmentBlockPainter::measure(m_state, width());
    AttachmentBlockPainter::paint(p, QRectF(QPointF(0, 0), size), m_state, *l10n);
}

void AttachmentBlockView::mouseReleaseEvent(QMouseEvent *event)
{
    const QSizeF size = AttachmentBlockPainter::measure(m_state, width());
    const AttachmentBlockHit hit =
        AttachmentBlockPainter::hitTest(m_state, QRectF(QPointF(0, 0), size), event->position());
    activateAttachmentBlock(m_container, this, m_state, hit, m_options.slug, m_options.message,
                            m_options.conversationId);
}

MissingAttachmentPlaceholder::MissingAttachmentPlaceholder(ChatMessage message, bool allowGrace,
                                                           bool preferImageBox, QWidget *parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_allowGrace(allowGrace)
    , m_preferImageBox(preferImageBox)
{
    setObjectName(u"missingAttachment"_s);
    armGrace();
}

MissingAttachmentPlaceholder::~MissingAttachmentPlaceholder() = default;

void MissingAttachmentPlaceholder::setMessage(ChatMessage message)
{
    // Compared before m_message is replaced. Only another id or timestamp restarts the grace time;
    // a change of status alone repaints and lets a running timer go on.
    const bool rearm = message.id != m_message.id || message.timestamp != m_message.timestamp;
    m_message = std::move(message);
    if (rearm)
        armGrace();
    update();
}

void MissingAttachmentPlaceholder::armGrace()
{
    // The earlier timer has to go first, or it would end the grace time of the new message too
    // soon.
    m_grace.cancel();
    const auto left =
        attachment_rules::missingAttachmentGraceLeft(m_message.timestamp, kitClock().now());
    if (left.count() > 0) {
        m_graceOver = false;
        // The cast to milliseconds cuts off a fraction, so one more is added to keep the timer
        // from firing before the grace time has really passed.
        m_grace =
            kitClock().startTimer(std::chrono::duration_cast<std::chrono::milliseconds>(left) +
                                      std::chrono::milliseconds(1),
                                  [this] {
                                      m_graceOver = true;
                                      // The loading block and the one that follows it differ in
                                      // size, so the layout has to be asked again, not only the
                                      // painting.
                                      updateGeometry();
                                      update();
                                  });
    } else {
        m_graceOver = true;
    }
    updateGeometry();
}

// A message being sent shows as loading however old it is. Otherwise loading lasts only while
// grace is allowed and not over; the timer runs in either case, and m_allowGrace decides here
// whether it counts.
AttachmentBlockKind MissingAttachmentPlaceholder::shownKind() const
{
    if (m_message.status == MessageStatus::Sending || (m_allowGrace && !m_graceOver))
        return AttachmentBlockKind::Loading;
    const bool imageBox = m_preferImageBox && m_message.messageType == MessageType::Image;
    return imageBox ? AttachmentBlockKind::CleanedUpImage : AttachmentBlockKind::CleanedUp;
}

QSize MissingAttachmentPlaceholder::sizeHint() const
{
    AttachmentBlockState s;
    s.kind = shownKind();
    // Needed for the loading kind, where it chooses between the box of 250 by 200 and the chip of
    // 120 by 52.
    s.imageShaped = m_preferImageBox && m_message.messageType == MessageType::Image;
    constexpr int kMissingPreferredWidth = 260;
    return AttachmentBlockPainter::measure(s, kMissingPreferredWidth).toSize();
}

void MissingAttachmentPlaceholder::paintEvent(QPaintEvent *)
{
    const AppLocalizations *l10n = AppLocalizations::find(this);
    if (!l10n)
        return;
    AttachmentBlockState s;
    s.kind = shownKind();
    // For a cleaned-up chip this only picks the wording, so the message type is enough, even where
    // no image box is wanted.
    s.imageShaped = m_message.messageType == MessageType::Image;
    // For a loading block the flag sets the size instead, so it has to follow the same condition
    // as sizeHint, or the block would not fit the space it asked for.
    if (s.kind == AttachmentBlockKind::Loading)
        s.imageShaped = m_preferImageBox && m_message.messageType == MessageType::Image;
    QPainter p(this);
    AttachmentBlockPainter::paint(
        p, QRectF(QPointF(0, 0), AttachmentBlockPainter::measure(s, width())), s, *l10n);
}

} // namespace tavrin

#include "moc_attachment_block_painter.cpp"
