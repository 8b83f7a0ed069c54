#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "core/types/page_meta.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/mentionable_user.h"
#include "features/chat/domain/message_sync.h"
#include "features/chat/domain/side_list_checks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include <QCoroTask>

#include <optional>

namespace tavrin {

class Clock;
class RandomSource;

/// One page of a conversation's history, messages keeping their exact JSON.
struct MessageListResponse {
    QList<ChatMessageModel> messages;
    PageMeta meta;
    std::optional<LastSeenModel> lastSeen;
};

/// The message requests over the shared client; keeps no state. Failures carry
/// the service's message for a transport fault, the operation's own text for a
/// success status it does not accept, and the generic text for a body of the
/// wrong shape (never an empty page that would read as "no messages").
class MessageRemoteDataSource final : private BaseAPIRepo {
public:
    static constexpr int kDefaultPageSize = 30;

    /// `service`, `clock` and `random` must outlive the data source.
    MessageRemoteDataSource(BaseAPIService &service, Clock &clock, RandomSource &random);

    /// Pages are parsed on a worker thread.
    [[nodiscard]] QCoro::Task<Result<MessageListResponse>>
    getMessageList(MessageRepository::HistoryQuery query);
    /// `clientId` is the bubble's temporary id: a resend after a lost answer
    /// carries the same one, so the service can answer the message it already
    /// made. Repeated while the service reports an upload as not settled yet.
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>>
    sendMessage(MessageRepository::SendRequest request, QString clientId);
    [[nodiscard]] QCoro::Task<Result<MessageCheckResponseModel>>
    checkMessages(QString slug, std::optional<QString> since);
    [[nodiscard]] QCoro::Task<Result<MessageSyncResponseModel>>
    syncMessages(QString slug, QString since, std::optional<QString> sinceId);
    [[nodiscard]] QCoro::Task<Result<bool>> seenMessage(QString messageId);
    [[nodiscard]] QCoro::Task<Result<bool>> deleteMessage(QString messageId);

    // Calls answered with one message.
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> getMessageDetail(QString messageId);
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> seeMoreMessage(QString messageId);
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> pinMessage(QString messageId, QString slug);
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> unpinMessage(QString messageId,
                                                                     QString slug);
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> reactMessage(QString messageId,
                                                                     QString kind);
    /// `reactionId` is the reaction's own id, not its kind.
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> removeReaction(QString messageId,
                                                                       QString reactionId);
    /// The new message in the target conversation.
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> forwardMessage(QString messageId,
                                                                       QString targetSlug);

    // Disappearing messages.
    [[nodiscard]] QCoro::Task<Result<bool>> startAutoDelete(QString messageId);
    [[nodiscard]] QCoro::Task<Result<bool>> autoDelete(QString messageId);

    // Edits, several messages at once, buzz (message_remote_side_calls.cpp).
    /// Repeated while the service reports an upload as not settled yet.
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>>
    editMessage(MessageRepository::EditRequest request);
    /// Ids of the copies made, in the answer's order.
    [[nodiscard]] QCoro::Task<Result<QStringList>> forwardMessagesBulk(QStringList messageIds,
                                                                       QString targetSlug);
    /// The ids the service reports deleted; the asked ids when it names none.
    [[nodiscard]] QCoro::Task<Result<QStringList>> deleteMessagesBulk(QStringList messageIds);
    [[nodiscard]] QCoro::Task<Result<BuzzResult>> buzzMessage(QString messageId,
                                                              QStringList userIds);

    // Comments on report messages and the edit history.
    [[nodiscard]] QCoro::Task<Result<QList<CommentResponse>>> getComments(QString messageId,
                                                                          QString slug);
    /// Repeated while the service reports an upload as not settled yet.
    [[nodiscard]] QCoro::Task<Result<CommentResponse>> createComment(QString messageId,
                                                                     QString slug, QString content);
    [[nodiscard]] QCoro::Task<Result<CommentResponse>>
    editComment(QString messageId, QString commentId, QString content);
    [[nodiscard]] QCoro::Task<Result<CommentResponse>>
    reactComment(QString messageId, QString commentId, QString kind);
    /// `reactionId` is the reaction's own id.
    [[nodiscard]] QCoro::Task<Result<CommentResponse>>
    removeCommentReact(QString messageId, QString commentId, QString reactionId);
    [[nodiscard]] QCoro::Task<Result<bool>> deleteComment(QString messageId, QString commentId);
    /// A row without a readable time takes the time of reading.
    [[nodiscard]] QCoro::Task<Result<QList<EditLogEntry>>> getEditLogs(QString messageId);

    // The pinned list and the mention candidates (message_remote_side_lists.cpp).
    /// Page parsed on a worker thread; `data` of another kind than a list fails.
    [[nodiscard]] QCoro::Task<Result<MessageListResponse>> getPinnedMessages(int page,
                                                                             QString slug);
    [[nodiscard]] QCoro::Task<Result<PinnedMessagesCheckResult>>
    checkPinnedMessages(QString slug, std::optional<QString> since);
    /// A page without its paging record fails.
    [[nodiscard]] QCoro::Task<Result<MessageSyncResponseModel>>
    syncPinnedMessages(QString slug, QString since, std::optional<QString> sinceId);
    [[nodiscard]] QCoro::Task<Result<QList<MentionableUserModel>>>
    getMentionableUsers(QString slug);
    [[nodiscard]] QCoro::Task<Result<MentionableUsersCheckResult>>
    checkMentionableUsers(QString slug, QString since);
    [[nodiscard]] QCoro::Task<Result<MentionableUsersSyncResult>>
    syncMentionableUsers(QString slug, std::optional<QString> since,
                         std::optional<QString> sinceId);

private:
    /// Reads the one message a call answers with, or the call's own failure text.
    [[nodiscard]] Result<ChatMessageModel> readMessageAnswer(const Result<HttpResponse> &response,
                                                             std::initializer_list<int> statuses,
                                                             const QString &failureText) const;
    [[nodiscard]] static Result<bool> readDone(const Result<HttpResponse> &response,
                                               std::initializer_list<int> statuses,
                                               const QString &failureText);

    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> sendOnce(QByteArray body);
    [[nodiscard]] QCoro::Task<Result<ChatMessageModel>> editOnce(QString messageId,
                                                                 QByteArray body);
    [[nodiscard]] QCoro::Task<Result<CommentResponse>> createCommentOnce(QString messageId,
                                                                         QByteArray body);
    [[nodiscard]] Result<CommentResponse> readCommentAnswer(const Result<HttpResponse> &response,
                                                            std::initializer_list<int> statuses,
                                                            const QString &failureText) const;

    Clock &m_clock;
    RandomSource &m_random;
};

/// The "/message/send" body: slug, type, message, upload_ids, then
/// spotlight_upload_ids, reply_to_id and auto_delete_seconds when given, then
/// client_id.
[[nodiscard]] QByteArray messageSendBody(const MessageRepository::SendRequest &request,
                                         const QString &clientId);
/// The edit body: message, then upload_ids and remove_upload_ids when not empty.
[[nodiscard]] QByteArray messageEditBody(const MessageRepository::EditRequest &request);

} // namespace tavrin
