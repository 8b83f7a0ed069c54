/*
 * Reads conversation rosters through the member service and derives smaller answers from the
 * cached lists. A roster is cached per search, slug and status. The signed-in user's own row is
 * looked up in the active roster, and the external, manage and edit flags follow from that row
 * alone. The pending tab joins two other providers instead of calling the service itself.
 * Refreshing means invalidating entries: the ones of a single slug, or the whole family at once.
 */
#include "features/member/domain/conversation_roster.h"

#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/state/warm_cache_ref.h"
#include "core/types/api_message_exception.h"
#include "features/auth/domain/session_providers.h"
#include "features/member/domain/logging.h"
#include "features/member/domain/member_providers.h"
#include "features/member/domain/member_repository.h"

#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Used as a selector on the session, so dependants follow the id alone; an empty text means nobody
// is signed in.
QString rosterSignedInUserId(const SessionState &session)
{
    return session.user ? session.user->id : QString();
}

QCoro::Task<Result<QList<ConversationMember>>> fetchConversationRoster(Ref ref,
                                                                       ConversationRosterKey key)
{
    std::shared_ptr<ConversationMemberService> service = ref.watch(memberServiceProvider);
    // key.search is not passed on: two keys that differ only in search send the same request and
    // hold separate lists.
    auto fetch = service->fetchMembers(key.slug, key.status);
    Result<QList<ConversationMember>> answer = co_await std::move(fetch);
    // The provider may have been disposed during the await. Such a read, like a failed one,
    // returns without the keep-alive, so a failure is not held for the 120 seconds.
    if (!ref.isAlive() || answer.failure())
        co_return answer;
    // Only a read that is still the provider's current one holds it warm.
    WarmCacheRef::keepAliveFor(ref, kConversationRosterKeepAlive);
    co_return answer;
}

QCoro::Task<Result<QList<ExternalInvitation>>> fetchRosterExternalInvitations(Ref ref, QString slug)
{
    // The local pointer lives in the coroutine frame and keeps the service alive across the await.
    std::shared_ptr<ConversationMemberService> service = ref.watch(memberServiceProvider);
    auto fetch = service->fetchExternalInvitations(std::move(slug));
    co_return co_await std::move(fetch);
}

QCoro::Task<Result<PendingTabData>> fetchPendingTabData(Ref ref, PendingTabKey key)
{
    // This is one of the keys invalidateConversationRoster resets, so refreshing the slug's
    // rosters also reaches the pending tab.
    const ConversationRosterKey pendingKey{std::nullopt, key.slug, MemberStatus::pending};
    // Watching both starts both reads before either is awaited.
    (void)ref.watch(conversationMembersProvider(pendingKey));
    if (key.isExternal)
        (void)ref.watch(externalInvitationsProvider(key.slug));
    PendingTabData data;
    auto pending = ref.future(conversationMembersProvider(pendingKey));
    Result<QList<ConversationMember>> members = co_await std::move(pending);
    // A failed roster ends the read here, without waiting for the invitations.
    if (const Failure *failure = members.failure())
        co_return *failure;
    data.members = std::move(*members.data());
    // When the key is not external the invitations stay an empty list, and the result is still a
    // success.
    if (key.isExternal) {
        auto external = ref.future(externalInvitationsProvider(key.slug));
        Result<QList<ExternalInvitation>> invitations = co_await std::move(external);
        if (const Failure *failure = invitations.failure())
            co_return *failure;
        data.externalInvitations = std::move(*invitations.data());
    }
    co_return Result<PendingTabData>::success(std::move(data));
}

QCoro::Task<Result<QList<ChatRole>>> fetchRosterChatRoles(Ref ref)
{
    std::shared_ptr<MemberRepository> repository = ref.watch(memberRepositoryProvider);
    auto fetch = repository->fetchChatRoles();
    Result<QList<ChatRole>> answer = co_await std::move(fetch);
    // The failure is rebuilt around its own text, so its cause is an ApiMessageException whatever
    // it was before.
    if (const Failure *failure = answer.failure())
        co_return Failure{failure->message,
                          std::make_shared<ApiMessageException>(failure->message)};
    co_return answer;
}

// No row gives false, and so does an unknown role key: an empty optional equals neither owner nor
// admin.
bool rosterRoleManages(const std::optional<ConversationMember> &member)
{
    if (!member)
        return false;
    const std::optional<ConversationRole> role = conversationRoleFromKey(member->conversationRole);
    return role == ConversationRole::owner || role == ConversationRole::admin;
}

void refreshEveryRoster(ProviderContainer &container)
{
    // Passing the family instead of one key covers the cached rosters of all slugs, statuses and
    // searches.
    container.invalidate(conversationMembersProvider);
}

} // namespace

size_t qHash(const ConversationRosterKey &key, size_t seed)
{
    // Mixes in the same fields that operator== compares, so equal keys hash equal. has_value()
    // separates no search from an empty search, which are unequal keys; -1 marks no status.
    return qHashMulti(seed, key.search.value_or(QString()), key.search.has_value(), key.slug,
                      key.status ? int(*key.status) : -1);
}

size_t qHash(const PendingTabKey &key, size_t seed)
{
    return qHashMulti(seed, key.isExternal, key.slug);
}

const FutureProvider<QList<ConversationMember>>::family<ConversationRosterKey>
    conversationMembersProvider{
        &fetchConversationRoster,
        ProviderOptions{.autoDispose = true, .name = "conversationMembersProvider"}};

void invalidateConversationRoster(ProviderContainer &container, const QString &slug)
{
    // Only keys without a search are reset; the same slug with a search text is a different entry.
    container.invalidate(conversationMembersProvider({std::nullopt, slug, std::nullopt}));
    // The statuses are listed by hand: a roster cached under a status not named here would keep
    // its old rows.
    for (const MemberStatus status :
         {MemberStatus::active, MemberStatus::banned, MemberStatus::pending})
        container.invalidate(conversationMembersProvider({std::nullopt, slug, status}));
}

Override conversationRostersRefreshOverride()
{
    // The company block and unblock actions reach refreshEveryRoster through this provider.
    return conversationRostersRefreshProvider.overrideWithValue(
        ConversationRostersRefresh(&refreshEveryRoster));
}

const FutureProvider<QList<ExternalInvitation>>::family<QString> externalInvitationsProvider{
    &fetchRosterExternalInvitations,
    ProviderOptions{.autoDispose = true, .name = "externalInvitationsProvider"}};

const FutureProvider<PendingTabData>::family<PendingTabKey> pendingTabDataProvider{
    &fetchPendingTabData, ProviderOptions{.autoDispose = true, .name = "pendingTabDataProvider"}};

const Provider<std::optional<ConversationMember>>::family<QString> ownRosterEntryProvider{
    [](Ref &ref, const QString &slug) -> std::optional<ConversationMember> {
        const QString userId = ref.watch(sessionProvider.select(&rosterSignedInUserId));
        // Leaving before the roster is watched means no roster is requested while nobody is signed
        // in.
        if (userId.isEmpty())
            return std::nullopt;
        const AsyncValue<QList<ConversationMember>> roster =
            ref.watch(conversationMembersProvider({std::nullopt, slug, MemberStatus::active}));
        // value() is null while there is no list to show; that falls through to none, just like a
        // list without the user.
        if (const QList<ConversationMember> *members = roster.value())
            for (const ConversationMember &member : *members)
                if (member.id == userId)
                    return member;
        return std::nullopt;
    },
    ProviderOptions{.autoDispose = true, .name = "ownRosterEntryProvider"}};

const Provider<bool>::family<QString> isCurrentUserExternalProvider{
    [](Ref &ref, const QString &slug) {
        const std::optional<ConversationMember> own = ref.watch(ownRosterEntryProvider(slug));
        // With no row this is true, so a view may start as external and switch once a row with
        // isExternal false arrives.
        return !own || own->isExternal;
    },
    ProviderOptions{.autoDispose = true, .name = "isCurrentUserExternalProvider"}};

const Provider<bool>::family<QString> canManageConversationMembersProvider{
    [](Ref &ref, const QString &slug) {
        return rosterRoleManages(ref.watch(ownRosterEntryProvider(slug)));
    },
    ProviderOptions{.autoDispose = true, .name = "canManageConversationMembersProvider"}};

const Provider<bool>::family<QString> canEditConversationProvider{
    [](Ref &ref, const QString &slug) {
        // The same test as canManageConversationMembersProvider, kept as a provider of its own;
        // changing rosterRoleManages changes both.
        return rosterRoleManages(ref.watch(ownRosterEntryProvider(slug)));
    },
    ProviderOptions{.autoDispose = true, .name = "canEditConversationProvider"}};

const Provider<std::optional<QString>>::family<QString> directChatPeerIdProvider{
    [](Ref &ref, const QString &slug) -> std::optional<QString> {
        const QString userId = ref.watch(sessionProvider.select(&rosterSignedInUserId));
        // No status asks for every member, so a peer who is pending or banned is found too.
        const AsyncValue<QList<ConversationMember>> roster =
            ref.watch(conversationMembersProvider({std::nullopt, slug, std::nullopt}));
        // List order decides: with the ids 7, 9, 12 and the user 7, the answer is 9.
        if (const QList<ConversationMember> *members = roster.value())
            for (const ConversationMember &member : *members)
                if (member.id != userId)
                    return member.id;
        return std::nullopt;
    },
    ProviderOptions{.autoDispose = true, .name = "directChatPeerIdProvider"}};

const FutureProvider<QList<ChatRole>> chatRoleListProvider{
    &fetchRosterChatRoles, ProviderOptions{.autoDispose = true, .name = "chatRoleListProvider"}};

const StateProvider<std::optional<QString>>::family<QString> rolePickerSelectionProvider{
    [](Ref &, const QString &initialRole) {
        // An empty initial role becomes none instead of an empty text, so a reader can tell
        // "nothing picked" by has_value().
        return initialRole.isEmpty() ? std::nullopt : std::optional<QString>(initialRole);
    },
    ProviderOptions{.autoDispose = true, .name = "rolePickerSelectionProvider"}};

} // namespace tavrin
