#include "core/constants/api_constants.h"

#include <QByteArray>
#include <QUrl>

#include <algorithm>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Fills each "{}" of the template with the next identifier, encoded as one segment.
QString compose(QStringView pathTemplate, std::initializer_list<QStringView> identifiers)
{
    QString path;
    path.reserve(pathTemplate.size() + 16 * qsizetype(identifiers.size()));
    auto next = identifiers.begin();
    qsizetype from = 0;
    while (true) {
        const qsizetype hole = pathTemplate.indexOf(u"{}", from);
        if (hole < 0)
            break;
        path += pathTemplate.mid(from, hole - from);
        Q_ASSERT(next != identifiers.end());
        if (next != identifiers.end())
            path += ApiConstants::encodeSegment(*next++);
        from = hole + 2;
    }
    path += pathTemplate.mid(from);
    return path;
}

} // namespace

QString ApiConstants::encodeSegment(QStringView identifier)
{
    const bool onlyDots = !identifier.isEmpty() && std::all_of(identifier.begin(), identifier.end(),
                                                               [](QChar c) { return c == u'.'; });
    // "." and ".." would be resolved as dot segments by URL normalisation anywhere
    // on the way; encoded, they are plain names.
    const QByteArray encoded = QUrl::toPercentEncoding(
        identifier.toString(), QByteArray(), onlyDots ? QByteArrayLiteral(".") : QByteArray());
    return QString::fromLatin1(encoded);
}

QString ApiConstants::userDevice(QStringView device)
{
    return compose(u"/users/devices/{}", {device});
}

QString ApiConstants::userCard(QStringView user)
{
    return compose(u"/users/{}/card", {user});
}

QString ApiConstants::updateCompany(QStringView company)
{
    return compose(u"/company/update-detail/{}", {company});
}

QString ApiConstants::cancelCompanyRegistration(QStringView company)
{
    return compose(u"/company/{}", {company});
}

QString ApiConstants::department(QStringView department)
{
    return compose(u"/departments/{}", {department});
}

QString ApiConstants::updateCompanyMemberProfile(QStringView member)
{
    return compose(u"/company/member-list/{}/profile", {member});
}

QString ApiConstants::blockCompanyMember(QStringView user)
{
    return compose(u"/company/block-member/{}", {user});
}

QString ApiConstants::unblockCompanyMember(QStringView user)
{
    return compose(u"/company/unblock-member/{}", {user});
}

QString ApiConstants::roleDetail(QStringView role)
{
    return compose(u"/role/detail/{}", {role});
}

QString ApiConstants::roleUpdate(QStringView role)
{
    return compose(u"/role/update/{}", {role});
}

QString ApiConstants::updateConversationInfo(QStringView conversation)
{
    return compose(u"/conversation/{}", {conversation});
}

QString ApiConstants::conversationArchive(QStringView conversation)
{
    return compose(u"/conversation/{}/archive", {conversation});
}

QString ApiConstants::conversationUnarchive(QStringView conversation)
{
    return compose(u"/conversation/{}/unarchive", {conversation});
}

QString ApiConstants::conversationConfidential(QStringView conversation)
{
    return compose(u"/conversation/{}/confidential", {conversation});
}

QString ApiConstants::acceptInvitation(QStringView invitation)
{
    return compose(u"/conversation/accept-invitation/{}", {invitation});
}

QString ApiConstants::declineInvitation(QStringView invitation)
{
    return compose(u"/conversation/decline-invitation/{}", {invitation});
}

QString ApiConstants::conversationMembers(QStringView conversation)
{
    return compose(u"/conversation/{}/members", {conversation});
}

QString ApiConstants::banConversationMember(QStringView conversation, QStringView member)
{
    return compose(u"/conversation/{}/members/{}/ban", {conversation, member});
}

QString ApiConstants::unbanConversationMember(QStringView conversation, QStringView member)
{
    return compose(u"/conversation/{}/members/{}/unban", {conversation, member});
}

QString ApiConstants::changeConversationMemberRole(QStringView conversation, QStringView member)
{
    return compose(u"/conversation/{}/members/{}/change-role", {conversation, member});
}

QString ApiConstants::cancelConversationInvitation(QStringView conversation)
{
    return compose(u"/conversation/{}/cancel-invitation", {conversation});
}

QString ApiConstants::resendConversationInvitation(QStringView conversation)
{
    return compose(u"/conversation/{}/resend-invitation", {conversation});
}

QString ApiConstants::externalInviteMember(QStringView conversation)
{
    return compose(u"/conversation/{}/external-invite", {conversation});
}

QString ApiConstants::conversationExternalInvitations(QStringView conversation)
{
    return compose(u"/conversation/{}/external-invitations", {conversation});
}

QString ApiConstants::cancelExternalInvitation(QStringView conversation, QStringView invitation)
{
    return compose(u"/conversation/{}/external-invitations/{}/cancel", {conversation, invitation});
}

QString ApiConstants::resendExternalInvitation(QStringView conversation, QStringView invitation)
{
    return compose(u"/conversation/{}/external-invitations/{}/resend", {conversation, invitation});
}

QString ApiConstants::mentionableUsers(QStringView conversation)
{
    return compose(u"/conversation/{}/mentionable-users", {conversation});
}

QString ApiConstants::mentionableUsersCheck(QStringView conversation)
{
    return compose(u"/conversation/{}/mentionable-users/check", {conversation});
}

QString ApiConstants::mentionableUsersSync(QStringView conversation)
{
    return compose(u"/conversation/{}/mentionable-users/sync", {conversation});
}

QString ApiConstants::conversationClearByTime(QStringView conversation)
{
    return compose(u"/conversation/{}/messages/clear-by-time", {conversation});
}

QString ApiConstants::conversationRetention(QStringView conversation)
{
    return compose(u"/conversation/{}/retention", {conversation});
}

QString ApiConstants::messageDetail(QStringView message)
{
    return compose(u"/message/{}", {message});
}

QString ApiConstants::messageEdit(QStringView message)
{
    return compose(u"/message/{}/edit", {message});
}

QString ApiConstants::messageEditLogs(QStringView message)
{
    return compose(u"/message/{}/edit-logs", {message});
}

QString ApiConstants::messagePin(QStringView message)
{
    return compose(u"/message/{}/pin", {message});
}

QString ApiConstants::messageUnpin(QStringView message)
{
    return compose(u"/message/{}/unpin", {message});
}

QString ApiConstants::messageBuzz(QStringView message)
{
    return compose(u"/message/{}/buzz", {message});
}

QString ApiConstants::messageForward(QStringView message)
{
    return compose(u"/message/{}/forward", {message});
}

QString ApiConstants::messageSeeMore(QStringView message)
{
    return compose(u"/message/{}/see-more", {message});
}

QString ApiConstants::messageReact(QStringView message)
{
    return compose(u"/message/{}/react", {message});
}

QString ApiConstants::messageReactRemove(QStringView message, QStringView reaction)
{
    return compose(u"/message/{}/react/{}", {message, reaction});
}

QString ApiConstants::messageSeen(QStringView message)
{
    return compose(u"/message/seen/{}", {message});
}

QString ApiConstants::messageAutoDeleteStart(QStringView message)
{
    return compose(u"/message/{}/auto-delete/start", {message});
}

QString ApiConstants::messageAutoDelete(QStringView message)
{
    return compose(u"/message/{}/auto-delete", {message});
}

QString ApiConstants::messageComments(QStringView message)
{
    return compose(u"/message/{}/comments", {message});
}

QString ApiConstants::messageComment(QStringView message, QStringView comment)
{
    return compose(u"/message/{}/comments/{}", {message, comment});
}

QString ApiConstants::messageCommentReact(QStringView message, QStringView comment)
{
    return compose(u"/message/{}/comments/{}/react", {message, comment});
}

QString ApiConstants::messageCommentReactRemove(QStringView message, QStringView comment,
                                                QStringView reaction)
{
    return compose(u"/message/{}/comments/{}/react/{}", {message, comment, reaction});
}

QString ApiConstants::messageDraft(QStringView draft)
{
    return compose(u"/message-drafts/{}", {draft});
}

QString ApiConstants::messageDraftSend(QStringView draft)
{
    return compose(u"/message-drafts/{}/send", {draft});
}

QString ApiConstants::llmCompanyConfigByProvider(QStringView provider)
{
    return compose(u"/llm/company-config/provider/{}", {provider});
}

QString ApiConstants::llmIndividualConfigByProvider(QStringView provider)
{
    return compose(u"/llm/individual-configs/provider/{}", {provider});
}

QString ApiConstants::llmChatHistoryDetail(QStringView session)
{
    return compose(u"/llm/chat-histories/{}", {session});
}

QString ApiConstants::llmChatHistoryMessagesCheck(QStringView session)
{
    return compose(u"/llm/chat-histories/{}/check", {session});
}

QString ApiConstants::llmChatHistoryMessagesSync(QStringView session)
{
    return compose(u"/llm/chat-histories/{}/sync", {session});
}

QString ApiConstants::llmChatMessage(QStringView message)
{
    return compose(u"/llm/chat-messages/{}", {message});
}

QString ApiConstants::llmDeleteSession(QStringView session)
{
    return compose(u"/llm/delete-session/{}", {session});
}

QString ApiConstants::aiBehaviorDetail(QStringView behaviour)
{
    return compose(u"/gems/{}", {behaviour});
}

QString ApiConstants::aiBehaviorAttachUsers(QStringView behaviour)
{
    return compose(u"/gems/{}/users", {behaviour});
}

QString ApiConstants::aiBehaviorDetachUser(QStringView behaviour, QStringView user)
{
    return compose(u"/gems/{}/users/{}", {behaviour, user});
}

QString ApiConstants::updateKeyword(QStringView keyword)
{
    return compose(u"/keywords/{}", {keyword});
}

QString ApiConstants::mentionableKeywords(QStringView conversation)
{
    return compose(u"/conversation/{}/mentionable-keywords", {conversation});
}

QString ApiConstants::mentionableKeywordsCheck(QStringView conversation)
{
    return compose(u"/conversation/{}/mentionable-keywords/check", {conversation});
}

QString ApiConstants::mentionableKeywordsSync(QStringView conversation)
{
    return compose(u"/conversation/{}/mentionable-keywords/sync", {conversation});
}

QString ApiConstants::voiceCompanyConfigByProvider(QStringView provider)
{
    return compose(u"/voices/company-config/provider/{}", {provider});
}

QString ApiConstants::meetingMinuteDetail(QStringView minute)
{
    return compose(u"/meeting-minutes/{}", {minute});
}

QString ApiConstants::meetingMinuteSummarize(QStringView minute)
{
    return compose(u"/meeting-minutes/{}/summarize", {minute});
}

QString ApiConstants::meetingMinuteSummary(QStringView minute)
{
    return compose(u"/meeting-minutes/{}/summary", {minute});
}

QString ApiConstants::meetingMinuteSummaryEdit(QStringView minute)
{
    return compose(u"/meeting-minutes/{}/summary/edit", {minute});
}

QString ApiConstants::meetingMinuteMyNote(QStringView minute)
{
    return compose(u"/meeting-minutes/{}/my-note", {minute});
}

QString ApiConstants::meetingMinuteMemberNote(QStringView minute, QStringView member)
{
    return compose(u"/meeting-minutes/{}/members/{}/note", {minute, member});
}

QString ApiConstants::coreMemoryDetail(QStringView memory)
{
    return compose(u"/core-company-memories/{}", {memory});
}

QString ApiConstants::coreMemorySend(QStringView memory)
{
    return compose(u"/core-company-memories/{}/send", {memory});
}

QString ApiConstants::markCoreMemorySeen(QStringView memory)
{
    return compose(u"/my-company-memories/{}/seen", {memory});
}

QString ApiConstants::updateCoreCompanyMemoryTag(QStringView tag)
{
    return compose(u"/core-company-memory-tags/{}", {tag});
}

QString ApiConstants::coreCompanyKnowledgeDetail(QStringView article)
{
    return compose(u"/core-company-knowledges/{}", {article});
}

QString ApiConstants::updateCoreCompanyKnowledgeTag(QStringView tag)
{
    return compose(u"/core-company-knowledge-tags/{}", {tag});
}

QString ApiConstants::notificationRead(QStringView notification)
{
    return compose(u"/notification/{}/read", {notification});
}

QString ApiConstants::workRequestDetail(QStringView request)
{
    return compose(u"/work-requests/{}", {request});
}

QString ApiConstants::workRequestResubmit(QStringView request)
{
    return compose(u"/work-requests/{}/resubmit", {request});
}

QString ApiConstants::workRequestDecide(QStringView request)
{
    return compose(u"/work-requests/{}/decide", {request});
}

QString ApiConstants::workRequestClose(QStringView request)
{
    return compose(u"/work-requests/{}/close", {request});
}

QString ApiConstants::workRequestReopenTask(QStringView request)
{
    return compose(u"/work-requests/{}/reopen-task", {request});
}

QString ApiConstants::workRequestStatus(QStringView request)
{
    return compose(u"/work-requests/{}/status", {request});
}

QString ApiConstants::workRequestComments(QStringView request)
{
    return compose(u"/work-requests/{}/comments", {request});
}

QString ApiConstants::workRequestCommentsHistory(QStringView request)
{
    return compose(u"/work-requests/{}/comments/history", {request});
}

QString ApiConstants::workRequestComment(QStringView request, QStringView comment)
{
    return compose(u"/work-requests/{}/comments/{}", {request, comment});
}

QString ApiConstants::workRequestTemplateDetail(QStringView templateId)
{
    return compose(u"/work-request-templates/{}", {templateId});
}

QString ApiConstants::workRequestTemplateActorPreview(QStringView templateId)
{
    return compose(u"/work-request-templates/{}/actor-preview", {templateId});
}

QString ApiConstants::workRequestTemplateAudiences(QStringView templateId)
{
    return compose(u"/work-request-templates/{}/audiences", {templateId});
}

QString ApiConstants::workRequestTemplateArchive(QStringView templateId)
{
    return compose(u"/work-request-templates/{}/archive", {templateId});
}

QString ApiConstants::workRequestTemplateRestore(QStringView templateId)
{
    return compose(u"/work-request-templates/{}/restore", {templateId});
}

QString ApiConstants::workRequestClient(QStringView client)
{
    return compose(u"/work-request-clients/{}", {client});
}

QString ApiConstants::workRequestClientResend(QStringView client)
{
    return compose(u"/work-request-clients/{}/resend", {client});
}

QString ApiConstants::workRequestClientRevoke(QStringView client)
{
    return compose(u"/work-request-clients/{}/revoke", {client});
}

QString ApiConstants::expenseApprover(QStringView approver)
{
    return compose(u"/expense-approvers/{}", {approver});
}

QString ApiConstants::archiveExpenseApprover(QStringView approver)
{
    return compose(u"/expense-approvers/{}/archive", {approver});
}

QString ApiConstants::restoreExpenseApprover(QStringView approver)
{
    return compose(u"/expense-approvers/{}/restore", {approver});
}

QString ApiConstants::taskDetail(QStringView task)
{
    return compose(u"/tasks/{}", {task});
}

QString ApiConstants::taskComplete(QStringView task)
{
    return compose(u"/tasks/{}/complete", {task});
}

QString ApiConstants::taskStatus(QStringView task)
{
    return compose(u"/tasks/{}/status", {task});
}

QString ApiConstants::taskComments(QStringView task)
{
    return compose(u"/tasks/{}/comments", {task});
}

QString ApiConstants::taskCommentsHistory(QStringView task)
{
    return compose(u"/tasks/{}/comments/history", {task});
}

QString ApiConstants::taskComment(QStringView task, QStringView comment)
{
    return compose(u"/tasks/{}/comments/{}", {task, comment});
}

QString ApiConstants::calendarEventDetail(QStringView event)
{
    return compose(u"/calendar/events/{}", {event});
}

QString ApiConstants::calendarEventUpdate(QStringView event)
{
    return compose(u"/calendar/events/{}/update", {event});
}

QString ApiConstants::calendarEventRespond(QStringView event)
{
    return compose(u"/calendar/events/{}/respond", {event});
}

QString ApiConstants::calendarEventCancelSeries(QStringView event)
{
    return compose(u"/calendar/events/{}/cancel-series", {event});
}

QString ApiConstants::updateNote(QStringView note)
{
    return compose(u"/notes/{}", {note});
}

QString ApiConstants::pinNote(QStringView note)
{
    return compose(u"/notes/{}/pin", {note});
}

QString ApiConstants::unlockNote(QStringView note)
{
    return compose(u"/notes/{}/unlock", {note});
}

QString ApiConstants::notePassword(QStringView note)
{
    return compose(u"/notes/{}/password", {note});
}

QString ApiConstants::removeNotePassword(QStringView note)
{
    return compose(u"/notes/{}/password/remove", {note});
}

QString ApiConstants::updateNoteTag(QStringView tag)
{
    return compose(u"/note-tags/{}", {tag});
}

QString ApiConstants::updateContact(QStringView contact)
{
    return compose(u"/contacts/{}", {contact});
}

QString ApiConstants::contactArchive(QStringView contact)
{
    return compose(u"/contacts/{}/archive", {contact});
}

QString ApiConstants::contactUnarchive(QStringView contact)
{
    return compose(u"/contacts/{}/unarchive", {contact});
}

QString ApiConstants::contactInviteChat(QStringView contact)
{
    return compose(u"/contacts/{}/invite-chat", {contact});
}

QString ApiConstants::contactInviteChatResend(QStringView contact)
{
    return contactInviteChat(contact) + u"/resend"_s;
}

QString ApiConstants::companyMemberChat(QStringView member)
{
    return compose(u"/company/member-book/{}/chat", {member});
}

QString ApiConstants::collectionDetail(QStringView collection)
{
    return compose(u"/collections/{}", {collection});
}

QString ApiConstants::collectionConversations(QStringView collection)
{
    return compose(u"/collections/{}/conversations", {collection});
}

QString ApiConstants::collectionConversation(QStringView collection, QStringView conversation)
{
    return compose(u"/collections/{}/conversations/{}", {collection, conversation});
}

QString ApiConstants::collectionConversationsCheck(QStringView collection)
{
    return compose(u"/collections/{}/conversations/check", {collection});
}

QString ApiConstants::collectionConversationsSync(QStringView collection)
{
    return compose(u"/collections/{}/conversations/sync", {collection});
}

QString ApiConstants::signatureDetail(QStringView signature)
{
    return compose(u"/signatures/{}", {signature});
}

QString ApiConstants::callSoundByName(QStringView name)
{
    return compose(u"/call-sounds/{}", {name});
}

QString ApiConstants::callSoundAudio(QStringView name)
{
    return compose(u"/call-sounds/{}/audio", {name});
}

QString ApiConstants::callNumberById(QStringView number)
{
    return compose(u"/call-numbers/{}", {number});
}

QString ApiConstants::storageMemberDetail(QStringView user)
{
    return compose(u"/storage/members/{}", {user});
}

QString ApiConstants::storageMemberClear(QStringView user)
{
    return compose(u"/storage/members/{}/clear", {user});
}

QString ApiConstants::tokenUsageMemberDetail(QStringView user)
{
    return compose(u"/token-usage/members/{}", {user});
}

QString ApiConstants::tokenUsageMemberConsumption(QStringView user)
{
    return compose(u"/token-usage/members/{}/consumption", {user});
}

} // namespace tavrin
