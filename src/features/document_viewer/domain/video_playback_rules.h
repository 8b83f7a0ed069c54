#pragma once

#include <QString>

namespace tavrin {

/// One line of the video back end's log: the module that wrote it, its level
/// ("fatal", "error", "warn"...) and its text.
struct PlayerLogMessage {
    QString prefix;
    QString level;
    QString text;
};

/// Whether a line is at a level that may end playback ("error" or "fatal").
[[nodiscard]] bool isPlayerErrorLevel(const PlayerLogMessage &message);

/// Whether a line ends playback: the file, stream and player modules always;
/// the FFmpeg layer only for a lost TCP connection; the decoders only before
/// the video has played once (a bad frame later is not worth stopping for).
/// Judged on the prefix and text alone; the caller checks the level.
[[nodiscard]] bool isFatalPlayerLog(const PlayerLogMessage &message, bool playedOnce);

/// "prefix: text", the text without its line break.
[[nodiscard]] QString playerLogLine(const PlayerLogMessage &message);

} // namespace tavrin
