#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/member/domain/conversation_member_service.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// Which member an action runs for, and the last failure. An action replaces
/// the whole state: only its busy field while it runs, nothing after a
/// success, only `error` after a failure.
struct MemberActionsState {
    /// Removal or restoration.
    std::optional<QString> banningId;
    std::optional<QString> changingRoleId;
    std::optional<bool> creatingChat;
    std::optional<QString> resendingId;
    std::optional<QString> cancellingId;
    /// An error key for resolveApiError, or a ready text.
    std::optional<QString> error;

    bool operator==(const MemberActionsState &) const = default;
};

/// The member actions of one screen (a conversation slug, or the empty text
/// for the company's members page).
class MemberActionsNotifier final : public StateNotifier<MemberActionsState> {
public:
    /// `refreshLists` runs after a change to the company's members.
    MemberActionsNotifier(std::shared_ptr<ConversationMemberService> service,
                          std::function<void(bool withRosters, bool withSummary)> refreshLists,
                          QString key);
    ~MemberActionsNotifier() override;

    [[nodiscard]] QCoro::Task<bool> cancelInvitation(QString email, QString memberId);
    [[nodiscard]] QCoro::Task<bool> resendInvitation(QString email, QString memberId);
    [[nodiscard]] QCoro::Task<bool> blockCompanyMember(QString memberId);
    [[nodiscard]] QCoro::Task<bool> unblockCompanyMember(QString memberId);
    void clearError();

    [[nodiscard]] const QString &key() const { return m_key; }

private:
    enum class Refresh : std::uint8_t { none, membersAndSummary, everything };
    [[nodiscard]] bool finish(Result<MemberActionAnswer> answer, AliveToken alive, Refresh refresh,
                              QString fallbackKey, QString errorLog);

    std::shared_ptr<ConversationMemberService> m_service;
    std::function<void(bool, bool)> m_refreshLists;
    QString m_key;
    AliveGuard m_alive;
};

/// Per screen key; disposed when no longer watched.
extern const NotifierProviderFamily<MemberActionsNotifier, QString> memberActionsProvider;

} // namespace tavrin
