#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/member/domain/conversation_member_service.h"
#include "features/member/domain/personal_chat_creator.h"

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
    /// The member a personal chat is being opened with.
    std::optional<QString> creatingChatId;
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
    /// The conversation actions: `refreshRoster` reloads a conversation's
    /// rosters, `refreshExternalInvitations` every external invitation list.
    MemberActionsNotifier(std::shared_ptr<ConversationMemberService> service,
                          std::function<void(bool withRosters, bool withSummary)> refreshLists,
                          std::function<void(QString slug)> refreshRoster,
                          std::function<void()> refreshExternalInvitations,
                          std::shared_ptr<PersonalChatCreator> chats, QString key);
    ~MemberActionsNotifier() override;

    [[nodiscard]] QCoro::Task<bool> cancelInvitation(QString email, QString memberId);
    [[nodiscard]] QCoro::Task<bool> resendInvitation(QString email, QString memberId);
    [[nodiscard]] QCoro::Task<bool> blockCompanyMember(QString memberId);
    [[nodiscard]] QCoro::Task<bool> unblockCompanyMember(QString memberId);
    // The roster of the conversation of this key.
    [[nodiscard]] QCoro::Task<> banMember(QString memberId, QString participantId);
    [[nodiscard]] QCoro::Task<> unbanMember(QString memberId, QString participantId);
    [[nodiscard]] QCoro::Task<> changeRole(QString memberId, QString participantId,
                                           QString roleKey);
    [[nodiscard]] QCoro::Task<bool> cancelConversationInvite(QString email, bool external,
                                                             QString id);
    [[nodiscard]] QCoro::Task<bool> resendConversationInvite(QString email, bool external,
                                                             QString id);
    /// The personal chat's slug, or none with `error` set.
    [[nodiscard]] QCoro::Task<std::optional<QString>>
    createPersonalChat(QString companyId, QString memberId, QString memberName);

    void clearError();

    [[nodiscard]] const QString &key() const { return m_key; }

private:
    enum class Refresh : std::uint8_t {
        none,
        membersAndSummary,
        everything,
        roster,
        externalInvitations
    };
    /// Settles an action's answer. Callers test their alive token first: a
    /// member call on an ended notifier is already a use of freed memory.
    [[nodiscard]] bool finish(Result<MemberActionAnswer> answer, Refresh refresh,
                              QString fallbackKey, QString errorLog);

    std::shared_ptr<ConversationMemberService> m_service;
    std::function<void(bool, bool)> m_refreshLists;
    std::function<void(QString)> m_refreshRoster;
    std::function<void()> m_refreshExternalInvitations;
    std::shared_ptr<PersonalChatCreator> m_chats;
    QString m_key;
    AliveGuard m_alive;
};

/// Per screen key; disposed when no longer watched.
extern const NotifierProviderFamily<MemberActionsNotifier, QString> memberActionsProvider;

} // namespace tavrin
