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
class CompanyDropdown;
class ExternalConversationCard;
class NavigationItem;
class ProviderContainer;

/// The navigation column of the main layout: the logo header, the company
/// pill (or, for an external-only user, the external-conversation card), the
/// core-memory shortcut for owners, the rows the user may reach and the
/// version. Everything it shows comes from the session's providers, and
/// everything it does is a write to one of them.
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
    void rebuildCompanySlot(bool externalOnly);
    void applyExpanded(bool expanded);
    void applyTexts();
    void onRowTapped(AppTab tab);
    [[nodiscard]] bool isExpanded() const;

    ProviderContainer &m_container;
    Form m_form;
    std::function<void()> m_closeDrawer;
    QVBoxLayout *m_companySlot;
    QWidget *m_companyWidget = nullptr;
    bool m_companySlotExternal = false;
    QWidget *m_header;
    QWidget *m_corePin;
    QWidget *m_rowsHost;
    QVBoxLayout *m_rowsLayout;
    CheckUpdateVersionWidget *m_version;
    QVariantAnimation *m_widthAnimation = nullptr;
    QList<NavigationItem *> m_rows;
    Subscription m_expandedSub;
    ViewBinding m_binding;
};

} // namespace tavrin
