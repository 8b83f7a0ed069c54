/*
 * Sets the contract for reading and changing the comments of a message and for reading its edit
 * log. Each call answers through a Result, so callers must handle failure before using the value.
 * The ids are plain strings, and their order is the only thing that tells them apart.
 */
#pragma once

#include "core/types/result.h"
#include "features/chat/domain/chat_side_records.h"

#include <QList>
#include <QString>

#include <QCoroTask>

namespace tavrin {

/// A message's comment thread and its edit history.
class MessageCommentsRepository {
public:
    virtual ~MessageCommentsRepository() = default;

    [[nodiscard]] virtual QCoro::Task<Result<QList<CommentResponse>>> getComments(QString messageId,
                                                                                  QString slug) = 0;
    // Creating and listing need the slug; the other operations go by ids alone.
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    createComment(QString messageId, QString slug, QString content) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    editComment(QString messageId, QString commentId, QString content) = 0;
    // Takes a kind, while removal needs the id of an existing reaction.
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    reactComment(QString messageId, QString commentId, QString kind) = 0;
    /// `reactionId` is the reaction's own id, not its kind.
    [[nodiscard]] virtual QCoro::Task<Result<CommentResponse>>
    removeCommentReact(QString messageId, QString commentId, QString reactionId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<bool>> deleteComment(QString messageId,
                                                                  QString commentId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<EditLogEntry>>>
    getEditLogs(QString messageId) = 0;
};

} // namespace tavrin
