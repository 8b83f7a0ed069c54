#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/state/state_provider.h"
#include "features/member/domain/member_repository.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

struct InviteMemberState {
    bool isLoading = false;
    /// An error key, the service's message or a ready sentence.
    std::optional<QString> error;
    std::optional<QString> successMessage;
    /// In the order added, without duplicates.
    QStringList emails;
    std::optional<QString> selectedRoleId;
    std::optional<QString> chatRole;

    bool operator==(const InviteMemberState &) const = default;
};

/// The invitation form: the addresses collected, the role, and the sends.
/// Every change clears a shown error and success message.
class InviteMemberNotifier final : public StateNotifier<InviteMemberState> {
public:
    /// `companyId` answers the current company's id, or none while unknown.
    InviteMemberNotifier(std::shared_ptr<MemberRepository> repository,
                         std::function<std::optional<QString>()> companyId);
    ~InviteMemberNotifier() override;

    void resetForm();
    /// Refuses an address already listed with "email_already_invited".
    void addEmail(QString email);
    void removeEmail(const QString &email);
    void setSelectedRoleId(std::optional<QString> roleId);
    void setChatRole(std::optional<QString> role);
    /// Sets `error` to a ready sentence (the sheet's own checks).
    void setError(QString error);

    /// Whether the address was invited already; a failed check answers false
    /// and leaves the failure in `error`. No slug: the current company's id.
    [[nodiscard]] QCoro::Task<bool> checkInvite(QString email, std::optional<QString> slug);
    [[nodiscard]] QCoro::Task<bool> inviteMembers(std::optional<QString> slug,
                                                  bool useCompanyEndpoint = false);
    [[nodiscard]] QCoro::Task<bool> inviteExternalMembers(QString slug);
    /// One address into a conversation with a conversation role.
    [[nodiscard]] QCoro::Task<bool> inviteMember(QString chatRole, QString slug, QString email,
                                                 std::optional<QString> roleId);
    [[nodiscard]] QCoro::Task<bool> inviteExternalMember(QString slug, QString email);

private:
    [[nodiscard]] std::optional<QString> slugOrCompany(const std::optional<QString> &slug);
    void finishSend(const Result<InviteResponse> &answer);
    void change(InviteMemberState next);

    std::shared_ptr<MemberRepository> m_repository;
    std::function<std::optional<QString>()> m_companyId;
    AliveGuard m_alive;
};

/// One invitation form for the session.
extern const NotifierProvider<InviteMemberNotifier> inviteMemberProvider;
/// True while any per-member invite runs.
extern const StateProvider<bool> anyMemberInvitingProvider;
/// True while the invite of that address runs.
extern const StateProvider<bool>::family<QString> memberInvitingProvider;

/// "^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$" over the whole text.
[[nodiscard]] bool isValidInviteEmail(const QString &text);

} // namespace tavrin
