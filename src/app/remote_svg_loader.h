#pragma once

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The bytes of a web picture through the live session's file cache (one
/// download per address, kept on disk), read off the UI thread; none when no
/// session is mounted, the download fails or the file is larger than the kit
/// accepts (1 MiB).
[[nodiscard]] QCoro::Task<std::optional<QByteArray>> loadRemoteSvg(QUrl url);

} // namespace tavrin
