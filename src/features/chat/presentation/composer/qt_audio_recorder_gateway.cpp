// The microphone through Qt Multimedia: QMediaRecorder writes the clip,
// QAudioSource reads the level beside it.

#include "core/async/signal_wait.h"
#include "core/state/ref.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioSource>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kQtRecorderBitRate = 128'000;
constexpr int kQtRecorderSampleRate = 44'100;
constexpr int kQtRecorderChannels = 2;
constexpr int kQtRecorderLevelIntervalMs = 100;

} // namespace

// Not file-local: its stop() coroutine frame holds a pointer to it.
class QtAudioRecorderGateway final : public AudioRecorderGateway {
public:
    explicit QtAudioRecorderGateway(Clock &clock)
        : m_clock(clock)
    {
    }

    std::optional<QString> start(QString path, std::function<void(double)> onLevel) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return u"no input device"_s;
        m_session = std::make_unique<QMediaCaptureSession>();
        m_input = std::make_unique<QAudioInput>(device);
        m_recorder = std::make_unique<QMediaRecorder>();
        m_session->setAudioInput(m_input.get());
        m_session->setRecorder(m_recorder.get());
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        m_recorder->setMediaFormat(format);
        m_recorder->setAudioBitRate(kQtRecorderBitRate);
        m_recorder->setAudioSampleRate(kQtRecorderSampleRate);
        m_recorder->setAudioChannelCount(kQtRecorderChannels);
        m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
        m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
        m_path = path;
        m_recorder->record();
        if (m_recorder->error() != QMediaRecorder::NoError)
            return m_recorder->errorString();
        startLevels(device, std::move(onLevel));
        return std::nullopt;
    }

    QCoro::Task<std::optional<RecordedClip>> stop() override
    {
        stopLevels();
        if (!m_recorder)
            co_return std::nullopt;
        QPointer<QMediaRecorder> recorder = m_recorder.get();
        const qint64 duration = recorder->duration();
        recorder->stop();
        if (recorder->recorderState() != QMediaRecorder::StoppedState) {
            // The file is complete only once the recorder says it stopped.
            auto stopped =
                waitForSignal(m_clock, recorder.data(), &QMediaRecorder::recorderStateChanged,
                              std::chrono::milliseconds(5000));
            co_await std::move(stopped);
        }
        if (!recorder || !QFileInfo(m_path).isFile() || QFileInfo(m_path).size() == 0)
            co_return std::nullopt;
        co_return RecordedClip{m_path, std::chrono::milliseconds(duration)};
    }

    void cancel() override
    {
        stopLevels();
        if (m_recorder)
            m_recorder->stop();
        QFile::remove(m_path);
    }

private:
    void startLevels(const QAudioDevice &device, std::function<void(double)> onLevel)
    {
        QAudioFormat format = device.preferredFormat();
        format.setSampleFormat(QAudioFormat::Int16);
        m_levels = std::make_unique<QAudioSource>(device, format);
        QIODevice *io = m_levels->start();
        if (!io)
            return;
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kQtRecorderLevelIntervalMs);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [io, onLevel] {
            const QByteArray bytes = io->readAll();
            const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
            const qsizetype count = bytes.size() / qsizetype(sizeof(qint16));
            double sum = 0;
            for (qsizetype i = 0; i < count; ++i)
                sum += double(samples[i]) * double(samples[i]);
            const double rms = count > 0 ? std::sqrt(sum / double(count)) / 32768.0 : 0.0;
            onLevel(rms > 0 ? 20.0 * std::log10(rms) : AudioRecorderNotifier::kSilenceDbfs);
        });
        m_timer->start();
    }

    void stopLevels()
    {
        m_timer.reset();
        if (m_levels)
            m_levels->stop();
        m_levels.reset();
    }

    Clock &m_clock;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    std::unique_ptr<QAudioSource> m_levels;
    std::unique_ptr<QTimer> m_timer;
    QString m_path;
};

const Provider<AudioRecorderGatewayFactory> audioRecorderGatewayProvider{
    [](Ref &ref) -> AudioRecorderGatewayFactory {
        Clock *clock = &ref.clock();
        return [clock] { return std::make_unique<QtAudioRecorderGateway>(*clock); };
    },
    {.name = "audioRecorderGatewayProvider"}};

} // namespace tavrin
