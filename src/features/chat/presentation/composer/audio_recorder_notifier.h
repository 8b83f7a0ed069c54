#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "features/chat/presentation/composer/chat_draft_notifier.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// A finished recording on disk.
struct RecordedClip {
    QString path;
    std::chrono::milliseconds duration{0};
};

/// The microphone behind the composer's voice clips: AAC-LC in an .m4a file,
/// 128 kb/s, 44.1 kHz, stereo, with the input level reported every 100 ms.
/// UI thread.
class AudioRecorderGateway {
public:
    virtual ~AudioRecorderGateway() = default;
    /// Starts writing to `path`; the error's text when it cannot start
    /// (kRecorderBackendMissing when this installation cannot record).
    /// `onLevel` receives the input level in dBFS (0 loudest, negative below).
    [[nodiscard]] virtual std::optional<QString>
    start(QString path, std::function<void(double dbfs)> onLevel) = 0;
    /// Ends the recording; none when nothing usable was written.
    [[nodiscard]] virtual QCoro::Task<std::optional<RecordedClip>> stop() = 0;
    /// Ends the recording and throws it away.
    virtual void cancel() = 0;
};

/// The failure a recorder gives when the media back end is absent; the
/// composer shows its own text for it.
inline constexpr auto kRecorderBackendMissing = "recorder_backend_missing";

using AudioRecorderGatewayFactory = std::function<std::unique_ptr<AudioRecorderGateway>()>;

/// The system's microphone through the media back end, loaded on the first
/// recording.
extern const Provider<AudioRecorderGatewayFactory> audioRecorderGatewayProvider;

enum class RecorderPhase : quint8 { Idle, Recording, Recorded };
enum class ClipUploadStatus : quint8 { None, Uploading, Completed, Failed };

struct AudioRecorderState {
    RecorderPhase phase = RecorderPhase::Idle;
    /// The last 40 levels while recording, each 0 (silence, -60 dBFS or
    /// below) to 1 (0 dBFS), oldest first.
    QList<double> levels;
    /// The clip's shape once recorded: 20 points, 0 to 1.
    QList<double> waveform;
    std::optional<QString> clipPath;
    std::chrono::milliseconds duration{0};
    ClipUploadStatus upload = ClipUploadStatus::None;
    std::optional<QString> uploadId;
    /// The latest failure's text and a sequence that tells two equal ones apart.
    std::optional<QString> failure;
    int failureSeq = 0;

    bool operator==(const AudioRecorderState &) const = default;

    [[nodiscard]] bool holdsSomething() const { return phase != RecorderPhase::Idle; }
};

/// The voice recorder of one composer key: records through the gateway, keeps
/// the level window, makes the waveform, uploads the clip as soon as it is
/// recorded and deletes its file when it is discarded or has been sent.
class AudioRecorderNotifier final : public StateNotifier<AudioRecorderState> {
public:
    static constexpr int kLevelWindow = 40;
    static constexpr int kWaveformPoints = 20;
    static constexpr double kSilenceDbfs = -60.0;

    using UploadFunction = std::function<QCoro::Task<Result<UploadedFile>>(UploadFileRequest)>;

    AudioRecorderNotifier(std::unique_ptr<AudioRecorderGateway> gateway, UploadFunction upload,
                          QString folder);
    ~AudioRecorderNotifier() override;

    /// False (and a failure) when the microphone could not start.
    bool start();
    /// Stops, then uploads with `type` and `payload`; completes when the upload ended.
    [[nodiscard]] QCoro::Task<> stopAndUpload(FileUploadType type,
                                              std::optional<QJsonObject> payload);
    /// Stops without keeping anything.
    void cancel();
    /// Discards the recorded clip and deletes its file.
    void removeRecording();
    /// After the clip went out with a message: forgets it and deletes the file.
    void clipSent();

    /// 0 to 1 from a level in dBFS.
    [[nodiscard]] static double normalisedLevel(double dbfs);
    /// `points` maxima of equal stretches of `levels` (fewer when there are fewer levels).
    [[nodiscard]] static QList<double> waveformOf(const QList<double> &levels, int points);

private:
    void level(double dbfs);
    void fail(const QString &text);

    std::unique_ptr<AudioRecorderGateway> m_gateway;
    UploadFunction m_upload;
    QString m_folder;
    QList<double> m_allLevels;
    int m_clipNumber = 0;
    AliveGuard m_alive;
};

extern const NotifierProvider<AudioRecorderNotifier>::family<ComposerKey>
    audioRecorderNotifierProvider;

} // namespace tavrin
