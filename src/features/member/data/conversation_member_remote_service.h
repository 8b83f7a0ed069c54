/*
 * Implements the member service interface on top of the request helpers inherited from
 * BaseAPIRepo. Each call returns a task whose Result separates a failed request from an answered
 * one. For actions, an answered request may still have been refused, so the flag in
 * MemberActionAnswer needs checking too.
 */
#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/member/domain/conversation_member_service.h"

namespace tavrin {

/// The member actions over the service's routes. An action counts as done
/// for status 200 or 201: the service answers some writes with 201.
class ConversationMemberRemoteService final
    : public BaseAPIRepo
    , public ConversationMemberService {
public:
    using BaseAPIRepo::BaseAPIRepo;

    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>> cancelInvitation(QString email) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>> resendInvitation(QString email) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    blockCompanyMember(QString memberId) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    unblockCompanyMember(QString memberId) override;
    // Without a status no filter is sent. Unreadable rows fail the call rather than shorten the
    // list.
    [[nodiscard]] QCoro::Task<Result<QList<ConversationMember>>>
    fetchMembers(QString slug, std::optional<MemberStatus> status) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>> banMember(QString slug,
                                                                    QString participantId) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    unbanMember(QString slug, QString participantId) override;
    // roleKey becomes the "role" field of the body unchanged.
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    changeRole(QString slug, QString participantId, QString roleKey) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    cancelConversationInvitation(QString slug, QString email) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    resendConversationInvitation(QString slug, QString email) override;
    // Takes the invitation's id, unlike the email-based invitation calls above.
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    cancelExternalInvitation(QString slug, QString invitationId) override;
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    resendExternalInvitation(QString slug, QString invitationId) override;
    // Covers pending invitations only.
    [[nodiscard]] QCoro::Task<Result<QList<ExternalInvitation>>>
    fetchExternalInvitations(QString slug) override;

private:
    // Shared path of the actions above. Pass no body when the route names its target. Both log
    // texts are prefixes with the size or the failure text appended directly, so they should end
    // in a separator.
    [[nodiscard]] QCoro::Task<Result<MemberActionAnswer>>
    act(QString path, std::optional<QJsonValue> body, QString answerLog, QString errorLog);
};

/// The body's "message" when the body is an object and it is a text.
[[nodiscard]] std::optional<QString> extractMemberApiMessage(const QJsonValue &body);

} // namespace tavrin
