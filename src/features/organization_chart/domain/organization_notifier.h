#pragma once

#include "core/async/alive_guard.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/organization_chart/domain/department.h"
#include "features/organization_chart/domain/organization_repository.h"

#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// Where the list stands: a failed first load is not an empty organisation.
enum class OrganizationLoad : quint8 { loading, loaded, failed };

struct OrganizationState {
    /// In the service's order.
    QList<Department> departments;
    OrganizationLoad load = OrganizationLoad::loading;
    /// The failure text of the last load that failed.
    std::optional<QString> loadError;
    /// A change went through but the list could not be read again since:
    /// what is shown may be out of date until a reload succeeds.
    bool isStale = false;

    bool operator==(const OrganizationState &) const = default;
};

/// How a change ended.
enum class OrganizationChangeOutcome : quint8 {
    applied,
    /// The service refused it, or it did not reach the service; nothing changed.
    refused,
    /// The service took it, but the list could not be read again.
    appliedButStale,
    /// An edit went through, yet the department's members on the service are
    /// not the ones sent (an empty staff list, for one, is no field at all
    /// on the wire, which the service reads as "unchanged").
    membersNotApplied,
};

struct OrganizationChangeResult {
    OrganizationChangeOutcome outcome = OrganizationChangeOutcome::refused;
    /// The failure text for `refused` and `appliedButStale`.
    QString message;

    /// The service holds the change (the list may still be out of date).
    [[nodiscard]] bool tookEffect() const
    {
        return outcome == OrganizationChangeOutcome::applied ||
               outcome == OrganizationChangeOutcome::appliedButStale;
    }
};

/// The current company's departments for the session container, and the
/// changes to them, each followed by a reload. Loads when created.
class OrganizationNotifier final : public StateNotifier<OrganizationState> {
public:
    explicit OrganizationNotifier(Ref ref);
    ~OrganizationNotifier() override;

    /// Loads the list (again after a failure); completes when it has settled.
    [[nodiscard]] QCoro::Task<> loadInitial();
    /// Reads the list again; true when it came.
    [[nodiscard]] QCoro::Task<bool> reload();

    [[nodiscard]] QCoro::Task<OrganizationChangeResult> createTopLevel(DepartmentWrite write);
    [[nodiscard]] QCoro::Task<OrganizationChangeResult> addSubDepartment(DepartmentWrite write,
                                                                         QString parentId);
    /// Under the sibling's parent; top-level when the sibling is top-level or
    /// not in the list.
    [[nodiscard]] QCoro::Task<OrganizationChangeResult> addSameLevel(DepartmentWrite write,
                                                                     QString siblingId);
    [[nodiscard]] QCoro::Task<OrganizationChangeResult> editDepartment(QString id,
                                                                       DepartmentWrite write);
    [[nodiscard]] QCoro::Task<OrganizationChangeResult> deleteDepartment(QString id);

private:
    [[nodiscard]] QCoro::Task<OrganizationChangeResult> create(DepartmentWrite write,
                                                               std::optional<QString> parentId);
    [[nodiscard]] QCoro::Task<OrganizationChangeResult>
    afterChange(std::optional<QString> editedId, std::optional<QStringList> sentMembers);
    void acceptList(QList<Department> departments);

    Ref m_ref;
    /// Each read takes the next number; only the latest one's answer is kept.
    quint64 m_readGeneration = 0;
    QSet<QString> m_loggedUnplaced;
    QCoro::Task<> m_firstLoad;
    AliveGuard m_alive;
};

} // namespace tavrin
