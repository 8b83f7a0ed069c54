/*
 * Declares the member repository that answers through a single owned data source. Callers work
 * with the MemberRepository interface, and each override passes its call on to the data source.
 * The result arrives through the returned task, with a failure carried inside the Result.
 */
#pragma once

#include "features/member/domain/member_repository.h"

#include <memory>

namespace tavrin {

// A forward declaration is enough for the pointer member and keeps the data source's header away
// from those who include this one.
class MemberRemoteDatasource;

/// The member repository over the service's routes.
class MemberRepositoryImpl final : public MemberRepository {
public:
    explicit MemberRepositoryImpl(std::unique_ptr<MemberRemoteDatasource> remote);
    // Must stay out of line: a defaulted body here would have to delete an incomplete type.
    ~MemberRepositoryImpl() override;

    [[nodiscard]] QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanyMembers(CompanyMemberQuery query) override;
    [[nodiscard]] QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanySelectMembers(QString status) override;
    [[nodiscard]] QCoro::Task<Result<MemberSummary>> fetchMemberSummary() override;
    [[nodiscard]] QCoro::Task<Result<QList<ChatRole>>> fetchChatRoles() override;
    [[nodiscard]] QCoro::Task<Result<InviteResponse>>
    inviteMembers(InviteRequest request, bool useCompanyEndpoint) override;
    [[nodiscard]] QCoro::Task<Result<InviteResponse>> inviteExternalMembers(QStringList emails,
                                                                            QString slug) override;
    [[nodiscard]] QCoro::Task<Result<CheckInviteResponse>> checkInvite(QString email,
                                                                       QString slug) override;
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>>>
    updateMemberRole(QString roleId, QString userId) override;
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>>>
    updateMemberProfile(QString name, std::optional<QString> uploadId, QString memberId) override;

private:
    // Sole owner of the data source, which is destroyed together with the repository.
    std::unique_ptr<MemberRemoteDatasource> m_remote;
};

} // namespace tavrin
