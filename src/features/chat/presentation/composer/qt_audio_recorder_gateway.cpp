// The microphone through the media back end, loaded on the first recording.

#include "core/async/wake_once.h"
#include "core/backends/backend_loader.h"
#include "core/logging/dev_log.h"
#include "core/state/ref.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/composer_logging.h"
#include "utils/media/media_backend.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr std::chrono::milliseconds kRecorderStopTimeout{5000};

} // namespace

// Not file-local: its stop() coroutine frame holds a pointer to it.
class MediaBackendRecorderGateway final : public AudioRecorderGateway {
public:
    explicit MediaBackendRecorderGateway(Clock &clock)
        : m_clock(clock)
    {
    }

    // When the back end can't be loaded, the detail goes to the log and the caller gets
    // kRecorderBackendMissing. Otherwise the answer is the one VoiceRecording::start() gives.
    std::optional<QString> start(QString path, std::function<void(double)> onLevel) override
    {
        auto backend = loadBackendAs<MediaBackend>(QString::fromLatin1(kMediaBackendName));
        if (auto *problem = std::get_if<BackendProblem>(&backend)) {
            devWarn(lcComposer(), u"AudioRecorder", u"no recorder: "_s + problem->detail);
            return QString::fromLatin1(kRecorderBackendMissing);
        }
        m_recording = std::get<MediaBackend *>(backend)->createVoiceRecording();
        m_path = path;
        return m_recording->start(path, std::move(onLevel));
    }

    // Waits for the recording to report its end or for the 5-second timer, whichever comes first.
    // The WakeOnce is shared by both callbacks and this frame, so a callback that arrives late
    // still finds it alive.
    QCoro::Task<std::optional<RecordedClip>> stop() override
    {
        if (!m_recording)
            co_return std::nullopt;
        const qint64 duration = m_recording->durationMs();
        auto once = std::make_shared<WakeOnce>();
        m_recording->stop([once] { once->wake(); });
        // The recording may report its end inside stop() itself; then no timer is needed.
        if (!once->isDone())
            once->setTimer(m_clock.startTimer(kRecorderStopTimeout, [once] { once->wake(); }));
        co_await *once;
        // A timeout ends here too, so the file on disk decides: missing or empty means no clip.
        if (!QFileInfo(m_path).isFile() || QFileInfo(m_path).size() == 0)
            co_return std::nullopt;
        co_return RecordedClip{m_path, std::chrono::milliseconds(duration)};
    }

    void cancel() override
    {
        if (m_recording)
            m_recording->cancel();
        QFile::remove(m_path);
    }

private:
    Clock &m_clock;
    std::unique_ptr<VoiceRecording> m_recording;
    QString m_path;
};

const Provider<AudioRecorderGatewayFactory> audioRecorderGatewayProvider{
    [](Ref &ref) -> AudioRecorderGatewayFactory {
        // The factory outlives this call, so it holds the clock's address rather than ref. The
        // clock must outlive the gateways made from it.
        Clock *clock = &ref.clock();
        return [clock] { return std::make_unique<MediaBackendRecorderGateway>(*clock); };
    },
    {.name = "audioRecorderGatewayProvider"}};

} // namespace tavrin
