#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/roles/domain/role_permission_repository.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

/// The outcome of one role write path.
struct RoleManagementState {
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<QString> successMessage;
    /// No current company: the user must create or join one.
    bool needsCompany = false;

    bool operator==(const RoleManagementState &) const = default;
};

/// Creates roles. A write asked for while one runs is refused, so a second
/// Enter or click cannot store the role twice.
class EnhancedRoleCreationNotifier final : public StateNotifier<RoleManagementState> {
public:
    explicit EnhancedRoleCreationNotifier(Ref ref);

    /// Validates the selection against the loaded catalogue, then stores.
    /// The outcome is in the state.
    [[nodiscard]] QCoro::Task<> createRoleFromForm(QHash<QString, bool> selection, QString name,
                                                   std::optional<QString> systemTypeKey);
    /// True on success; the role reads are fetched again then.
    [[nodiscard]] QCoro::Task<bool> storeRole(QString companyId, QString name, QStringList slugs,
                                              std::optional<QString> systemTypeKey);
    void clearMessages();

private:
    [[nodiscard]] QCoro::Task<bool> store(RoleStoreRequest request);

    Ref m_ref;
    AliveGuard m_alive;
};

/// Updates roles; refuses a second write while one runs.
class RoleUpdateNotifier final : public StateNotifier<RoleManagementState> {
public:
    explicit RoleUpdateNotifier(Ref ref);

    [[nodiscard]] QCoro::Task<bool> updateRole(QString companyId, QString name, QStringList slugs,
                                               QString roleId,
                                               std::optional<QString> systemTypeKey);

private:
    Ref m_ref;
    AliveGuard m_alive;
};

extern const NotifierProvider<EnhancedRoleCreationNotifier> enhancedRoleCreationProvider;
extern const NotifierProvider<RoleUpdateNotifier> roleUpdateProvider;

} // namespace tavrin
