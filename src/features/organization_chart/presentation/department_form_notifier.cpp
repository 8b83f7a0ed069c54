/*
 * Holds the editable state of one department form and turns it into a write on the organisation.
 * In edit mode the constructor fills the state at once from the department in the list, then a
 * coroutine fetches the detail and replaces the staff. Setters change a copy of the state and
 * publish it with setState(), so listeners see whole states. submit() turns a call away while
 * seeding or another submission runs. Both coroutines take an alive token before they suspend and
 * test it before they touch members again.
 */
#include "features/organization_chart/presentation/department_form_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/domain/organization_tree.h"
#include "features/organization_chart/presentation/logging.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kDepartmentFormLogName = u"DepartmentFormNotifier"_s;

QSet<QString> departmentStaffSet(const QStringList &ids)
{
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Keeps the first occurrence of an id in its place: [b, a, b] gives [b, a]. The set only answers
// whether an id was seen; the list carries the order.
QStringList departmentUniqueIds(const QStringList &ids)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.append(id);
        }
    }
    return unique;
}

DepartmentFormState departmentFormStart(DepartmentFormMode mode)
{
    DepartmentFormState state;
    state.mode = mode;
    return state;
}

} // namespace

QString departmentFormModeText(DepartmentFormMode mode)
{
    switch (mode) {
    case DepartmentFormMode::createTopLevel: return u"DepartmentFormMode.createTopLevel"_s;
    case DepartmentFormMode::addSub: return u"DepartmentFormMode.addSub"_s;
    case DepartmentFormMode::addSameLevel: return u"DepartmentFormMode.addSameLevel"_s;
    case DepartmentFormMode::edit: return u"DepartmentFormMode.edit"_s;
    }
    return QString();
}

// has_value() is hashed next to the text because operator== tells an absent id from an empty one,
// while value_or() alone gives both the same input.
size_t qHash(const DepartmentFormArgs &args, size_t seed)
{
    return qHashMulti(seed, args.anchorId.value_or(QString()), args.anchorId.has_value(),
                      args.departmentId.value_or(QString()), args.departmentId.has_value(),
                      int(args.mode));
}

// Going from "Sales" to " Sales " is no change, and neither is reordering the staff from [a, b] to
// [b, a].
bool DepartmentFormState::hasChanges() const
{
    if (mode != DepartmentFormMode::edit)
        return true;
    return name.trimmed() != initialName.trimmed() ||
           departmentStaffSet(selectedStaffIds) != departmentStaffSet(initialStaffIds) ||
           membersShareReports != initialMembersShareReports || colorCode != initialColorCode;
}

// The base is initialised first, so args.mode is read before args is moved into m_args.
DepartmentFormNotifier::DepartmentFormNotifier(Ref ref, DepartmentFormArgs args)
    : StateNotifier(departmentFormStart(args.mode))
    , m_ref(std::move(ref))
    , m_args(std::move(args))
{
    seed();
}

DepartmentFormNotifier::~DepartmentFormNotifier() = default;

// When the list does not hold the department, the blank starting state stays, isSeeding remains
// false and nothing is fetched.
void DepartmentFormNotifier::seed()
{
    if (m_args.mode != DepartmentFormMode::edit || !m_args.departmentId)
        return;
    const Department *department =
        organization_tree::find(m_ref.read(organizationProvider).departments, *m_args.departmentId);
    if (!department)
        return;
    DepartmentFormState next = state();
    next.name = department->name;
    next.selectedStaffIds = departmentUniqueIds(department->memberIds);
    for (const DepartmentMember &member : department->members)
        next.staffNames.insert(member.id, member.name);
    next.membersShareReports = department->membersShareReports;
    next.colorCode = department->color;
    // The baseline is copied from the values just set, so hasChanges() starts out false.
    next.initialName = next.name;
    next.initialStaffIds = next.selectedStaffIds;
    next.initialMembersShareReports = next.membersShareReports;
    next.initialColorCode = next.colorCode;
    next.isSeeding = true;
    setState(std::move(next));
    m_seeding = loadFullMembers(department->id);
}

// Works on the state as it is when the answer arrives, so a name, flag or colour edited during the
// fetch survives; of the entered values only the staff is replaced.
QCoro::Task<> DepartmentFormNotifier::loadFullMembers(QString departmentId)
{
    // The token and the repository pointer live in the coroutine frame, so they are still valid if
    // the form closes during the fetch.
    const AliveToken alive = m_alive.token();
    std::shared_ptr<OrganizationRepository> repository = m_ref.read(organizationRepositoryProvider);
    auto fetch = repository->getDepartmentDetail(std::move(departmentId));
    const Result<Department> answer = co_await std::move(fetch);
    if (!alive)
        co_return;
    DepartmentFormState next = state();
    next.isSeeding = false;
    // On failure the staff from the list stays, together with its baseline, and the form can be
    // used with that.
    if (const Failure *failure = answer.failure()) {
        devLog(lcDepartmentForm(), kDepartmentFormLogName,
               u"getDepartmentDetail failed - "_s + failureLogText(*failure));
        setState(std::move(next));
        co_return;
    }
    const Department &detail = *answer.data();
    next.selectedStaffIds = departmentUniqueIds(detail.memberIds);
    for (const DepartmentMember &member : detail.members)
        next.staffNames.insert(member.id, member.name);
    next.isLoading = false;
    next.error.reset();
    // The baseline follows the detail. Had the list carried two ids and the detail five, the old
    // baseline would make an untouched form count as changed.
    next.initialStaffIds = next.selectedStaffIds;
    setState(std::move(next));
}

void DepartmentFormNotifier::setName(QString name)
{
    DepartmentFormState next = state();
    next.name = std::move(name);
    next.error.reset();
    setState(std::move(next));
}

void DepartmentFormNotifier::setMembersShareReports(bool on)
{
    DepartmentFormState next = state();
    next.membersShareReports = on;
    next.error.reset();
    setState(std::move(next));
}

void DepartmentFormNotifier::setColorCode(std::optional<QString> code)
{
    DepartmentFormState next = state();
    next.colorCode = std::move(code);
    next.error.reset();
    setState(std::move(next));
}

void DepartmentFormNotifier::setStaff(QList<QPair<QString, QString>> staff)
{
    DepartmentFormState next = state();
    next.selectedStaffIds.clear();
    next.staffNames.clear();
    // staffNames was just emptied, so it doubles as the record of ids already taken; a repeated id
    // keeps its first name and place.
    for (const auto &[id, name] : staff) {
        if (next.staffNames.contains(id))
            continue;
        next.selectedStaffIds.append(id);
        next.staffNames.insert(id, name);
    }
    next.error.reset();
    setState(std::move(next));
}

// A new name replaces the one stored for the same id. An empty map publishes no state.
void DepartmentFormNotifier::mergeStaffNames(QHash<QString, QString> names)
{
    if (names.isEmpty())
        return;
    DepartmentFormState next = state();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        next.staffNames.insert(it.key(), it.value());
    setState(std::move(next));
}

void DepartmentFormNotifier::removeStaff(const QString &id)
{
    if (!state().selectedStaffIds.contains(id))
        return;
    DepartmentFormState next = state();
    next.selectedStaffIds.removeAll(id);
    next.staffNames.remove(id);
    setState(std::move(next));
}

QCoro::Task<OrganizationChangeResult> DepartmentFormNotifier::submit()
{
    const AliveToken alive = m_alive.token();
    // isLoading makes a second call during a submission return the default result without a write;
    // isSeeding keeps a staff list that is about to be replaced from being sent.
    if (!state().canSave() || state().isLoading || state().isSeeding)
        co_return OrganizationChangeResult{};
    DepartmentFormState busy = state();
    busy.isLoading = true;
    busy.error.reset();
    setState(std::move(busy));

    // Built before the first suspension, so edits made while the request runs are not part of it.
    DepartmentWrite write{state().colorCode, state().membersShareReports, state().name.trimmed(),
                          state().selectedStaffIds};
    OrganizationNotifier &organization = m_ref.read(organizationProvider.notifier());
    const QString anchor = m_args.anchorId.value_or(QString());
    OrganizationChangeResult result;
    switch (m_args.mode) {
    case DepartmentFormMode::createTopLevel: {
        auto change = organization.createTopLevel(std::move(write));
        result = co_await std::move(change);
        break;
    }
    case DepartmentFormMode::addSub: {
        auto change = organization.addSubDepartment(std::move(write), anchor);
        result = co_await std::move(change);
        break;
    }
    case DepartmentFormMode::addSameLevel: {
        auto change = organization.addSameLevel(std::move(write), anchor);
        result = co_await std::move(change);
        break;
    }
    case DepartmentFormMode::edit: {
        auto change =
            organization.editDepartment(m_args.departmentId.value_or(QString()), std::move(write));
        result = co_await std::move(change);
        break;
    }
    }
    if (!alive)
        co_return result;
    DepartmentFormState done = state();
    done.isLoading = false;
    // Only a refusal sets the error key. Other outcomes without effect are just logged here, and
    // the caller learns of them from the result.
    if (!result.tookEffect()) {
        devLog(lcDepartmentForm(), kDepartmentFormLogName,
               u"submit failed - mode="_s + departmentFormModeText(m_args.mode));
        if (result.outcome == OrganizationChangeOutcome::refused)
            done.error = kDepartmentFormErrorKey;
    }
    setState(std::move(done));
    co_return result;
}

const NotifierProvider<DepartmentFormNotifier>::family<DepartmentFormArgs> departmentFormProvider{
    [](Ref &ref, const DepartmentFormArgs &args) {
        return std::make_unique<DepartmentFormNotifier>(ref, args);
    },
    kAutoDispose};

} // namespace tavrin
