#pragma once

#include "core/types/result.h"
#include "features/member/domain/company_member_list_response.h"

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
};

} // namespace tavrin
