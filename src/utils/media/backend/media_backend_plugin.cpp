// The media back end: Qt Multimedia records voice clips and plays the bundled
// sounds. A plug-in of its own, so that a start maps neither it nor the sound
// and codec libraries it pulls in.
#include "utils/media/media_backend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSource>
#include <QLoggingCategory>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMediaRecorder>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

Q_LOGGING_CATEGORY(lcMediaBackend, "tavrin.backends.media", QtInfoMsg)

constexpr int kQtRecorderBitRate = 128'000;
constexpr int kQtRecorderSampleRate = 44'100;
constexpr int kQtRecorderChannels = 2;
constexpr int kQtRecorderLevelIntervalMs = 100;
// Silence as the recorder's level meter counts it.
constexpr double kQtRecorderSilenceDbfs = -60.0;

// QMediaRecorder writes the clip, QAudioSource reads the level beside it.
class QtVoiceRecording final : public VoiceRecording {
public:
    std::optional<QString> start(const QString &path, std::function<void(double)> onLevel) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        // Nothing has been built yet at this point, so on a fresh object durationMs() stays 0 and
        // stop() answers at once.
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
        m_recorder->record();
        // Checked before the level meter starts, so a start that returns an error here never calls
        // onLevel.
        if (m_recorder->error() != QMediaRecorder::NoError)
            return m_recorder->errorString();
        startLevels(device, std::move(onLevel));
        return std::nullopt;
    }

    qint64 durationMs() const override { return m_recorder ? m_recorder->duration() : 0; }

    void stop(std::function<void()> stopped) override
    {
        // The meter ends first, so onLevel is not called while the recorder is still finishing the
        // file.
        stopLevels();
        if (!m_recorder) {
            stopped();
            return;
        }
        m_recorder->stop();
        // When stop() finishes at once, no further state change follows, and a handler connected
        // below would wait for it in vain.
        if (m_recorder->recorderState() == QMediaRecorder::StoppedState) {
            stopped();
            return;
        }
        // The file is complete only once the recorder says it stopped.
        QObject::connect(m_recorder.get(), &QMediaRecorder::recorderStateChanged, m_recorder.get(),
                         [stopped = std::move(stopped)](auto state) {
                             // The recorder is also the connection's context, so destroying it
                             // first means that stopped does not run.
                             if (state == QMediaRecorder::StoppedState)
                                 stopped();
                         });
    }

    // No callback runs here, and the file at the path given to start() is not removed.
    void cancel() override
    {
        stopLevels();
        if (m_recorder)
            m_recorder->stop();
    }

private:
    // Opens the microphone a second time, apart from the recorder. If that fails, the clip is
    // still recorded, only without level reports.
    void startLevels(const QAudioDevice &device, std::function<void(double)> onLevel)
    {
        QAudioFormat format = device.preferredFormat();
        // The timer's handler reads the bytes as qint16, so the sample format must be forced. Rate
        // and channel count can stay the device's own, because the level is averaged over all
        // interleaved samples.
        format.setSampleFormat(QAudioFormat::Int16);
        m_levels = std::make_unique<QAudioSource>(device, format);
        QIODevice *io = m_levels->start();
        if (!io)
            return;
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(kQtRecorderLevelIntervalMs);
        // Each tick measures whatever arrived since the last one. The device behind io belongs to
        // m_levels, so the timer must never outlive that source.
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [io, onLevel] {
            const QByteArray bytes = io->readAll();
            const auto *samples = reinterpret_cast<const qint16 *>(bytes.constData());
            const qsizetype count = bytes.size() / qsizetype(sizeof(qint16));
            double sum = 0;
            for (qsizetype i = 0; i < count; ++i)
                sum += double(samples[i]) * double(samples[i]);
            // Dividing by 32768 puts full scale at 1.0: samples that all have the size 16384 give
            // 0.5, which is about -6 dBFS. An empty read or pure zeros give 0, whose logarithm
            // would be minus infinity, so the silence value is sent instead.
            const double rms = count > 0 ? std::sqrt(sum / double(count)) / 32768.0 : 0.0;
            onLevel(rms > 0 ? 20.0 * std::log10(rms) : kQtRecorderSilenceDbfs);
        });
        m_timer->start();
    }

    void stopLevels()
    {
        // The timer goes before the source whose device it reads. Both resets do nothing on empty
        // pointers, so this may run before start() or twice.
        m_timer.reset();
        if (m_levels)
            m_levels->stop();
        m_levels.reset();
    }

    // The session is handed plain pointers to the input and the recorder, which stay owned here.
    // Members are destroyed in reverse order, so the timer also goes before m_levels when the
    // object is simply dropped.
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    std::unique_ptr<QAudioSource> m_levels;
    std::unique_ptr<QTimer> m_timer;
};

// QAudioSource in push mode: each chunk the device delivers goes on as it is.
class QtPcmCapture final : public PcmCapture {
public:
    // Going through stop() cuts the signal connections first, so destroying a running capture does
    // not report a lost device.
    ~QtPcmCapture() override { stop(); }

    std::optional<QString> start(int sampleRate, int channels,
                                 std::function<void(QByteArray)> onSamples,
                                 std::function<void(QString)> onLost) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            return u"no input device"_s;
        QAudioFormat format;
        format.setSampleRate(sampleRate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // The format is not adjusted to the device: the caller gets exactly the rate and channel
        // count it asked for, or an error.
        if (!device.isFormatSupported(format))
            return u"the input device cannot record 16-bit PCM at %1 Hz"_s.arg(sampleRate);
        m_deviceId = device.id();
        m_source = std::make_unique<QAudioSource>(device, format);
        m_onLost = std::move(onLost);
        QIODevice *io = m_source->start();
        if (!io || m_source->error() != QAudio::NoError) {
            // Without a source, pause() and resume() do nothing after a failed start.
            m_source.reset();
            return u"the input device did not start"_s;
        }
        // The source is the context of this connection, so delivery ends when m_source is reset.
        QObject::connect(io, &QIODevice::readyRead, m_source.get(),
                         [io, onSamples = std::move(onSamples)] {
                             const QByteArray bytes = io->readAll();
                             if (!bytes.isEmpty())
                                 onSamples(bytes);
                         });
        QObject::connect(m_source.get(), &QAudioSource::stateChanged, m_source.get(),
                         [this](QAudio::State state) {
                             // A stop without an error is an ordinary end and not a loss, so only
                             // a stop with an error is reported.
                             if (state == QAudio::StoppedState && m_source &&
                                 m_source->error() != QAudio::NoError)
                                 lose(u"the input device stopped"_s);
                         });
        m_devices = std::make_unique<QMediaDevices>();
        QObject::connect(m_devices.get(), &QMediaDevices::audioInputsChanged, m_devices.get(),
                         [this] {
                             // The signal comes for any change in the list of inputs. Comparing
                             // ids keeps the capture running when some other microphone is plugged
                             // in or removed.
                             for (const QAudioDevice &input : QMediaDevices::audioInputs()) {
                                 if (input.id() == m_deviceId)
                                     return;
                             }
                             lose(u"input device not found"_s);
                         });
        return std::nullopt;
    }

    void pause() override
    {
        if (m_source)
            m_source->suspend();
    }

    void resume() override
    {
        if (m_source)
            m_source->resume();
    }

    void stop() override
    {
        // The order matters: the device watcher goes first, and the source's signals are cut
        // before its stop(), whose change to StoppedState could otherwise reach the handler that
        // calls lose().
        m_devices.reset();
        if (m_source) {
            m_source->disconnect();
            m_source->stop();
        }
        m_source.reset();
        m_onLost = {};
    }

private:
    void lose(const QString &why)
    {
        // Both the source's error and the device's removal can lead here, and emptying the member
        // first lets only the first of them through. The local copy also keeps the callback alive
        // while it runs, even if it calls stop(), which clears m_onLost.
        std::function<void(QString)> onLost = std::move(m_onLost);
        m_onLost = {};
        if (onLost)
            onLost(why);
    }

    QByteArray m_deviceId;
    std::unique_ptr<QAudioSource> m_source;
    std::unique_ptr<QMediaDevices> m_devices;
    std::function<void(QString)> m_onLost;
};

// Hands out a new recording or capture on each call and keeps no state of its own. The IID must
// equal the one in Q_DECLARE_INTERFACE, or the plug-in cannot be cast to MediaBackend. QObject has
// to be the first base for moc.
class QtMediaBackend final
    : public QObject
    , public MediaBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "tavrin.backend.media/2")
    Q_INTERFACES(tavrin::MediaBackend)
public:
    std::unique_ptr<VoiceRecording> createVoiceRecording() const override
    {
        return std::make_unique<QtVoiceRecording>();
    }

    std::unique_ptr<PcmCapture> createPcmCapture() const override
    {
        return std::make_unique<QtPcmCapture>();
    }

    void playSound(const QUrl &source, QObject *owner) const override
    {
        // The output is a child of the player, so deleting the player frees both. If owner goes
        // first, it takes them along and the sound ends.
        auto *player = new QMediaPlayer(owner);
        auto *output = new QAudioOutput(player);
        player->setAudioOutput(output);
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                         [player](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia ||
                                 status == QMediaPlayer::InvalidMedia) {
                                 // Disconnecting first keeps a following error signal from
                                 // handling the same player again. Deletion is deferred because
                                 // the player is still emitting the signal that runs this handler.
                                 player->disconnect();
                                 player->deleteLater();
                             }
                         });
        QObject::connect(player, &QMediaPlayer::errorOccurred, player, [player] {
            player->disconnect();
            player->deleteLater();
            qCWarning(lcMediaBackend) << "sound playback failed";
        });
        // The source is set only after both handlers are connected, so a failure raised right here
        // is still noticed.
        player->setSource(source);
        player->play();
    }
};

} // namespace

} // namespace tavrin

#include "media_backend_plugin.moc"
