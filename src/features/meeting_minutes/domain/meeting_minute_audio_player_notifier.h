#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/time/clock.h"
#include "core/time/timer_handle.h"
#include "core/types/result.h"
#include "features/meeting_minutes/domain/meeting_minute_audio_gateway.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

enum class MeetingMinuteAudioStatus : quint8 { idle, loading, playing, paused, error };

struct MeetingMinuteAudioPlayerState {
    MeetingMinuteAudioStatus status = MeetingMinuteAudioStatus::idle;
    /// The elapsed time over the whole recording, not within one segment.
    std::chrono::microseconds position{0};
    /// Failures so far; it only grows (the card shows one toast per step).
    int errorGen = 0;

    bool operator==(const MeetingMinuteAudioPlayerState &) const = default;
};

/// Plays a minute's recorded segments one after another as one recording:
/// a fresh player per segment, one elapsed time over all of them, no
/// seeking. A segment that does not start playing within
/// `kSegmentLoadTimeout` on the clock fails the playback. Every failure
/// releases the player, so nothing plays on under the error. Only http(s)
/// addresses are played. Destroying the notifier stops the timer and
/// releases the player. UI thread.
class MeetingMinuteAudioPlayerNotifier final : public StateNotifier<MeetingMinuteAudioPlayerState> {
public:
    static constexpr std::chrono::seconds kSegmentLoadTimeout{20};

    MeetingMinuteAudioPlayerNotifier(QString minuteId, MeetingMinuteAudioGatewayFactory factory,
                                     Clock &clock);
    ~MeetingMinuteAudioPlayerNotifier() override;

    /// Idle or failed: plays `segmentUrls` from the first; playing: pauses;
    /// paused: resumes; loading: nothing. Done when it returns.
    [[nodiscard]] QCoro::Task<> toggle(QStringList segmentUrls);

    /// The player of the segment now, or null (tests look at it).
    [[nodiscard]] const MeetingMinuteAudioGateway *gateway() const { return m_gateway.get(); }

private:
    void start(const QStringList &segmentUrls);
    void openAndPlaySegment(const QString &stage);
    void openGateway();
    void closeGateway();
    void enterLoading(std::optional<std::chrono::microseconds> position);
    void onLoadTimeout();
    void onPlayingChanged(bool playing);
    void onDurationKnown(std::chrono::microseconds duration);
    void onPositionTick(std::chrono::microseconds position);
    void onSegmentComplete();
    void pausePlayback();
    void resumePlayback();
    void runOnGateway(std::function<QCoro::Task<VoidResult>(MeetingMinuteAudioGateway &)> action,
                      QString stage);
    [[nodiscard]] QCoro::Task<> watchGatewayCall(std::shared_ptr<MeetingMinuteAudioGateway> used,
                                                 QCoro::Task<VoidResult> call, QString stage);
    void failPlayback(const QString &error, const QString &stage);
    void setStatus(MeetingMinuteAudioStatus status,
                   std::optional<std::chrono::microseconds> position = std::nullopt);

    QString m_minuteId;
    MeetingMinuteAudioGatewayFactory m_factory;
    Clock *m_clock;
    std::shared_ptr<MeetingMinuteAudioGateway> m_gateway;
    QStringList m_segmentUrls;
    qsizetype m_segmentIndex = 0;
    std::chrono::microseconds m_completedOffset{0};
    std::chrono::microseconds m_segmentPosition{0};
    std::chrono::microseconds m_segmentDuration{0};
    std::optional<TimerHandle> m_loadTimer;
    AliveGuard m_alive;
};

/// One player per minute id, dropped once no card shows it (which stops the sound).
extern const NotifierProviderFamily<MeetingMinuteAudioPlayerNotifier, QString>
    meetingMinuteAudioPlayerProvider;

/// Whether a segment address may be played: http or https with a host,
/// never a path on this device.
[[nodiscard]] bool isPlayableRecordingUrl(const QString &url);

} // namespace tavrin
