/*
 * Plays a minute's recording through a chat audio player and translates its events. Position,
 * duration and completion are forwarded, while the playing state is reported from here, after a
 * successful resume or pause and on completion. The play, pause and resume calls check after each
 * wait that the gateway and its player still exist, as either can go meanwhile. dispose gives the
 * player up for good, and later calls to play, pause or resume fail.
 */
#include "features/meeting_minutes/data/plugin_meeting_minute_audio_gateway.h"

#include "features/chat/domain/chat_audio_player_notifier.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Stands both for a player that was never given and for one that dispose has taken.
const Failure &releasedMinutePlayer()
{
    static const Failure failure{u"Audio player released"_s};
    return failure;
}

} // namespace

PluginMeetingMinuteAudioGateway::PluginMeetingMinuteAudioGateway(
    std::unique_ptr<ChatAudioGateway> player)
    : m_player(std::move(player))
{
    if (!m_player)
        return;
    // Each handler is copied before it runs: the notifier may replace the
    // events, or dispose of this player, from inside one.
    ChatAudioGateway::Events events;
    events.position = [this](std::chrono::milliseconds at) {
        if (const auto position = m_events.position)
            position(at);
    };
    events.duration = [this](std::chrono::milliseconds length) {
        if (const auto duration = m_events.duration)
            duration(length);
    };
    // Not playing is reported before completion, so a completed handler that starts playback again
    // is not followed by a stale false.
    events.completed = [this] {
        reportPlaying(false);
        if (const auto completed = m_events.completed)
            completed();
    };
    m_player->setEvents(std::move(events));
}

// The player's handlers capture `this`, so they are cleared before the gateway's members go.
PluginMeetingMinuteAudioGateway::~PluginMeetingMinuteAudioGateway()
{
    if (m_player)
        m_player->setEvents({});
}

// Only the gateway's own set is replaced. The handlers on the player stay and look up m_events at
// each call, so new ones apply from the next event.
void PluginMeetingMinuteAudioGateway::setEvents(Events events)
{
    m_events = std::move(events);
}

void PluginMeetingMinuteAudioGateway::reportPlaying(bool playing) const
{
    if (const auto changed = m_events.playingChanged)
        changed(playing);
}

QCoro::Task<VoidResult> PluginMeetingMinuteAudioGateway::playUrl(QString url)
{
    if (!m_player)
        co_return VoidResult(releasedMinutePlayer());
    const AliveToken gatewayAlive = m_alive.token();
    auto opening = m_player->setUrl(std::move(url));
    const VoidResult opened = co_await std::move(opening);
    // The token is tested first because m_player may be read only while the gateway still exists.
    if (!gatewayAlive || !m_player)
        co_return VoidResult(releasedMinutePlayer());
    if (opened.failure())
        co_return opened;
    auto starting = m_player->resume();
    const VoidResult started = co_await std::move(starting);
    if (!gatewayAlive || !m_player)
        co_return VoidResult(releasedMinutePlayer());
    if (!started.failure())
        reportPlaying(true);
    co_return started;
}

QCoro::Task<VoidResult> PluginMeetingMinuteAudioGateway::pause()
{
    return setPlaying(false);
}

QCoro::Task<VoidResult> PluginMeetingMinuteAudioGateway::resume()
{
    return setPlaying(true);
}

// The outcome of the change is returned even if the gateway has gone meanwhile; the handlers hear
// of it only when it succeeded and the player is still held.
QCoro::Task<VoidResult> PluginMeetingMinuteAudioGateway::setPlaying(bool playing)
{
    if (!m_player)
        co_return VoidResult(releasedMinutePlayer());
    const AliveToken gatewayAlive = m_alive.token();
    auto changing = playing ? m_player->resume() : m_player->pause();
    const VoidResult changed = co_await std::move(changing);
    if (gatewayAlive && m_player && !changed.failure())
        reportPlaying(playing);
    co_return changed;
}

QCoro::Task<VoidResult> PluginMeetingMinuteAudioGateway::dispose()
{
    // Handlers and player are given up before the first wait, so a playUrl still pending finds no
    // player when it continues. A second dispose also finds none and succeeds at once.
    m_events = {};
    // Held in a local from here on, so the gateway itself may be destroyed while the stop is
    // pending.
    std::shared_ptr<ChatAudioGateway> player(std::move(m_player));
    if (!player)
        co_return VoidResult::success();
    player->setEvents({});
    // Silent now; destroyed once the event it may be reporting has returned.
    auto stopping = player->stop();
    const VoidResult stopped = co_await std::move(stopping);
    QTimer::singleShot(0, QCoreApplication::instance(), [player] { (void)player; });
    co_return stopped;
}

} // namespace tavrin
