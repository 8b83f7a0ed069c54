/*
 * Takes one composer's voice clip from microphone to upload and publishes each step as a state.
 * start() opens the gateway, whose readings reach the state through level(); stopAndUpload()
 * awaits the finished file, publishes it with its waveform, then awaits the upload and records how
 * it ended. cancel() and clipSent() both finish in removeRecording(), which deletes the file and
 * goes back to Idle. The level callback and the coroutine test an alive token before touching the
 * notifier, since either may run on after it is destroyed.
 */
#include "features/chat/presentation/composer/audio_recorder_notifier.h"

#include "core/state/ref.h"
#include "core/storage/private_files.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/uploads/domain/upload_providers.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

AudioRecorderNotifier::AudioRecorderNotifier(std::unique_ptr<AudioRecorderGateway> gateway,
                                             UploadFunction upload, QString folder)
    : StateNotifier<AudioRecorderState>(AudioRecorderState{})
    , m_gateway(std::move(gateway))
    , m_upload(std::move(upload))
    , m_folder(std::move(folder))
{
}

AudioRecorderNotifier::~AudioRecorderNotifier()
{
    // Only a running recording is cancelled. The file of a clip that is already Recorded stays on
    // disk here, as an upload may still need it.
    if (state().phase == RecorderPhase::Recording && m_gateway)
        m_gateway->cancel();
}

double AudioRecorderNotifier::normalisedLevel(double dbfs)
{
    // Maps -60 to 0, -30 to 0.5 and 0 to 1; a reading of -90 would give -0.5 and is clamped to 0.
    return std::clamp((dbfs - kSilenceDbfs) / -kSilenceDbfs, 0.0, 1.0);
}

QList<double> AudioRecorderNotifier::waveformOf(const QList<double> &levels, int points)
{
    QList<double> out;
    if (levels.isEmpty() || points <= 0)
        return out;
    const int count = std::min<int>(points, int(levels.size()));
    for (int i = 0; i < count; ++i) {
        // Multiplying before dividing spreads the remainder over the stretches: 50 levels in 20
        // points give the ranges 0-2, 2-5, 5-7 and so on, ends excluded. No range is empty,
        // because count is at most the number of levels.
        const qsizetype from = levels.size() * i / count;
        const qsizetype to = std::max(from + 1, levels.size() * (i + 1) / count);
        out.append(*std::max_element(levels.begin() + from, levels.begin() + to));
    }
    return out;
}

void AudioRecorderNotifier::fail(const QString &text)
{
    AudioRecorderState next = state();
    next.failure = text;
    next.failureSeq += 1;
    setState(std::move(next));
}

bool AudioRecorderNotifier::start()
{
    // A Recorded clip has to be discarded before the next start. This refusal sets no failure,
    // unlike the two below.
    if (!m_gateway || state().phase != RecorderPhase::Idle)
        return false;
    // The clip is the user's alone: the folder is made owner-only.
    if (m_folder.isEmpty() || !makePrivateFolder(m_folder)) {
        fail(u"no private folder for the clip"_s);
        return false;
    }
    // The object's address keeps live recorders apart in the shared folder, and the counter keeps
    // this recorder's own clips apart.
    const QString path =
        QDir(m_folder).filePath(u"voice_%1_%2.m4a"_s.arg(quintptr(this)).arg(++m_clipNumber));
    m_allLevels.clear();
    const AliveToken alive = m_alive.token();
    // The phase is still Idle during this call, so a reading delivered before it returns is
    // dropped by level().
    const std::optional<QString> error = m_gateway->start(path, [this, alive](double dbfs) {
        if (alive)
            level(dbfs);
    });
    if (error) {
        fail(*error);
        return false;
    }
    AudioRecorderState next = state();
    next.phase = RecorderPhase::Recording;
    next.levels.clear();
    next.waveform.clear();
    next.clipPath = path;
    next.upload = ClipUploadStatus::None;
    next.uploadId.reset();
    setState(std::move(next));
    return true;
}

void AudioRecorderNotifier::level(double dbfs)
{
    if (state().phase != RecorderPhase::Recording)
        return;
    const double value = normalisedLevel(dbfs);
    // Every reading is kept here for the waveform, while the state carries just the newest 40 for
    // the live display.
    m_allLevels.append(value);
    AudioRecorderState next = state();
    next.levels.append(value);
    while (next.levels.size() > kLevelWindow)
        next.levels.removeFirst();
    setState(std::move(next));
}

QCoro::Task<> AudioRecorderNotifier::stopAndUpload(FileUploadType type,
                                                   std::optional<QJsonObject> payload)
{
    const AliveToken alive = m_alive.token();
    if (state().phase != RecorderPhase::Recording)
        co_return;
    auto stopping = m_gateway->stop();
    const std::optional<RecordedClip> clip = co_await std::move(stopping);
    if (!alive)
        co_return;
    if (!clip) {
        // The failure text and its sequence are carried into the fresh state, so that fail()
        // counts on from the old number instead of starting at 1 again.
        AudioRecorderState idle;
        idle.failure = state().failure;
        idle.failureSeq = state().failureSeq;
        setState(std::move(idle));
        fail(u"stop_failed"_s);
        co_return;
    }
    // The recorder writes under the umask: the clip is made the user's alone.
    restrictFileToOwner(clip->path);
    AudioRecorderState recorded = state();
    recorded.phase = RecorderPhase::Recorded;
    recorded.clipPath = clip->path;
    recorded.duration = clip->duration;
    recorded.levels.clear();
    recorded.waveform = waveformOf(m_allLevels, kWaveformPoints);
    recorded.upload = ClipUploadStatus::Uploading;
    setState(std::move(recorded));

    UploadFileRequest request;
    request.filePath = clip->path;
    request.fileName = QFileInfo(clip->path).fileName();
    request.payload = std::move(payload);
    request.typeOverride = type;
    auto uploading = m_upload(std::move(request));
    const Result<UploadedFile> uploaded = co_await std::move(uploading);
    // The clip may have been discarded, or another one recorded, during the upload. Comparing
    // paths keeps a late result from marking the wrong clip.
    if (!alive || state().clipPath != clip->path)
        co_return;
    AudioRecorderState done = state();
    if (const UploadedFile *file = uploaded.data()) {
        done.upload = ClipUploadStatus::Completed;
        done.uploadId = file->id;
    } else {
        // A failed upload leaves the phase at Recorded and the file in place; only the upload
        // status tells the difference.
        done.upload = ClipUploadStatus::Failed;
    }
    setState(std::move(done));
}

void AudioRecorderNotifier::cancel()
{
    // The gateway lets go of the recording before removeRecording() deletes the file at the path
    // that start() stored.
    if (state().phase == RecorderPhase::Recording && m_gateway)
        m_gateway->cancel();
    removeRecording();
}

void AudioRecorderNotifier::removeRecording()
{
    // A discarded clip leaves nothing on disk.
    if (state().clipPath)
        QFile::remove(*state().clipPath);
    AudioRecorderState idle;
    idle.failure = state().failure;
    idle.failureSeq = state().failureSeq;
    setState(std::move(idle));
}

void AudioRecorderNotifier::clipSent()
{
    removeRecording();
}

namespace {

// The frame holds the use case, so an upload that outlives its recorder (a
// clip finished on leaving) never runs on a destroyed use case.
QCoro::Task<Result<UploadedFile>> recorderUploadClip(std::shared_ptr<UploadFileUseCase> useCase,
                                                     UploadFileRequest request)
{
    auto uploading = useCase->call(std::move(request));
    co_return co_await std::move(uploading);
}

} // namespace

const NotifierProvider<AudioRecorderNotifier>::family<ComposerKey> audioRecorderNotifierProvider{
    [](Ref &ref, const ComposerKey &) {
        // With an empty factory the gateway is null, and start() then returns false every time.
        const AudioRecorderGatewayFactory factory = ref.read(audioRecorderGatewayProvider);
        std::shared_ptr<UploadFileUseCase> useCase = ref.read(uploadFileUseCaseProvider);
        return std::make_unique<AudioRecorderNotifier>(
            factory ? factory() : nullptr,
            [useCase](UploadFileRequest request) {
                return recorderUploadClip(useCase, std::move(request));
            },
            composerTempFolder());
    },
    {.autoDispose = true, .name = "audioRecorderNotifierProvider"}};

} // namespace tavrin
