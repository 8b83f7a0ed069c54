/*
 * Keeps the state of an endlessly scrolled member list, one notifier per filter key. Creating the
 * notifier starts page 1, and loadMore then appends page after page until the paging record says
 * there are no more. Both loads publish a loading state, wait for the repository, check that the
 * notifier still exists and only then publish the outcome. A failed load leaves the page number
 * where it was, which is what makes a retry ask for the same page.
 */
#include "features/member/domain/company_members_list.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/member/domain/logging.h"
#include "features/member/domain/member_providers.h"

#include <QHashFunctions>
#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kMembersListLogName = u"CompanyMembersListNotifier"_s;

// The service's own next link flag decides when it is given; otherwise the page numbers do: page 2
// of 3 has more, page 3 of 3 has not.
bool membersListHasMore(const PageMeta &meta)
{
    return meta.hasNextLink.value_or(meta.currentPage < meta.lastPage);
}

} // namespace

size_t qHash(const CompanyMembersListKey &key, size_t seed)
{
    // Whether a field is set is hashed beside its text, because an unset field and an empty one
    // are unequal keys but would both contribute an empty string. A field added to the key belongs
    // here as well.
    return qHashMulti(seed, key.exceptConversationSlug.value_or(QString()),
                      key.exceptConversationSlug.has_value(), key.role.value_or(QString()),
                      key.role.has_value(), key.search.value_or(QString()), key.search.has_value(),
                      key.status.value_or(QString()), key.status.has_value());
}

CompanyMembersListNotifier::CompanyMembersListNotifier(std::shared_ptr<MemberRepository> repository,
                                                       CompanyMembersListKey key)
    : StateNotifier(CompanyMembersListState{})
    , m_repository(std::move(repository))
    , m_key(std::move(key))
{
    // The task starts running at once, so the loading state is already set when the constructor
    // returns. It is started in the body, after all members it uses are initialized.
    m_firstLoad = loadFirstPage();
}

CompanyMembersListNotifier::~CompanyMembersListNotifier() = default;

CompanyMemberQuery CompanyMembersListNotifier::query(qint64 page) const
{
    CompanyMemberQuery query;
    query.page = page;
    // An unset status turns into the empty text, which asks for every status.
    query.status = m_key.status.value_or(QString());
    query.search = m_key.search;
    query.role = m_key.role;
    if (m_key.exceptConversationSlug)
        query.exceptConversationSlugs = QStringList{*m_key.exceptConversationSlug};
    return query;
}

QCoro::Task<> CompanyMembersListNotifier::loadFirstPage()
{
    // Taken before the wait and kept in the coroutine's frame, so it can still be asked once the
    // notifier is gone.
    const AliveToken listAlive = m_alive.token();
    // Drops the listed members and goes back to page 0, so a reload begins with an empty list.
    setState(CompanyMembersListState{{}, true, false, true, 0, std::nullopt});
    auto fetch = m_repository->fetchCompanyMembers(query(1));
    Result<CompanyMemberListResponse> answer = co_await std::move(fetch);
    // The notifier may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!listAlive)
        co_return;
    if (const Failure *failure = answer.failure()) {
        devLog(lcMemberState(), kMembersListLogName,
               u"CompanyMembersListNotifier: page 1 failed - "_s + failureLogText(*failure));
        // Page stays 0 and hasMore stays true, so a later loadMore asks for 0 + 1, the first page
        // again.
        CompanyMembersListState next = state();
        next.isLoading = false;
        next.error = failure->message;
        setState(std::move(next));
        co_return;
    }
    const CompanyMemberListResponse &page = *answer.data();
    setState(CompanyMembersListState{page.items, false, false, membersListHasMore(page.meta),
                                     page.meta.currentPage, std::nullopt});
}

QCoro::Task<> CompanyMembersListNotifier::loadMore()
{
    if (state().isLoading || state().isLoadingMore || !state().hasMore)
        co_return;
    const AliveToken listAlive = m_alive.token();
    const qint64 wanted = state().page + 1;
    CompanyMembersListState loading = state();
    loading.isLoadingMore = true;
    loading.error.reset();
    setState(std::move(loading));
    auto fetch = m_repository->fetchCompanyMembers(query(wanted));
    Result<CompanyMemberListResponse> answer = co_await std::move(fetch);
    if (!listAlive)
        co_return;
    // Read afresh after the wait instead of reusing the copy made before it, so changes made
    // meanwhile are kept.
    CompanyMembersListState next = state();
    next.isLoadingMore = false;
    if (const Failure *failure = answer.failure()) {
        devLog(lcMemberState(), kMembersListLogName,
               u"CompanyMembersListNotifier: page "_s + QString::number(wanted) + u" failed - "_s +
                   failureLogText(*failure));
        next.error = failure->message;
        setState(std::move(next));
        co_return;
    }
    const CompanyMemberListResponse &page = *answer.data();
    // With a, b and c listed, a page holding c and d adds only d. New ids join the set as they are
    // appended, so a repeat within the page itself is dropped too.
    QSet<QString> listed;
    for (const CompanyMember &member : next.items)
        listed.insert(member.id);
    for (const CompanyMember &member : page.items)
        if (!listed.contains(member.id)) {
            listed.insert(member.id);
            next.items.append(member);
        }
    // The service's page number is stored, not the one asked for; the next call counts on from it.
    next.page = page.meta.currentPage;
    next.hasMore = membersListHasMore(page.meta);
    setState(std::move(next));
}

const NotifierProviderFamily<CompanyMembersListNotifier, CompanyMembersListKey>
    companyMembersListProvider{
        [](Ref &ref, const CompanyMembersListKey &key) {
            return std::make_unique<CompanyMembersListNotifier>(ref.watch(memberRepositoryProvider),
                                                                key);
        },
        ProviderOptions{.autoDispose = true, .name = "companyMembersListProvider"}};

} // namespace tavrin
