/*
 * Holds the department list as state, reads it through the repository and carries out changes to
 * it. Both kinds of read draw on one generation counter, so a late answer cannot overwrite a newer
 * one, and a list that is kept goes through acceptList. A change sends its request, returns
 * `refused` on failure and otherwise goes to afterChange, which reloads and settles the outcome.
 * The notifier may be destroyed during a wait, so the alive token must be checked before members
 * are used again.
 */
#include "features/organization_chart/domain/organization_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/organization_chart/domain/logging.h"
#include "features/organization_chart/domain/org_layout.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/domain/organization_tree.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kOrganizationNotifierLogName = u"OrganizationNotifier"_s;

} // namespace

OrganizationNotifier::OrganizationNotifier(Ref ref)
    : StateNotifier(OrganizationState{})
    , m_ref(std::move(ref))
{
    // QCoro tasks start at once, so this runs up to its first real wait inside the constructor. By
    // then all members exist, including m_alive, which is declared last and which loadInitial uses
    // first.
    m_firstLoad = loadInitial();
}

OrganizationNotifier::~OrganizationNotifier() = default;

QCoro::Task<> OrganizationNotifier::loadInitial()
{
    // Taken before the first wait, while the notifier certainly exists; the copy in the coroutine
    // outlives it.
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_readGeneration;
    // A list already on show stays `loaded` during a repeated load, and the previous error text
    // stays until a list is accepted.
    OrganizationState loading = state();
    loading.load = state().load == OrganizationLoad::loaded ? OrganizationLoad::loaded
                                                            : OrganizationLoad::loading;
    setState(std::move(loading));
    // The local pointer keeps the repository alive for as long as the request runs.
    std::shared_ptr<OrganizationRepository> repository = m_ref.read(organizationRepositoryProvider);
    auto fetch = repository->getDepartments();
    Result<QList<Department>> answer = co_await std::move(fetch);
    // The token comes first because m_readGeneration is itself a member. If this load took number
    // 1 and a reload then took 2, the answer to 1 is dropped here.
    if (!alive || generation != m_readGeneration)
        co_return;
    if (const Failure *failure = answer.failure()) {
        devLog(lcOrganizationState(), kOrganizationNotifierLogName,
               u"loadInitial failed: "_s + failureLogText(*failure));
        OrganizationState failed = state();
        // A list already shown stays; only a first load turns into the error.
        if (failed.load != OrganizationLoad::loaded)
            failed.load = OrganizationLoad::failed;
        // The text is recorded even when an older list stays on show.
        failed.loadError = failure->message;
        setState(std::move(failed));
        co_return;
    }
    acceptList(std::move(*answer.data()));
}

QCoro::Task<bool> OrganizationNotifier::reload()
{
    const AliveToken alive = m_alive.token();
    const quint64 generation = ++m_readGeneration;
    std::shared_ptr<OrganizationRepository> repository = m_ref.read(organizationRepositoryProvider);
    auto fetch = repository->getDepartments();
    Result<QList<Department>> answer = co_await std::move(fetch);
    if (!alive)
        co_return false;
    // A newer read now owns the state, so this one leaves it alone and reports only whether its
    // own answer came.
    if (generation != m_readGeneration)
        co_return answer.isSuccess();
    if (const Failure *failure = answer.failure()) {
        devLog(lcOrganizationState(), kOrganizationNotifierLogName,
               u"reload failed: "_s + failureLogText(*failure));
        // The list on show is kept and marked stale; unlike loadInitial, this neither records the
        // failure text nor changes the load status.
        OrganizationState stale = state();
        stale.isStale = true;
        setState(std::move(stale));
        co_return false;
    }
    acceptList(std::move(*answer.data()));
    co_return true;
}

void OrganizationNotifier::acceptList(QList<Department> departments)
{
    // Departments that cannot be drawn are logged once per set, by id and count only.
    const QStringList unplaced = computeOrgLayout(departments).unplaced;
    // Compared as a set, so the same departments in another order are not logged again.
    const QSet<QString> unplacedSet(unplaced.cbegin(), unplaced.cend());
    if (!unplacedSet.isEmpty() && unplacedSet != m_loggedUnplaced) {
        devLog(
            lcOrganizationState(), kOrganizationNotifierLogName,
            QString::number(unplaced.size()) +
                u" departments have no top-level ancestor in the list and are left off the chart: "_s +
                unplaced.join(u", "_s));
    }
    // Also stored when empty, so a set that disappears and later returns is logged once more.
    m_loggedUnplaced = unplacedSet;
    // Built from defaults instead of copied from the current state, which clears the stale mark
    // and the old error together.
    OrganizationState next;
    next.departments = std::move(departments);
    next.load = OrganizationLoad::loaded;
    setState(std::move(next));
}

QCoro::Task<OrganizationChangeResult> OrganizationNotifier::createTopLevel(DepartmentWrite write)
{
    auto change = create(std::move(write), std::nullopt);
    co_return co_await std::move(change);
}

QCoro::Task<OrganizationChangeResult> OrganizationNotifier::addSubDepartment(DepartmentWrite write,
                                                                             QString parentId)
{
    auto change = create(std::move(write), std::move(parentId));
    co_return co_await std::move(change);
}

QCoro::Task<OrganizationChangeResult> OrganizationNotifier::addSameLevel(DepartmentWrite write,
                                                                         QString siblingId)
{
    std::optional<QString> parentId;
    // The parent id is copied out right away, so the pointer into the list is not held across the
    // request, during which the state may be replaced.
    if (const Department *sibling = organization_tree::find(state().departments, siblingId))
        parentId = sibling->parentId;
    auto change = create(std::move(write), std::move(parentId));
    co_return co_await std::move(change);
}

// Shared by the three ways of adding, which differ only in how they choose the parent; none makes
// the department top-level.
QCoro::Task<OrganizationChangeResult> OrganizationNotifier::create(DepartmentWrite write,
                                                                   std::optional<QString> parentId)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<OrganizationRepository> repository = m_ref.read(organizationRepositoryProvider);
    auto request = repository->createDepartment(std::move(write), std::move(parentId));
    const Result<Department> answer = co_await std::move(request);
    // With the notifier gone there is no state to refresh; the default result is `refused` with an
    // empty message.
    if (!alive)
        co_return OrganizationChangeResult{};
    if (const Failure *failure = answer.failure())
        co_return OrganizationChangeResult{OrganizationChangeOutcome::refused, failure->message};
    // With no id and no member list there is nothing to compare, so this ends as `applied` or
    // `appliedButStale`.
    auto settle = afterChange(std::nullopt, std::nullopt);
    co_return co_await std::move(settle);
}

QCoro::Task<OrganizationChangeResult> OrganizationNotifier::editDepartment(QString id,
                                                                           DepartmentWrite write)
{
    const AliveToken alive = m_alive.token();
    // Copied before `write` is moved into the request, because afterChange compares these ids with
    // what the service then holds.
    QStringList sentMembers = write.memberIds;
    std::shared_ptr<OrganizationRepository> repository = m_ref.read(organizationRepositoryProvider);
    // The id is passed without a move since it is needed again after the answer.
    auto request = repository->updateDepartment(id, std::move(write));
    const Result<Department> answer = co_await std::move(request);
    if (!alive)
        co_return OrganizationChangeResult{};
    if (const Failure *failure = answer.failure())
        co_return OrganizationChangeResult{OrganizationChangeOutcome::refused, failure->message};
    auto settle = afterChange(std::move(id), std::move(sentMembers));
    co_return co_await std::move(settle);
}

QCoro::Task<OrganizationChangeResult> OrganizationNotifier::deleteDepartment(QString id)
{
    const AliveToken alive = m_alive.token();
    std::shared_ptr<OrganizationRepository> repository = m_ref.read(organizationRepositoryProvider);
    auto request = repository->deleteDepartment(std::move(id));
    // A deletion carries no data back; the answer tells only success or failure.
    const Result<std::monostate> answer = co_await std::move(request);
    if (!alive)
        co_return OrganizationChangeResult{};
    if (const Failure *failure = answer.failure())
        co_return OrganizationChangeResult{OrganizationChangeOutcome::refused, failure->message};
    auto settle = afterChange(std::nullopt, std::nullopt);
    co_return co_await std::move(settle);
}

// Runs only after the service has accepted a change, so no path from a living notifier reports
// `refused`: a failed reload means the list is old, not that the change was lost.
QCoro::Task<OrganizationChangeResult>
OrganizationNotifier::afterChange(std::optional<QString> editedId,
                                  std::optional<QStringList> sentMembers)
{
    const AliveToken alive = m_alive.token();
    auto reading = reload();
    const bool fresh = co_await std::move(reading);
    if (!alive)
        co_return OrganizationChangeResult{};
    if (!fresh)
        co_return OrganizationChangeResult{OrganizationChangeOutcome::appliedButStale, QString()};
    if (editedId && sentMembers) {
        const Department *edited = organization_tree::find(state().departments, *editedId);
        // An edited department that is not in the list offers nothing to compare, and the edit
        // counts as `applied`.
        if (edited) {
            // Sets ignore order and repeats: sending b, a, a matches a, b. Sending no members
            // while the service still holds two is a mismatch and ends as `membersNotApplied`.
            const QSet<QString> held(edited->memberIds.cbegin(), edited->memberIds.cend());
            const QSet<QString> sent(sentMembers->cbegin(), sentMembers->cend());
            if (held != sent) {
                // Logs the department's id and the two counts, but no member ids.
                devLog(lcOrganizationState(), kOrganizationNotifierLogName,
                       u"edit of "_s + *editedId + u": the service holds "_s +
                           QString::number(held.size()) + u" members, "_s +
                           QString::number(sent.size()) + u" were sent"_s);
                co_return OrganizationChangeResult{OrganizationChangeOutcome::membersNotApplied,
                                                   QString()};
            }
        }
    }
    co_return OrganizationChangeResult{OrganizationChangeOutcome::applied, QString()};
}

} // namespace tavrin
