/*
 * Serves the member repository by handing each call straight to the remote data source it owns. A
 * method moves its arguments into the matching data source call and returns that call's task as it
 * is, so results and failures reach the caller unaltered. No state is kept between calls and
 * nothing is cached, so asking twice goes to the data source twice.
 */
#include "features/member/data/member_repository_impl.h"

#include "features/member/data/member_remote_datasource.h"

namespace tavrin {

// `remote` must not be null: the methods below dereference it without a check.
MemberRepositoryImpl::MemberRepositoryImpl(std::unique_ptr<MemberRemoteDatasource> remote)
    : m_remote(std::move(remote))
{
}

// Defined here because std::unique_ptr needs the complete data source type to delete it, and the
// header only declares that class.
MemberRepositoryImpl::~MemberRepositoryImpl() = default;

QCoro::Task<Result<CompanyMemberListResponse>>
MemberRepositoryImpl::fetchCompanyMembers(CompanyMemberQuery query)
{
    // Returned rather than awaited, so this method is no coroutine and has no frame of its own;
    // the moved query belongs to the data source's call.
    return m_remote->fetchCompanyMembers(std::move(query));
}

QCoro::Task<Result<CompanyMemberListResponse>>
MemberRepositoryImpl::fetchCompanySelectMembers(QString status)
{
    return m_remote->fetchCompanySelectMembers(std::move(status));
}

QCoro::Task<Result<MemberSummary>> MemberRepositoryImpl::fetchMemberSummary()
{
    return m_remote->fetchMemberSummary();
}

QCoro::Task<Result<QList<ChatRole>>> MemberRepositoryImpl::fetchChatRoles()
{
    return m_remote->fetchChatRoles();
}

QCoro::Task<Result<InviteResponse>> MemberRepositoryImpl::inviteMembers(InviteRequest request,
                                                                        bool useCompanyEndpoint)
{
    return m_remote->inviteMembers(std::move(request), useCompanyEndpoint);
}

QCoro::Task<Result<InviteResponse>> MemberRepositoryImpl::inviteExternalMembers(QStringList emails,
                                                                                QString slug)
{
    return m_remote->inviteExternalMembers(std::move(emails), std::move(slug));
}

QCoro::Task<Result<CheckInviteResponse>> MemberRepositoryImpl::checkInvite(QString email,
                                                                           QString slug)
{
    return m_remote->checkInvite(std::move(email), std::move(slug));
}

QCoro::Task<Result<std::optional<QString>>> MemberRepositoryImpl::updateMemberRole(QString roleId,
                                                                                   QString userId)
{
    return m_remote->updateMemberRole(std::move(roleId), std::move(userId));
}

QCoro::Task<Result<std::optional<QString>>>
MemberRepositoryImpl::updateMemberProfile(QString name, std::optional<QString> uploadId,
                                          QString memberId)
{
    return m_remote->updateMemberProfile(std::move(name), std::move(uploadId), std::move(memberId));
}

} // namespace tavrin
