#pragma once

#include "core/state/subscription.h"
#include "shared/menus/system_role_type.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class CommonSelectDropdown;
class ProviderContainer;

/// A select dropdown over the company's system role types ("Role"). It shows
/// the role whose display name it holds; a choice sets that name and reports
/// the role's key. A failed list shows one error toast per change into the
/// error state.
class SystemRoleDropdown final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &key)> onChanged;
        /// The display name shown at first (a role preset by the caller).
        QString selectedName;
        /// None fills the available width.
        std::optional<int> width;
    };

    SystemRoleDropdown(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~SystemRoleDropdown() override;

    [[nodiscard]] const QString &selectedName() const { return m_selectedName; }
    /// Shows another role by its display name (the caller's preset).
    void setSelectedName(const QString &name);
    [[nodiscard]] CommonSelectDropdown *select() const { return m_select; }

private:
    void render(const AsyncValue<QList<SystemRoleType>> &roles);

    Options m_options;
    QString m_selectedName;
    CommonSelectDropdown *m_select;
    bool m_wasError = false;
    Subscription m_roles;
};

} // namespace tavrin
