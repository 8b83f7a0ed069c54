/*
 * Drives one shared audio player and publishes which attachment is active, its status, position,
 * length and last failure. A toggle either pauses, resumes or starts a clip; a start stops the
 * player, loads the source, resumes it and then asks for its length. Gateway events update the
 * same state between these steps. Since each wait lets other calls run, a start compares its
 * generation number afterwards and gives up if a newer start or a stop has raised it.
 */
#include "features/chat/domain/chat_audio_player_notifier.h"

#include "core/logging/dev_log.h"
#include "core/state/required_override.h"
#include "features/chat/domain/media_gallery_logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

constexpr QStringView kChatAudioComponent = u"ChatAudioPlayer";

ChatAudioPlayerErrorCause::~ChatAudioPlayerErrorCause() = default;
ChatAudioGateway::~ChatAudioGateway() = default;

// Without a cause of this type there is no player code, and the message text alone decides the
// kind.
ChatAudioPlaybackError classifyChatAudioFailure(const Failure &failure)
{
    const auto *cause = failure.as<ChatAudioPlayerErrorCause>();
    return classifyChatAudioError(cause ? cause->code() : std::nullopt, failure.message);
}

// Narrows the shared state to one attachment. An inactive clip shows position zero and no failure,
// but keeps its length if one was learnt earlier.
ChatAudioView ChatAudioState::viewFor(const QString &attachmentId) const
{
    ChatAudioView view;
    view.isActive = activeAttachmentId == attachmentId;
    view.isLoading = view.isActive && status == ChatAudioStatus::loading;
    view.isPlaying = view.isActive && status == ChatAudioStatus::playing;
    view.position = view.isActive ? position : std::chrono::milliseconds(0);
    // Zero means the length is not known yet, so the active clip also falls back to the cache.
    if (view.isActive && duration.count() > 0)
        view.duration = duration;
    else
        view.duration = durationCache.value(attachmentId, std::chrono::milliseconds(0));
    view.failure = view.isActive ? failure : std::nullopt;
    return view;
}

ChatAudioPlayerNotifier::ChatAudioPlayerNotifier(std::shared_ptr<ChatAudioGateway> gateway)
    : StateNotifier(ChatAudioState{})
    , m_gateway(std::move(gateway))
{
    // The gateway lives no longer than this notifier, which clears the events first.
    m_gateway->setEvents(ChatAudioGateway::Events{
        [this](std::chrono::milliseconds at) {
            // While a clip loads, a position can still belong to the clip before it and would move
            // the new clip's zeroed position.
            if (!state().activeAttachmentId || state().status == ChatAudioStatus::loading)
                return;
            ChatAudioState next = state();
            next.position = at;
            setState(std::move(next));
        },
        [this](std::chrono::milliseconds length) {
            // m_sourceId is set only between a successful load and the next start or stop. A
            // length reported outside that span is dropped, as it could be filed under the wrong
            // attachment.
            if (m_sourceId)
                recordDuration(*m_sourceId, length);
        },
        [this] {
            // The attachment stays active after its end, so the next toggle finds it idle and
            // starts it again from the beginning.
            ChatAudioState next = state();
            next.status = ChatAudioStatus::idle;
            next.position = std::chrono::milliseconds(0);
            setState(std::move(next));
        }});
}

ChatAudioPlayerNotifier::~ChatAudioPlayerNotifier()
{
    // The callbacks hold a bare `this`, and a suspended operation may still own a share of the
    // gateway. They are replaced with empty ones before the notifier goes.
    m_gateway->setEvents({});
}

void ChatAudioPlayerNotifier::recordDuration(const QString &id, std::chrono::milliseconds length)
{
    // Zero or negative lengths are ignored, so they cannot overwrite a length already learnt.
    if (length.count() <= 0)
        return;
    ChatAudioState next = state();
    next.durationCache.insert(id, length);
    if (next.activeAttachmentId == id)
        next.duration = length;
    setState(std::move(next));
}

// Leaves activeAttachmentId set, which lets viewFor show the failure on the clip concerned. The
// idle status makes the next toggle a full new start.
void ChatAudioPlayerNotifier::failWith(const Failure &failure)
{
    ChatAudioState next = state();
    next.status = ChatAudioStatus::idle;
    next.failure = classifyChatAudioFailure(failure);
    setState(std::move(next));
}

QCoro::Task<> ChatAudioPlayerNotifier::toggle(Attachment attachment)
{
    if (state().activeAttachmentId == attachment.id) {
        switch (state().status) {
        case ChatAudioStatus::playing: {
            auto paused = pauseActive();
            co_await std::move(paused);
            co_return;
        }
        case ChatAudioStatus::paused: {
            auto resumed = resumeActive();
            co_await std::move(resumed);
            co_return;
        }
        case ChatAudioStatus::loading: co_return;
        // Idle on the active clip means it finished or failed, so it is loaded anew below.
        case ChatAudioStatus::idle: break;
        }
    }
    auto started = start(std::move(attachment));
    co_await std::move(started);
}

QCoro::Task<> ChatAudioPlayerNotifier::start(Attachment attachment)
{
    const AliveToken playerAlive = m_alive.token();
    // If clip A starts as generation 1 and clip B follows as 2, A finds 2 instead of 1 after its
    // current wait and returns without touching B's state.
    const int generation = ++m_generation;
    ChatAudioState loading = state();
    loading.activeAttachmentId = attachment.id;
    loading.status = ChatAudioStatus::loading;
    loading.position = std::chrono::milliseconds(0);
    loading.duration = loading.durationCache.value(attachment.id, std::chrono::milliseconds(0));
    loading.failure.reset();
    setState(std::move(loading));
    m_sourceId.reset();

    // The local share keeps the gateway alive across the waits, even if the notifier is destroyed
    // meanwhile.
    const std::shared_ptr<ChatAudioGateway> gateway = m_gateway;
    auto stopping = gateway->stop();
    const VoidResult stopped = co_await std::move(stopping);
    // The alive token has to be tested first, because m_generation is a member and may be read
    // only while the notifier exists.
    if (!playerAlive || m_generation != generation)
        co_return;
    // A failed stop skips the load and takes the same failure path as a failed load.
    VoidResult loaded = stopped;
    if (stopped.isSuccess()) {
        // The prefix covers https as well. Other attachments play from their local path, or use
        // fileUrl as the path when there is none.
        const bool remote = attachment.fileUrl.startsWith(u"http"_s);
        auto load = remote ? gateway->setUrl(attachment.fileUrl)
                           : gateway->setFile(attachment.localPath.value_or(attachment.fileUrl));
        loaded = co_await std::move(load);
        if (!playerAlive || m_generation != generation)
            co_return;
    }
    if (const Failure *failure = loaded.failure()) {
        devLog(lcChatAudio(), kChatAudioComponent,
               QStringLiteral("playback failed for attachment %1").arg(attachment.id));
        failWith(*failure);
        co_return;
    }
    // Set before resuming, so that a length reported while playback begins is already credited to
    // this clip.
    m_sourceId = attachment.id;
    auto resume = gateway->resume();
    const VoidResult resumed = co_await std::move(resume);
    if (!playerAlive || m_generation != generation)
        co_return;
    if (const Failure *failure = resumed.failure()) {
        devLog(lcChatAudio(), kChatAudioComponent,
               QStringLiteral("playback failed for attachment %1").arg(attachment.id));
        failWith(*failure);
        co_return;
    }
    ChatAudioState playing = state();
    playing.status = ChatAudioStatus::playing;
    setState(std::move(playing));

    // Asked only after playing is published, so a slow or missing length does not hold up the
    // display.
    auto probe = gateway->duration();
    const std::optional<std::chrono::milliseconds> length = co_await std::move(probe);
    if (playerAlive && m_generation == generation && length)
        recordDuration(attachment.id, *length);
}

QCoro::Task<> ChatAudioPlayerNotifier::pauseActive()
{
    const AliveToken playerAlive = m_alive.token();
    const std::shared_ptr<ChatAudioGateway> gateway = m_gateway;
    auto pausing = gateway->pause();
    const VoidResult paused = co_await std::move(pausing);
    // The result is written to the state only if the notifier still exists; the token is a local
    // and remains readable either way.
    if (!playerAlive)
        co_return;
    if (const Failure *failure = paused.failure()) {
        devLog(lcChatAudio(), kChatAudioComponent, QStringLiteral("pause failed"));
        failWith(*failure);
        co_return;
    }
    ChatAudioState next = state();
    next.status = ChatAudioStatus::paused;
    setState(std::move(next));
}

QCoro::Task<> ChatAudioPlayerNotifier::resumeActive()
{
    const AliveToken playerAlive = m_alive.token();
    const std::shared_ptr<ChatAudioGateway> gateway = m_gateway;
    auto resuming = gateway->resume();
    const VoidResult resumed = co_await std::move(resuming);
    if (!playerAlive)
        co_return;
    if (const Failure *failure = resumed.failure()) {
        devLog(lcChatAudio(), kChatAudioComponent, QStringLiteral("resume failed"));
        failWith(*failure);
        co_return;
    }
    ChatAudioState next = state();
    next.status = ChatAudioStatus::playing;
    setState(std::move(next));
}

// Clears the state before waiting for the player, so views change at once. Learnt lengths stay in
// the cache. Without an active attachment it does nothing.
QCoro::Task<> ChatAudioPlayerNotifier::stop()
{
    if (!state().activeAttachmentId)
        co_return;
    // Makes a start that is still waiting give up instead of publishing its clip as playing.
    ++m_generation;
    ChatAudioState next = state();
    next.status = ChatAudioStatus::idle;
    next.position = std::chrono::milliseconds(0);
    next.activeAttachmentId.reset();
    next.failure.reset();
    setState(std::move(next));
    m_sourceId.reset();
    const std::shared_ptr<ChatAudioGateway> gateway = m_gateway;
    auto stopping = gateway->stop();
    // From here on no member is used, so no alive check is needed. A failure is only logged, as no
    // active clip is left to show it on.
    const VoidResult stopped = co_await std::move(stopping);
    if (!stopped.isSuccess())
        devLog(lcChatAudio(), kChatAudioComponent, QStringLiteral("stop failed"));
}

const Provider<std::shared_ptr<ChatAudioGateway>> chatAudioGatewayProvider{
    mustBeOverridden<std::shared_ptr<ChatAudioGateway>>("chatAudioGatewayProvider")};

const NotifierProvider<ChatAudioPlayerNotifier> chatAudioPlayerProvider{[](Ref &ref) {
    return std::make_unique<ChatAudioPlayerNotifier>(ref.watch(chatAudioGatewayProvider));
}};

} // namespace tavrin
