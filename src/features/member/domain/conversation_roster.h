#pragma once

#include "core/state/future_provider.h"
#include "core/state/override.h"
#include "core/state/provider.h"
#include "core/state/state_provider.h"
#include "features/member/domain/conversation_member.h"
#include "features/member/domain/member_invitation.h"
#include "features/member/domain/member_status.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// One cached roster of a conversation. `search` is never sent; it only
/// tells cached lists apart. No status means every member.
struct ConversationRosterKey {
    std::optional<QString> search;
    QString slug;
    std::optional<MemberStatus> status;

    bool operator==(const ConversationRosterKey &) const = default;
};
[[nodiscard]] size_t qHash(const ConversationRosterKey &key, size_t seed = 0);

/// How long a roster stays after a successful read without watchers.
inline constexpr std::chrono::milliseconds kConversationRosterKeepAlive{120'000};

/// The roster from memberServiceProvider; auto-disposed, kept 120 s after
/// each successful read that is still current.
extern const FutureProvider<QList<ConversationMember>>::family<ConversationRosterKey>
    conversationMembersProvider;

/// Reloads the four rosters of `slug` (all, active, banned, pending); every
/// open member list of that conversation reloads. External invitations are
/// not touched.
void invalidateConversationRoster(ProviderContainer &container, const QString &slug);

/// Makes the company member actions refresh every cached roster.
[[nodiscard]] Override conversationRostersRefreshOverride();

/// The pending outside invitations of a conversation (auto-disposed).
extern const FutureProvider<QList<ExternalInvitation>>::family<QString> externalInvitationsProvider;

struct PendingTabKey {
    bool isExternal = false;
    QString slug;
    bool operator==(const PendingTabKey &) const = default;
};
[[nodiscard]] size_t qHash(const PendingTabKey &key, size_t seed = 0);

struct PendingTabData {
    QList<ExternalInvitation> externalInvitations;
    QList<ConversationMember> members;
    bool operator==(const PendingTabData &) const = default;
};
/// The pending roster and, when `isExternal`, the external invitations,
/// read at once; a failure of either fails the value.
extern const FutureProvider<PendingTabData>::family<PendingTabKey> pendingTabDataProvider;

/// The signed-in user's row in the active roster (the last list while it
/// reloads or after a failed reload); none when unknown.
extern const Provider<std::optional<ConversationMember>>::family<QString> ownRosterEntryProvider;
/// True unless the user is known to take part as a member of the company:
/// no user, no roster yet, or not found counts as external.
extern const Provider<bool>::family<QString> isCurrentUserExternalProvider;
/// The user is the conversation's owner or admin.
extern const Provider<bool>::family<QString> canManageConversationMembersProvider;
/// Who may change the group's photo and name and switch on confidentiality:
/// the same owners and admins.
extern const Provider<bool>::family<QString> canEditConversationProvider;

/// The other person of a direct chat: the first member of the whole roster
/// who is not the signed-in user; none until the roster is there.
extern const Provider<std::optional<QString>>::family<QString> directChatPeerIdProvider;

/// The conversation roles the service offers (auto-disposed); a failure is
/// an ApiMessageException of its text.
extern const FutureProvider<QList<ChatRole>> chatRoleListProvider;

/// The role picked so far in a role picker, keyed by its initial role (the
/// empty text for none); it starts at that role.
extern const StateProvider<std::optional<QString>>::family<QString> rolePickerSelectionProvider;

} // namespace tavrin
