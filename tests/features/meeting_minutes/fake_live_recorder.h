#pragma once

#include "core/time/clock.h"
#include "utils/media/media_backend.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

/// What a test sets and sees of the fake microphone.
struct FakeMicrophone {
    /// The samples it plays in, in order (16-bit mono at the asked rate).
    QByteArray source;
    /// Delivered so far.
    qint64 offset = 0;
    /// Given: start fails with this text.
    std::optional<QString> refuseWith;
    bool paused = false;
    bool stopped = false;
    /// Set while capturing: makes the device go away.
    std::function<void(QString)> lose;
    /// Told the offset after each chunk the recorder took.
    std::function<void(qint64 offset)> delivered = {};
};

/// A microphone that plays `FakeMicrophone::source` in 100 ms chunks on
/// `clock` (a FakeClock in tests, the real one in the kill harness), the
/// first 50 ms after the start.
class FakeLiveRecorder final : public PcmCapture {
public:
    static constexpr std::chrono::milliseconds kChunk{100};

    FakeLiveRecorder(Clock &clock, std::shared_ptr<FakeMicrophone> microphone)
        : m_clock(clock)
        , m_microphone(std::move(microphone))
    {
    }

    std::optional<QString> start(int sampleRate, int channels,
                                 std::function<void(QByteArray)> onSamples,
                                 std::function<void(QString)> onLost) override
    {
        if (m_microphone->refuseWith)
            return m_microphone->refuseWith;
        const qint64 chunkBytes = qint64(sampleRate) * channels * 2 * kChunk.count() / 1000;
        std::weak_ptr<FakeMicrophone> weak = m_microphone;
        m_microphone->lose = [weak, onLost](QString why) {
            if (auto microphone = weak.lock(); microphone && !microphone->stopped)
                onLost(why);
        };
        auto deliver = [weak, chunkBytes, onSamples] {
            auto microphone = weak.lock();
            if (!microphone || microphone->paused || microphone->stopped)
                return;
            const QByteArray chunk = microphone->source.mid(microphone->offset, chunkBytes);
            if (chunk.isEmpty())
                return;
            microphone->offset += chunk.size();
            onSamples(chunk);
            if (microphone->delivered)
                microphone->delivered(microphone->offset);
        };
        // Half a chunk in, as a device's first buffer fills: a chunk never
        // falls on the same moment as the recorder's once-a-second flush.
        m_timer = m_clock.startTimer(kChunk / 2, [this, deliver] {
            deliver();
            m_timer = m_clock.startRepeating(kChunk, deliver);
        });
        return std::nullopt;
    }
    void pause() override { m_microphone->paused = true; }
    void resume() override { m_microphone->paused = false; }
    void stop() override
    {
        m_microphone->stopped = true;
        m_timer.cancel();
    }

private:
    Clock &m_clock;
    std::shared_ptr<FakeMicrophone> m_microphone;
    TimerHandle m_timer;
};

} // namespace tavrin::test
