#pragma once

#include "core/types/result.h"
#include "features/member/domain/company_member_list_response.h"
#include "features/member/domain/conversation_member.h"
#include "features/member/domain/member_invitation.h"
#include "features/member/domain/member_summary.h"

#include <QCoroTask>

namespace tavrin {

/// The service's company-member requests. Every operation answers a Result
/// and never throws; a failure carries the text to show (or an error key).
class MemberRepository {
public:
    MemberRepository() = default;
    MemberRepository(const MemberRepository &) = delete;
    MemberRepository &operator=(const MemberRepository &) = delete;
    virtual ~MemberRepository();

    /// One page of 30; a full page without a last page number suggests one more.
    [[nodiscard]] virtual QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanyMembers(CompanyMemberQuery query) = 0;
    /// Every member of `status` (empty: all) in one list, parsed off the UI thread.
    [[nodiscard]] virtual QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanySelectMembers(QString status) = 0;
    /// Zero counts for a success status other than 200 or no payload object.
    [[nodiscard]] virtual QCoro::Task<Result<MemberSummary>> fetchMemberSummary() = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QList<ChatRole>>> fetchChatRoles() = 0;
    /// "/company/invite" when `useCompanyEndpoint`, else "/conversation/invite".
    [[nodiscard]] virtual QCoro::Task<Result<InviteResponse>>
    inviteMembers(InviteRequest request, bool useCompanyEndpoint) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<InviteResponse>>
    inviteExternalMembers(QStringList emails, QString slug) = 0;
    /// `exists` false for a success status other than 200.
    [[nodiscard]] virtual QCoro::Task<Result<CheckInviteResponse>> checkInvite(QString email,
                                                                               QString slug) = 0;
    /// The service's message, which may be none.
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<QString>>>
    updateMemberRole(QString roleId, QString userId) = 0;
    /// Repeated while the service says the upload has not settled yet.
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<QString>>>
    updateMemberProfile(QString name, std::optional<QString> uploadId, QString memberId) = 0;
};

} // namespace tavrin
