/*
 * Runs the actions on company members, conversation members and invitations, and publishes their
 * progress as one state. An action replaces the state with one that names the busy row, awaits its
 * call, and stops if the notifier has gone meanwhile. For service actions, finish turns the answer
 * into an error text or an empty state and triggers the refresh the action asked for;
 * createPersonalChat settles its outcome itself. The key given at construction is sent as the
 * conversation slug by the roster actions.
 */
#include "features/member/domain/member_actions_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "features/member/domain/conversation_roster.h"
#include "features/member/domain/logging.h"
#include "features/member/domain/member_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kMemberActionsLogName = u"MemberActionsNotifier"_s;
const QString kMemberActionUnexpected = u"unexpected_error"_s;
const QString kMemberActionRemoveFailed = u"failed_to_remove_member_please_try_again"_s;
const QString kMemberActionRoleFailed = u"failed_to_change_role_please_try_again"_s;
const QString kMemberActionChatRefused = u"cannot_create_direct_message_higher_role"_s;

// Starts from a fresh state, so no busy id is carried over: showing an error also ends the
// progress display.
MemberActionsState memberErrorState(QString error)
{
    MemberActionsState state;
    state.error = std::move(error);
    return state;
}

} // namespace

// Leaves the roster and external-invitation callbacks and the chat creator empty. finish skips the
// empty callbacks, and createPersonalChat reports a refusal. m_refreshLists is called untested, so
// it must be callable.
MemberActionsNotifier::MemberActionsNotifier(
    std::shared_ptr<ConversationMemberService> service,
    std::function<void(bool withRosters, bool withSummary)> refreshLists, QString key)
    : StateNotifier(MemberActionsState{})
    , m_service(std::move(service))
    , m_refreshLists(std::move(refreshLists))
    , m_key(std::move(key))
{
}

MemberActionsNotifier::MemberActionsNotifier(
    std::shared_ptr<ConversationMemberService> service,
    std::function<void(bool withRosters, bool withSummary)> refreshLists,
    std::function<void(QString slug)> refreshRoster,
    std::function<void()> refreshExternalInvitations, std::shared_ptr<PersonalChatCreator> chats,
    QString key)
    : StateNotifier(MemberActionsState{})
    , m_service(std::move(service))
    , m_refreshLists(std::move(refreshLists))
    , m_refreshRoster(std::move(refreshRoster))
    , m_refreshExternalInvitations(std::move(refreshExternalInvitations))
    , m_chats(std::move(chats))
    , m_key(std::move(key))
{
}

MemberActionsNotifier::~MemberActionsNotifier() = default;

// Settles an answer in one of three ways: a Failure shows its own message, a refusal shows the
// service's message or fallbackKey, and a success refreshes and clears the state. Only the last
// returns true. It touches members, so callers test their alive token first.
bool MemberActionsNotifier::finish(Result<MemberActionAnswer> answer, Refresh refresh,
                                   QString fallbackKey, QString errorLog)
{
    if (const Failure *failure = answer.failure()) {
        // errorLog is used for this case alone; a refusal by the service is shown but not logged.
        devLog(lcMemberState(), kMemberActionsLogName, errorLog + failureLogText(*failure));
        setState(memberErrorState(failure->message));
        return false;
    }
    const MemberActionAnswer &done = *answer.data();
    if (!done.success) {
        // An empty message counts as none: a refusal with "" shows fallbackKey, one with "Not
        // allowed" shows that text.
        setState(memberErrorState(done.message && !done.message->isEmpty() ? *done.message
                                                                           : fallbackKey));
        return false;
    }
    switch (refresh) {
    case Refresh::none: break;
    // The first flag asks for the conversation rosters, the second for the summary; the company
    // lists are refreshed either way.
    case Refresh::membersAndSummary: m_refreshLists(false, true); break;
    case Refresh::everything: m_refreshLists(true, true); break;
    case Refresh::roster:
        // Empty when the notifier was built with the shorter constructor.
        if (m_refreshRoster)
            m_refreshRoster(m_key);
        break;
    case Refresh::externalInvitations:
        if (m_refreshExternalInvitations)
            m_refreshExternalInvitations();
        break;
    }
    // Cleared after the refresh has been requested, so the busy mark does not vanish before the
    // lists are told to reload.
    setState(MemberActionsState{});
    return true;
}

QCoro::Task<bool> MemberActionsNotifier::cancelInvitation(QString email, QString memberId)
{
    // Must precede the co_await, after which this object may no longer exist. The other actions
    // follow the same order.
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    // memberId only marks the row as busy; the service finds the invitation by its email.
    busy.cancellingId = memberId;
    setState(std::move(busy));
    auto call = m_service->cancelInvitation(email);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    // Nothing is shown or refreshed here, and false does not mean the service refused: the request
    // may have gone through.
    if (!actionsAlive)
        co_return false;
    // A cancelled company invitation changes the lists and the summary, but the conversation
    // rosters are left as they are.
    co_return finish(std::move(answer), Refresh::membersAndSummary, kMemberActionUnexpected,
                     u"Error cancelling invitation: "_s);
}

QCoro::Task<bool> MemberActionsNotifier::resendInvitation(QString email, QString memberId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.resendingId = memberId;
    setState(std::move(busy));
    auto call = m_service->resendInvitation(email);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return false;
    // Resending asks for no refresh; a success just clears the busy mark.
    co_return finish(std::move(answer), Refresh::none, kMemberActionUnexpected,
                     u"Error resending invitation: "_s);
}

QCoro::Task<bool> MemberActionsNotifier::blockCompanyMember(QString memberId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.banningId = memberId;
    setState(std::move(busy));
    auto call = m_service->blockCompanyMember(memberId);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return false;
    // Unlike cancelling an invitation, blocking also refreshes the cached rosters of all
    // conversations.
    co_return finish(std::move(answer), Refresh::everything, kMemberActionRemoveFailed,
                     u"Error blocking company member: "_s);
}

QCoro::Task<bool> MemberActionsNotifier::unblockCompanyMember(QString memberId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    // Blocking and unblocking share banningId, as do the conversation's ban and unban, so the
    // state alone does not tell which one is running.
    busy.banningId = memberId;
    setState(std::move(busy));
    auto call = m_service->unblockCompanyMember(memberId);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return false;
    co_return finish(std::move(answer), Refresh::everything, kMemberActionUnexpected,
                     u"Error unblocking company member: "_s);
}

QCoro::Task<> MemberActionsNotifier::banMember(QString memberId, QString participantId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    // Two ids for one person: memberId marks the row, while participantId, the membership's id,
    // goes into the request. Swapping them would address the wrong thing.
    busy.banningId = memberId;
    setState(std::move(busy));
    // m_key has to be the conversation's slug here; finish hands the same value to the roster
    // refresh.
    auto call = m_service->banMember(m_key, participantId);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return;
    (void)finish(std::move(answer), Refresh::roster, kMemberActionRemoveFailed,
                 u"Error banning member: "_s);
}

QCoro::Task<> MemberActionsNotifier::unbanMember(QString memberId, QString participantId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.banningId = memberId;
    setState(std::move(busy));
    // The answer is settled as for banMember, except that a refusal without a message falls back
    // to the unexpected-error key.
    auto call = m_service->unbanMember(m_key, participantId);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return;
    (void)finish(std::move(answer), Refresh::roster, kMemberActionUnexpected,
                 u"Error unbanning member: "_s);
}

QCoro::Task<> MemberActionsNotifier::changeRole(QString memberId, QString participantId,
                                                QString roleKey)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    // A role change has a busy field of its own, so a view can tell it from a ban on the same row.
    busy.changingRoleId = memberId;
    setState(std::move(busy));
    auto call = m_service->changeRole(m_key, participantId, roleKey);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return;
    (void)finish(std::move(answer), Refresh::roster, kMemberActionRoleFailed,
                 u"Error changing member role: "_s);
}

QCoro::Task<bool> MemberActionsNotifier::cancelConversationInvite(QString email, bool external,
                                                                  QString id)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.cancellingId = id;
    setState(std::move(busy));
    // The two kinds are addressed differently: an external invitation by its id, another by its
    // email. In the second case id serves only as the busy mark.
    auto call = external ? m_service->cancelExternalInvitation(m_key, id)
                         : m_service->cancelConversationInvitation(m_key, email);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return false;
    // The refresh follows the kind, because external invitations are cached apart from the roster:
    // with external true the roster is not reloaded, and with false the external list is not.
    co_return finish(std::move(answer), external ? Refresh::externalInvitations : Refresh::roster,
                     kMemberActionUnexpected, u"Error cancelling conversation invitation: "_s);
}

QCoro::Task<bool> MemberActionsNotifier::resendConversationInvite(QString email, bool external,
                                                                  QString id)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.resendingId = id;
    setState(std::move(busy));
    // The same choice of id or email as in cancelConversationInvite.
    auto call = external ? m_service->resendExternalInvitation(m_key, id)
                         : m_service->resendConversationInvitation(m_key, email);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    if (!actionsAlive)
        co_return false;
    co_return finish(std::move(answer), Refresh::none, kMemberActionUnexpected,
                     u"Error resending conversation invitation: "_s);
}

QCoro::Task<std::optional<QString>>
MemberActionsNotifier::createPersonalChat(QString companyId, QString memberId, QString memberName)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.creatingChatId = memberId;
    setState(std::move(busy));
    // A local owner keeps the chat creator alive while the coroutine is suspended, even if the
    // notifier goes.
    std::shared_ptr<PersonalChatCreator> chats = m_chats;
    // Without a creator the busy state set above is replaced at once by the refusal text, and no
    // request is made.
    if (!chats) {
        setState(memberErrorState(kMemberActionChatRefused));
        co_return std::nullopt;
    }
    auto call = chats->createPersonalChat(companyId, memberId, memberName);
    PersonalChatOutcome outcome = co_await std::move(call);
    if (!actionsAlive)
        co_return std::nullopt;
    // An empty slug is treated like a missing one, since there would be no chat to open. An
    // outcome with slug "" and error "" therefore shows the refusal key.
    if (!outcome.slug || outcome.slug->isEmpty()) {
        setState(memberErrorState(outcome.error && !outcome.error->isEmpty()
                                      ? *outcome.error
                                      : kMemberActionChatRefused));
        co_return std::nullopt;
    }
    // No list is refreshed from here; the caller gets the slug to go on with.
    setState(MemberActionsState{});
    co_return outcome.slug;
}

void MemberActionsNotifier::clearError()
{
    // Replaces the whole state, busy ids included. A call still running is not stopped and writes
    // its own outcome later.
    setState(MemberActionsState{});
}

const NotifierProviderFamily<MemberActionsNotifier, QString> memberActionsProvider{
    [](Ref &ref, const QString &key) {
        // Captured in place of ref because the callbacks run after this builder has returned; the
        // container has to outlive the notifier.
        ProviderContainer *container = &ref.container();
        return std::make_unique<MemberActionsNotifier>(
            ref.read(memberServiceProvider),
            [container](bool withRosters, bool withSummary) {
                if (withRosters)
                    container->read(conversationRostersRefreshProvider)(*container);
                // Runs for both kinds of list refresh; the flags only add the rosters before it
                // and the summary after it.
                invalidateMemberLists(*container);
                if (withSummary)
                    container->invalidate(memberSummaryProvider);
            },
            [container](QString slug) { invalidateConversationRoster(*container, slug); },
            [container] { container->invalidate(externalInvitationsProvider); },
            ref.read(personalChatCreatorProvider), key);
    },
    ProviderOptions{.autoDispose = true, .name = "memberActionsProvider"}};

} // namespace tavrin
