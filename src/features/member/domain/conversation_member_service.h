#pragma once

#include "core/types/result.h"
#include "features/member/domain/conversation_member.h"
#include "features/member/domain/member_invitation.h"
#include "features/member/domain/member_status.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The outcome of a member action the service answered.
struct MemberActionAnswer {
    /// The body's "message" when it is a text.
    std::optional<QString> message;
    /// Status 200 or 201.
    bool success = false;

    bool operator==(const MemberActionAnswer &) const = default;
};

/// The member actions of the company and of conversation rosters. A failure
/// is a transport fault or an error status, carrying the handled text; an
/// answer the service gave, refused or not, is a MemberActionAnswer.
class ConversationMemberService {
public:
    ConversationMemberService() = default;
    ConversationMemberService(const ConversationMemberService &) = delete;
    ConversationMemberService &operator=(const ConversationMemberService &) = delete;
    virtual ~ConversationMemberService();

    // The company's members.
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    cancelInvitation(QString email) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    resendInvitation(QString email) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    blockCompanyMember(QString memberId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    unblockCompanyMember(QString memberId) = 0;

    // A conversation's roster.
    /// The members with `status`, or every member when none. A success status
    /// other than 200 is an empty roster; a row of the wrong shape fails it.
    [[nodiscard]] virtual QCoro::Task<Result<QList<ConversationMember>>>
    fetchMembers(QString slug, std::optional<MemberStatus> status) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    banMember(QString slug, QString participantId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    unbanMember(QString slug, QString participantId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    changeRole(QString slug, QString participantId, QString roleKey) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    cancelConversationInvitation(QString slug, QString email) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    resendConversationInvitation(QString slug, QString email) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    cancelExternalInvitation(QString slug, QString invitationId) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<MemberActionAnswer>>
    resendExternalInvitation(QString slug, QString invitationId) = 0;
    /// The pending ones; an empty list for a success status other than 200.
    [[nodiscard]] virtual QCoro::Task<Result<QList<ExternalInvitation>>>
    fetchExternalInvitations(QString slug) = 0;
};

} // namespace tavrin
