#pragma once

#include "app/root/app_tab.h"
#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedLayout;
class QStackedWidget;
class QToolButton;
QT_END_NAMESPACE

namespace tavrin {

class LiveUpdatesOfflineBanner;
class MainSidebar;
class ProviderContainer;
class SlideDrawer;

/// The window of a session past every entry gate: the sidebar and the
/// selected tab's page, side by side on a desktop-size window, with the
/// sidebar in a slide-in drawer below 1024 px. While shown it keeps the session's background
/// machinery running; it stops with the layout or its container.
class MainLayout final : public QWidget {
    Q_OBJECT
public:
    enum class Form : quint8 { desktop, narrow };

    explicit MainLayout(ProviderContainer &container, QWidget *parent = nullptr);
    ~MainLayout() override;

    [[nodiscard]] Form form() const { return m_form; }
    /// The page of the selected tab (built on first selection, then kept).
    [[nodiscard]] QWidget *currentPage() const;
    [[nodiscard]] SlideDrawer *drawer() const { return m_drawer; }
    [[nodiscard]] MainSidebar *desktopSidebar() const { return m_columnSidebar; }
    [[nodiscard]] MainSidebar *drawerSidebar() const { return m_drawerSidebar; }

    /// A back request the navigator left unhandled in the narrow form: close
    /// the drawer, else the first of the areas' back steps that goes back,
    /// else go back to the home tab.
    void handleMobileBack();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyForm();
    void buildDesktop();
    void buildNarrow();
    void render();
    void showTab(AppTab tab);
    void applyTitle();
    void applyTopBar();

    ProviderContainer &m_container;
    Form m_form = Form::desktop;
    bool m_formApplied = false;
    QStackedLayout *m_forms;
    QStackedWidget *m_pages;
    LiveUpdatesOfflineBanner *m_banner;
    QHash<AppTab, QWidget *> m_pageOf;
    QWidget *m_desktop = nullptr;
    MainSidebar *m_columnSidebar = nullptr;
    QWidget *m_pageSlotDesktop = nullptr;
    QWidget *m_narrow = nullptr;
    SlideDrawer *m_drawer = nullptr;
    MainSidebar *m_drawerSidebar = nullptr;
    QWidget *m_pageSlotNarrow = nullptr;
    QWidget *m_topBar = nullptr;
    QLabel *m_topBarTitle = nullptr;
    QToolButton *m_menuButton = nullptr;
    /// The areas' top bar actions, in their rows' order.
    QList<QToolButton *> m_actions;
    std::vector<Subscription> m_keepAlive;
    ViewBinding m_binding;
};

} // namespace tavrin
