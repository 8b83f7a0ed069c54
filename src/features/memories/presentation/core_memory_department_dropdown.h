#pragma once

#include "features/organization_chart/domain/department.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tavrin {

class AnchoredDropdown;
class CoreMemoryDepartmentMenu;
class ProviderContainer;

/// A multi-select list of the company's active departments in tree order
/// under a 40-pixel trigger that names the chosen ones (or "Select
/// Department"). The menu stays open while departments are toggled; with
/// `search` it filters by name (the text survives closing the menu), with
/// `selectAll` a row chooses or clears every department shown. The owner
/// holds the choice: every change goes to `onChanged` (and shows at once),
/// and what the owner sets back is what the picker shows. With no departments (loading, failed or
/// none) the trigger is disabled. UI thread.
class CoreMemoryDepartmentDropdown final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        /// In the order they were chosen.
        QStringList selectedIds;
        std::function<void(QStringList)> onChanged;
        bool search = false;
        bool selectAll = false;
        /// The menu measures the room around the trigger and may open upwards.
        bool adaptivePlacement = false;
    };

    CoreMemoryDepartmentDropdown(ProviderContainer &container, Options options,
                                 QWidget *parent = nullptr);
    ~CoreMemoryDepartmentDropdown() override;

    void setSelectedIds(QStringList ids);
    [[nodiscard]] const QStringList &selectedIds() const { return m_options.selectedIds; }
    [[nodiscard]] const Options &options() const { return m_options; }

    /// The active departments in tree order; empty while loading or failed.
    [[nodiscard]] const QList<Department> &departments() const { return m_departments; }
    /// The departments the search lets through, in tree order.
    [[nodiscard]] QList<Department> shownDepartments() const;
    /// The chosen departments' names in tree order joined by ", "; ids not
    /// among the departments are left out.
    [[nodiscard]] QString chosenNames() const;
    [[nodiscard]] const QString &searchText() const { return m_search; }
    void setSearchText(const QString &text);

    [[nodiscard]] bool isOpen() const;
    /// The menu's frame while open, else null.
    [[nodiscard]] QWidget *menu() const;
    [[nodiscard]] QWidget *trigger() const;
    void open();
    void close();

    /// Adds or removes one id, at the end.
    void toggle(const QString &id);
    /// Chooses every shown department, or clears them all when all are chosen.
    void toggleAll();

private:
    void onDepartments(const QList<Department> &departments);
    void changed(QStringList ids);
    void refresh();

    ProviderContainer &m_container;
    Options m_options;
    QList<Department> m_departments;
    QString m_search;
    AnchoredDropdown *m_dropdown = nullptr;
    QPointer<CoreMemoryDepartmentMenu> m_menu;
    ViewBinding m_binding;
};

} // namespace tavrin
