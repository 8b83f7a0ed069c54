/*
 * Turns socket events and repository answers into updates of two observable states: the comment
 * thread of one message and the edit history of one message. Requests share one course: take an
 * alive token, await the repository, stop if the token died meanwhile, then copy the state as it
 * now is and publish the change with setState. Because the copy is taken after the wait, changes
 * made by events or other requests in between survive. Events are decoded and parsed first, and
 * comment ids decide whether one adds, replaces or changes nothing. A failed request leaves its
 * message in the state's error; an event that cannot be read leaves the state alone.
 */
#include "features/chat/presentation/report/comment_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/reverb_service.h"
#include "core/socket/socket_payload.h"
#include "core/time/clock.h"
#include "features/chat/domain/json_tree.h"
#include "features/chat/presentation/report/report_logging.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kCommentComponent = u"CommentNotifier";

} // namespace

// Starts with an empty list and fetches nothing itself; comments arrive once loadComments is
// called or an event comes in.
CommentNotifier::CommentNotifier(std::shared_ptr<MessageCommentsRepository> repository,
                                 std::shared_ptr<ReverbService> reverb, QString messageId,
                                 QString slug, Clock &clock)
    : StateNotifier(CommentState{})
    , m_repository(std::move(repository))
    , m_messageId(std::move(messageId))
    , m_slug(std::move(slug))
    , m_clock(clock)
{
    // Without a socket service nothing is bound, and the requests work as usual.
    if (!reverb)
        return;
    // The handlers capture a bare `this`, so each also carries a token and checks it before
    // touching the object.
    const AliveToken commentsAlive = m_alive.token();
    SocketEventMap events{
        {u"NewComment"_s, SocketHandler([this, commentsAlive](const QJsonValue &payload) {
             if (commentsAlive)
                 onNewComment(payload);
         })},
        {u"CommentModified"_s, SocketHandler([this, commentsAlive](const QJsonValue &payload) {
             if (commentsAlive)
                 onCommentModified(payload);
         })}};
    // The name must be built from m_slug: the `slug` parameter was already moved from in the
    // initialiser list. A slug of "abc" binds "presence-chat.abc".
    m_events = reverb->bindOnly(u"presence-chat."_s + m_slug, std::move(events));
}

CommentNotifier::~CommentNotifier()
{
    dispose();
}

// Can be called ahead of destruction, and the destructor then calls it again, so both steps have
// to bear being repeated. Invalidating the guard also makes requests still waiting drop their
// answers.
void CommentNotifier::dispose()
{
    m_events.dispose(false);
    m_alive.invalidate();
}

std::optional<CommentResponse> CommentNotifier::parseEvent(const QJsonObject &payload,
                                                           const QString &event) const
{
    // CommentResponse::fromJson reads a JsonTree, so the Qt object is written out as compact JSON
    // and parsed again.
    const std::optional<JsonTree> tree =
        JsonTree::parse(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    // A failed parse becomes a Failure too, so both kinds of bad payload leave through the one
    // logging branch below.
    Result<CommentResponse> comment = tree ? CommentResponse::fromJson(tree->root(), m_clock.now())
                                           : Result<CommentResponse>(Failure{u"not JSON"_s});
    if (const Failure *failure = comment.failure()) {
        devWarn(lcReportState(), kCommentComponent,
                u"Error handling socket %1: %2"_s.arg(event, failureLogText(*failure)));
        return std::nullopt;
    }
    return *comment.data();
}

void CommentNotifier::onNewComment(const QJsonValue &payload)
{
    const std::optional<QJsonObject> decoded = decodeSocketPayload(payload, u"NewComment"_s);
    if (!decoded)
        return;
    // The thread id may sit inside a "data" object or at the top level:
    // {"data":{"message_id":"42"}} and {"message_id":"42"} both give "42". The unwrapped object
    // serves only this check; parseEvent gets the whole payload.
    const QJsonObject inner =
        decoded->value(u"data"_s).isObject() ? decoded->value(u"data"_s).toObject() : *decoded;
    const QString parent = socketIdText(inner.value(u"message_id"_s));
    // The channel is named by the slug alone, so comments of other messages can arrive on it. With
    // m_messageId "42", an event for "43" is dropped, while one with an empty id text is let
    // through as belonging here.
    if (!parent.isEmpty() && parent != m_messageId) {
        devLog(lcReportState(), kCommentComponent,
               u"Socket NewComment dropped: belongs to thread %1, this sheet is %2"_s.arg(
                   parent, m_messageId));
        return;
    }
    const std::optional<CommentResponse> comment = parseEvent(*decoded, u"NewComment"_s);
    if (!comment)
        return;
    for (const CommentResponse &shown : state().comments) {
        if (shown.id == comment->id)
            return; // the sender's own post added it already
    }
    auto next = state();
    next.comments.append(*comment);
    devLog(lcReportState(), kCommentComponent,
           u"Socket NewComment: commentId=%1, thread=%2, total=%3"_s.arg(comment->id, m_messageId)
               .arg(next.comments.size()));
    setState(std::move(next));
}

// Replaces a comment already in the list and never adds one: an unknown id changes nothing, which
// also filters out comments of other threads.
void CommentNotifier::onCommentModified(const QJsonValue &payload)
{
    const std::optional<QJsonObject> decoded = decodeSocketPayload(payload, u"CommentModified"_s);
    if (!decoded)
        return;
    const std::optional<CommentResponse> comment = parseEvent(*decoded, u"CommentModified"_s);
    if (!comment)
        return;
    // This reference points into the current state, so it must not be used once setState has run;
    // the loop returns right after that call.
    const QList<CommentResponse> &comments = state().comments;
    for (qsizetype i = 0; i < comments.size(); ++i) {
        if (comments[i].id != comment->id)
            continue;
        auto next = state();
        next.comments[i] = *comment;
        devLog(lcReportState(), kCommentComponent,
               u"Socket CommentModified: commentId=%1, reacts=%2"_s.arg(comment->id)
                   .arg(comment->reacts.size()));
        setState(std::move(next));
        return;
    }
}

// An id that is not in the list leaves the comments as they were, but the error is still cleared,
// since the request itself succeeded.
void CommentNotifier::replaceById(const CommentResponse &comment)
{
    auto next = state();
    for (CommentResponse &shown : next.comments) {
        if (shown.id == comment.id)
            shown = comment;
    }
    next.error.reset();
    setState(std::move(next));
}

// Shared by edits and both reaction calls. `what` goes only into the log; the state receives the
// failure's own message, and the list stays untouched on failure.
void CommentNotifier::applyCommentAnswer(const Result<CommentResponse> &answer, QStringView what)
{
    if (const Failure *failure = answer.failure()) {
        devWarn(lcReportState(), kCommentComponent,
                u"Error %1 - %2"_s.arg(what, failureLogText(*failure)));
        auto next = state();
        next.error = failure->message;
        setState(std::move(next));
        return;
    }
    replaceById(*answer.data());
}

QCoro::Task<> CommentNotifier::loadComments()
{
    // No suspension lies between this test and setting the flag below, so a second call on the
    // same thread returns here until the first has finished.
    if (state().isLoading)
        co_return;
    const AliveToken commentsAlive = m_alive.token();
    devLog(lcReportState(), kCommentComponent, u"Loading comments for message "_s + m_messageId);
    auto next = state();
    next.isLoading = true;
    next.error.reset();
    setState(std::move(next));
    // The local pointer keeps the repository alive through the wait even if the notifier is
    // destroyed meanwhile.
    std::shared_ptr<MessageCommentsRepository> repository = m_repository;
    auto reading = repository->getComments(m_messageId, m_slug);
    const Result<QList<CommentResponse>> answer = co_await std::move(reading);
    // The notifier may be gone by now, so the token, which lives in the coroutine frame, is
    // checked before any member is read.
    if (!commentsAlive)
        co_return;
    auto done = state();
    done.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        devWarn(lcReportState(), kCommentComponent,
                u"Error loading comments - "_s + failureLogText(*failure));
        done.error = failure->message;
    } else {
        // Success replaces the whole list; on failure the comments already shown stay beside the
        // error.
        done.comments = *answer.data();
        done.error.reset();
    }
    setState(std::move(done));
}

QCoro::Task<> CommentNotifier::createComment(QString content)
{
    // Sending has its own flag, so a post can run while the list is loading.
    if (state().isSending)
        co_return;
    const AliveToken commentsAlive = m_alive.token();
    devLog(lcReportState(), kCommentComponent, u"Creating comment on message "_s + m_messageId);
    auto next = state();
    next.isSending = true;
    next.error.reset();
    setState(std::move(next));
    std::shared_ptr<MessageCommentsRepository> repository = m_repository;
    auto posting = repository->createComment(m_messageId, m_slug, std::move(content));
    const Result<CommentResponse> answer = co_await std::move(posting);
    if (!commentsAlive)
        co_return;
    auto done = state();
    done.isSending = false;
    if (const Failure *failure = answer.failure()) {
        devWarn(lcReportState(), kCommentComponent,
                u"Error creating comment - "_s + failureLogText(*failure));
        done.error = failure->message;
    } else {
        const CommentResponse &made = *answer.data();
        // Looks in the list as it is after the wait. If it was [1, 2] and the event for 3 came
        // first, it is now [1, 2, 3] and nothing is appended; if the answer comes first,
        // onNewComment finds 3 and returns.
        const bool shown =
            std::any_of(done.comments.cbegin(), done.comments.cend(),
                        [&made](const CommentResponse &c) { return c.id == made.id; });
        // The live event may have come first.
        if (!shown)
            done.comments.append(made);
        done.error.reset();
    }
    setState(std::move(done));
}

QCoro::Task<> CommentNotifier::editComment(QString commentId, QString content)
{
    if (state().isEditing)
        co_return;
    const AliveToken commentsAlive = m_alive.token();
    devLog(lcReportState(), kCommentComponent, u"Editing comment "_s + commentId);
    auto next = state();
    next.isEditing = true;
    next.error.reset();
    setState(std::move(next));
    std::shared_ptr<MessageCommentsRepository> repository = m_repository;
    auto editing = repository->editComment(m_messageId, std::move(commentId), std::move(content));
    const Result<CommentResponse> answer = co_await std::move(editing);
    if (!commentsAlive)
        co_return;
    auto done = state();
    done.isEditing = false;
    // The flag is lowered and published before the answer is applied, because applyCommentAnswer
    // copies state() anew. Publishing `done` afterwards would overwrite the replaced comment or
    // the new error with older values.
    setState(std::move(done));
    applyCommentAnswer(answer, u"editing comment");
}

// Nothing is shown ahead of the answer: the list changes only when the service returns the updated
// comment, so a failure needs no undoing.
QCoro::Task<> CommentNotifier::reactComment(QString commentId, QString type)
{
    const AliveToken commentsAlive = m_alive.token();
    std::shared_ptr<MessageCommentsRepository> repository = m_repository;
    auto reacting = repository->reactComment(m_messageId, std::move(commentId), std::move(type));
    const Result<CommentResponse> answer = co_await std::move(reacting);
    if (!commentsAlive)
        co_return;
    applyCommentAnswer(answer, u"reacting to comment");
}

QCoro::Task<> CommentNotifier::removeCommentReact(QString commentId, QString reactId)
{
    const AliveToken commentsAlive = m_alive.token();
    std::shared_ptr<MessageCommentsRepository> repository = m_repository;
    auto removing =
        repository->removeCommentReact(m_messageId, std::move(commentId), std::move(reactId));
    const Result<CommentResponse> answer = co_await std::move(removing);
    if (!commentsAlive)
        co_return;
    applyCommentAnswer(answer, u"removing comment reaction");
}

QCoro::Task<> CommentNotifier::deleteComment(QString commentId)
{
    const AliveToken commentsAlive = m_alive.token();
    std::shared_ptr<MessageCommentsRepository> repository = m_repository;
    // commentId is copied here, not moved as in the other requests, because the removal after the
    // wait still compares against it.
    auto deleting = repository->deleteComment(m_messageId, commentId);
    const Result<bool> answer = co_await std::move(deleting);
    if (!commentsAlive)
        co_return;
    auto next = state();
    if (const Failure *failure = answer.failure()) {
        devWarn(lcReportState(), kCommentComponent,
                u"Error deleting comment - "_s + failureLogText(*failure));
        next.error = failure->message;
    } else {
        next.comments.removeIf(
            [&commentId](const CommentResponse &c) { return c.id == commentId; });
        next.error.reset();
    }
    setState(std::move(next));
}

// Returns without publishing when there is no error. The new state is filled by position, so its
// values must follow the field order of CommentState; swapping two of the adjacent flags would
// still compile.
void CommentNotifier::clearError()
{
    const CommentState &now = state();
    if (!now.error)
        return;
    // Built whole rather than copied and reset: g++ 12 at -O2 takes the reset
    // of the copied optional text for a read of uninitialised memory.
    setState(CommentState{now.comments, now.isLoading, now.isSending, now.isEditing, std::nullopt});
}

EditHistoryNotifier::EditHistoryNotifier(std::shared_ptr<MessageCommentsRepository> repository,
                                         QString messageId)
    : StateNotifier(EditHistoryState{})
    , m_repository(std::move(repository))
    , m_messageId(std::move(messageId))
{
}

EditHistoryNotifier::~EditHistoryNotifier() = default;

// Follows the same course as loadComments. A failed retry keeps the entries read earlier and sets
// only the error.
QCoro::Task<> EditHistoryNotifier::loadEditLogs()
{
    if (state().isLoading)
        co_return;
    const AliveToken historyAlive = m_alive.token();
    auto next = state();
    next.isLoading = true;
    next.error.reset();
    setState(std::move(next));
    std::shared_ptr<MessageCommentsRepository> repository = m_repository;
    auto reading = repository->getEditLogs(m_messageId);
    const Result<QList<EditLogEntry>> answer = co_await std::move(reading);
    if (!historyAlive)
        co_return;
    auto done = state();
    done.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        devWarn(lcReportState(), u"EditHistoryNotifier",
                u"Error loading edit logs - "_s + failureLogText(*failure));
        done.error = failure->message;
    } else {
        done.entries = *answer.data();
        done.error.reset();
    }
    setState(std::move(done));
}

} // namespace tavrin
