#include "features/member/data/member_repository_impl.h"

#include "features/member/data/member_remote_datasource.h"

namespace tavrin {

MemberRepositoryImpl::MemberRepositoryImpl(std::unique_ptr<MemberRemoteDatasource> remote)
    : m_remote(std::move(remote))
{
}

MemberRepositoryImpl::~MemberRepositoryImpl() = default;

QCoro::Task<Result<CompanyMemberListResponse>>
MemberRepositoryImpl::fetchCompanyMembers(CompanyMemberQuery query)
{
    return m_remote->fetchCompanyMembers(std::move(query));
}

QCoro::Task<Result<CompanyMemberListResponse>>
MemberRepositoryImpl::fetchCompanySelectMembers(QString status)
{
    return m_remote->fetchCompanySelectMembers(std::move(status));
}

} // namespace tavrin
