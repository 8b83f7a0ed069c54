#include "features/member/domain/member_actions_notifier.h"

#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "features/member/domain/logging.h"
#include "features/member/domain/member_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kMemberActionsLogName = u"MemberActionsNotifier"_s;
const QString kMemberActionUnexpected = u"unexpected_error"_s;
const QString kMemberActionRemoveFailed = u"failed_to_remove_member_please_try_again"_s;

MemberActionsState memberErrorState(QString error)
{
    MemberActionsState state;
    state.error = std::move(error);
    return state;
}

} // namespace

MemberActionsNotifier::MemberActionsNotifier(
    std::shared_ptr<ConversationMemberService> service,
    std::function<void(bool withRosters, bool withSummary)> refreshLists, QString key)
    : StateNotifier(MemberActionsState{})
    , m_service(std::move(service))
    , m_refreshLists(std::move(refreshLists))
    , m_key(std::move(key))
{
}

MemberActionsNotifier::~MemberActionsNotifier() = default;

bool MemberActionsNotifier::finish(Result<MemberActionAnswer> answer, AliveToken alive,
                                   Refresh refresh, QString fallbackKey, QString errorLog)
{
    if (!alive)
        return false;
    if (const Failure *failure = answer.failure()) {
        devLog(lcMemberState(), kMemberActionsLogName, errorLog + failure->message);
        setState(memberErrorState(failure->message));
        return false;
    }
    const MemberActionAnswer &done = *answer.data();
    if (!done.success) {
        setState(memberErrorState(done.message && !done.message->isEmpty() ? *done.message
                                                                           : fallbackKey));
        return false;
    }
    switch (refresh) {
    case Refresh::none: break;
    case Refresh::membersAndSummary: m_refreshLists(false, true); break;
    case Refresh::everything: m_refreshLists(true, true); break;
    }
    setState(MemberActionsState{});
    return true;
}

QCoro::Task<bool> MemberActionsNotifier::cancelInvitation(QString email, QString memberId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.cancellingId = memberId;
    setState(std::move(busy));
    auto call = m_service->cancelInvitation(email);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    co_return finish(std::move(answer), actionsAlive, Refresh::membersAndSummary,
                     kMemberActionUnexpected, u"Error cancelling invitation: "_s);
}

QCoro::Task<bool> MemberActionsNotifier::resendInvitation(QString email, QString memberId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.resendingId = memberId;
    setState(std::move(busy));
    auto call = m_service->resendInvitation(email);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    co_return finish(std::move(answer), actionsAlive, Refresh::none, kMemberActionUnexpected,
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
    co_return finish(std::move(answer), actionsAlive, Refresh::everything,
                     kMemberActionRemoveFailed, u"Error blocking company member: "_s);
}

QCoro::Task<bool> MemberActionsNotifier::unblockCompanyMember(QString memberId)
{
    const AliveToken actionsAlive = m_alive.token();
    MemberActionsState busy;
    busy.banningId = memberId;
    setState(std::move(busy));
    auto call = m_service->unblockCompanyMember(memberId);
    Result<MemberActionAnswer> answer = co_await std::move(call);
    co_return finish(std::move(answer), actionsAlive, Refresh::everything, kMemberActionUnexpected,
                     u"Error unblocking company member: "_s);
}

void MemberActionsNotifier::clearError()
{
    setState(MemberActionsState{});
}

const NotifierProviderFamily<MemberActionsNotifier, QString> memberActionsProvider{
    [](Ref &ref, const QString &key) {
        ProviderContainer *container = &ref.container();
        return std::make_unique<MemberActionsNotifier>(
            ref.read(memberServiceProvider),
            [container](bool withRosters, bool withSummary) {
                if (withRosters)
                    container->read(conversationRostersRefreshProvider)(*container);
                invalidateMemberLists(*container);
                if (withSummary)
                    container->invalidate(memberSummaryProvider);
            },
            key);
    },
    ProviderOptions{.autoDispose = true, .name = "memberActionsProvider"}};

} // namespace tavrin
