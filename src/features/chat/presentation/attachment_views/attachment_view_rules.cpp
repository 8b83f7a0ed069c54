/*
 * Computes the layout, labels and display choices of the media views from the arguments alone,
 * keeping no state between calls. The mosaic functions build on one another: mosaicGeometry places
 * a hero block, asks mosaicRowSizes how the remaining images are spread, and splits those rows
 * into equal tiles. The other functions stand alone and mostly guard their input against missing,
 * out-of-range or non-finite values before formatting or rounding it.
 */
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"

#include "utils/datetime/date_time_parser.h"
#include "utils/files/util_attachment_extension.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin::attachment_rules {

namespace {

// Spans 6 to 20, the same range that waveformBarHeights gives to stored levels.
constexpr std::array<qreal, 20> kRulesFixedWaveform{6,  10, 14, 8,  18, 12, 20, 6,  16, 10,
                                                    18, 8,  14, 20, 6,  12, 16, 10, 8,  14};
constexpr qreal kRulesHeroFlexLeft = 55;
constexpr qreal kRulesHeroFlexRight = 45;
constexpr qreal kRulesRowAspectPerImage = 1.25;
constexpr qreal kRulesCountdownInsetShare = 0.115625;
constexpr qreal kRulesCountdownInsetMin = 16;
constexpr qreal kRulesViewerClockInset = 136;
constexpr qreal kRulesPreviewWidthShare = 0.7;
constexpr int kRulesMaxDecodeWidth = 16777216;
constexpr std::chrono::seconds kRulesMissingGrace{10};

// Two tiles side by side in `row`, equal widths with a gap between.
void rulesSplitRow(QList<QRectF> &tiles, QRectF row, int count)
{
    // The gaps come off before dividing, so tiles and gaps fill the row exactly: three tiles in
    // 308 are 100 wide each.
    const qreal w = (row.width() - kMosaicGap * (count - 1)) / count;
    for (int i = 0; i < count; ++i)
        tiles.append(QRectF(row.left() + i * (w + kMosaicGap), row.top(), w, row.height()));
}

// Image 1 on the left (flex 55), images 2 and 3 stacked on the right (flex 45).
void rulesHero(QList<QRectF> &tiles, qreal width)
{
    // At width 404 the block is 303 high; the 400 left beside the gap split into 220 and 180, and
    // the stacked tiles are 149.5 high each.
    const qreal height = width * 3 / 4;
    const qreal free = width - kMosaicGap;
    const qreal left = free * kRulesHeroFlexLeft / (kRulesHeroFlexLeft + kRulesHeroFlexRight);
    const qreal right = free - left;
    const qreal half = (height - kMosaicGap) / 2;
    tiles.append(QRectF(0, 0, left, height));
    tiles.append(QRectF(left + kMosaicGap, 0, right, half));
    tiles.append(QRectF(left + kMosaicGap, half + kMosaicGap, right, half));
}

} // namespace

QList<int> mosaicRowSizes(int count)
{
    const int rest = count - 3;
    if (rest <= 0)
        return {};
    // Rounding up keeps a row to three images at most, and the first rows take the remainder: 10
    // images leave 7, which gives 3 rows of 3, 2 and 2.
    const int rows = (rest + 2) / 3;
    QList<int> sizes;
    for (int r = 0; r < rows; ++r)
        sizes.append(rest / rows + (r < rest % rows ? 1 : 0));
    return sizes;
}

MosaicGeometry mosaicGeometry(int count, qreal width)
{
    MosaicGeometry g;
    // Written as a negated comparison so that a NaN width is turned away too.
    if (count < 2 || !(width > 0))
        return g;
    if (count == 2) {
        g.size = QSizeF(width, width / 2.5);
        rulesSplitRow(g.tiles, QRectF(QPointF(0, 0), g.size), 2);
        return g;
    }
    // Four images form a two-by-two grid; the hero path below would leave the fourth alone in a
    // row. Two halves and the gap add up to `width`, hence the square size.
    if (count == 4) {
        const qreal half = (width - kMosaicGap) / 2;
        rulesSplitRow(g.tiles, QRectF(0, 0, width, half), 2);
        rulesSplitRow(g.tiles, QRectF(0, half + kMosaicGap, width, half), 2);
        g.size = QSizeF(width, width);
        return g;
    }
    rulesHero(g.tiles, width);
    // Has to equal the hero height in rulesHero, because the rows are stacked from here down.
    qreal bottom = width * 3 / 4;
    for (int inRow : mosaicRowSizes(count)) {
        // Fewer images make a taller row: at width 300, three give 80 and two give 120.
        const qreal rowHeight = width / (inRow * kRulesRowAspectPerImage);
        rulesSplitRow(g.tiles, QRectF(0, bottom + kMosaicGap, width, rowHeight), inRow);
        bottom += kMosaicGap + rowHeight;
    }
    g.size = QSizeF(width, bottom);
    return g;
}

QList<qreal> waveformBarHeights(const std::optional<QList<int>> &levels)
{
    QList<qreal> heights;
    if (!levels || levels->isEmpty()) {
        for (qreal h : kRulesFixedWaveform)
            heights.append(h);
        return heights;
    }
    // Level 50 becomes 13.
    for (int level : *levels)
        heights.append(6 + 14 * std::clamp(level, 0, 100) / 100.0);
    return heights;
}

int playedBarCount(qint64 positionMs, qint64 durationMs, int barCount)
{
    if (durationMs < 1 || barCount <= 0)
        return 0;
    // A bar that has begun counts as played: 2600 of 10000 ms over 20 bars is 5.2, so 6 bars. The
    // clamp covers positions before the start or past the end.
    const double played = double(positionMs) / double(durationMs) * barCount;
    // Bar i is played when i < played.
    return std::clamp(int(std::ceil(played)), 0, barCount);
}

QString audioDurationLabel(bool playing, qint64 positionMs, qint64 durationMs)
{
    // A paused note that has moved from the start keeps showing its position.
    if (!playing && positionMs == 0) {
        if (durationMs <= 0)
            return u"--:--"_s;
        return formatMsDuration(std::chrono::milliseconds(durationMs));
    }
    return formatMsDuration(std::chrono::milliseconds(std::max<qint64>(0, positionMs)));
}

std::optional<QString> videoMetaLabel(std::optional<std::chrono::milliseconds> duration,
                                      const std::optional<QString> &sizeText)
{
    QStringList parts;
    if (duration && duration->count() > 0) {
        parts.append(*duration < std::chrono::hours(1) ? formatMsDuration(*duration)
                                                       : formatHmsDuration(*duration));
    }
    if (sizeText && !sizeText->isEmpty())
        parts.append(*sizeText);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u" · "_s);
}

DownloadLook downloadLook(const FileDownloadState &state)
{
    // Progress is tested first, so a download under way shows its ring even when a saved copy
    // exists.
    if (state.progress)
        return state.paused ? DownloadLook::Paused : DownloadLook::Running;
    return state.savedPath ? DownloadLook::RevealFolder : DownloadLook::Download;
}

QString downloadPercentText(double fraction)
{
    // NaN is replaced first because std::clamp would pass it through, and converting it to int is
    // undefined.
    const double percent = std::isnan(fraction) ? 0.0 : std::clamp(fraction * 100.0, 0.0, 100.0);
    return QString::number(int(percent)) + u'%';
}

bool downloadRingSpins(const FileDownloadState &state)
{
    if (!state.progress || state.paused)
        return false;
    const double f = *state.progress;
    return std::isnan(f) || f <= 0;
}

QList<AttachmentDownloadOutcome> outcomesInToastOrder(QList<AttachmentDownloadOutcome> outcomes)
{
    // The stable form keeps publication order inside both groups; a success has neither a download
    // error nor a save failure.
    std::stable_partition(outcomes.begin(), outcomes.end(), [](const AttachmentDownloadOutcome &o) {
        return !o.downloadError && !o.saveFailure;
    });
    return outcomes;
}

CountdownBand countdownBand(double remainingFraction)
{
    // The limits belong to the higher band: exactly 0.3 is Mid and exactly 0.6 is High.
    if (remainingFraction < 0.3)
        return CountdownBand::Low;
    if (remainingFraction < 0.6)
        return CountdownBand::Mid;
    return CountdownBand::High;
}

qreal countdownRowInset(qreal windowWidth)
{
    // A window 400 wide gives 46.25; below about 138 the minimum takes over.
    return std::max(kRulesCountdownInsetMin, windowWidth * kRulesCountdownInsetShare);
}

QString expiryShortLabel(std::chrono::microseconds remaining)
{
    const qint64 micros = std::max<qint64>(0, remaining.count());
    // Rounding up comes before the minute test, so 59.2 s reads "1m" and the last fraction of a
    // second "1s". Minutes are cut off: 119 s also reads "1m".
    const qint64 seconds = (micros + 999'999) / 1'000'000;
    if (seconds >= 60)
        return QString::number(seconds / 60) + u'm';
    return QString::number(seconds) + u's';
}

qreal viewerTopInset(std::optional<qint64> autoDeleteSeconds)
{
    return autoDeleteSeconds && *autoDeleteSeconds > 1 ? kRulesViewerClockInset : 0;
}

bool isClockedImage(bool isMe, const std::optional<QString> &slug,
                    const std::optional<QString> &messageId,
                    std::optional<qint64> autoDeleteSeconds)
{
    return !isMe && slug && messageId && autoDeleteSeconds;
}

QString imageSaveExtension(const Attachment &attachment)
{
    // The view points into the attachment's own file name, which outlives the call below.
    std::optional<QStringView> name;
    if (attachment.fileName)
        name = QStringView(*attachment.fileName);
    return UtilAttachmentExtension::resolve(name, attachment.fileUrl, u"jpg");
}

QString imageSaveIdentifier(const Attachment &attachment)
{
    if (!attachment.fileName || attachment.fileName->isEmpty())
        return u"image"_s;
    QString segment = *attachment.fileName;
    // Without a slash lastIndexOf gives -1, so the whole name is kept. "photos/a.b.png" ends up as
    // "a.b", and a name ending in a slash as "image".
    segment = segment.mid(segment.lastIndexOf(u'/') + 1);
    const qsizetype dot = segment.lastIndexOf(u'.');
    // A leading dot names a hidden file; it starts no extension.
    if (dot > 0)
        segment.truncate(dot);
    return segment.isEmpty() ? u"image"_s : segment;
}

std::optional<int> previewDecodeWidth(qreal windowWidth, qreal devicePixelRatio)
{
    const double px = kRulesPreviewWidthShare * windowWidth;
    if (!std::isfinite(px))
        return std::nullopt;
    // A window 400 wide at ratio 2 gives 560. Clamping while still a double keeps the value in
    // range for int.
    return int(std::clamp<double>(std::round(px * devicePixelRatio), 1, kRulesMaxDecodeWidth));
}

std::chrono::microseconds missingAttachmentGraceLeft(Instant timestamp, Instant now)
{
    // A message 4 s old has 6 s left; from 10 s on the result stays at zero.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(kRulesMissingGrace) -
                      std::chrono::duration_cast<std::chrono::microseconds>(now - timestamp);
    return std::max(left, std::chrono::microseconds(0));
}

} // namespace tavrin::attachment_rules
