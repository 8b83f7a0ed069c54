/*
 * Sorts player log lines by exact, case-sensitive matches on their level, module prefix and the
 * start of their text, and joins prefix and text into one line.
 */
#include "features/document_viewer/domain/video_playback_rules.h"

using namespace Qt::StringLiterals;

namespace tavrin {

bool isPlayerErrorLevel(const PlayerLogMessage &message)
{
    return message.level == u"error"_s || message.level == u"fatal"_s;
}

bool isFatalPlayerLog(const PlayerLogMessage &message, bool playedOnce)
{
    const QString &prefix = message.prefix;
    if (prefix == u"file"_s || prefix == u"stream"_s || prefix == u"cplayer"_s)
        return true;
    // The FFmpeg layer names its class after a slash ("ffmpeg/demuxer").
    if (prefix == u"ffmpeg"_s || prefix.startsWith(u"ffmpeg/"_s))
        return message.text.startsWith(u"tcp:"_s);
    // A decoder error counts only while playedOnce is false, so a video that never decodes still
    // ends.
    if (prefix == u"vd"_s || prefix == u"ad"_s)
        return !playedOnce;
    return false;
}

QString playerLogLine(const PlayerLogMessage &message)
{
    return message.prefix + u": "_s + message.text.trimmed();
}

} // namespace tavrin
