#pragma once

#include "app/root/navigation_item_model.h"
#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

class CheckUpdateVersionWidget;
class NavigationItem;
class ProviderContainer;

/// The navigation column of the main layout: the logo header, the areas'
/// items (the account's switcher under the logo, then their shortcuts), the
/// rows of the tabs the user may reach and the version. The rows come from
/// the tab rows and the session's providers, and a tap on one is a write to
/// the selected tab.
class MainSidebar final : public QWidget {
    Q_OBJECT
public:
    /// `column`: the collapsible desktop column; `drawer`: the content of the
    /// narrow form's drawer, always expanded.
    enum class Form : quint8 { column, drawer };

    static constexpr int kExpandedWidth = 240;
    static constexpr int kCollapsedWidth = 70;

    /// `closeDrawer` closes the drawer the sidebar lies in (drawer form only).
    MainSidebar(ProviderContainer &container, Form form, std::function<void()> closeDrawer = {},
                QWidget *parent = nullptr);
    ~MainSidebar() override;

    [[nodiscard]] Form form() const { return m_form; }
    /// The rows shown now, in order.
    [[nodiscard]] QList<NavigationItemModel> visibleItems() const;
    [[nodiscard]] QList<NavigationItem *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void rebuildRows(const QList<NavigationItemModel> &models);
    void addAreaItems();
    void applyExpanded(bool expanded);
    void applyTexts();
    void onRowTapped(AppTab tab);
    [[nodiscard]] bool isExpanded() const;

    ProviderContainer &m_container;
    Form m_form;
    std::function<void()> m_closeDrawer;
    QVBoxLayout *m_underLogo;
    QVBoxLayout *m_aboveRows;
    QWidget *m_header;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rowsLayout;
    CheckUpdateVersionWidget *m_version;
    QVariantAnimation *m_widthAnimation = nullptr;
    QList<NavigationItem *> m_rows;
    Subscription m_expandedSub;
    ViewBinding m_binding;
};

} // namespace tavrin
