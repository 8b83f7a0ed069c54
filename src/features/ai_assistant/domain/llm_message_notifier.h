#pragma once

#include "core/async/alive_guard.h"
#include "core/state/state_notifier.h"
#include "core/time/instant.h"
#include "core/time/timer_handle.h"
#include "features/ai_assistant/domain/answer_typewriter.h"
#include "features/ai_assistant/domain/llm_message_state.h"
#include "features/ai_assistant/domain/llm_repository.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace tavrin {
class Clock;
} // namespace tavrin

namespace tavrin::ai_assistant {

/// A question or an answer of an open session, as the user's channel announces it.
struct LlmSocketMessage {
    QString id;
    QString sessionId;
    /// "user" for the user's own question; anything else is an answer.
    QString role;
    QString content;
    Instant createdAt;
    QList<Attachment> attachments;
};

/// One chat with one outside provider configuration: the open session's
/// messages, a question with its answer typed out evenly as it streams, and
/// the copies the user's channel announces. Everything runs on the UI thread;
/// every continuation after a wait stops when the notifier is gone, when
/// another session was opened meanwhile, or when its answer was abandoned
/// (a stop, a new question, a new chat, a session load).
class LlmMessageNotifier final : public StateNotifier<LlmMessageState> {
public:
    /// An answer without any event for this long has stalled.
    static constexpr std::chrono::milliseconds kStallTimeout{30'000};
    /// A catch-up reads at most this many sync pages; the next open goes on
    /// from the cached cursor.
    static constexpr int kSyncPageCap = 20;

    LlmMessageNotifier(std::shared_ptr<LlmRepository> repository, QString llmConfigId,
                       Clock &clock);
    ~LlmMessageNotifier() override;

    [[nodiscard]] const QString &llmConfigId() const { return m_llmConfigId; }

    // Asking
    /// Lists the question at once and starts its answer. Does nothing while a
    /// question is in flight, or for a blank prompt without files. `model`
    /// none or empty: the configuration's default. The question keeps its own
    /// files (`uploadIds`, shown as `attachmentPreviews`) for a retry.
    void sendMessage(QString prompt, std::optional<QString> model = std::nullopt,
                     QStringList uploadIds = {}, QList<Attachment> attachmentPreviews = {});
    /// Ends the answer at once, showing everything received; nothing after is shown.
    void stopStreaming();
    /// Removes the last question (and what follows it) and asks it again.
    void retryLastSend();
    /// Asks a failed question again with its own files.
    void retryMessage(QString failedMessageId);
    /// Leaves the session: the next question opens a new one.
    void startNewChat();
    void clearError();

    // Opening a session
    /// Shows the session's cached messages at once, then catches up with the
    /// service (a check, then sync pages or a full reload). Completes when it
    /// is caught up or the attempt ended; a failure with nothing shown sets
    /// `error`.
    [[nodiscard]] QCoro::Task<> loadSession(QString sessionId,
                                            std::optional<QString> title = std::nullopt);
    /// The catch-up alone, for the open session.
    [[nodiscard]] QCoro::Task<> requestMessagesCheck(QString sessionId);

    // Copies from the user's channel (ignored unless `sessionId` is open)
    /// A copy announced without its text: fetched by id, then applied.
    [[nodiscard]] QCoro::Task<> applyAskMessageById(QString messageId, QString role,
                                                    QString sessionId);
    /// A question replaces its optimistic copy in place; an answer is skipped
    /// while this notifier's own answer streams; a known id changes nothing.
    void applyMessageFromSocket(LlmSocketMessage message);

private:
    struct QuestionFiles {
        std::optional<QString> model;
        QStringList uploadIds;
        QList<Attachment> previews;
    };
    struct LastSend {
        QString prompt;
        QuestionFiles files;
    };
    struct PendingDone {
        QString messageId;
        std::optional<QString> sessionId;
        std::optional<Instant> createdAt;
        QList<Attachment> attachments;
    };

    [[nodiscard]] LlmMessageState next() const;
    [[nodiscard]] bool isShown(const QString &id) const;
    [[nodiscard]] QString freshLocalId(const QString &prefix) const;
    [[nodiscard]] bool stillOn(const AliveToken &alive, const QString &sessionId) const;

    // Asking and the reveal
    void send(QString prompt, QuestionFiles files);
    [[nodiscard]] QCoro::Task<> readAnswer(std::shared_ptr<ChunkStream<LlmStreamChunk>> stream,
                                           quint64 generation, QString indicatorId);
    void handleChunk(const LlmStreamChunk &chunk, const QString &indicatorId);
    void applyMeta(const LlmStreamChunk &chunk);
    void ensureStreamingMessage(const QString &indicatorId);
    void applyRevealedText(const QString &text);
    void completeStreamingMessage(const LlmStreamChunk &chunk);
    void applyPendingDone();
    void failStream(const QString &indicatorId, std::optional<QString> message);
    void finalizeStream(const QString &indicatorId);
    void resetWatchdog();
    void onStreamStalled();
    void abortActiveStream();
    void resetReveal();
    void cacheCurrentMessages();
    void renameQuestion(LlmMessageState &s, qsizetype index, const QString &newId);

    // Opening a session
    [[nodiscard]] QCoro::Task<> refreshViaDelta(QString sessionId);
    [[nodiscard]] QCoro::Task<> syncPages(QString sessionId, LlmMessageCursor cursor);
    [[nodiscard]] QCoro::Task<> loadSessionFromNetwork(QString sessionId);
    [[nodiscard]] QCoro::Task<> reloadAfterReset(QString sessionId);
    [[nodiscard]] QCoro::Task<> repaintFromCache(QString sessionId);
    void settle();

    std::shared_ptr<LlmRepository> m_repository;
    QString m_llmConfigId;
    Clock &m_clock;

    std::shared_ptr<ChunkStream<LlmStreamChunk>> m_stream;
    /// Raised by every abort: callbacks of an older answer find it changed.
    quint64 m_generation = 0;
    TimerHandle m_watchdog;
    std::optional<QString> m_thinkingIndicatorId;
    std::optional<LastSend> m_lastSend;
    std::optional<QString> m_lastUserMessageId;
    /// The running question was acknowledged by the service (its meta came).
    bool m_questionAcknowledged = false;
    /// Each question's own files, by its id, for its retry.
    QHash<QString, QuestionFiles> m_questionFiles;
    std::optional<PendingDone> m_pendingDone;
    AnswerTypewriter m_typewriter;
    AliveGuard m_alive;
};

} // namespace tavrin::ai_assistant
