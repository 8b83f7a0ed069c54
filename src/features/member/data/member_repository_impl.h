#pragma once

#include "features/member/domain/member_repository.h"

#include <memory>

namespace tavrin {

class MemberRemoteDatasource;

/// The member repository over the service's routes.
class MemberRepositoryImpl final : public MemberRepository {
public:
    explicit MemberRepositoryImpl(std::unique_ptr<MemberRemoteDatasource> remote);
    ~MemberRepositoryImpl() override;

    [[nodiscard]] QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanyMembers(CompanyMemberQuery query) override;
    [[nodiscard]] QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanySelectMembers(QString status) override;

private:
    std::unique_ptr<MemberRemoteDatasource> m_remote;
};

} // namespace tavrin
