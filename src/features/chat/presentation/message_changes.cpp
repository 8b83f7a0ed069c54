/*
 * Sends edits, deletions and forwards to the repository and brings the room's state in line with
 * the answers. Edits and forwards raise a busy flag in the published state before the request and
 * lower it afterwards, and the flag turns away a second call meanwhile. A failure puts its message
 * in the state's error. If the notifier is gone when an answer arrives, nothing is published and
 * the caller gets false or an empty list, even if the request itself worked.
 */
#include "core/logging/dev_log.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/message_notifier.h"

using namespace Qt::StringLiterals;

// Edits, deletions and forwards asked for from the room.

namespace tavrin {

QCoro::Task<bool> MessageNotifier::editMessage(QString messageId, QString text,
                                               QStringList uploadIds, QStringList removeUploadIds)
{
    if (state().isEditing)
        co_return false;
    const AliveToken alive = m_alive.token();
    MessageState editing = next();
    editing.isEditing = true;
    publish(std::move(editing));
    EditMessageUseCase useCase(m_repository);
    auto calling = useCase.call(MessageRepository::EditRequest{
        messageId, m_slug, std::move(text), std::move(uploadIds), std::move(removeUploadIds)});
    Result<ChatMessage> answer = co_await std::move(calling);
    if (!alive)
        co_return false;
    if (const Failure *failure = answer.failure()) {
        MessageState s = next();
        s.isEditing = false;
        s.error = failure->message;
        publish(std::move(s));
        co_return false;
    }
    ChatMessage edited = *answer.data();
    // isMe is kept from the shown copy, when there is one, rather than taken from the answer. It
    // must be set before the message goes on to applyEditedMessage().
    if (const ChatMessage *shown = find(edited.id))
        edited.isMe = shown->isMe;
    // The repository wrote the edit through to the device.
    applyEditedMessage(newestCopy(std::move(edited)));
    // Taken anew so that lowering the flag doesn't write back a state from before the edit was
    // applied.
    MessageState s = next();
    s.isEditing = false;
    publish(std::move(s));
    co_return true;
}

void MessageNotifier::applyEditedMessage(const ChatMessage &message)
{
    updateMessageLocally(message);
}

QCoro::Task<QStringList> MessageNotifier::deleteMessages(QStringList messageIds)
{
    if (messageIds.isEmpty())
        co_return QStringList();
    const AliveToken alive = m_alive.token();
    auto deleting = m_repository->deleteMessagesBulk(std::move(messageIds));
    Result<QStringList> answer = co_await std::move(deleting);
    if (!alive)
        co_return QStringList();
    if (const Failure *failure = answer.failure()) {
        MessageState s = next();
        s.error = failure->message;
        publish(std::move(s));
        co_return QStringList();
    }
    // The ids in the answer are marked, not the ones asked for, so a partly done deletion leaves
    // the rest as they were.
    for (const QString &id : *answer.data())
        markMessageDeletedLocally(id);
    co_return *answer.data();
}

namespace {

constexpr QStringView kChangesComponent = u"MessageNotifier";

} // namespace

// With no callback set, forwarding is allowed. The callback is asked on each call, so a change in
// its answer takes effect at once.
bool MessageNotifier::forwardRefused() const
{
    // The page hides the action; the room holds the rule for every caller.
    if (!m_isConfidential || !m_isConfidential())
        return false;
    devLog(lcChatRoom(), kChangesComponent,
           u"forward refused: "_s + m_slug + u" is confidential"_s);
    return true;
}

QCoro::Task<bool> MessageNotifier::forwardMessage(QString messageId, QString targetSlug)
{
    // forwardRefused() comes last because it writes to the log; a call turned away by the flag
    // adds no line.
    if (state().isForwarding || forwardRefused())
        co_return false;
    const AliveToken alive = m_alive.token();
    MessageState forwarding = next();
    forwarding.isForwarding = true;
    publish(std::move(forwarding));
    auto calling = m_repository->forwardMessage(std::move(messageId), std::move(targetSlug));
    const Result<ChatMessage> answer = co_await std::move(calling);
    if (!alive)
        co_return false;
    MessageState s = next();
    s.isForwarding = false;
    if (const Failure *failure = answer.failure())
        s.error = failure->message;
    publish(std::move(s));
    co_return answer.isSuccess();
}

QCoro::Task<bool> MessageNotifier::forwardMessages(QStringList messageIds, QString targetSlug)
{
    // The flag is shared with forwardMessage(), so a single and a bulk forward can't overlap.
    if (state().isForwarding || messageIds.isEmpty() || forwardRefused())
        co_return false;
    const AliveToken alive = m_alive.token();
    MessageState forwarding = next();
    forwarding.isForwarding = true;
    publish(std::move(forwarding));
    auto calling = m_repository->forwardMessagesBulk(std::move(messageIds), std::move(targetSlug));
    const Result<QStringList> answer = co_await std::move(calling);
    if (!alive)
        co_return false;
    MessageState s = next();
    s.isForwarding = false;
    if (const Failure *failure = answer.failure())
        s.error = failure->message;
    publish(std::move(s));
    // A successful answer with an empty list counts as false, without an error in the state.
    // data() is read after the success test.
    co_return answer.isSuccess() && !answer.data()->isEmpty();
}

} // namespace tavrin
