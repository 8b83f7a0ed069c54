#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// One voice clip from the default microphone, with its input level beside
/// it. UI thread.
class VoiceRecording {
public:
    virtual ~VoiceRecording() = default;
    /// Starts writing an AAC clip to `path`; the error's text when it cannot.
    /// `onLevel` receives the input level in dBFS every tenth of a second.
    [[nodiscard]] virtual std::optional<QString>
    start(const QString &path, std::function<void(double dbfs)> onLevel) = 0;
    /// How long the clip is so far.
    [[nodiscard]] virtual qint64 durationMs() const = 0;
    /// Ends the recording; `stopped` runs once the file is complete, at once
    /// when it already is.
    virtual void stop(std::function<void()> stopped) = 0;
    /// Ends the recording without waiting for the file.
    virtual void cancel() = 0;
};

/// Raw 16-bit PCM from the default microphone, for recordings the program
/// writes itself. UI thread.
class PcmCapture {
public:
    virtual ~PcmCapture() = default;
    /// Starts capturing signed 16-bit samples at `sampleRate` with
    /// `channels`; `onSamples` receives them as they come, `onLost` once when
    /// the device fails or goes. The error's text when it cannot start.
    [[nodiscard]] virtual std::optional<QString> start(int sampleRate, int channels,
                                                       std::function<void(QByteArray)> onSamples,
                                                       std::function<void(QString)> onLost) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    /// Ends the capture; nothing is delivered after it.
    virtual void stop() = 0;
};

/// What the multimedia library does for the program, behind the media
/// back-end plug-in ("media", loadBackendAs<MediaBackend>). UI thread.
class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    [[nodiscard]] virtual std::unique_ptr<VoiceRecording> createVoiceRecording() const = 0;
    [[nodiscard]] virtual std::unique_ptr<PcmCapture> createPcmCapture() const = 0;
    /// Plays `source` once with a player of its own, a child of `owner` until
    /// the sound ends or fails.
    virtual void playSound(const QUrl &source, QObject *owner) const = 0;
};

/// The media back end's plug-in name.
inline constexpr auto kMediaBackendName = "media";

} // namespace tavrin

Q_DECLARE_INTERFACE(tavrin::MediaBackend, "tavrin.backend.media/2")
