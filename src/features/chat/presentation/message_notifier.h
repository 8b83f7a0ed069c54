#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/reverb_channel_subscription.h"
#include "core/state/state_notifier.h"
#include "core/time/timer_handle.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/presentation/message_state.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tavrin {

class RoomMediaAutoDownload;

class Clock;
class RandomSource;
class ReverbService;

/// Who is signed in, as the room shows the viewer's own messages and receipts.
struct RoomViewer {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> photo;

    bool operator==(const RoomViewer &) const = default;
};

/// One open conversation kept live: painted from the device at once, caught up
/// with the service by check and sync (socket first, HTTP after 5 s), paged
/// and jumped through history, sent to with optimistic bubbles backed by the
/// outbox, and fed by the room channel's events. UI thread; every wait is on
/// the injected clock and every step after a wait checks the notifier lives.
class MessageNotifier final : public StateNotifier<MessageState> {
public:
    static constexpr int kPageSize = 15;
    static constexpr int kFirstPaintCount = 200;
    /// How long a first paint waits for the member directory's warm-up; names
    /// of a later one come with the next repaint.
    static constexpr std::chrono::milliseconds kDirectoryWarmUpBudget{2000};
    static constexpr int kDrainPageCap = 20;
    static constexpr int kCappedPassesBeforeReset = 2;
    static constexpr int kMaxDeltaRetries = 4;
    static constexpr int kTrimKeep = 50;
    static constexpr int kSeenEmittedCap = 500;
    static constexpr std::chrono::seconds kCheckAnswerWait{5};
    static constexpr std::chrono::seconds kDrainContinuation{1};
    static constexpr std::chrono::seconds kTypingExpiry{6};
    static constexpr std::chrono::seconds kWarmUpBudget{2};
    /// Live rows reach the device in batches: at this many, or this long
    /// after the first one waiting.
    static constexpr int kCacheBatchRows = 1000;
    static constexpr std::chrono::milliseconds kCacheBatchDelay{500};
    /// How far before a bubble's own time a resend looks for its message: the
    /// device's clock and the service's may differ.
    static constexpr std::chrono::minutes kSendLookupSkew{10};

    struct Options {
        std::shared_ptr<MessageRepository> repository;
        QString slug;
        RoomViewer viewer;
        /// Records this room as the asker of the last socket check.
        std::function<void(const QString &)> markCheckPending;
        /// Must outlive the notifier.
        Clock *clock = nullptr;
        /// The catch-up retries' jitter; must outlive the notifier.
        RandomSource *random = nullptr;
        /// Starts loading page 1 at once (the program's rooms do).
        bool loadOnStart = true;
        /// Takes the media of caught-up and live messages; none: nothing is
        /// downloaded automatically.
        std::shared_ptr<RoomMediaAutoDownload> autoDownload;
        /// Whether the conversation is confidential now: nothing is forwarded
        /// out of it, whatever a screen offers. None: it never is.
        std::function<bool()> isConfidential;
    };

    /// What a send asks of the service besides the text; kept with the outbox
    /// row so a retry sends exactly the same request.
    struct SendOptions {
        QStringList uploadIds;
        QList<UploadedFile> attachmentPreviews;
        std::optional<qint64> autoDeleteSeconds;
        std::optional<ChatMessage> replyTo;
        QStringList spotlightUploadIds;
    };

    explicit MessageNotifier(Options options);
    ~MessageNotifier() override;

    [[nodiscard]] const QString &slug() const { return m_slug; }
    /// Batches of live changes handed to the device so far (for benches).
    [[nodiscard]] int cacheWriteBatches() const { return m_cacheWriteBatches; }
    /// Whether live changes wait for their batch, which goes kCacheBatchDelay
    /// after the first of them.
    [[nodiscard]] bool hasCacheWritesWaiting() const
    {
        return !m_cacheBuffer.isEmpty() || !m_reactionBuffer.isEmpty();
    }

    // Loading, paging and jumps.
    /// Page 1 (and every refresh) goes through the check-then-sync catch-up;
    /// another page is fetched. The first paint comes from the device.
    [[nodiscard]] QCoro::Task<> loadMessages(std::optional<int> page = std::nullopt,
                                             bool refresh = false, bool silent = false);
    /// Older history: the device first (by keyset), then the service page that
    /// follows the history the service has confirmed so far.
    [[nodiscard]] QCoro::Task<> loadMoreMessages();
    [[nodiscard]] QCoro::Task<> jumpToMessage(QString messageId);
    [[nodiscard]] QCoro::Task<> loadWindowPage(bool towardNewer);
    [[nodiscard]] QCoro::Task<> exitJumpToTail();
    /// Pages older history until the message is present (at most 60 rounds).
    [[nodiscard]] QCoro::Task<bool> ensureMessageLoaded(QString messageId);
    [[nodiscard]] QCoro::Task<> seeMoreMessage(QString messageId);
    void seedUnreadCount(std::optional<int> count);

    // Catch-up.
    [[nodiscard]] QCoro::Task<> requestMessageCheck();
    [[nodiscard]] QCoro::Task<> applySocketCheckResult(MessageCheckResult result);
    [[nodiscard]] QCoro::Task<> retryMessageSync();

    // Sending.
    /// True once the service has the message.
    [[nodiscard]] QCoro::Task<bool> sendMessage(QString text, MessageType type,
                                                SendOptions options);
    /// Sends a failed bubble again: the very request it was made with, under
    /// the same client id, so the service never keeps it twice.
    [[nodiscard]] QCoro::Task<> retryMessage(QString messageId);
    [[nodiscard]] QCoro::Task<> dismissFailedMessage(QString messageId);
    void clearError();

    // Seen receipts.
    [[nodiscard]] QCoro::Task<> seenMessage();
    [[nodiscard]] QCoro::Task<> markSeenIfNeeded(QString messageId);

    // Changes made here or arriving live.
    void updateMessageLocally(const ChatMessage &message);
    void markMessageDeletedLocally(const QString &messageId);
    [[nodiscard]] QCoro::Task<bool> deleteMessage(QString messageId);
    /// The ids the service reports deleted; the others stay as they are.
    [[nodiscard]] QCoro::Task<QStringList> deleteMessages(QStringList messageIds);
    /// One edit at a time: a second while one runs is dropped. True once the
    /// service took the edit (false when dropped or refused).
    [[nodiscard]] QCoro::Task<bool> editMessage(QString messageId, QString text,
                                                QStringList uploadIds = {},
                                                QStringList removeUploadIds = {});
    /// A message changed elsewhere (a signed copy replaced a file).
    void applyEditedMessage(const ChatMessage &message);
    /// One forward at a time; the copy belongs to the target conversation.
    /// Refused (false, no request) while the conversation is confidential.
    [[nodiscard]] QCoro::Task<bool> forwardMessage(QString messageId, QString targetSlug);
    [[nodiscard]] QCoro::Task<bool> forwardMessages(QStringList messageIds, QString targetSlug);
    void addIncomingMessage(ChatMessage message);
    /// Toggles the viewer's reaction of `kind`: one reaction per member, shown
    /// at once and rolled back (with the reason) when the service refuses.
    [[nodiscard]] QCoro::Task<> reactMessage(QString messageId, QString kind);
    void applyOwnPinChange(const QString &messageId, bool isPinned);

    // The room channel "presence-chat.{slug}".
    [[nodiscard]] QCoro::Task<VoidResult> subscribeToChannel(std::shared_ptr<ReverbService> reverb);
    void unsubscribeFromChannel();
    /// Subscribes, and releases the subscription when it lands after `open`
    /// ended (the conversation was left meanwhile). The wait is guarded by the
    /// room's own life too: a session torn down meanwhile touches nothing.
    [[nodiscard]] QCoro::Task<> subscribeWhileOpen(std::shared_ptr<ReverbService> reverb,
                                                   AliveToken open);
    [[nodiscard]] bool isSubscribed() const { return m_channel.isActive(); }
    /// One room event as the channel delivers it (also for tests and benches).
    void handleRoomEvent(const QString &event, const QJsonValue &payload);

    // Lifecycle.
    /// The session's user as it is now. A room opened before its session
    /// knew its user (a restored session that read it again) takes it and
    /// tells the user's own messages again; a known user keeps the room.
    void adoptViewer(RoomViewer viewer);
    void trimToRecent();
    [[nodiscard]] bool knowsMessage(const QString &messageId) const;
    [[nodiscard]] QCoro::Task<> reloadAfterCacheClear();

private:
    struct Deepened {
        bool hasMore = true;
        QList<ChatMessage> messages;
        int nextPage = 2;
    };

    // Loading.
    [[nodiscard]] QCoro::Task<> firstPaint();
    /// The shown list hydrated again after the directory was filled anew,
    /// unless the list was replaced meanwhile.
    [[nodiscard]] QCoro::Task<> rehydrateAfterDirectoryRefresh();
    struct DirectoryWarmUp;
    [[nodiscard]] static QCoro::Task<> warmDirectory(std::shared_ptr<MessageRepository> repository,
                                                     QString slug,
                                                     std::shared_ptr<DirectoryWarmUp> warm);
    [[nodiscard]] QCoro::Task<> repaintFromCache(bool retireSeed = false,
                                                 bool settleLoading = true);
    void applyPage(PaginatedMessages page, int pageNumber, bool refresh, Deepened deepened);
    [[nodiscard]] QCoro::Task<Deepened> deepenToUnreadBoundary(std::optional<LastSeen> anchor,
                                                               int nextPage,
                                                               QList<ChatMessage> list,
                                                               bool hasMore);
    [[nodiscard]] QList<ChatMessage> reconcileDeepenGap(QList<ChatMessage> deepened,
                                                        const QSet<QString> &before) const;
    void resetToEmptyTail(MessageList list);
    void drainPendingResync();
    void finishLoad();
    /// Service-confirmed messages of the history shown (no bubbles).
    [[nodiscard]] int confirmedCount() const;

    // Catch-up.
    void armCheckFallback();
    [[nodiscard]] QCoro::Task<> refreshViaDeltaSync();
    [[nodiscard]] QCoro::Task<> runDeltaSync();
    [[nodiscard]] QCoro::Task<> applyCheckResult(MessageCheckResult result, MessageCursor cursor);
    [[nodiscard]] QCoro::Task<> drainDeltaPages(MessageCursor cursor);
    [[nodiscard]] QCoro::Task<> fullPageOneRefresh();
    void armDrainContinuation();
    void armDeltaRetry();
    void settleDeltaFailed(const QString &error);
    void setSyncStatus(MessageSyncStatus status);
    void drainDeferredRefresh();
    [[nodiscard]] static MessageList withCarriedOptimistic(MessageList fresh,
                                                           const MessageList &previous);

    // Sending.
    [[nodiscard]] QCoro::Task<bool> deliver(QString tempId, MessageRepository::SendRequest request,
                                            bool rowWritten = false);
    [[nodiscard]] static ChatMessage outboxRow(const ChatMessage &bubble,
                                               const MessageRepository::SendRequest &request);
    void applySendAnswer(const QString &tempId, const ChatMessage &sent);
    /// Bubbles whose message the service already has (a row that names the
    /// bubble as its client id: from a page, the device, a sync) leave the
    /// list and the outbox.
    void settleDeliveredBubbles();
    /// Whether the service already has the send of this bubble, by its client
    /// id in the newest page, then in the changes since the send; none when
    /// the service could not be asked.
    [[nodiscard]] QCoro::Task<std::optional<bool>> lookForDelivered(QString clientId,
                                                                    Instant sentAt);
    void releaseHeldEchoes();
    [[nodiscard]] MessageRepository::SendRequest requestFromBubble(const ChatMessage &bubble) const;

    [[nodiscard]] bool forwardRefused() const;

    // Receipts.
    [[nodiscard]] SeenBy ownReceipt() const;
    void cascadeSeenLocally(const SeenBy &receipt, const ChatMessage &target);
    [[nodiscard]] QCoro::Task<> emitSeenWithRetry(int attempt, QString messageId);
    void scheduleSeenRetry(int attempt, const QString &messageId);
    void addEmitted(const QString &messageId);

    // Room events.
    void handleNewMessage(const QJsonValue &payload);
    void handleMessageSeen(const QJsonValue &payload);
    void handleMessageModified(const QJsonValue &payload);
    void handleMessageDeleted(const QJsonValue &payload);
    void handlePinChanged(const QJsonValue &payload);
    void handleMessageReacted(const QJsonValue &payload);
    void handleUserTyping(const QJsonValue &payload);
    [[nodiscard]] QCoro::Task<> insertWhenDetailReady(ChatMessage message, bool needsDetail);
    [[nodiscard]] QCoro::Task<> hydrateFromDetail(QString messageId);
    [[nodiscard]] QCoro::Task<> resolveAndUpsertTypingUser(QString userId);
    void upsertTypingUser(TypingUser user);
    void removeTypingUser(const QString &userId);
    /// Places an own echo: true when it matched a bubble or was held.
    bool reconcileOwnEcho(const ChatMessage &message, const QJsonObject &event);

    [[nodiscard]] MessageRepository::HistoryQuery pageQuery(std::optional<int> page) const;
    void startLoading();
    [[nodiscard]] static MessageType bubbleTypeFor(MessageType requested,
                                                   const QStringList &uploadIds,
                                                   const QList<Attachment> &previews);

    // List helpers.
    /// The state with its error cleared: every change starts from here.
    [[nodiscard]] MessageState next() const;
    /// The state with this error (a failure the user sees and may retry).
    void showError(QString error);
    void publish(MessageState next)
    {
        ++m_listGeneration; // the row index is built again on the next look-up
        setState(std::move(next));
    }
    [[nodiscard]] const ChatMessage *find(const QString &messageId) const;
    /// A copy that comes in (a page, the device, a detail, an answer) set
    /// against the one shown: a message deleted here stays deleted, an older
    /// copy leaves the newer one, and a message seen here stays seen.
    [[nodiscard]] ChatMessage newestCopy(ChatMessage incoming) const;
    [[nodiscard]] QList<ChatMessage> newestCopies(QList<ChatMessage> incoming) const;
    [[nodiscard]] qsizetype indexOf(const QString &messageId) const;
    [[nodiscard]] static MessageList addSorted(MessageList list, ChatMessage message);
    /// The service's copy of a message (its own text) to the device, batched.
    void queueCacheWrite(ChatMessageModel model);
    void queueReactionWrite(bool added, QString type, QString messageId, QString reactionId,
                            QString userId);
    /// Sends what waits to the device before anything reads it back.
    void flushCacheWrites();
    void startTask(QCoro::Task<> task);

    std::shared_ptr<MessageRepository> m_repository;
    std::shared_ptr<RoomMediaAutoDownload> m_autoDownload;
    MessageRepository::DirectoryListener m_directoryListener;
    QString m_slug;
    RoomViewer m_viewer;
    std::function<void(const QString &)> m_markCheckPending;
    std::function<bool()> m_isConfidential;
    Clock &m_clock;
    RandomSource &m_random;

    bool m_resyncPending = false;
    bool m_resyncPendingSilent = false;
    bool m_deferredRefresh = false;
    bool m_deltaInFlight = false;
    bool m_checkInFlight = false;
    int m_deltaRetryAttempt = 0;
    int m_cappedPasses = 0;
    bool m_loadRunning = false;
    quint64 m_loadGeneration = 0;
    TimerHandle m_deltaRetryTimer;
    TimerHandle m_drainContinuationTimer;
    TimerHandle m_checkFallbackTimer;

    /// Sends of this session by client id, exactly as first asked.
    QHash<QString, MessageRepository::SendRequest> m_requests;
    /// Client ids whose request is out and not answered yet.
    QSet<QString> m_unanswered;
    /// Client id → service id, learnt from an echo that named its client id.
    QHash<QString, QString> m_echoedClientIds;
    /// Own echoes without a client id, waiting for the room's sends to answer.
    QList<ChatMessage> m_heldOwnEchoes;

    QSet<QString> m_detailInFlight;
    QSet<QString> m_detailDirty;
    QSet<QString> m_incomingInFlight;
    QSet<QString> m_deletedWhileInFlight;
    /// Messages deleted while this room was open: no copy read later (an
    /// echo, a page, the device) brings them back.
    QSet<QString> m_deletedIds;
    QSet<QString> m_newWhileJumpedIds;
    QSet<QString> m_reactionsInFlight;
    std::map<QString, TimerHandle> m_typingTimers;
    QStringList m_seenEmittedOrder;
    QSet<QString> m_seenEmitted;
    std::map<QString, TimerHandle> m_seenRetryTimers;
    std::optional<Instant> m_seededAt;

    QList<ChatMessageModel> m_cacheBuffer;
    QList<MessageRepository::ReactionChange> m_reactionBuffer;
    TimerHandle m_cacheFlushTimer;
    int m_cacheWriteBatches = 0;

    /// Message id → row, for the list of m_rowIndexGeneration; live events
    /// look rows up in a long list many times a second.
    mutable QHash<QString, qsizetype> m_rowIndex;
    mutable quint64 m_rowIndexGeneration = ~quint64(0);
    quint64 m_listGeneration = 0;

    ReverbChannelSubscription m_channel;
    AliveGuard m_alive;
};

} // namespace tavrin
