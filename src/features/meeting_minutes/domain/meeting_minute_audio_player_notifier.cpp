/*
 * Runs a minute's recording as a small state machine over one gateway at a time. `toggle` starts,
 * pauses or resumes; a start enters loading, opens a new gateway and asks it to play, and the
 * gateway's own events then move the state to playing, on to the next segment, or back to idle.
 * Calls to the gateway run detached, and a failure counts only if that gateway is still the
 * current one. Every counted failure, time-outs included, ends in `failPlayback`.
 */
#include "features/meeting_minutes/domain/meeting_minute_audio_player_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "features/meeting_minutes/domain/logging.h"

#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kMinuteAudioLog = u"MeetingMinuteAudioPlayerNotifier";

// A released player's answer comes later; only a failure is worth a line.
QCoro::Task<> releaseMinuteAudioGateway(std::shared_ptr<MeetingMinuteAudioGateway> gateway,
                                        QString minuteId)
{
    // The coroutine owns its pointer and its copy of the id, so the release can finish after the
    // notifier is gone.
    auto releasing = gateway->dispose();
    const VoidResult released = co_await std::move(releasing);
    if (released.failure())
        devWarn(lcMeetingMinuteState(), kMinuteAudioLog,
                u"Meeting-minute player release failed (minute: %1)"_s.arg(minuteId));
}

} // namespace

bool isPlayableRecordingUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http"_s || scheme == u"https"_s) &&
           !parsed.host().isEmpty();
}

MeetingMinuteAudioPlayerNotifier::MeetingMinuteAudioPlayerNotifier(
    QString minuteId, MeetingMinuteAudioGatewayFactory factory, Clock &clock)
    : StateNotifier(MeetingMinuteAudioPlayerState{})
    , m_minuteId(std::move(minuteId))
    , m_factory(std::move(factory))
    , m_clock(&clock)
{
}

// The timer callback and the gateway's handlers capture `this`, so both have to be dropped before
// the members go.
MeetingMinuteAudioPlayerNotifier::~MeetingMinuteAudioPlayerNotifier()
{
    m_loadTimer.reset();
    closeGateway();
}

QCoro::Task<> MeetingMinuteAudioPlayerNotifier::toggle(QStringList segmentUrls)
{
    // The urls matter only from idle or error; a resume goes on with the list kept by `start`.
    // Ignoring the call while loading keeps a second tap from opening another player.
    switch (state().status) {
    case MeetingMinuteAudioStatus::idle:
    case MeetingMinuteAudioStatus::error: start(segmentUrls); break;
    case MeetingMinuteAudioStatus::loading: break;
    case MeetingMinuteAudioStatus::playing: pausePlayback(); break;
    case MeetingMinuteAudioStatus::paused: resumePlayback(); break;
    }
    co_return;
}

// Without a position the elapsed time stays as it is. Copying the whole state also carries
// `errorGen` over.
void MeetingMinuteAudioPlayerNotifier::setStatus(MeetingMinuteAudioStatus status,
                                                 std::optional<std::chrono::microseconds> position)
{
    MeetingMinuteAudioPlayerState next = state();
    next.status = status;
    if (position)
        next.position = *position;
    setState(next);
}

void MeetingMinuteAudioPlayerNotifier::start(const QStringList &segmentUrls)
{
    if (segmentUrls.isEmpty())
        return;
    m_segmentUrls = segmentUrls;
    m_segmentIndex = 0;
    m_completedOffset = m_segmentPosition = m_segmentDuration = std::chrono::microseconds{0};
    // Loading is entered before the player is asked, because `onPlayingChanged` acts only in that
    // status; a player answering at once would otherwise be missed.
    enterLoading(std::chrono::microseconds{0});
    openAndPlaySegment(u"start"_s);
}

void MeetingMinuteAudioPlayerNotifier::openAndPlaySegment(const QString &stage)
{
    // An index outside the list gives an empty text, which then fails the address check.
    const QString url = m_segmentUrls.value(m_segmentIndex);
    // The service's list names network sources; anything else (a path on
    // this device, another scheme) is never handed to the player.
    if (!isPlayableRecordingUrl(url)) {
        failPlayback(u"Not a network address"_s, stage);
        return;
    }
    openGateway();
    if (!m_gateway) {
        failPlayback(u"No player"_s, stage);
        return;
    }
    runOnGateway([url](MeetingMinuteAudioGateway &gateway) { return gateway.playUrl(url); }, stage);
}

void MeetingMinuteAudioPlayerNotifier::openGateway()
{
    // The previous player is silenced and released first, so two segments are not left connected
    // to this notifier.
    closeGateway();
    m_gateway = m_factory ? m_factory() : nullptr;
    if (!m_gateway)
        return;
    MeetingMinuteAudioGateway::Events events;
    events.position = [this](std::chrono::microseconds at) { onPositionTick(at); };
    events.duration = [this](std::chrono::microseconds length) { onDurationKnown(length); };
    events.playingChanged = [this](bool playing) { onPlayingChanged(playing); };
    events.completed = [this] { onSegmentComplete(); };
    m_gateway->setEvents(std::move(events));
}

// The member is emptied before anything else happens, so a late failure of this player no longer
// matches `m_gateway` and is ignored. Calling it without a player does nothing.
void MeetingMinuteAudioPlayerNotifier::closeGateway()
{
    std::shared_ptr<MeetingMinuteAudioGateway> gateway = std::exchange(m_gateway, nullptr);
    if (!gateway)
        return;
    // Unsubscribed before it is released: nothing it says later reaches the state.
    gateway->setEvents({});
    startDetached(releaseMinuteAudioGateway(std::move(gateway), m_minuteId));
}

// Each segment gets the full time-out anew. An advance passes no position, so the elapsed time
// stays put while the next segment loads.
void MeetingMinuteAudioPlayerNotifier::enterLoading(
    std::optional<std::chrono::microseconds> position)
{
    setStatus(MeetingMinuteAudioStatus::loading, position);
    m_loadTimer.reset();
    m_loadTimer.emplace(m_clock->startTimer(kSegmentLoadTimeout, [this] { onLoadTimeout(); }));
}

void MeetingMinuteAudioPlayerNotifier::onLoadTimeout()
{
    if (state().status != MeetingMinuteAudioStatus::loading)
        return;
    failPlayback(u"Segment load exceeded %1 s"_s.arg(kSegmentLoadTimeout.count()),
                 u"load-timeout"_s);
}

// The player's word is needed only to leave loading. Pause and resume set their status themselves,
// so a late "playing" cannot undo a pause.
void MeetingMinuteAudioPlayerNotifier::onPlayingChanged(bool playing)
{
    // A player that stops on its own does not change the status.
    if (!playing || state().status != MeetingMinuteAudioStatus::loading)
        return;
    m_loadTimer.reset();
    setStatus(MeetingMinuteAudioStatus::playing);
}

// Only kept for `onSegmentComplete`, which adds it to the offset; the state does not change.
void MeetingMinuteAudioPlayerNotifier::onDurationKnown(std::chrono::microseconds duration)
{
    m_segmentDuration = duration;
}

void MeetingMinuteAudioPlayerNotifier::onPositionTick(std::chrono::microseconds position)
{
    const MeetingMinuteAudioStatus status = state().status;
    // A late tick would otherwise move the position away from the zero set on finishing or
    // failing.
    if (status == MeetingMinuteAudioStatus::idle || status == MeetingMinuteAudioStatus::error)
        return;
    m_segmentPosition = position;
    MeetingMinuteAudioPlayerState next = state();
    // After a first segment of 60 s, a tick at 5 s in the second shows 65 s.
    next.position = m_completedOffset + position;
    setState(next);
}

// This is called from the gateway's own `completed` handler, and both ways out replace or drop
// that gateway, so an implementation must cope with `setEvents` and `dispose` during a callback.
void MeetingMinuteAudioPlayerNotifier::onSegmentComplete()
{
    // The last tick stands in for a length the player never reported, so the
    // elapsed time runs on without a jump into the next segment.
    m_completedOffset +=
        m_segmentDuration > std::chrono::microseconds{0} ? m_segmentDuration : m_segmentPosition;
    // Cleared so that a next segment that reports no length does not borrow this one's.
    m_segmentPosition = m_segmentDuration = std::chrono::microseconds{0};
    if (m_segmentIndex + 1 < m_segmentUrls.size()) {
        ++m_segmentIndex;
        enterLoading(std::nullopt);
        openAndPlaySegment(u"advance"_s);
        return;
    }
    m_loadTimer.reset();
    m_segmentIndex = 0;
    m_completedOffset = std::chrono::microseconds{0};
    // The finished player is released too: a stray event of it cannot start
    // the recording over.
    closeGateway();
    setStatus(MeetingMinuteAudioStatus::idle, std::chrono::microseconds{0});
}

// The status changes at once, without waiting for the player; if the pause then fails, the watcher
// turns it into an error.
void MeetingMinuteAudioPlayerNotifier::pausePlayback()
{
    m_loadTimer.reset();
    setStatus(MeetingMinuteAudioStatus::paused);
    runOnGateway([](MeetingMinuteAudioGateway &gateway) { return gateway.pause(); }, u"pause"_s);
}

// Goes straight to playing without passing through loading, so the load time-out does not cover a
// resume.
void MeetingMinuteAudioPlayerNotifier::resumePlayback()
{
    setStatus(MeetingMinuteAudioStatus::playing);
    runOnGateway([](MeetingMinuteAudioGateway &gateway) { return gateway.resume(); }, u"resume"_s);
}

void MeetingMinuteAudioPlayerNotifier::runOnGateway(
    std::function<QCoro::Task<VoidResult>(MeetingMinuteAudioGateway &)> action, QString stage)
{
    if (!m_gateway)
        return;
    // A second owner keeps the player alive even if `m_gateway` is replaced during the action. It
    // is passed on as a copy: a move could empty it before `action(*used)` is evaluated.
    std::shared_ptr<MeetingMinuteAudioGateway> used = m_gateway;
    startDetached(watchGatewayCall(used, action(*used), std::move(stage)));
}

QCoro::Task<>
MeetingMinuteAudioPlayerNotifier::watchGatewayCall(std::shared_ptr<MeetingMinuteAudioGateway> used,
                                                   QCoro::Task<VoidResult> call, QString stage)
{
    // The notifier may be destroyed during the wait, so whatever is needed afterwards is copied
    // now, and the token has to be tested before any member is touched. The segment is the one at
    // the time of the call, as the index may have moved on since.
    const AliveToken playerAlive = m_alive.token();
    const qsizetype segment = m_segmentIndex;
    const QString minuteId = m_minuteId;
    const VoidResult result = co_await std::move(call);
    // Success changes nothing here; leaving the loading status is up to `onPlayingChanged`.
    if (!result.failure())
        co_return;
    // The player's own text may quote the address (and its signature): not logged.
    if (!playerAlive || used != m_gateway) {
        devLog(lcMeetingMinuteState(), kMinuteAudioLog,
               u"Ignored failure from a retired player (minute: %1, stage: %2, segment: %3)"_s
                   .arg(minuteId, stage)
                   .arg(segment));
        co_return;
    }
    failPlayback(u"the player failed"_s, stage);
}

void MeetingMinuteAudioPlayerNotifier::failPlayback(const QString &error, const QString &stage)
{
    devWarn(lcMeetingMinuteState(), kMinuteAudioLog,
            u"Meeting-minute playback failed (minute: %1, stage: %2, segment: %3): %4"_s
                .arg(m_minuteId, stage)
                .arg(m_segmentIndex)
                .arg(error));
    m_loadTimer.reset();
    // The failed player goes too: a segment that starts after its time-out
    // would otherwise play aloud under the error.
    closeGateway();
    MeetingMinuteAudioPlayerState next = state();
    next.status = MeetingMinuteAudioStatus::error;
    next.position = std::chrono::microseconds{0};
    // Makes a repeated failure a different state: a first failure gives 1, a failed retry 2,
    // though status and position are the same.
    ++next.errorGen;
    setState(next);
}

const NotifierProviderFamily<MeetingMinuteAudioPlayerNotifier, QString>
    meetingMinuteAudioPlayerProvider{
        [](Ref &ref, const QString &minuteId) {
            // Players and clock both come from `ref`, so the load time-out runs on the clock
            // supplied there.
            return std::make_unique<MeetingMinuteAudioPlayerNotifier>(
                minuteId, ref.watch(meetingMinuteAudioGatewayFactoryProvider), ref.clock());
        },
        ProviderOptions{.autoDispose = true, .name = "meetingMinuteAudioPlayerProvider"}};

} // namespace tavrin
