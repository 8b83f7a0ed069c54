/*
 * Gives the chat domain one object for messages, comments, receipts, pinned lists and mention
 * candidates, joining the remote source, the device stores, the socket and a clock. Most
 * operations are coroutines that take their arguments by value, because a reference could dangle
 * while the task is suspended. Candidate loads share state: the flight map lets callers asking for
 * the same conversation wait on one load, and newly stored candidates invalidate the member
 * directory built from them. The pinned and mention flows test a token from the alive guard before
 * they use the object again after a wait.
 */
#pragma once

#include "core/async/alive_guard.h"
#include "core/time/timer_handle.h"
#include "features/chat/data/member_directory.h"
#include "features/chat/domain/chat_repositories.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tavrin {

// Forward declarations are enough here, since the class holds these types only through shared
// pointers or a reference. A source file that calls one of them has to include its header.
class Clock;
class MentionableUsersLocalDataSource;
class MessageLocalDataSource;
class MessageRemoteDataSource;
class PinnedMessagesLocalDataSource;
class ReverbService;
// Declared without its body because MentionFlight is named below only inside a shared_ptr. Code
// that creates or finishes a flight needs shared_flight.h.
template <class T>
struct SharedFlight;

/// Messages over the service, the device cache and outbox, the member
/// directory read from the cached mention candidates, and the whispers on the
/// viewer's private channel.
class MessageRepositoryImpl final : public MessageRepository {
public:
    /// A seen receipt sent over the socket goes over HTTP too when the room's
    /// acknowledgement has not come within this time.
    static constexpr std::chrono::seconds kSeenAckTimeout{5};
    /// A pinned-list catch-up reads at most this many pages, then reloads page one.
    static constexpr int kPinnedSyncPageCap = 20;
    /// A mention-candidate catch-up reads at most this many pages; the next
    /// check goes on from the cursor reached.
    static constexpr int kMentionSyncPageCap = 50;
    /// A caller sharing a running mention-candidate load waits at most this long.
    static constexpr std::chrono::seconds kMentionFlightWait{120};

    /// `clock` must outlive the repository; `reverb` may be null (no socket:
    /// whispers report it and callers take HTTP); `pinned` may be null (no
    /// pinned cache: reads answer nothing, writes are skipped).
    MessageRepositoryImpl(std::shared_ptr<MessageRemoteDataSource> remote,
                          std::shared_ptr<MessageLocalDataSource> local,
                          std::shared_ptr<MentionableUsersLocalDataSource> members,
                          std::shared_ptr<ReverbService> reverb, Clock &clock,
                          std::shared_ptr<PinnedMessagesLocalDataSource> pinned = nullptr);
    // Tasks suspended at this moment may still resume afterwards. They keep their own shared_ptr
    // copies of the data sources, and must find their token alive before touching a member.
    ~MessageRepositoryImpl() override;

    // A QCoro::Task starts running when the method is called, up to its first real suspension. The
    // call itself, not the later co_await, begins the work; this holds for the coroutines below
    // too.
    [[nodiscard]] QCoro::Task<Result<PaginatedMessages>>
    getMessageList(HistoryQuery query) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> getMessageDetail(QString messageId,
                                                                    QString slug) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> seeMoreMessage(QString messageId,
                                                                  QString slug) override;
    [[nodiscard]] QCoro::Task<QList<ChatMessage>> hydrateMessages(QList<ChatMessage> messages,
                                                                  QString slug) override;

    [[nodiscard]] QCoro::Task<Result<ChatMessage>> sendMessage(SendRequest request) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> editMessage(EditRequest request) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> forwardMessage(QString messageId,
                                                                  QString targetSlug) override;
    [[nodiscard]] QCoro::Task<Result<QStringList>> forwardMessagesBulk(QStringList messageIds,
                                                                       QString targetSlug) override;
    [[nodiscard]] QCoro::Task<Result<bool>> deleteMessage(QString messageId) override;
    [[nodiscard]] QCoro::Task<Result<QStringList>> deleteMessagesBulk(QStringList ids) override;
    [[nodiscard]] QCoro::Task<Result<BuzzResult>> buzzMessage(QString messageId,
                                                              QStringList userIds) override;

    [[nodiscard]] QCoro::Task<Result<bool>> seenMessage(QString messageId, QString userId,
                                                        Instant messageTime, QString slug) override;
    void confirmSeenAck(QStringList messageIds) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> reactMessage(QString messageId, QString kind,
                                                                QString slug) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>>
    removeReaction(QString messageId, QString reactionId, QString slug) override;

    [[nodiscard]] QCoro::Task<Result<ChatMessage>> pinMessage(QString messageId,
                                                              QString slug) override;
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> unpinMessage(QString messageId,
                                                                QString slug) override;
    // Only page 1 is offered to the pinned cache; page 2, say, is fetched, hydrated and returned
    // without being stored. A failed request comes back as that failure, with no fallback to the
    // cached page.
    [[nodiscard]] QCoro::Task<Result<PaginatedMessages>> getPinnedMessages(int page,
                                                                           QString slug) override;
    // Only asks and reports: neither the pinned cache nor its cursor changes here, so acting on
    // the answer is left to the caller.
    [[nodiscard]] QCoro::Task<Result<PinnedMessagesCheckResult>>
    checkPinnedMessages(QString slug, std::optional<QString> since) override;
    [[nodiscard]] QCoro::Task<Result<bool>>
    sendPinnedListCheck(QString slug, std::optional<QString> since, QString userId) override;
    // A success without a page is a normal outcome: there is no cache, the service asked for a
    // reset, the pages gave no way on or passed the cap, or the merge was not made. Callers must
    // tell it apart from a Failure, which stands for a request that failed.
    [[nodiscard]] QCoro::Task<Result<std::optional<PinnedMessagesPage>>>
    syncPinnedMessages(QString slug, QString since, std::optional<QString> sinceId,
                       std::optional<QString> userId) override;
    // An empty optional stands for no cache, no stored page, or a repository that went away during
    // the read. A stored page without messages still comes back as a page, with an empty list.
    [[nodiscard]] QCoro::Task<std::optional<PinnedMessagesPage>>
    getCachedPinnedMessages(QString slug, std::optional<QString> userId) override;
    // The answer is empty both when there is no pinned cache and when the cache gives no cursor,
    // so the caller cannot tell the two apart.
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    getPinnedMessagesCursor(QString slug) override;
    // An empty cursor is handed on to the cache as it is, so passing one is not the same as
    // leaving the call out.
    [[nodiscard]] QCoro::Task<> savePinnedMessagesCursor(QString slug,
                                                         std::optional<QString> cursor) override;
    // Touches the device copy only; no request goes to the service.
    [[nodiscard]] QCoro::Task<> removeCachedPinnedMessage(QString slug, QString messageId) override;

    [[nodiscard]] QCoro::Task<Result<MessageCheckResult>>
    checkMessages(QString slug, std::optional<QString> since) override;
    [[nodiscard]] QCoro::Task<Result<bool>> sendMessageCheck(std::optional<QString> since,
                                                             QString slug, QString userId) override;
    [[nodiscard]] QCoro::Task<Result<MessageSyncResult>>
    syncMessages(QString slug, QString updatedSince, std::optional<QString> sinceId,
                 int pageSize) override;
    [[nodiscard]] QCoro::Task<std::optional<MessageCursor>>
    getCachedMessageCursor(QString slug) override;
    [[nodiscard]] QCoro::Task<> persistMessageSyncCursor(QString slug,
                                                         MessageCursor cursor) override;
    [[nodiscard]] QCoro::Task<> clearMessageSyncCursor(QString slug) override;

    [[nodiscard]] QCoro::Task<QList<ChatMessage>>
    getCachedMessages(QString slug, int count, std::optional<QString> userId,
                      std::optional<OlderThan> before) override;
    [[nodiscard]] QCoro::Task<> cacheMessages(QList<ChatMessageModel> messages,
                                              QString slug) override;
    [[nodiscard]] QCoro::Task<> cacheReconciledMessage(ChatMessageModel message,
                                                       QString slug) override;
    [[nodiscard]] QCoro::Task<> cacheDeletedMessages(QStringList messageIds) override;
    [[nodiscard]] QCoro::Task<> cacheReaction(bool added, QString kind, QString messageId,
                                              QString reactionId, QString userId) override;
    [[nodiscard]] QCoro::Task<> cacheReactions(QList<ReactionChange> changes) override;
    [[nodiscard]] QCoro::Task<> cacheSeenBy(QStringList messageIds, SeenBy reader,
                                            QString slug) override;
    [[nodiscard]] QCoro::Task<bool> savePendingSend(ChatMessage message, QString slug,
                                                    bool sending) override;
    [[nodiscard]] QCoro::Task<> removePendingSend(QString tempId) override;
    [[nodiscard]] QCoro::Task<QList<ChatMessage>> getPendingSends(QString slug,
                                                                  std::optional<QString> avatar,
                                                                  QString userId,
                                                                  QString name) override;

    [[nodiscard]] QCoro::Task<Result<QList<CommentResponse>>> getComments(QString messageId,
                                                                          QString slug) override;
    [[nodiscard]] QCoro::Task<Result<CommentResponse>>
    createComment(QString messageId, QString slug, QString content) override;
    [[nodiscard]] QCoro::Task<Result<CommentResponse>>
    editComment(QString messageId, QString commentId, QString content) override;
    [[nodiscard]] QCoro::Task<Result<CommentResponse>>
    reactComment(QString messageId, QString commentId, QString kind) override;
    [[nodiscard]] QCoro::Task<Result<CommentResponse>>
    removeCommentReact(QString messageId, QString commentId, QString reactionId) override;
    [[nodiscard]] QCoro::Task<Result<bool>> deleteComment(QString messageId,
                                                          QString commentId) override;
    [[nodiscard]] QCoro::Task<Result<QList<EditLogEntry>>> getEditLogs(QString messageId) override;

    [[nodiscard]] QCoro::Task<VoidResult> startAutoDelete(QString messageId) override;
    [[nodiscard]] QCoro::Task<VoidResult> autoDelete(QString messageId) override;

    // The list may come from a delta, a full load or the device copy, and the result does not say
    // which. A refresh that fails can therefore still end as a success holding older data.
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>>
    getMentionableUsers(QString slug) override;
    // An empty list alone does not show whether the candidates were never loaded or there are
    // none. serveCacheOrFullList looks at the stored cursor to tell these cases apart.
    [[nodiscard]] QCoro::Task<QList<MentionableUser>>
    getCachedMentionableUsers(QString slug) override;
    [[nodiscard]] QCoro::Task<std::optional<MentionableUsersCursor>>
    getCachedMentionableUsersCursor(QString slug) override;
    [[nodiscard]] QCoro::Task<Result<bool>>
    sendMentionableUsersCheck(QString slug, std::optional<QString> since, QString userId) override;
    // For a check answer the caller already holds, so no check is requested up front. The stored
    // cursor is read here, and the caller does not have to supply the one it asked with.
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>>
    applyMentionableUsersCheckResult(QString slug, MentionableUsersCheckResult answer) override;
    [[nodiscard]] QCoro::Task<std::optional<MemberIdentity>> resolveMember(QString slug,
                                                                           QString userId) override;
    // Makes a request only when the device copy is empty. A failure reaches the log alone, since
    // the task carries no result.
    [[nodiscard]] QCoro::Task<> warmMemberDirectory(QString slug) override;
    [[nodiscard]] DirectoryListener
    onMemberDirectoryRefreshed(std::function<void(QString slug)> listener) override;

    /// The directory is rebuilt from the device copy when older than this.
    static constexpr std::chrono::seconds kMemberDirectoryLifetime{5};

    /// Receipts sent over the socket still waiting for their acknowledgement.
    [[nodiscard]] int pendingSeenAcks() const;

private:
    /// Sends one whisper with {"slug", "since"} on the viewer's private channel.
    [[nodiscard]] Result<bool> sendListCheck(const QString &event, const QString &slug,
                                             const std::optional<QString> &since,
                                             const QString &userId);
    /// A message answer with its names and pictures filled from the directory.
    [[nodiscard]] QCoro::Task<Result<ChatMessage>> hydratedAnswer(Result<ChatMessageModel> answer,
                                                                  QString slug);
    /// The conversation's directory: the cached one when it is this slug's and
    /// younger than its lifetime, else read anew (an empty one starts a heal).
    [[nodiscard]] QCoro::Task<MemberDirectory> memberDirectory(QString slug);
    // Called by the delta drain and the cold load after they have stored candidates, so that names
    // are not taken from a directory built on the earlier rows.
    void invalidateMemberDirectory(const QString &slug);
    void maybeHealDirectory(const QString &slug);
    [[nodiscard]] QCoro::Task<> healDirectory(QString slug);
    void startSeenFallback(const QString &messageId);
    void pruneSeenAcks();

    // The mention candidates (message_repository_lists.cpp).
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>> resolveMentionableUsers(QString slug);
    // The caller reads the cursor and passes it in; it is compared with the check and handed to
    // the drain without being read again.
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>>
    applyMentionCheck(QString slug, std::optional<MentionableUsersCursor> cursor,
                      MentionableUsersCheckResult check);
    // Stores each page as it arrives, unlike the pinned sync, which gathers its pages and merges
    // them once. A stop halfway keeps the pages already stored.
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>>
    drainMentionDelta(QString slug, MentionableUsersCursor cursor);
    // The last resort when neither a delta nor the cache can serve. If its own request fails it
    // turns to serveCachedOrFailure, which makes no request, so the fallbacks cannot run in a
    // circle.
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>> mentionColdLoad(QString slug);
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>> serveCacheOrFullList(QString slug);
    // The error text is used only when the device copy is empty; otherwise the cached list hides
    // the failure.
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUser>>> serveCachedOrFailure(QString slug,
                                                                                   QString error);

    // Shared ownership lets a coroutine copy the pointer into a local and go on using the source
    // even if the repository is destroyed during a wait.
    std::shared_ptr<MessageRemoteDataSource> m_remote;
    std::shared_ptr<MessageLocalDataSource> m_local;
    std::shared_ptr<MentionableUsersLocalDataSource> m_members;
    std::shared_ptr<ReverbService> m_reverb;
    // A plain reference, which a waiting task cannot keep alive as it can the sources above.
    // mentionColdLoad, for one, reads it only after its token test.
    Clock &m_clock;
    std::shared_ptr<PinnedMessagesLocalDataSource> m_pinned;
    // The map holds one timer handle per key, so a repeated key cannot leave two timers side by
    // side.
    std::map<QString, TimerHandle> m_seenAcks;
    /// One mention-candidate load per conversation; later askers share it.
    using MentionFlight = SharedFlight<Result<QList<MentionableUser>>>;
    // An entry goes in before its load first suspends and is erased when that load ends, so
    // finding one means there is a load to join. The key is the slug, so different conversations
    // load independently.
    std::map<QString, std::shared_ptr<MentionFlight>> m_mentionFlights;
    /// HTTP receipts started when an acknowledgement did not come; kept until done.
    std::list<QCoro::Task<>> m_seenFallbacks;
    // Keeps the two facts needed to judge the copy: whose it is and when it was built. With a
    // lifetime of 5 seconds, one built at 10:00:00 may serve at 10:00:04 but not at 10:00:06, and
    // never for another slug.
    struct CachedDirectory {
        QString slug;
        Instant builtAt;
        MemberDirectory directory;
    };
    // There is room for one conversation only: keeping the directory of slug B displaces that of
    // slug A, and going back to A needs a new read.
    std::optional<CachedDirectory> m_directory;
    /// Conversations whose directory is being healed, one heal each.
    std::set<QString> m_healing;
    // Weak pointers do not keep the callbacks alive. An entry whose owner has let go no longer
    // locks, so each has to be locked before it is called.
    std::vector<std::weak_ptr<const std::function<void(QString)>>> m_directoryListeners;
    // Source of the tokens that coroutines test after a wait. As the last member it is destroyed
    // first, before the maps, tasks and pointers above; a member added below it would go earlier
    // still.
    AliveGuard m_alive;
};

} // namespace tavrin
