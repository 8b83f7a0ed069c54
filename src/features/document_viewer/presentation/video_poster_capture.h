#pragma once

#include "core/state/future_provider.h"
#include "core/state/provider.h"
#include "features/document_viewer/domain/video_poster_cache.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace tavrin {

class Clock;

/// The whole grab of a poster: opening, the first frame and the screenshot.
inline constexpr std::chrono::milliseconds kPosterCaptureLimit{15000};

/// The poster of a local video file: a muted player without an audio track
/// and with a 4 MiB demuxer cache opens it; the first frame it shows is taken
/// as a JPEG (written to a temporary folder of its own and read back) with the
/// duration. A fatal log line, an error at the end of the file, a path that is
/// not a local file or more than kPosterCaptureLimit give the empty poster.
/// Never fails.
[[nodiscard]] QCoro::Task<VideoPosterFrame> captureVideoPoster(Clock *clock, QString path);

/// Where posters are kept on disk: "video_posters" in the cache folder.
extern const Provider<QString> videoPosterFolderProvider;
/// The session's posters. A source that is an address is fetched through the
/// file cache first; only the cached copy is ever opened. Kept alive with the
/// container.
extern const Provider<std::shared_ptr<VideoPosterCache>> videoPosterCacheProvider;
/// The poster of a source (a local path, or a file URL), from the cache or a
/// capture. Disposed when nothing watches it.
extern const FutureProvider<VideoPosterFrame>::family<QString> videoPosterProvider;

} // namespace tavrin
