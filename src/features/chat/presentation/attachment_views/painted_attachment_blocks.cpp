/*
 * Builds the blocks a message row paints for its attachments and keeps them current without
 * widgets. Blocks are thin painters over shared live entries, found by key in tables of weak
 * pointers, so an entry lasts while a block or a running open holds it. Provider listeners,
 * decoded pictures and the grace timer update entries, then ask the host to repaint the row, or to
 * lay it out again where its size may change. Taps go the other way: hitTest names a part and an
 * index, and activate turns them into an action. After detach the host is no longer called.
 */
#include "features/chat/presentation/attachment_views/painted_attachment_blocks.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/presentation/attachment_views/attachment_block_painter.h"
#include "features/chat/presentation/attachment_views/attachment_download_indicator.h"
#include "features/chat/presentation/attachment_views/attachment_view_ports.h"
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"
#include "features/chat/presentation/attachment_views/image_viewer.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/message_expiry_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/images/image_painting.h"
#include "shared/images/painted_picture_cache.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/numbers/util_file_size_formatter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Caps file blocks and the preview sizes recorded in the memo; refreshFile also compares old and
// new sizes at this width, so a change is judged at the widest a block can be.
constexpr int kPaintedBlockMaxWidth = 300;
// The box of a single image whose size is not remembered yet. A narrower column shrinks the width,
// while the height stays at 200.
constexpr int kPaintedImageBoxWidth = 250;
constexpr int kPaintedImageBoxHeight = 200;
constexpr int kPaintedImageMaxHeight = 280;
constexpr int kPaintedMosaicWidth = 280;
constexpr int kPaintedMissingWidth = 260;
constexpr qreal kPaintedChipInset = 8;
constexpr qreal kPaintedChipGap = 6;
constexpr qreal kPaintedChipHeight = 24;
// The veil: a picture shrunk to this share and drawn back smoothly reads as a
// strong blur, and costs one small scale per picture.
constexpr qreal kPaintedVeilShrink = 1.0 / 24;

// One string serves as the picture cache path, the key of the size memo and the value onPicture
// compares with. Callers that look a preview up must come through here, or an arriving picture
// would not find its row.
QString paintedPreviewUrl(const Attachment &a)
{
    return a.fileResizeUrl.value_or(a.fileUrl);
}

// The message id is part of the key because live state belongs to a message: the same attachment
// in two messages gets two entries. An attachment without an id is told apart by its URL instead.
QString paintedLiveKey(const QString &messageId, const Attachment &a)
{
    return messageId + u'/' + (a.id.isEmpty() ? a.fileUrl : a.id);
}

// A remembered or natural preview size within the box rules: at most 280
// high and as wide as the column allows, the aspect kept.
QSize paintedBoundedPreview(QSizeF size, int maxWidth)
{
    // Height is bounded first and width second, so the result meets both limits. For 1000 x 560 in
    // a 300 wide column, the first step gives 500 x 280 and the second 300 x 168. The second step
    // can only lower the height, so the first limit still holds.
    if (size.height() > kPaintedImageMaxHeight) {
        size =
            QSizeF(size.width() * kPaintedImageMaxHeight / size.height(), kPaintedImageMaxHeight);
    }
    if (size.width() > maxWidth && size.width() > 0)
        size = QSizeF(maxWidth, size.height() * maxWidth / size.width());
    // A very flat or narrow picture could round to 0 on one side; the floor of 1 keeps the row's
    // size non-empty.
    return QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
}

QImage paintedVeilOf(const QImage &source)
{
    if (source.isNull())
        return {};
    // At 1/24 a 480 x 240 picture becomes 20 x 10 before it is scaled up again. The floor of 1
    // matters for pictures under 12 pixels on a side, which would otherwise round to an empty
    // size.
    const QSize small(std::max(1, qRound(source.width() * kPaintedVeilShrink)),
                      std::max(1, qRound(source.height() * kPaintedVeilShrink)));
    QImage out = source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The drawing code fits the veil by its device independent size, so the copy must carry the
    // source's ratio: 600 pixels at ratio 2 have to count as 300, as they do for the sharp
    // picture.
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}

// The reverse of paintedPartFromHit for the two controls. Any other string, the folder part and an
// empty one included, counts as a tap on the body.
AttachmentBlockHit paintedHitFromPart(const QString &part)
{
    if (part == PaintedAttachmentBlocks::kPartPlay)
        return AttachmentBlockHit::PlayControl;
    if (part == PaintedAttachmentBlocks::kPartDownload)
        return AttachmentBlockHit::DownloadControl;
    return AttachmentBlockHit::Body;
}

QString paintedPartFromHit(AttachmentBlockHit hit)
{
    switch (hit) {
    case AttachmentBlockHit::None: return {};
    case AttachmentBlockHit::Body: return PaintedAttachmentBlocks::kPartBody.toString();
    case AttachmentBlockHit::PlayControl: return PaintedAttachmentBlocks::kPartPlay.toString();
    case AttachmentBlockHit::DownloadControl:
        return PaintedAttachmentBlocks::kPartDownload.toString();
    }
    return {};
}

} // namespace

// What one file, audio or video attachment of one message shows. Blocks from successive layouts
// share the entry, so a change of state reaches a block that is already laid out.
struct PaintedAttachmentBlocks::LiveFile {
    QString messageId;
    Attachment attachment;
    bool isMe = false;
    QString slug;
    // Measuring, painting and hit testing all read this one value, so they agree with each other
    // until refreshFile or the next layout replaces it.
    AttachmentBlockState state;
    // The callbacks behind these hold the entry by weak pointer. A strong one would make the entry
    // own itself through its own list and never be freed.
    std::vector<Subscription> subscriptions;
};

// What one image of one message shows, alone or as a tile. It also carries what openImage needs,
// so a tap can be served without the layout context.
struct PaintedAttachmentBlocks::LiveImage {
    QString messageId;
    QString slug;
    bool isMe = false;
    bool editAllowed = false;
    std::optional<qint64> autoDeleteSeconds;
    Attachment attachment;
    // The images the viewer can page through. It is empty for an image laid out alone, and
    // openImage then passes just the tapped one.
    QList<Attachment> gallery;
    // Whether this image runs on a disappearing clock, decided once when the entry is made. The
    // veil, the expiry listener and the wait in openImage all depend on it.
    bool clocked = false;
    // True while the image is clocked and the expiry state holds no clock for its message;
    // refreshImage clears it once a clock appears.
    bool veiled = false;
    // Set while openImage waits for the clock to start. It shows the waiting text and turns away a
    // second tap.
    bool starting = false;
    bool clockFailed = false;
    // Where the downloaded copy lies, none without one. Its presence brings up the folder chip and
    // moves the size chip to the left.
    std::optional<QString> savedPath;
    /// The veiled copy of the last picture drawn (by the picture's cache key).
    qint64 veilKey = 0;
    QImage veil;
    std::vector<Subscription> subscriptions;
};

// The placeholder of a message whose attachments are absent: loading during the grace time,
// cleaned up after it.
struct PaintedAttachmentBlocks::LiveMissing {
    QString messageId;
    ChatMessage message;
    bool graceOver = false;
    // Kept with the entry so that missing can cancel the running timer before it starts another.
    TimerHandle grace;
};

namespace {

// Past this many entries a table of live blocks drops those no row holds any more.
constexpr qsizetype kPaintedLivePruneAt = 2048;

// Below the limit this costs one comparison; from 2048 entries on it walks the whole table.
// Callers prune before they insert, so the entry just made is not part of the walk. The erase call
// returns the next valid position, which is why the loop has no step of its own.
template <class T>
void paintedPruneLive(QHash<QString, std::weak_ptr<T>> &table)
{
    if (table.size() < kPaintedLivePruneAt)
        return;
    for (auto it = table.begin(); it != table.end();)
        it = it->expired() ? table.erase(it) : std::next(it);
}

} // namespace

// The state that callbacks reach after an uncertain delay. The owner holds it by shared pointer,
// while blocks, listeners and timers hold it weakly and do nothing, or fall back, once it is gone.
struct PaintedAttachmentBlocks::Core {
    ProviderContainer *container = nullptr;
    std::shared_ptr<PaintedPictureCache> pictures;
    Host host;
    // Cleared by detach. The helpers below test it before they touch a host callback, and each
    // callback may also be unset.
    bool attached = true;
    // Weak pointers, because the blocks own the entries. When a row drops its last block the entry
    // dies, and a dead slot stays until a prune, an overwrite or, for images, the walk in
    // onPicture.
    QHash<QString, std::weak_ptr<LiveFile>> files;
    QHash<QString, std::weak_ptr<LiveImage>> images;
    QHash<QString, std::weak_ptr<LiveMissing>> missing;
    // Counts relayouts by message id. An id that is absent reads as 0, so a row that never changed
    // its size needs no entry.
    QHash<QString, quint64> revisions;
    QMetaObject::Connection pictureConnection;

    // Falls back to English when the host is detached, has no callback or returns null, so callers
    // always get texts to draw with.
    [[nodiscard]] const AppLocalizations &texts() const
    {
        const AppLocalizations *l = attached && host.texts ? host.texts() : nullptr;
        return l ? *l : AppLocalizations::forLanguageCode(u"en");
    }
    // The floor of 1 means a host reporting a smaller ratio never makes the decode requests
    // smaller than the logical box.
    [[nodiscard]] qreal ratio() const
    {
        return attached && host.devicePixelRatio ? std::max<qreal>(1, host.devicePixelRatio()) : 1;
    }
    [[nodiscard]] qreal windowWidth() const
    {
        return attached && host.windowWidth ? host.windowWidth() : 1280;
    }
    void repaint(const QString &messageId) const
    {
        if (attached && host.repaint)
            host.repaint(messageId);
    }
    void relayout(const QString &messageId)
    {
        // The count goes up before the host is told, so a host that asks for sizeRevision inside
        // its callback sees the new number. It also goes up while detached.
        ++revisions[messageId];
        if (attached && host.relayout)
            host.relayout(messageId);
    }

    void refreshFile(LiveFile &live)
    {
        AttachmentBlockState next =
            attachmentBlockStateFor(*container, live.attachment, live.isMe, live.slug, texts());
        // Several providers feed one entry and many of their changes leave the block as it was;
        // equal states end here without touching the row.
        if (next == live.state)
            return;
        // Both sizes are taken before the old state is overwritten. A progress change that keeps
        // the size costs a repaint, while a change of size has to lay the row out again.
        const bool resized = AttachmentBlockPainter::measure(next, kPaintedBlockMaxWidth) !=
                             AttachmentBlockPainter::measure(live.state, kPaintedBlockMaxWidth);
        live.state = std::move(next);
        if (resized)
            relayout(live.messageId);
        else
            repaint(live.messageId);
    }

    // The veil and the chips are drawn inside the box, so neither changes the row's size and a
    // repaint is enough.
    void refreshImage(LiveImage &live)
    {
        const bool veiled =
            live.clocked &&
            !container->read(messageExpiryNotifierProvider(live.slug)).clockFor(live.messageId);
        const std::optional<QString> saved =
            container->read(fileDownloadProvider(live.attachment.id)).savedPath;
        if (veiled == live.veiled && saved == live.savedPath)
            return;
        live.veiled = veiled;
        live.savedPath = saved;
        // Once the clock runs, an earlier failed start no longer matters; without this the retry
        // text would stay over the sharp picture.
        if (!veiled)
            live.clockFailed = false;
        repaint(live.messageId);
    }

    // A preview's picture arrived: the first one of an image without a
    // remembered size tells the size its row takes.
    void onPicture(const QString &path)
    {
        // Ids are gathered first and the host is called after the walk. A host that builds blocks
        // in its callback would insert into the images table and upset the iterator. The sets also
        // merge several images of one message into one call.
        QSet<QString> repaintIds;
        QSet<QString> relayoutIds;
        for (auto it = images.begin(); it != images.end();) {
            const std::shared_ptr<LiveImage> live = it->lock();
            if (!live) {
                it = images.erase(it);
                continue;
            }
            ++it;
            if (paintedPreviewUrl(live->attachment) != path)
                continue;
            const std::shared_ptr<ImagePreviewSizeMemo> memo =
                container->read(imagePreviewSizeMemoProvider);
            // With no size on record, the natural decode supplies one, already bounded to 300 x
            // 280, and the row is laid out again. Once it is recorded, later decodes of the same
            // path lead to a repaint.
            if (!memo->sizeFor(path)) {
                const QImage natural = pictures->picture(path, naturalRequest(), ratio());
                if (!natural.isNull()) {
                    memo->record(QSizeF(paintedBoundedPreview(natural.deviceIndependentSize(),
                                                              kPaintedBlockMaxWidth)),
                                 path);
                    relayoutIds.insert(live->messageId);
                    continue;
                }
            }
            repaintIds.insert(live->messageId);
        }
        for (const QString &id : std::as_const(relayoutIds)) {
            // Laying a row out covers painting it, so an id that is in both sets is dropped from
            // the repaints.
            relayout(id);
            repaintIds.remove(id);
        }
        for (const QString &id : std::as_const(repaintIds))
            repaint(id);
    }

    // Asks by width alone, so the decode keeps the picture's own aspect. That is what makes its
    // size fit to be remembered.
    [[nodiscard]] ImageDecodeRequest naturalRequest() const
    {
        ImageDecodeRequest r;
        r.width = attachment_rules::previewDecodeWidth(windowWidth(), ratio());
        return r;
    }

    // The picture for a box: at the box's size once it is known, the first
    // (natural) decode meanwhile.
    [[nodiscard]] QImage pictureFor(const QString &path, QSizeF box, bool boxKnown) const
    {
        if (!boxKnown)
            return pictures->picture(path, naturalRequest(), ratio());
        ImageDecodeRequest r;
        // Requests are in device pixels: a 250 x 200 box at ratio 2 asks for 500 x 400. Cover is
        // set because the box may have another aspect than the picture.
        r.width = std::max(1, qRound(box.width() * ratio()));
        r.height = std::max(1, qRound(box.height() * ratio()));
        r.cover = true;
        QImage exact = pictures->picture(path, r, ratio());
        // While the exact decode is on its way, a natural one that is ready stands in, so the row
        // does not fall back to the grey box after its size became known.
        if (exact.isNull() &&
            pictures->status(path, naturalRequest()) == PaintedPictureCache::Status::Ready)
            return pictures->picture(path, naturalRequest(), ratio());
        return exact;
    }
};

namespace {

// Audio, video and file blocks over their live state.
class PaintedFileBlock final : public BubbleAttachmentBlock {
public:
    PaintedFileBlock(std::shared_ptr<PaintedAttachmentBlocks::LiveFile> live,
                     std::weak_ptr<PaintedAttachmentBlocks::Core> core, int index)
        : m_live(std::move(live))
        , m_core(std::move(core))
        , m_index(index)
    {
    }

    // The size comes from the live state, so it can differ between two calls on the same block;
    // relayout is what tells the row to ask again.
    QSize measure(int maxWidth) const override
    {
        return AttachmentBlockPainter::measure(m_live->state,
                                               std::min(maxWidth, kPaintedBlockMaxWidth))
            .toSize();
    }

    void paint(QPainter &painter, const QRect &rect, const BubblePaintState &) const override
    {
        const std::shared_ptr<PaintedAttachmentBlocks::Core> core = m_core.lock();
        // The texts are looked up at paint time. With the core gone the block still paints its
        // last state, in English.
        AttachmentBlockPainter::paint(painter, QRectF(rect), m_live->state,
                                      core ? core->texts()
                                           : AppLocalizations::forLanguageCode(u"en"));
    }

    // Returns an empty hit outside the painted shape. Otherwise the whole block's rectangle goes
    // back with the part and the index, which activate later uses to find the attachment in the
    // message.
    BubbleHit hitTest(const QRect &rect, QPoint point) const override
    {
        const AttachmentBlockHit hit =
            AttachmentBlockPainter::hitTest(m_live->state, QRectF(rect), QPointF(point));
        if (hit == AttachmentBlockHit::None)
            return {};
        return {BubblePart::Attachment, rect, paintedPartFromHit(hit), m_index};
    }

private:
    std::shared_ptr<PaintedAttachmentBlocks::LiveFile> m_live;
    std::weak_ptr<PaintedAttachmentBlocks::Core> m_core;
    int m_index;
};

// Draws one of three faces, tested in order: the text, else the open-in-full corners, else the
// folder. The icon name is only checked for being empty and does not choose the drawing.
void paintedImageChip(QPainter &p, const QRectF &r, const QString &text, const QString &icon,
                      bool openFull)
{
    const auto colors = AppColors::mediaView(theme());
    QPainterPath shape;
    shape.addRoundedRect(r, 5, 5);
    p.fillPath(shape, colors.overlayChip);
    if (!text.isEmpty()) {
        p.setPen(colors.onOverlay);
        p.setFont(theme().font(theme().text.labelSmall.withWeight(QFont::Normal)));
        p.drawText(r, Qt::AlignCenter, text);
    } else if (openFull) {
        p.setPen(QPen(colors.onOverlay, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Two corner strokes with fixed offsets for a 24 x 24 chip: the bends lie at (6, 6) and
        // (18, 18), so the glyph is centred only at that chip size.
        const QPointF o = r.topLeft();
        p.drawPolyline(QPolygonF({o + QPointF(6, 11), o + QPointF(6, 6), o + QPointF(11, 6)}));
        p.drawPolyline(QPolygonF({o + QPointF(18, 13), o + QPointF(18, 18), o + QPointF(13, 18)}));
    } else if (!icon.isEmpty()) {
        // The folder: a tab over a body.
        p.setPen(QPen(colors.onOverlay, 1.4));
        p.setBrush(Qt::NoBrush);
        // In a 24 x 24 chip the body spans x 5 to 19 and y 8 to 18, and the tab is a 5 long line
        // at y 6.
        const QRectF body = r.adjusted(5, 8, -5, -6);
        p.drawRoundedRect(body, 1.5, 1.5);
        p.drawLine(QPointF(body.left(), body.top() - 2), QPointF(body.left() + 5, body.top() - 2));
    }
}

// The chips of a single image, right to left from the bottom right corner:
// the open-in-full, the saved copy's folder, the size.
struct PaintedImageChips {
    QRectF size;
    QRectF folder;
    QRectF full;
};

// Painting and hit testing both call this, so the folder chip is tapped exactly where it is drawn.
// A chip that does not apply stays a null rectangle.
PaintedImageChips paintedImageChipRects(const PaintedAttachmentBlocks::LiveImage &live,
                                        const QRectF &box)
{
    PaintedImageChips out;
    // Each chip placed moves this edge left by its width and the gap. In a 250 x 200 box at the
    // origin the full chip spans 218 to 242 and the folder 188 to 212, and the size chip then ends
    // at 182. Without a saved copy it ends at 212.
    qreal right = box.right() - kPaintedChipInset;
    const qreal top = box.bottom() - kPaintedChipInset - kPaintedChipHeight;
    if (!live.attachment.isPurged) {
        out.full = QRectF(right - kPaintedChipHeight, top, kPaintedChipHeight, kPaintedChipHeight);
        right = out.full.left() - kPaintedChipGap;
    }
    if (live.savedPath) {
        out.folder =
            QRectF(right - kPaintedChipHeight, top, kPaintedChipHeight, kPaintedChipHeight);
        right = out.folder.left() - kPaintedChipGap;
    }
    if (const std::optional<QString> size =
            UtilFileSizeFormatter::formatOrNull(live.attachment.size)) {
        const QFontMetrics fm(theme().font(theme().text.labelSmall.withWeight(QFont::Normal)));
        // The 12 extra leave 6 on either side of the centred text. The font must be the one
        // paintedImageChip draws with, or the chip would not fit its text.
        const qreal w = fm.horizontalAdvance(*size) + 12;
        out.size = QRectF(right - w, top, w, kPaintedChipHeight);
    }
    return out;
}

// One preview (or one tile): the picture covering its box, veiled while a
// received disappearing image has no clock, the grey box while it loads and
// the broken picture when it failed.
void paintedPaintPreview(QPainter &p, const QRectF &box, PaintedAttachmentBlocks::LiveImage &live,
                         const PaintedAttachmentBlocks::Core &core, bool boxKnown)
{
    const AppTheme &t = theme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, t.radius.md, t.radius.md);
    // The clip rounds the corners of whatever follows, the placeholder and the dimming layer
    // included; the restore at the end lifts it for the chips.
    p.setClipPath(clip);
    const QString path = paintedPreviewUrl(live.attachment);
    const QImage picture = core.pictureFor(path, box.size(), boxKnown);
    if (!picture.isNull()) {
        QImage shown = picture;
        if (live.veiled) {
            // The veil is made again only when the picture's cache key changes, such as when the
            // exact decode replaces the natural one. Other repaints, scrolling among them, reuse
            // the stored copy.
            if (live.veilKey != picture.cacheKey() || live.veil.isNull()) {
                live.veil = paintedVeilOf(picture);
                live.veilKey = picture.cacheKey();
            }
            shown = live.veil;
        }
        // Cover fills the box and lets the overhang fall outside it, where the clip cuts it off.
        p.drawImage(fittedImageRect(shown.deviceIndependentSize(), box, ImageFit::Cover), shown);
    } else if (core.pictures->status(path, core.naturalRequest()) ==
               PaintedPictureCache::Status::Failed) {
        paintBrokenImageBox(p, box);
    } else {
        p.fillRect(box, t.scheme.surfaceContainer);
        // A still ring marks the picture on its way; the row repaints when it lands.
        p.setPen(QPen(t.hintColor, 2));
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: the
        // arc starts at the top and runs 270 degrees, which leaves the upper right quarter open.
        p.drawArc(QRectF(box.center() -
                             QPointF(chatMetrics(t).pictureRing, chatMetrics(t).pictureRing) / 2,
                         QSizeF(chatMetrics(t).pictureRing, chatMetrics(t).pictureRing)),
                  90 * 16, 270 * 16);
    }
    // Drawn last so that the text lies over picture, grey box and broken picture alike. A running
    // start wins over an earlier failure.
    if (live.starting || live.clockFailed) {
        const auto colors = AppColors::mediaView(t);
        p.fillRect(box, colors.overlayChip);
        p.setPen(colors.onOverlay);
        p.setFont(t.font(t.text.bodySmall));
        const AppLocalizations &texts = core.texts();
        const QString text = live.starting
                                 ? texts.imageClockStarting()
                                 : texts.imageClockNotStarted() + u'\n' + texts.attachmentRetry();
        p.drawText(box.adjusted(12, 10, -12, -10), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    p.restore();
}

// A single image with its chips. Its size comes from the shared memo and not from the live entry,
// so a picture measured once keeps its size for rows built later.
class PaintedImageBlock final : public BubbleAttachmentBlock {
public:
    PaintedImageBlock(std::shared_ptr<PaintedAttachmentBlocks::LiveImage> live,
                      std::weak_ptr<PaintedAttachmentBlocks::Core> core, int index)
        : m_live(std::move(live))
        , m_core(std::move(core))
        , m_index(index)
    {
    }

    QSize measure(int maxWidth) const override
    {
        const std::shared_ptr<PaintedAttachmentBlocks::Core> core = m_core.lock();
        const std::optional<QSizeF> remembered =
            core ? core->container->read(imagePreviewSizeMemoProvider)
                       ->sizeFor(paintedPreviewUrl(m_live->attachment))
                 : std::nullopt;
        // The remembered size is bounded again for this column: 300 x 280 in a column of 200
        // becomes 200 x 187.
        if (remembered)
            return paintedBoundedPreview(*remembered, maxWidth);
        return QSize(std::min(maxWidth, kPaintedImageBoxWidth), kPaintedImageBoxHeight);
    }

    void paint(QPainter &painter, const QRect &rect, const BubblePaintState &) const override
    {
        const std::shared_ptr<PaintedAttachmentBlocks::Core> core = m_core.lock();
        // Pictures and the size memo are reached through the core, so nothing can be drawn without
        // it.
        if (!core)
            return;
        const bool known = core->container->read(imagePreviewSizeMemoProvider)
                               ->sizeFor(paintedPreviewUrl(m_live->attachment))
                               .has_value();
        const QRectF box(rect);
        paintedPaintPreview(painter, box, *m_live, *core, known);
        const PaintedImageChips chips = paintedImageChipRects(*m_live, box);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        // The size rectangle is set only when formatOrNull gave a text for this same size, which
        // is why the value is read here without another test.
        if (!chips.size.isNull())
            paintedImageChip(painter, chips.size,
                             *UtilFileSizeFormatter::formatOrNull(m_live->attachment.size), {},
                             false);
        if (!chips.folder.isNull())
            paintedImageChip(painter, chips.folder, {}, u"folder"_s, false);
        if (!chips.full.isNull())
            paintedImageChip(painter, chips.full, {}, {}, true);
        painter.restore();
    }

    BubbleHit hitTest(const QRect &rect, QPoint point) const override
    {
        if (!rect.contains(point))
            return {};
        const PaintedImageChips chips = paintedImageChipRects(*m_live, QRectF(rect));
        // Only the folder chip has an action of its own. The size and open-in-full chips count as
        // the body, so a tap on them opens the image. With no saved copy the folder rectangle is
        // empty and contains no point.
        const QString part = chips.folder.contains(point)
                                 ? PaintedAttachmentBlocks::kPartFolder.toString()
                                 : PaintedAttachmentBlocks::kPartBody.toString();
        return {BubblePart::Attachment, rect, part, m_index};
    }

private:
    std::shared_ptr<PaintedAttachmentBlocks::LiveImage> m_live;
    std::weak_ptr<PaintedAttachmentBlocks::Core> m_core;
    int m_index;
};

// Several images of one message in a grid. The tiles and the indices run in parallel: tile i
// stands for the attachment at position m_indices[i] of the message.
class PaintedMosaicBlock final : public BubbleAttachmentBlock {
public:
    PaintedMosaicBlock(QList<std::shared_ptr<PaintedAttachmentBlocks::LiveImage>> tiles,
                       QList<int> indices, std::weak_ptr<PaintedAttachmentBlocks::Core> core)
        : m_tiles(std::move(tiles))
        , m_indices(std::move(indices))
        , m_core(std::move(core))
    {
    }

    QSize measure(int maxWidth) const override
    {
        const int width = std::min(maxWidth, kPaintedMosaicWidth);
        // The size never drops below the chosen width and a height of 1, even where the geometry
        // yields less.
        return attachment_rules::mosaicGeometry(int(m_tiles.size()), width)
            .size.toSize()
            .expandedTo(QSize(width, 1));
    }

    void paint(QPainter &painter, const QRect &rect, const BubblePaintState &) const override
    {
        const std::shared_ptr<PaintedAttachmentBlocks::Core> core = m_core.lock();
        if (!core)
            return;
        // Worked out from the row's rectangle with the same rule hitTest uses, so a tile is hit
        // where it is painted.
        const attachment_rules::MosaicGeometry g =
            attachment_rules::mosaicGeometry(int(m_tiles.size()), rect.width());
        // Stops at the shorter of the two lists, whichever it is. The box counts as known because
        // the grid, not the picture, sets a tile's size.
        for (int i = 0; i < m_tiles.size() && i < g.tiles.size(); ++i)
            paintedPaintPreview(painter, g.tiles[i].translated(rect.topLeft()), *m_tiles[i], *core,
                                true);
    }

    BubbleHit hitTest(const QRect &rect, QPoint point) const override
    {
        const attachment_rules::MosaicGeometry g =
            attachment_rules::mosaicGeometry(int(m_tiles.size()), rect.width());
        for (int i = 0; i < g.tiles.size() && i < m_indices.size(); ++i) {
            const QRectF tile = g.tiles[i].translated(rect.topLeft());
            // The hit carries the tile's own rectangle, rounded outwards to whole pixels, and not
            // that of the whole grid. A point between tiles gives an empty hit.
            if (tile.contains(point))
                return {BubblePart::Attachment, tile.toAlignedRect(),
                        PaintedAttachmentBlocks::kPartBody.toString(), m_indices[i]};
        }
        return {};
    }

private:
    QList<std::shared_ptr<PaintedAttachmentBlocks::LiveImage>> m_tiles;
    QList<int> m_indices;
    std::weak_ptr<PaintedAttachmentBlocks::Core> m_core;
};

// Worked out anew on each call from the message and the grace flag, so the end of the timer or a
// new status shows without a stored state to update.
AttachmentBlockState paintedMissingState(const PaintedAttachmentBlocks::LiveMissing &live)
{
    AttachmentBlockState s;
    const bool image = live.message.messageType == MessageType::Image;
    // A message still being sent stays loading however old it is; otherwise the grace time
    // decides.
    if (live.message.status == MessageStatus::Sending || !live.graceOver)
        s.kind = AttachmentBlockKind::Loading;
    else
        s.kind = image ? AttachmentBlockKind::CleanedUpImage : AttachmentBlockKind::CleanedUp;
    // The image shape is set for loading and cleaned up alike, so the painter can tell an image's
    // placeholder in both.
    s.imageShaped = image;
    return s;
}

class PaintedMissingBlock final : public BubbleAttachmentBlock {
public:
    PaintedMissingBlock(std::shared_ptr<PaintedAttachmentBlocks::LiveMissing> live,
                        std::weak_ptr<PaintedAttachmentBlocks::Core> core)
        : m_live(std::move(live))
        , m_core(std::move(core))
    {
    }

    QSize measure(int maxWidth) const override
    {
        return AttachmentBlockPainter::measure(paintedMissingState(*m_live),
                                               std::min(maxWidth, kPaintedMissingWidth))
            .toSize();
    }

    void paint(QPainter &painter, const QRect &rect, const BubblePaintState &) const override
    {
        const std::shared_ptr<PaintedAttachmentBlocks::Core> core = m_core.lock();
        const AttachmentBlockState s = paintedMissingState(*m_live);
        // Painted at its measured size from the top left corner instead of stretched over the
        // row's rectangle.
        AttachmentBlockPainter::paint(
            painter, QRectF(rect.topLeft(), AttachmentBlockPainter::measure(s, rect.width())), s,
            core ? core->texts() : AppLocalizations::forLanguageCode(u"en"));
    }

    // The placeholder has nothing to tap.
    BubbleHit hitTest(const QRect &, QPoint) const override { return {}; }

private:
    std::shared_ptr<PaintedAttachmentBlocks::LiveMissing> m_live;
    std::weak_ptr<PaintedAttachmentBlocks::Core> m_core;
};

} // namespace

PaintedAttachmentBlocks::PaintedAttachmentBlocks(ProviderContainer &container,
                                                 std::shared_ptr<PaintedPictureCache> pictures,
                                                 Host host)
    : m_container(container)
    , m_core(std::make_shared<Core>())
{
    m_core->container = &container;
    m_core->pictures = std::move(pictures);
    m_core->host = std::move(host);
    std::weak_ptr<Core> weak = m_core;
    // The cache is the connection's context object, so the connection ends with the cache. The
    // lambda holds the core weakly, because the core holds the cache and a strong pointer back
    // would keep both alive.
    m_core->pictureConnection =
        QObject::connect(m_core->pictures.get(), &PaintedPictureCache::pictureReady,
                         m_core->pictures.get(), [weak](const QString &path) {
                             if (const std::shared_ptr<Core> core = weak.lock())
                                 core->onPicture(path);
                         });
}

// The cache is shared and may live on, so the connection is cut by hand. Rows may still hold
// blocks after this; their weak pointers to the core then no longer lock.
PaintedAttachmentBlocks::~PaintedAttachmentBlocks()
{
    QObject::disconnect(m_core->pictureConnection);
    detach();
}

// Drops the host's callbacks along with whatever they captured. Entries, listeners and revisions
// stay, so state goes on changing but no row is told.
void PaintedAttachmentBlocks::detach()
{
    m_core->attached = false;
    m_core->host = Host{};
}

// A row can keep this number with its measured size and compare it later; a different number means
// the size has to be measured again.
quint64 PaintedAttachmentBlocks::sizeRevision(const QString &messageId) const
{
    return m_core->revisions.value(messageId);
}

std::shared_ptr<const BubbleAttachmentBlock>
PaintedAttachmentBlocks::single(const Attachment &attachment, int index,
                                const BubbleAttachmentContext &context)
{
    // An empty gallery is passed on purpose: liveImage then leaves a gallery that an earlier
    // mosaic gave this entry as it is.
    if (attachment.type == AttachmentType::Image) {
        return std::make_shared<PaintedImageBlock>(liveImage(attachment, context, {}), m_core,
                                                   index);
    }
    const QString key = paintedLiveKey(context.messageId, attachment);
    std::shared_ptr<LiveFile> live = m_core->files.value(key).lock();
    // An entry is reused only while the attachment is equal in full. One that changed under the
    // same id gets a new entry with new listeners, since the old ones may watch another URL or
    // local path.
    if (!live || live->attachment != attachment) {
        live = std::make_shared<LiveFile>();
        live->messageId = context.messageId;
        live->attachment = attachment;
        live->isMe = context.isMe;
        live->slug = context.conversationSlug;
        live->state = attachmentBlockStateFor(m_container, attachment, context.isMe,
                                              context.conversationSlug, m_core->texts());
        std::weak_ptr<LiveFile> weakLive = live;
        std::weak_ptr<Core> weakCore = m_core;
        // One generic callback serves providers of different value types. It ignores the value and
        // lets refreshFile read the whole state anew, so the order in which providers report does
        // not matter.
        const auto refresh = [weakLive, weakCore](const auto &) {
            const std::shared_ptr<LiveFile> l = weakLive.lock();
            const std::shared_ptr<Core> c = weakCore.lock();
            if (l && c)
                c->refreshFile(*l);
        };
        live->subscriptions.push_back(
            m_container.listen(fileDownloadProvider(attachment.id), refresh));
        live->subscriptions.push_back(m_container.listen(
            attachmentConversationRulesProvider(context.conversationSlug), refresh));
        const AttachmentBlockKind kind = attachmentBlockKindFor(attachment);
        // Only audio follows the player and the waveform, and only video the poster. A change in
        // the player therefore does not wake the plain files of a conversation.
        if (kind == AttachmentBlockKind::Audio) {
            live->subscriptions.push_back(m_container.listen(chatAudioPlayerProvider, refresh));
            live->subscriptions.push_back(
                m_container.listen(audioWaveformPortProvider(attachment.id), refresh));
        } else if (kind == AttachmentBlockKind::Video) {
            // The poster is keyed by the local copy's path where there is one, else by the file
            // URL.
            live->subscriptions.push_back(m_container.listen(
                videoPosterPortProvider(attachment.localPath.value_or(attachment.fileUrl)),
                refresh));
        }
        paintedPruneLive(m_core->files);
        // Replaces an outdated entry under the same key; a block that still holds the old one
        // keeps it alive until the row drops that block.
        m_core->files.insert(key, live);
    } else {
        // A new layout (another language, theme or width): the texts are read again.
        live->state = attachmentBlockStateFor(m_container, attachment, context.isMe,
                                              context.conversationSlug, m_core->texts());
    }
    return std::make_shared<PaintedFileBlock>(std::move(live), m_core, index);
}

// Finds or makes the shared entry of one image. Its clock, veil and saved path are read before the
// listeners are added, so refreshImage has a true starting point to compare with.
std::shared_ptr<PaintedAttachmentBlocks::LiveImage> PaintedAttachmentBlocks::liveImage(
    const Attachment &attachment, const BubbleAttachmentContext &context, QList<Attachment> gallery)
{
    const QString key = paintedLiveKey(context.messageId, attachment);
    std::shared_ptr<LiveImage> live = m_core->images.value(key).lock();
    if (live && live->attachment == attachment) {
        // A mosaic passes its images and replaces the gallery, while a single layout passes none
        // and changes nothing.
        if (!gallery.isEmpty())
            live->gallery = std::move(gallery);
        return live;
    }
    live = std::make_shared<LiveImage>();
    live->messageId = context.messageId;
    live->slug = context.conversationSlug;
    live->isMe = context.isMe;
    live->editAllowed = context.canEditImages;
    live->autoDeleteSeconds = context.autoDeleteSeconds;
    live->attachment = attachment;
    live->gallery = std::move(gallery);
    // An empty slug or message id is handed over as no value, so the rule does not take it for a
    // real conversation or message.
    live->clocked = attachment_rules::isClockedImage(
        context.isMe,
        context.conversationSlug.isEmpty() ? std::nullopt
                                           : std::optional<QString>(context.conversationSlug),
        context.messageId.isEmpty() ? std::nullopt : std::optional<QString>(context.messageId),
        context.autoDeleteSeconds);
    live->veiled =
        live->clocked &&
        !m_container.read(messageExpiryNotifierProvider(live->slug)).clockFor(live->messageId);
    live->savedPath = m_container.read(fileDownloadProvider(attachment.id)).savedPath;
    std::weak_ptr<LiveImage> weakLive = live;
    std::weak_ptr<Core> weakCore = m_core;
    const auto refresh = [weakLive, weakCore](const auto &) {
        const std::shared_ptr<LiveImage> l = weakLive.lock();
        const std::shared_ptr<Core> c = weakCore.lock();
        if (l && c)
            c->refreshImage(*l);
    };
    live->subscriptions.push_back(m_container.listen(fileDownloadProvider(attachment.id), refresh));
    // An image without a clock can never be veiled, so it needs no listener on the expiry state.
    if (live->clocked) {
        live->subscriptions.push_back(
            m_container.listen(messageExpiryNotifierProvider(live->slug), refresh));
    }
    paintedPruneLive(m_core->images);
    m_core->images.insert(key, live);
    return live;
}

std::shared_ptr<const BubbleAttachmentBlock>
PaintedAttachmentBlocks::mosaic(const QList<Attachment> &images, const QList<int> &indices,
                                const BubbleAttachmentContext &context)
{
    QList<std::shared_ptr<LiveImage>> tiles;
    // Each tile gets the full list as its gallery, so opening one lets the viewer page through the
    // others.
    for (const Attachment &a : images)
        tiles.append(liveImage(a, context, images));
    return std::make_shared<PaintedMosaicBlock>(std::move(tiles), indices, m_core);
}

std::shared_ptr<const BubbleAttachmentBlock>
PaintedAttachmentBlocks::missing(const ChatMessage &message, const BubbleAttachmentContext &)
{
    std::shared_ptr<LiveMissing> live = m_core->missing.value(message.id).lock();
    // The grace time is counted from the message's timestamp, so it starts over for a new entry or
    // a changed timestamp. Laying the row out again for other reasons keeps the running timer and
    // the flag.
    const bool rearm =
        !live || live->message.timestamp != message.timestamp || live->message.id != message.id;
    if (!live) {
        live = std::make_shared<LiveMissing>();
        live->messageId = message.id;
        paintedPruneLive(m_core->missing);
        m_core->missing.insert(message.id, live);
    }
    // Replaced on each layout, timer or not, because the placeholder also depends on the message's
    // status.
    live->message = message;
    if (rearm) {
        // The old timer must go first: if it fired later, it would end the new grace time too
        // early.
        live->grace.cancel();
        const auto left = attachment_rules::missingAttachmentGraceLeft(message.timestamp,
                                                                       m_container.clock().now());
        // A message older than the grace time shows as cleaned up at once and starts no timer.
        live->graceOver = left.count() <= 0;
        if (!live->graceOver) {
            std::weak_ptr<LiveMissing> weakLive = live;
            std::weak_ptr<Core> weakCore = m_core;
            // The cast to milliseconds cuts off any fraction, so one is added to keep the timer
            // from firing before the grace time is over: 0.4 ms left is cast to 0 and waits 1 ms.
            live->grace = m_container.clock().startTimer(
                std::chrono::duration_cast<std::chrono::milliseconds>(left) +
                    std::chrono::milliseconds(1),
                [weakLive, weakCore] {
                    const std::shared_ptr<LiveMissing> l = weakLive.lock();
                    const std::shared_ptr<Core> c = weakCore.lock();
                    if (!l || !c)
                        return;
                    // The flag is set before the relayout, because the row measures the
                    // placeholder from it.
                    l->graceOver = true;
                    c->relayout(l->messageId);
                });
        }
    }
    return std::make_shared<PaintedMissingBlock>(std::move(live), m_core);
}

// Carries out a tap from the index and part that hitTest returned. Images are handled here and go
// to the viewer or the saved copy; other types are passed on to activateAttachmentBlock.
void PaintedAttachmentBlocks::activate(QWidget *context, const QString &slug,
                                       const ChatMessage &message, int index, const QString &part,
                                       const std::optional<QString> &conversationId)
{
    // The message may have changed since the row was laid out, so an index that no longer fits is
    // ignored.
    if (index < 0 || index >= message.attachments.size())
        return;
    const Attachment &a = message.attachments.at(index);
    if (a.type == AttachmentType::Image) {
        std::shared_ptr<LiveImage> live =
            m_core->images.value(paintedLiveKey(message.id, a)).lock();
        // With no block holding the entry, one is made from the message, with its images as the
        // gallery. The table keeps just a weak pointer, so this entry lives as long as the local
        // pointer and the coroutine that receives it.
        if (!live) {
            QList<Attachment> gallery;
            for (const Attachment &x : message.attachments)
                if (x.type == AttachmentType::Image)
                    gallery.append(x);
            live = liveImage(a,
                             BubbleAttachmentContext{slug, message.id, message.isMe,
                                                     message.autoDeleteSeconds, false},
                             gallery);
        }
        // Tested before the purged case, so a copy saved earlier can still be shown after the
        // original is gone. With no saved copy the tap does nothing.
        if (part == kPartFolder) {
            if (live->savedPath) {
                startDetached(revealSavedAttachment(&m_container, QPointer<QWidget>(context), a,
                                                    *live->savedPath));
            }
            return;
        }
        if (a.isPurged)
            return;
        startDetached(openImage(&m_container, QPointer<QWidget>(context), m_core, live, a));
        return;
    }
    std::shared_ptr<LiveFile> live = m_core->files.value(paintedLiveKey(message.id, a)).lock();
    // The live state is preferred because it is what the row shows, so the control acts on what
    // the user saw.
    const AttachmentBlockState state =
        live ? live->state
             : attachmentBlockStateFor(m_container, a, message.isMe, slug, m_core->texts());
    activateAttachmentBlock(m_container, context, state, paintedHitFromPart(part),
                            live ? std::optional<QString>(live->slug)
                                 : std::optional<QString>(slug),
                            message, conversationId);
}

// Runs detached from its caller, so the arguments are held by value in the coroutine: the entry is
// kept alive by a shared pointer, while the widget and the core are watched weakly because both
// may go during a wait.
QCoro::Task<> PaintedAttachmentBlocks::openImage(ProviderContainer *container,
                                                 QPointer<QWidget> context,
                                                 std::weak_ptr<Core> core,
                                                 std::shared_ptr<LiveImage> live, Attachment tapped)
{
    // A second tap while the clock is being started ends here, so one image does not ask for two
    // starts or open two viewers.
    if (live->starting)
        co_return;
    ImageViewerOptions viewer;
    viewer.attachment = tapped;
    viewer.slug = live->slug.isEmpty() ? std::nullopt : std::optional<QString>(live->slug);
    viewer.editAllowed = live->editAllowed;
    viewer.autoDeleteSeconds = live->autoDeleteSeconds;
    viewer.messageImages = live->gallery.isEmpty() ? QList<Attachment>{tapped} : live->gallery;
    if (live->clocked) {
        viewer.expiringMessageId = live->messageId;
        // Shown without a running clock, the image could be opened again and
        // again, offline too: the viewer waits for the service's start.
        live->starting = true;
        // A tap after a failed start is the retry: the old failure is cleared, so the waiting text
        // replaces it.
        live->clockFailed = false;
        if (const std::shared_ptr<Core> c = core.lock())
            c->repaint(live->messageId);
        // Starting the clock also changes the expiry state this entry listens to, and refreshImage
        // lifts the veil from there, not from this coroutine.
        auto &expiry = container->read(messageExpiryNotifierProvider(live->slug).notifier());
        auto starting = expiry.start(live->messageId, live->autoDeleteSeconds.value_or(0));
        const bool started = co_await std::move(starting);
        if (!context)
            co_return;
        live->starting = false;
        // The result is stored before the repaint below, which then shows either the picture or
        // the retry text. After a failure the viewer stays closed and the veil stays on.
        live->clockFailed = !started;
        if (const std::shared_ptr<Core> c = core.lock())
            c->repaint(live->messageId);
        if (!started)
            co_return;
    }
    // An image without a clock comes here directly, without any wait.
    auto showing = showFullScreenImage(container, context, std::move(viewer));
    co_await std::move(showing);
}

} // namespace tavrin
