#pragma once

#include "core/state/future_provider.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace tavrin {

/// The eight feature icons stamped between the watermark's texts, in order.
[[nodiscard]] QStringList watermarkIconAssets();

/// Side of each rasterised icon, in pixels.
inline constexpr int kWatermarkIconSide = 64;

/// Draws each vector icon, centred and scaled to fit, into a 64 × 64 image.
/// An icon that cannot be loaded is skipped (and logged); the others are
/// returned in order. Pure: safe to run off the UI thread.
[[nodiscard]] QList<QImage> rasterizeWatermarkIcons(const QStringList &assets);

/// The rasterised icons, computed once per session container in the
/// background. Callers use the data when present and no icons otherwise.
extern const FutureProvider<QList<QImage>> watermarkIconsProvider;

} // namespace tavrin
