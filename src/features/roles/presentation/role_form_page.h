#pragma once

#include "core/state/async_value.h"
#include "core/state/subscription.h"
#include "features/roles/domain/permission_group.h"
#include "features/roles/domain/role_detail.h"
#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedWidget;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonCheckBox;
class CommonTextField;
class ProviderContainer;
class SystemRoleDropdown;

/// The page on which a role is created (no role id) or edited: its name, a
/// system type whose defaults preset the permissions, and the whole catalogue
/// as check boxes by group and sub-group. "Skip" (when asked for) closes it
/// without saving.
class RoleFormPage final : public QWidget {
    Q_OBJECT
public:
    RoleFormPage(ProviderContainer &container, std::optional<QString> roleId, bool showSkip,
                 QWidget *parent = nullptr);
    ~RoleFormPage() override;

    [[nodiscard]] bool isEditMode() const { return m_roleId.has_value(); }
    /// Validates, then creates or updates.
    void submit();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void renderData();
    void showLoading();
    void showError(const Failure &failure, bool retryCatalogue);
    void buildForm(const PermissionCatalogue &catalogue);
    void refreshChecks();
    void applyArrangement();
    void onCreateOutcome();
    void close(bool saved);
    [[nodiscard]] QCoro::Task<> runUpdate(QString companyId);

    struct CheckBinding;

    ProviderContainer &m_container;
    std::optional<QString> m_roleId;
    bool m_showSkip;
    QStackedWidget *m_stack;
    QWidget *m_formPage = nullptr;
    QWidget *m_illustration = nullptr;
    CommonTextField *m_nameField = nullptr;
    SystemRoleDropdown *m_typeDropdown = nullptr;
    CommonButton *m_submit = nullptr;
    std::optional<PermissionCatalogue> m_catalogue;
    std::optional<bool> m_desktop;
    std::vector<CheckBinding> m_checks;
    bool m_seeded = false;
    QWidget *m_bar = nullptr;
    std::optional<std::pair<AsyncValue<PermissionCatalogue>, std::optional<AsyncValue<RoleDetail>>>>
        m_renderedData;
    ViewBinding m_binding;
    // After the binding: they ask it for renders.
    std::vector<Subscription> m_subs;
};

} // namespace tavrin
