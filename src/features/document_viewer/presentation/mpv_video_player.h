#pragma once

#include "features/document_viewer/domain/video_playback_rules.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {

struct MpvVideoCore;

/// One libmpv player for a video file. Frames are drawn by the back end's
/// software renderer on a pool thread, one at a time, at the size the view
/// asks for (letterboxed on black); the UI thread only reads events. The
/// player plays local files only and loads no configuration, scripts,
/// playlists or neighbouring files. libmpv is loaded on first use; without it
/// the player is unavailable and open() refuses. UI thread.
class MpvVideoPlayer final : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool muted = false;
        /// No audio track at all (posters).
        bool noAudio = false;
        /// Forward and back demuxer cache.
        qint64 demuxerCacheBytes = 32LL * 1024 * 1024;
        /// Frames for a view; without it only screenshots can be taken.
        bool renderFrames = true;
    };

    explicit MpvVideoPlayer(Options options, QObject *parent = nullptr);
    ~MpvVideoPlayer() override;

    [[nodiscard]] bool isAvailable() const;
    /// Starts playing an existing local file, given by its absolute path; any
    /// other source (an address, a relative path) is refused with false.
    bool open(const QString &path);

    void setPaused(bool paused);
    [[nodiscard]] bool isPaused() const { return m_paused; }
    /// Whether frames are advancing (not paused, not waiting for data).
    [[nodiscard]] bool isPlaying() const { return m_playing; }
    void seek(std::chrono::milliseconds position);
    void setMuted(bool muted);
    [[nodiscard]] bool isMuted() const { return m_muted; }
    /// 0..100.
    void setVolume(int volume);
    [[nodiscard]] int volume() const { return m_volume; }
    [[nodiscard]] std::optional<std::chrono::milliseconds> duration() const { return m_duration; }
    [[nodiscard]] std::chrono::milliseconds position() const { return m_position; }
    [[nodiscard]] bool hasEnded() const { return m_ended; }

    /// The size frames are drawn at (device pixels); a new frame follows.
    void setFrameSize(QSize size);
    /// The newest drawn frame (null before the first).
    [[nodiscard]] const QImage &frame() const { return m_frame; }

    /// Writes the current frame to `path` (its extension picks the format);
    /// screenshotDone tells whether it was written.
    void takeScreenshot(const QString &path);

signals:
    void playingChanged(bool playing);
    void pausedChanged(bool paused);
    void positionChanged(std::chrono::milliseconds position);
    void durationChanged(std::chrono::milliseconds duration);
    /// Lines at level "error" or above.
    void logMessage(const tavrin::PlayerLogMessage &message);
    /// The first frame after an open or a seek is ready to show.
    void playbackRestarted();
    /// A new frame was drawn (frame() holds it).
    void frameDrawn();
    /// The file ended: played through, or stopped by an error.
    void ended(bool error);
    void screenshotDone(bool written);

private:
    void drainEvents();
    void requestFrame();
    void acceptFrame(QImage frame, quint64 generation);

    Options m_options;
    std::shared_ptr<MpvVideoCore> m_core;
    std::unique_ptr<QObject> m_context;
    QImage m_frame;
    QSize m_frameSize;
    bool m_frameWanted = false;
    bool m_rendering = false;
    quint64 m_generation = 0;
    bool m_paused = false;
    bool m_playing = false;
    bool m_muted = false;
    bool m_ended = false;
    int m_volume = 100;
    std::optional<std::chrono::milliseconds> m_duration;
    std::chrono::milliseconds m_position{0};
};

} // namespace tavrin
