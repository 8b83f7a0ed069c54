#pragma once

#include <QByteArray>
#include <QList>

namespace tavrin {

/// What a player of the program may open besides the file it was given.
enum class MpvSourceKind : quint8 {
    /// Local files only (the video viewer plays the file cache's copy).
    localFiles,
    /// Local files and http(s) streams (voice notes play from their address).
    webStreams,
};

struct MpvOption {
    const char *name;
    QByteArray value;
};

/// The options every libmpv player of the program is made with: no
/// configuration, scripts, downloaders or key bindings, no cookies, no
/// playlists, references or neighbouring files it was not given, and FFmpeg's
/// protocols limited to what `kind` needs. Set before the player starts.
[[nodiscard]] QList<MpvOption> mpvPlayerLimits(MpvSourceKind kind);

} // namespace tavrin
