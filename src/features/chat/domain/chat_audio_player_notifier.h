#pragma once

#include "core/async/alive_guard.h"
#include "core/state/future_provider.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"
#include "features/chat/domain/chat_audio_errors.h"
#include "features/chat/domain/chat_message.h"

#include <QHash>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// A player failure with the back end's own error code, when it gave one.
class ChatAudioPlayerErrorCause final : public FailureCause {
public:
    explicit ChatAudioPlayerErrorCause(std::optional<int> code)
        : m_code(code)
    {
    }
    ~ChatAudioPlayerErrorCause() override;
    [[nodiscard]] std::optional<int> code() const { return m_code; }

private:
    std::optional<int> m_code;
};

/// The kind of a failed start, pause or resume.
ChatAudioPlaybackError classifyChatAudioFailure(const Failure &failure);

/// One audio player (audio only). Operations complete when the player has
/// done them; a source that cannot play fails `resume` (or the load). UI thread.
class ChatAudioGateway {
public:
    struct Events {
        std::function<void(std::chrono::milliseconds)> position;
        std::function<void(std::chrono::milliseconds)> duration;
        std::function<void()> completed;
    };

    ChatAudioGateway() = default;
    ChatAudioGateway(const ChatAudioGateway &) = delete;
    ChatAudioGateway &operator=(const ChatAudioGateway &) = delete;
    virtual ~ChatAudioGateway();

    virtual void setEvents(Events events) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> setUrl(QString url) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> setFile(QString path) = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> resume() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> pause() = 0;
    [[nodiscard]] virtual QCoro::Task<VoidResult> stop() = 0;
    [[nodiscard]] virtual QCoro::Task<std::optional<std::chrono::milliseconds>> duration() = 0;
};

enum class ChatAudioStatus : quint8 { idle, loading, playing, paused };

struct ChatAudioView {
    std::chrono::milliseconds duration{0};
    std::optional<ChatAudioPlaybackError> failure;
    bool isActive = false;
    bool isLoading = false;
    bool isPlaying = false;
    std::chrono::milliseconds position{0};

    bool operator==(const ChatAudioView &) const = default;
};

struct ChatAudioState {
    std::optional<QString> activeAttachmentId;
    ChatAudioStatus status = ChatAudioStatus::idle;
    std::chrono::milliseconds position{0};
    std::chrono::milliseconds duration{0};
    std::optional<ChatAudioPlaybackError> failure;
    /// Lengths learnt this session, kept across clips.
    QHash<QString, std::chrono::milliseconds> durationCache;

    [[nodiscard]] ChatAudioView viewFor(const QString &attachmentId) const;
    bool operator==(const ChatAudioState &) const = default;
};

/// The one player of all voice and audio attachments: starting a clip stops
/// the one playing; the latest start wins (a generation guards every wait);
/// failures are classified for the view. UI thread.
class ChatAudioPlayerNotifier final : public StateNotifier<ChatAudioState> {
public:
    explicit ChatAudioPlayerNotifier(std::shared_ptr<ChatAudioGateway> gateway);
    ~ChatAudioPlayerNotifier() override;

    /// Plays, pauses or resumes that attachment; a loading one is left alone.
    [[nodiscard]] QCoro::Task<> toggle(Attachment attachment);
    [[nodiscard]] QCoro::Task<> stop();

private:
    [[nodiscard]] QCoro::Task<> start(Attachment attachment);
    [[nodiscard]] QCoro::Task<> pauseActive();
    [[nodiscard]] QCoro::Task<> resumeActive();
    void recordDuration(const QString &id, std::chrono::milliseconds duration);
    void failWith(const Failure &failure);

    std::shared_ptr<ChatAudioGateway> m_gateway;
    int m_generation = 0;
    std::optional<QString> m_sourceId;
    AliveGuard m_alive;
};

/// The session's player back end; the composition sets libmpv's.
extern const Provider<std::shared_ptr<ChatAudioGateway>> chatAudioGatewayProvider;
extern const NotifierProvider<ChatAudioPlayerNotifier> chatAudioPlayerProvider;

} // namespace tavrin
