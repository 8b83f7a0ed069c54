#include "utils/media/mpv_player_limits.h"

namespace tavrin {

QList<MpvOption> mpvPlayerLimits(MpvSourceKind kind)
{
    // FFmpeg's nested protocols: a stream names the protocols its own parts
    // may use, so an HLS or concat file could otherwise reach any address.
    const QByteArray protocols = kind == MpvSourceKind::webStreams
                                     ? QByteArrayLiteral("[file,crypto,data,http,https,tcp,tls]")
                                     : QByteArrayLiteral("[file,crypto,data]");
    return {
        {"config", "no"},
        {"terminal", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"cookies", "no"},
        {"load-unsafe-playlists", "no"},
        {"access-references", "no"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"cover-art-auto", "no"},
        {"autoload-files", "no"},
        {"demuxer-lavf-o", "protocol_whitelist=" + protocols},
        {"stream-lavf-o", "protocol_whitelist=" + protocols},
    };
}

} // namespace tavrin
