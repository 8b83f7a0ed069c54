#pragma once

#include "core/async/alive_guard.h"
#include "core/socket/reverb_channel_subscription.h"
#include "core/state/state_notifier.h"
#include "features/chat/domain/message_comments_repository.h"

#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class ReverbService;

struct CommentState {
    /// In the service's order; new ones are appended.
    QList<CommentResponse> comments;
    bool isLoading = false;
    bool isSending = false;
    bool isEditing = false;
    std::optional<QString> error;

    bool operator==(const CommentState &) const = default;
};

/// One comment thread: a message of a report conversation.
struct CommentThreadKey {
    QString messageId;
    QString slug;

    bool operator==(const CommentThreadKey &) const = default;
    friend size_t qHash(const CommentThreadKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.messageId, key.slug);
    }
};

/// The comments of one report message, kept live: "NewComment" and
/// "CommentModified" on the room's channel "presence-chat.{slug}" are bound
/// there without a subscription of its own (the room subscribes the channel).
/// Load, post and edit are single-flight; reactions and deletes are not, and
/// each answer replaces or removes by comment id in the list as it then is.
/// A live event and the answer to the user's own post arrive in either order:
/// the comment shows once. UI thread.
class CommentNotifier final : public StateNotifier<CommentState> {
public:
    /// `reverb` may be null (no live events); `clock` must outlive the notifier.
    CommentNotifier(std::shared_ptr<MessageCommentsRepository> repository,
                    std::shared_ptr<ReverbService> reverb, QString messageId, QString slug,
                    Clock &clock);
    ~CommentNotifier() override;

    [[nodiscard]] QCoro::Task<> loadComments();
    [[nodiscard]] QCoro::Task<> createComment(QString content);
    [[nodiscard]] QCoro::Task<> editComment(QString commentId, QString content);
    /// `type` is the reaction's kind.
    [[nodiscard]] QCoro::Task<> reactComment(QString commentId, QString type);
    /// `reactId` is the id of the user's own reaction.
    [[nodiscard]] QCoro::Task<> removeCommentReact(QString commentId, QString reactId);
    [[nodiscard]] QCoro::Task<> deleteComment(QString commentId);
    void clearError();
    /// Unbinds the live events (the room's channel stays subscribed).
    void dispose();

private:
    void onNewComment(const QJsonValue &payload);
    void onCommentModified(const QJsonValue &payload);
    /// The comment of a decoded event; none (logged) when it does not read.
    [[nodiscard]] std::optional<CommentResponse> parseEvent(const QJsonObject &payload,
                                                            const QString &event) const;
    void replaceById(const CommentResponse &comment);
    /// The answer of a reaction change: the comment replaced, else the error.
    void applyCommentAnswer(const Result<CommentResponse> &answer, QStringView what);

    std::shared_ptr<MessageCommentsRepository> m_repository;
    QString m_messageId;
    QString m_slug;
    Clock &m_clock;
    AliveGuard m_alive;
    /// Declared last: its handlers touch the members above.
    ReverbChannelSubscription m_events;
};

struct EditHistoryState {
    QList<EditLogEntry> entries;
    bool isLoading = false;
    std::optional<QString> error;
};

/// The edit history of one message, read once per session container; a retry
/// reads it again. UI thread.
class EditHistoryNotifier final : public StateNotifier<EditHistoryState> {
public:
    EditHistoryNotifier(std::shared_ptr<MessageCommentsRepository> repository, QString messageId);
    ~EditHistoryNotifier() override;

    /// Ignored while a read runs.
    [[nodiscard]] QCoro::Task<> loadEditLogs();

private:
    std::shared_ptr<MessageCommentsRepository> m_repository;
    QString m_messageId;
    AliveGuard m_alive;
};

} // namespace tavrin
