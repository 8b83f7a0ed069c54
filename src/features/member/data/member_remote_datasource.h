#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/member/domain/company_member_list_response.h"
#include "features/member/domain/conversation_member.h"
#include "features/member/domain/member_invitation.h"
#include "features/member/domain/member_summary.h"

#include <QJsonArray>

#include <optional>

namespace tavrin {

class Clock;
class RandomSource;

/// The service's company-member routes, one call each. Every call completes
/// with a Result whose failure carries the text to show, and never throws.
class MemberRemoteDatasource final : public BaseAPIRepo {
public:
    static constexpr qint64 kMemberPageSize = 30;

    /// `service`, `clock` and `random` must outlive the data source.
    MemberRemoteDatasource(BaseAPIService &service, Clock &clock, RandomSource &random);

    [[nodiscard]] QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanyMembers(CompanyMemberQuery query);
    /// The rows are read on a worker thread; an empty answer starts none.
    [[nodiscard]] QCoro::Task<Result<CompanyMemberListResponse>>
    fetchCompanySelectMembers(QString status);
    [[nodiscard]] QCoro::Task<Result<MemberSummary>> fetchMemberSummary();
    [[nodiscard]] QCoro::Task<Result<QList<ChatRole>>> fetchChatRoles();
    [[nodiscard]] QCoro::Task<Result<InviteResponse>> inviteMembers(InviteRequest request,
                                                                    bool useCompanyEndpoint);
    [[nodiscard]] QCoro::Task<Result<InviteResponse>> inviteExternalMembers(QStringList emails,
                                                                            QString slug);
    [[nodiscard]] QCoro::Task<Result<CheckInviteResponse>> checkInvite(QString email, QString slug);
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>>> updateMemberRole(QString roleId,
                                                                               QString userId);
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>>>
    updateMemberProfile(QString name, std::optional<QString> uploadId, QString memberId);

private:
    [[nodiscard]] QCoro::Task<Result<InviteResponse>> postInvite(QString path, QJsonObject body,
                                                                 QString fallback);
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>>>
    postMemberWrite(QString path, QJsonObject body, QString fallback, QString errorLog);

    Clock &m_clock;
    RandomSource &m_random;
};

/// The object rows of `rows` read as members, in order; nullopt when one of
/// them has a wrongly typed field. Pure: runs on a worker thread.
[[nodiscard]] std::optional<QList<CompanyMember>> parseCompanyMemberBatch(QJsonArray rows);

} // namespace tavrin
