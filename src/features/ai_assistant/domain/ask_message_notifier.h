#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/connected_listener.h"
#include "core/socket/reverb_channel_subscription.h"
#include "core/state/state_notifier.h"
#include "core/time/timer_handle.h"
#include "core/types/result.h"
#include "features/ai_assistant/domain/ask_message_repository.h"
#include "features/ai_assistant/domain/ask_message_state.h"

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {
class Clock;
class ReverbService;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// The built-in assistant's conversation under one slug: painted from the
/// device's window at once, then caught up with the service; questions with
/// their streamed answers; the copies the presence channel announces merged
/// without ever listing one twice. UI thread; every continuation after a wait
/// checks that the notifier still exists.
class MessageNotifier final : public StateNotifier<MessageState> {
public:
    static constexpr std::chrono::milliseconds kAnswerIdleTimeout{30'000};
    /// A page of this many messages or more says older ones may exist.
    static constexpr int kFullPage = 20;
    static constexpr int kSyncPageCap = 20;

    /// Starts the first load.
    MessageNotifier(std::shared_ptr<AskMessageRepository> repository, QString slug,
                    std::optional<QString> userId, Clock &clock);
    ~MessageNotifier() override;

    // Loading
    [[nodiscard]] QCoro::Task<> loadMessages(bool refresh = false, bool silent = false);
    [[nodiscard]] QCoro::Task<> loadMoreMessages();
    void clearError();
    [[nodiscard]] QCoro::Task<> clearCachedAndEmpty();

    // Asking
    /// Lists the question at once and starts its answer; does nothing while
    /// another question is answered. The files stay with this question.
    void sendMessage(QStringList askTypes, QString text, MessageType type = MessageType::Text,
                     QList<Attachment> attachmentPreviews = {}, QStringList uploadIds = {});
    /// Ends the answer and keeps the text received so far.
    void stopAsking();
    /// Asks a failed question again, with its own files.
    void retryMessage(QStringList askTypes, QString failedMessageId);

    // Live copies
    [[nodiscard]] QCoro::Task<VoidResult> subscribeToChannel(ReverbService &reverb);
    void unsubscribeFromChannel();
    [[nodiscard]] bool isSubscribed() const { return m_channel.isActive(); }
    [[nodiscard]] QCoro::Task<> applyAskMessageById(QString messageId);
    void addIncomingMessage(ChatMessage message);
    void removeMessageLocally(const QString &messageId);

    [[nodiscard]] const QString &slug() const { return m_slug; }

private:
    struct QuestionFiles {
        QStringList uploadIds;
        QList<Attachment> previews;
    };

    [[nodiscard]] MessageState next() const;
    [[nodiscard]] QCoro::Task<> loadMessagesNow(bool refresh, bool silent);
    [[nodiscard]] QCoro::Task<> reconcileViaDeltaSync();
    [[nodiscard]] QCoro::Task<> hydrateIncompleteBodies();
    void startHydration();
    void persistMessages();
    [[nodiscard]] bool applyFullBody(const QString &body, const QString &id);
    [[nodiscard]] bool needsBody(const ChatMessage &message) const;

    void ask(QStringList askTypes, QString text, MessageType type, QuestionFiles files);
    [[nodiscard]] QCoro::Task<> readAnswer(std::shared_ptr<ChunkStream<AskStreamChunk>> stream,
                                           quint64 generation);
    void handleChunk(const AskStreamChunk &chunk);
    void markQuestionSent(MessageState &state) const;
    void completeStreaming(const AskStreamChunk &chunk);
    void settleBufferedAnswer(MessageState &state);
    void finalizeStreaming();
    void failStreaming(std::optional<QString> message);
    void resetWatchdog();
    void abortActiveStream();
    [[nodiscard]] QList<ChatMessage> withMessageAdded(QList<ChatMessage> list,
                                                      const ChatMessage &message) const;

    void onAskAnnouncement(const QJsonValue &payload);
    [[nodiscard]] QCoro::Task<> applyAskIds(std::optional<QString> questionId,
                                            std::optional<QString> messageId);
    void onNewMessage(const QJsonValue &payload);
    void onMessageDeleted(const QJsonValue &payload);
    void onThinkingProgress(const QJsonValue &payload);
    void replaceOptimisticMessage(const ChatMessage &server);

    std::shared_ptr<AskMessageRepository> m_repository;
    QString m_slug;
    std::optional<QString> m_userId;
    Clock &m_clock;

    QSet<QString> m_hydrating;
    QSet<QString> m_hydrationGivenUp;

    std::shared_ptr<ChunkStream<AskStreamChunk>> m_answer;
    quint64 m_generation = 0;
    TimerHandle m_watchdog;
    std::optional<QString> m_pendingQuestionId;
    QString m_answerBuffer;
    /// The service acknowledged the running question (its meta event came).
    bool m_questionAcknowledged = false;
    QHash<QString, QuestionFiles> m_questionFiles;

    ReverbChannelSubscription m_channel;
    ConnectedListener m_reconnect;
    /// The socket came back while a load ran: the quiet catch-up runs once it ends.
    bool m_catchUpPending = false;
    AliveGuard m_alive;
};

} // namespace tavrin::ai_assistant
