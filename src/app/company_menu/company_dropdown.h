#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class MenuPill;
class ProviderContainer;

/// The company pill of the sidebar: names the company the user works in and
/// opens the account menu (switch company, Company Settings, profile, Profile
/// Setting, Create New Company). While the company list loads, or when it
/// failed with nothing to show, a small loader stands in and no menu opens.
class CompanyDropdown final : public QWidget {
    Q_OBJECT
public:
    /// Without `expanded` the pill follows the sidebar's expanded flag.
    /// `onClose` (the drawer's) runs before a company switch and after
    /// Company Settings.
    CompanyDropdown(ProviderContainer &container, std::optional<bool> expanded,
                    std::function<void()> onClose, QWidget *parent = nullptr);
    ~CompanyDropdown() override;

    /// Opens the menu; false when the pill is not laid out or shows the loader.
    bool openMenu();
    [[nodiscard]] MenuPill *pill() const { return m_pill; }
    [[nodiscard]] bool showsPlaceholder() const;

private:
    void render();

    ProviderContainer &m_container;
    std::optional<bool> m_expanded;
    std::function<void()> m_onClose;
    MenuPill *m_pill;
    QWidget *m_placeholder;
    ViewBinding m_binding;
};

} // namespace tavrin
