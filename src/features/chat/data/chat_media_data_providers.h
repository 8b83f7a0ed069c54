#pragma once

#include "core/state/future_provider.h"
#include "core/state/override.h"
#include "features/chat/data/loopback_page_host.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// Makes openGraphFetcherProvider answer the safe page reader: the public
/// internet only, resolved by the system, on the session's clock; with
/// `testHost`, that one loopback page host too.
[[nodiscard]] Override
openGraphFetcherImplOverride(std::optional<LoopbackPageHost> testHost = std::nullopt);

/// Makes the file cache's outside downloader (`fileCacheOutsideDownloaderProvider`)
/// the session's page reader: the pictures link previews name are fetched under
/// the pages' own address checks.
[[nodiscard]] Override linkPreviewPictureImplOverride();

/// Makes chatAudioGatewayProvider answer the libmpv player (audio only).
[[nodiscard]] Override chatAudioGatewayImplOverride();

/// The stored waveform of a voice note (levels 0..100), or none; keyed by
/// attachment id, read through the waveform records of the session.
extern const FutureProvider<std::optional<QList<int>>>::family<QString> audioWaveformProvider;

} // namespace tavrin
