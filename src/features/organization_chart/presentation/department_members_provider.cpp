/*
 * Resolves a department's member ids into display rows by combining two fetches. The department
 * detail comes first and gives the ids and a first lookup table, with the already loaded
 * organisation list as a fallback for the ids. The member roster then overwrites entries in the
 * same table, and the rows are read out in id order. A failed fetch is logged and leaves the rows
 * poorer instead of failing the result.
 */
#include "features/organization_chart/presentation/department_members_provider.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/organization_chart/domain/organization_tree.h"
#include "features/organization_chart/presentation/logging.h"
#include "shared/member_picker/company_select_members_provider.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kDepartmentMembersLogName = u"DepartmentMembers"_s;

} // namespace

DepartmentMember unknownDepartmentMember(const QString &id)
{
    return DepartmentMember{id, QString(), u"?"_s, std::nullopt};
}

const FutureProvider<QList<DepartmentMember>>::family<QString> departmentMembersProvider{
    [](Ref ref, QString id) -> QCoro::Task<Result<QList<DepartmentMember>>> {
        // Checked after each co_await: the provider may be disposed during the wait, and ref is
        // then not touched again. The empty list only ends the coroutine.
        const AliveToken alive = ref.aliveToken();
        std::shared_ptr<OrganizationRepository> repository =
            ref.read(organizationRepositoryProvider);
        auto fetch = repository->getDepartmentDetail(id);
        const Result<Department> detail = co_await std::move(fetch);
        if (!alive)
            co_return Result<QList<DepartmentMember>>::success({});
        QStringList ids;
        QHash<QString, DepartmentMember> lookup;
        if (const Department *found = detail.data()) {
            ids = found->memberIds;
            for (const DepartmentMember &member : found->members)
                lookup.insert(member.id, member);
        } else {
            devLog(lcDepartmentMembers(), kDepartmentMembersLogName,
                   u"detail fetch failed: "_s + failureLogText(*detail.failure()));
            // Only ids come from the list, so the lookup stays empty and the names depend on the
            // roster.
            if (const Department *listed =
                    organization_tree::find(ref.read(organizationProvider).departments, id))
                ids = listed->memberIds;
        }
        if (ids.isEmpty())
            co_return Result<QList<DepartmentMember>>::success({});
        auto rosterFetch = ref.container().future(companySelectMembersProvider);
        const Result<QList<CompanyMember>> roster = co_await std::move(rosterFetch);
        if (!alive)
            co_return Result<QList<DepartmentMember>>::success({});
        if (const QList<CompanyMember> *members = roster.data()) {
            for (const CompanyMember &member : *members) {
                std::optional<QString> photo = member.profile;
                // An empty address counts as no photo.
                if (photo && photo->isEmpty())
                    photo.reset();
                // insert replaces the detail's entry for the same id; members absent from the
                // roster keep theirs.
                lookup.insert(member.id,
                              DepartmentMember{member.id, member.name, member.initials(), photo});
            }
        } else {
            devLog(lcDepartmentMembers(), kDepartmentMembersLogName,
                   u"roster fetch failed: "_s + failureLogText(*roster.failure()));
        }
        QList<DepartmentMember> resolved;
        // With ids a, b, c, the detail describing a and b and the roster only a: a shows the
        // roster's data, b the detail's, and c a "?" row. The order of the ids is kept.
        for (const QString &memberId : ids)
            resolved.append(lookup.value(memberId, unknownDepartmentMember(memberId)));
        co_return Result<QList<DepartmentMember>>::success(std::move(resolved));
    },
    kAutoDispose};

} // namespace tavrin
