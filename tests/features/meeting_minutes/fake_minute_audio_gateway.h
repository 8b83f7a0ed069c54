#pragma once

#include "core/time/clock.h"
#include "core/time/timer_handle.h"
#include "features/meeting_minutes/domain/meeting_minute_audio_gateway.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin::test {

/// What the player of one segment does, on the clock.
struct FakeSegmentScript {
    /// From `playUrl` to playing; none: it never starts.
    std::optional<std::chrono::milliseconds> startsAfter = std::chrono::milliseconds{0};
    std::chrono::milliseconds length = std::chrono::seconds(10);
    /// Whether the player ever says the length.
    bool reportsDuration = true;
    /// `playUrl` fails at once.
    bool failsToPlay = false;
    /// `playUrl` fails this long after it was called (a late failure).
    std::optional<std::chrono::milliseconds> failsAfter = std::nullopt;
};

/// A player that plays by script on the test clock: playing, then the
/// length (when it reports it), a position every second, the end. It is
/// "sounding" from playing until it pauses, ends or is released; a
/// released one does nothing more.
class FakeMinuteAudioGateway final : public MeetingMinuteAudioGateway {
public:
    FakeMinuteAudioGateway(Clock &clock, QHash<QString, FakeSegmentScript> scripts)
        : m_clock(&clock)
        , m_scripts(std::move(scripts))
    {
    }

    static constexpr std::chrono::milliseconds kTick{1000};

    QString url;
    bool sounding = false;
    bool disposed = false;
    QStringList calls;

    void setEvents(Events events) override { m_events = std::move(events); }

    QCoro::Task<VoidResult> playUrl(QString source) override
    {
        calls.append(QStringLiteral("play"));
        url = source;
        const FakeSegmentScript script = m_scripts.value(source);
        if (script.failsToPlay)
            co_return VoidResult(Failure{QStringLiteral("cannot open")});
        if (script.startsAfter)
            m_start = m_clock->startTimer(*script.startsAfter, [this, script] { begin(script); });
        if (script.failsAfter) {
            auto failing = m_clock->delay(*script.failsAfter);
            co_await std::move(failing);
            co_return VoidResult(Failure{QStringLiteral("stream broke")});
        }
        co_return VoidResult::success();
    }

    QCoro::Task<VoidResult> pause() override
    {
        calls.append(QStringLiteral("pause"));
        m_ticks.cancel();
        setSounding(false);
        co_return VoidResult::success();
    }

    QCoro::Task<VoidResult> resume() override
    {
        calls.append(QStringLiteral("resume"));
        if (!disposed)
            tickOn();
        setSounding(!disposed);
        co_return VoidResult::success();
    }

    QCoro::Task<VoidResult> dispose() override
    {
        calls.append(QStringLiteral("dispose"));
        disposed = true;
        sounding = false;
        m_start.cancel();
        m_ticks.cancel();
        co_return VoidResult::success();
    }

    /// Says "playing" now, as a late or repeated report of the player.
    void reportPlaying()
    {
        if (const auto changed = m_events.playingChanged)
            changed(true);
    }
    void reportPosition(std::chrono::microseconds at)
    {
        if (const auto position = m_events.position)
            position(at);
    }

private:
    void begin(const FakeSegmentScript &script)
    {
        m_length = script.length;
        setSounding(true);
        if (script.reportsDuration) {
            if (const auto duration = m_events.duration)
                duration(script.length);
        }
        tickOn();
    }

    void tickOn()
    {
        m_ticks = m_clock->startRepeating(kTick, [this] { tick(); });
    }

    void tick()
    {
        m_at = std::min(m_at + kTick, m_length);
        reportPosition(m_at);
        if (m_at < m_length)
            return;
        m_ticks.cancel();
        setSounding(false);
        if (const auto completed = m_events.completed)
            completed();
    }

    void setSounding(bool on)
    {
        sounding = on;
        if (const auto changed = m_events.playingChanged)
            changed(on);
    }

    Clock *m_clock;
    QHash<QString, FakeSegmentScript> m_scripts;
    Events m_events;
    TimerHandle m_start;
    TimerHandle m_ticks;
    std::chrono::milliseconds m_length{0};
    std::chrono::milliseconds m_at{0};
};

/// The factory of fake players, and every player it made, in order.
struct FakeMinuteAudioPlayers {
    QHash<QString, FakeSegmentScript> scripts;
    std::vector<std::shared_ptr<FakeMinuteAudioGateway>> made;

    MeetingMinuteAudioGatewayFactory factory(Clock &clock)
    {
        return [this, &clock]() -> std::shared_ptr<MeetingMinuteAudioGateway> {
            made.push_back(std::make_shared<FakeMinuteAudioGateway>(clock, scripts));
            return made.back();
        };
    }

    [[nodiscard]] int soundingCount() const
    {
        return int(std::count_if(made.begin(), made.end(),
                                 [](const auto &player) { return player->sounding; }));
    }
};

} // namespace tavrin::test
