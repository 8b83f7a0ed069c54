#pragma once

#include "features/chat/domain/attachment_actions.h"
#include "features/chat/domain/attachment_download.h"
#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

namespace tavrin {

/// The rules of the message's media views, kept apart from the widgets so
/// that list rows (painted, no widget) and widgets answer the same.
namespace attachment_rules {

/// Where each image of a multi-image block goes, for a block `width` wide.
struct MosaicGeometry {
    /// One per image, in message order, relative to the block's top left.
    QList<QRectF> tiles;
    QSizeF size;
};

inline constexpr qreal kMosaicGap = 4;

/// The images in each row under the hero of a block of `count` (5 or more)
/// images: the rest spread over ceil(rest / 3) rows, longer rows first.
[[nodiscard]] QList<int> mosaicRowSizes(int count);
/// Empty for fewer than two images (one image is a plain image view).
[[nodiscard]] MosaicGeometry mosaicGeometry(int count, qreal width);

/// One bar per stored level (clamped to 0..100: 6 to 20 high), else the 20
/// fixed heights.
[[nodiscard]] QList<qreal> waveformBarHeights(const std::optional<QList<int>> &levels);
/// How many leading bars are drawn as played.
[[nodiscard]] int playedBarCount(qint64 positionMs, qint64 durationMs, int barCount);
inline constexpr qreal kWaveformBarWidth = 3;
inline constexpr qreal kWaveformBarPitch = 5;

/// "--:--" while the duration is unknown and nothing played; else the
/// position once playing or moved, the duration before.
[[nodiscard]] QString audioDurationLabel(bool playing, qint64 positionMs, qint64 durationMs);
/// "59:59 · 3 MB": the duration (hours from one hour on) and the size text.
[[nodiscard]] std::optional<QString>
videoMetaLabel(std::optional<std::chrono::milliseconds> duration,
               const std::optional<QString> &sizeText);

/// What the download control shows.
enum class DownloadLook : quint8 { Download, RevealFolder, Running, Paused };
[[nodiscard]] DownloadLook downloadLook(const FileDownloadState &state);
/// "37%" for 0.379; clamped to 0..100 and truncated.
[[nodiscard]] QString downloadPercentText(double fraction);
/// A running download at 0 % (or no value) spins without a value.
[[nodiscard]] bool downloadRingSpins(const FileDownloadState &state);

/// The outcomes in the order they are told: successes first, each group in
/// publication order.
[[nodiscard]] QList<AttachmentDownloadOutcome>
outcomesInToastOrder(QList<AttachmentDownloadOutcome> outcomes);

/// The colour band of a disappearing image's remaining fraction.
enum class CountdownBand : quint8 { Low, Mid, High };
[[nodiscard]] CountdownBand countdownBand(double remainingFraction);
/// The countdown row's and the strip's side inset: 0.115625 of the window, at least 16.
[[nodiscard]] qreal countdownRowInset(qreal windowWidth);
/// Whole minutes + "m" from 60 s on, else seconds + "s" (rounded up).
[[nodiscard]] QString expiryShortLabel(std::chrono::microseconds remaining);
/// 136 above the image while a window longer than one second applies.
[[nodiscard]] qreal viewerTopInset(std::optional<qint64> autoDeleteSeconds);

/// A received disappearing image of a known message in a conversation.
[[nodiscard]] bool isClockedImage(bool isMe, const std::optional<QString> &slug,
                                  const std::optional<QString> &messageId,
                                  std::optional<qint64> autoDeleteSeconds);

/// The image's extension for a saved or edited copy ("jpg" when none).
[[nodiscard]] QString imageSaveExtension(const Attachment &attachment);
/// The file name's last segment without its extension, else "image".
[[nodiscard]] QString imageSaveIdentifier(const Attachment &attachment);
/// The preview's decode width in device pixels: 0.7 of the window, 1 at least.
[[nodiscard]] std::optional<int> previewDecodeWidth(qreal windowWidth, qreal devicePixelRatio);

/// How long a message whose media has not arrived may still show its
/// loading box: 10 s after its timestamp.
[[nodiscard]] std::chrono::microseconds missingAttachmentGraceLeft(Instant timestamp, Instant now);

} // namespace attachment_rules

} // namespace tavrin
