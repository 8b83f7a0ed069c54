/*
 * Holds the state of an invite form (addresses, roles, loading flag, messages) and sends it
 * through the member repository. Edits go through change(), which also wipes old messages, while
 * errors are written directly so that they stay. The methods for one person reset the form, fill
 * it and hand over to the list versions, and finishSend() turns the answer into state. Code that
 * continues after a wait first checks a token taken beforehand, because the notifier may be gone
 * by then.
 */
#include "features/member/presentation/invite_member_notifier.h"

#include "features/company/domain/company_providers.h"
#include "features/member/domain/member_providers.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kInviteNoCompany = u"company_information_not_available"_s;
// Used for an empty list and for an empty single address, so both report the same error.
const QString kInviteNoEmail = u"please_add_at_least_one_email"_s;

} // namespace

bool isValidInviteEmail(const QString &text)
{
    // anchoredPattern: the whole text, as the pattern's ^…$ means; QRegularExpression's
    // $ would also match before a final newline.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}"_s));
    return pattern.match(text).hasMatch();
}

InviteMemberNotifier::InviteMemberNotifier(std::shared_ptr<MemberRepository> repository,
                                           std::function<std::optional<QString>()> companyId)
    : StateNotifier(InviteMemberState{})
    , m_repository(std::move(repository))
    , m_companyId(std::move(companyId))
{
}

InviteMemberNotifier::~InviteMemberNotifier() = default;

// For edits that succeed: a message about an earlier attempt no longer fits the changed form.
// Don't use it to set an error, since it would erase it.
void InviteMemberNotifier::change(InviteMemberState next)
{
    next.error.reset();
    next.successMessage.reset();
    setState(std::move(next));
}

// Clears the loading flag along with everything else, so callers must check for a running send
// first.
void InviteMemberNotifier::resetForm()
{
    setState(InviteMemberState{});
}

void InviteMemberNotifier::addEmail(QString email)
{
    InviteMemberState next = state();
    // The comparison is exact, so addresses differing only in case count as two. The duplicate's
    // error is stored with setState(), because change() would wipe it.
    if (next.emails.contains(email)) {
        next.error = u"email_already_invited"_s;
        next.successMessage.reset();
        setState(std::move(next));
        return;
    }
    next.emails.append(std::move(email));
    change(std::move(next));
}

void InviteMemberNotifier::removeEmail(const QString &email)
{
    InviteMemberState next = state();
    next.emails.removeAll(email);
    change(std::move(next));
}

void InviteMemberNotifier::setSelectedRoleId(std::optional<QString> roleId)
{
    InviteMemberState next = state();
    next.selectedRoleId = std::move(roleId);
    change(std::move(next));
}

void InviteMemberNotifier::setChatRole(std::optional<QString> role)
{
    InviteMemberState next = state();
    next.chatRole = std::move(role);
    change(std::move(next));
}

void InviteMemberNotifier::setError(QString error)
{
    InviteMemberState next = state();
    next.error = std::move(error);
    setState(std::move(next));
}

// A given slug is returned as it is, even if empty; the company id is only the fallback for no
// slug at all. When there is no usable id the error is already set, so callers just stop.
std::optional<QString> InviteMemberNotifier::slugOrCompany(const std::optional<QString> &slug)
{
    if (slug)
        return slug;
    std::optional<QString> company = m_companyId ? m_companyId() : std::nullopt;
    if (!company || company->isEmpty()) {
        setError(kInviteNoCompany);
        return std::nullopt;
    }
    return company;
}

// False can mean that the address doesn't exist, that the check failed or that the form is gone.
// Only a missing target or a failed check sets an error.
QCoro::Task<bool> InviteMemberNotifier::checkInvite(QString email, std::optional<QString> slug)
{
    const AliveToken formAlive = m_alive.token();
    const std::optional<QString> target = slugOrCompany(slug);
    if (!target)
        co_return false;
    auto check = m_repository->checkInvite(std::move(email), *target);
    Result<CheckInviteResponse> answer = co_await std::move(check);
    if (!formAlive)
        co_return false;
    if (const Failure *failure = answer.failure()) {
        setError(failure->message);
        co_return false;
    }
    co_return answer.data()->exists;
}

// A failure keeps the addresses so the send can be repeated. Success empties them but leaves the
// chosen roles for the next round.
void InviteMemberNotifier::finishSend(const Result<InviteResponse> &answer)
{
    InviteMemberState next = state();
    next.isLoading = false;
    if (const Failure *failure = answer.failure()) {
        next.error = failure->message;
        setState(std::move(next));
        return;
    }
    next.successMessage = answer.data()->message.value_or(u"invitations_sent_successfully"_s);
    next.emails.clear();
    setState(std::move(next));
}

QCoro::Task<bool> InviteMemberNotifier::inviteMembers(std::optional<QString> slug,
                                                      bool useCompanyEndpoint)
{
    const AliveToken formAlive = m_alive.token();
    if (state().emails.isEmpty()) {
        setError(kInviteNoEmail);
        co_return false;
    }
    const std::optional<QString> target = slugOrCompany(slug);
    if (!target)
        co_return false;
    // The loading flag goes up only after both checks, so the early returns above never leave it
    // set. The request is built from this same copy.
    InviteMemberState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    auto send = m_repository->inviteMembers(
        InviteRequest{loading.emails, target, loading.selectedRoleId, loading.chatRole},
        useCompanyEndpoint);
    Result<InviteResponse> answer = co_await std::move(send);
    if (!formAlive)
        co_return false;
    finishSend(answer);
    co_return answer.isSuccess();
}

// Unlike inviteMembers(), there is no fallback to the company: an empty slug is an error. The
// chosen roles aren't sent.
QCoro::Task<bool> InviteMemberNotifier::inviteExternalMembers(QString slug)
{
    const AliveToken formAlive = m_alive.token();
    if (state().emails.isEmpty()) {
        setError(kInviteNoEmail);
        co_return false;
    }
    if (slug.isEmpty()) {
        setError(u"conversation_is_required_for_external_invite"_s);
        co_return false;
    }
    InviteMemberState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(loading);
    auto send = m_repository->inviteExternalMembers(loading.emails, std::move(slug));
    Result<InviteResponse> answer = co_await std::move(send);
    if (!formAlive)
        co_return false;
    finishSend(answer);
    co_return answer.isSuccess();
}

QCoro::Task<bool> InviteMemberNotifier::inviteMember(QString chatRole, QString slug, QString email,
                                                     std::optional<QString> roleId)
{
    // Must come before resetForm(), which would clear the flag and the addresses of a send still
    // in progress.
    if (state().isLoading)
        co_return false;
    resetForm();
    addEmail(std::move(email));
    setSelectedRoleId(std::move(roleId));
    setChatRole(std::move(chatRole));
    // The slug is wrapped as a present value, so the company fallback isn't used here.
    auto send = inviteMembers(std::move(slug), false);
    co_return co_await std::move(send);
}

QCoro::Task<bool> InviteMemberNotifier::inviteExternalMember(QString slug, QString email)
{
    if (state().isLoading)
        co_return false;
    resetForm();
    // Checked here because adding an empty address would make the list non-empty and get past the
    // check in inviteExternalMembers().
    if (email.isEmpty()) {
        setError(kInviteNoEmail);
        co_return false;
    }
    addEmail(std::move(email));
    auto send = inviteExternalMembers(std::move(slug));
    co_return co_await std::move(send);
}

const NotifierProvider<InviteMemberNotifier> inviteMemberProvider{
    [](Ref &ref) {
        ProviderContainer *container = &ref.container();
        // The company is looked up when an invite needs it, not when the notifier is created, so a
        // later change of company is picked up. The lambda keeps a raw container pointer, so the
        // container must outlive the notifier.
        return std::make_unique<InviteMemberNotifier>(
            ref.read(memberRepositoryProvider), [container]() -> std::optional<QString> {
                const std::optional<Company> company = container->read(currentCompanyProvider);
                return company ? company->id : std::nullopt;
            });
    },
    ProviderOptions{.name = "inviteMemberProvider"}};

// Both flags start as false: one is shared, the other is kept per string key and auto-disposed.
const StateProvider<bool> anyMemberInvitingProvider{[](Ref &) { return false; }};
const StateProvider<bool>::family<QString> memberInvitingProvider{
    [](Ref &, const QString &) { return false; }, kAutoDispose};

} // namespace tavrin
