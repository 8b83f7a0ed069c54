#pragma once

#include "app/root/area_registry.h"
#include "app/root/tap_area.h"
#include "shared/states/view_binding.h"

#include <QString>

namespace tavrin {

class ProviderContainer;

/// The owner's shortcut in the sidebar to the company memories: it opens the
/// Chat tab's Report view and a new memory's editor there, and shows itself
/// active while that view lists the memories. Hidden for anyone but the
/// current company's owner.
class CoreMemoryShortcut final : public TapArea {
    Q_OBJECT
public:
    CoreMemoryShortcut(ProviderContainer &container, const SidebarItemForm &form,
                       QWidget *parent = nullptr);
    ~CoreMemoryShortcut() override;

    [[nodiscard]] bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void open();
    void render();

    ProviderContainer &m_container;
    std::optional<bool> m_fixedExpanded;
    bool m_expanded = false;
    bool m_active = false;
    QString m_label;
    ViewBinding m_binding;
};

} // namespace tavrin
