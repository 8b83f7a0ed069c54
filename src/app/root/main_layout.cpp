/*
 * Lays out the signed-in shell in one of two forms, a desktop row with a sidebar column or a
 * narrow screen with a slide-in drawer and a top bar. One page stack, wrapped in the offline
 * banner, serves both forms and is moved between them, so pages keep their state when the window
 * crosses the size limit. Tab changes arrive through the binding on selectedTabProvider and run
 * render; resize and show events run applyForm, which builds a form the first time it is needed.
 * Rendering can therefore happen before any form exists, and the top bar code has to cope with
 * null widgets.
 */
#include "app/root/main_layout.h"

#include "app/root/area_registry.h"
#include "app/root/live_updates_offline_banner.h"
#include "app/root/main_layout_providers.h"
#include "app/root/main_sidebar.h"
#include "app/root/placeholder_page.h"
#include "app/root/session_realtime.h"
#include "app/root/shell_metrics.h"
#include "app/root/slide_drawer.h"
#include "app/services/deep_link_listener.h"
#include "app/services/share_intent_listener.h"
#include "app/services/share_router.h"
#include "core/network/liveness_providers.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/app_drawer.h"
#include "shared/theme/theme_controller.h"
#include "shared/tour/tour_host.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kNarrowTopBarHeight = 56;

/// A plain panel painted in one theme colour.
class ThemedPanel final : public QWidget {
public:
    using ColorOf = QColor (*)(const AppTheme &);
    // Keeps the function and not a colour, so each paint asks the current theme and the binding
    // needs nothing more than update.
    ThemedPanel(ColorOf color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        m_binding = bindView(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_color(theme()));
    }

private:
    ColorOf m_color;
    ViewBinding m_binding;
};

// Falls back to the plain surface when the theme leaves the container colour unset, as an invalid
// QColor would not paint the panel as intended.
QColor pageSurface(const AppTheme &t)
{
    return t.scheme.surfaceContainerLow.isValid() ? t.scheme.surfaceContainerLow : t.scheme.surface;
}

QColor plainSurface(const AppTheme &t)
{
    return t.scheme.surface;
}

// The slot must already have a QVBoxLayout, since the cast is unchecked; both build methods
// install one. Qt hides a widget when its parent changes, so without the final show the pages
// would stay invisible after the move.
void movePagesInto(QWidget *banner, QWidget *slot)
{
    if (banner->parentWidget() == slot)
        return;
    banner->setParent(slot);
    static_cast<QVBoxLayout *>(slot->layout())->addWidget(banner);
    banner->show();
}

} // namespace

// m_pages is created without a parent because the banner's layout adopts it. It has to be
// initialised before m_banner, which takes it as an argument, and C++ follows the declaration
// order of the members here.
MainLayout::MainLayout(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_forms(new QStackedLayout(this))
    , m_pages(new QStackedWidget)
    , m_banner(new LiveUpdatesOfflineBanner(container, m_pages, this))
{
    setObjectName(u"mainLayout"_s);
    m_pages->setObjectName(u"mainLayoutPages"_s);
    // Lets the layout itself take keyboard focus, so that keyPressEvent can receive the back keys
    // when no child holds it.
    setFocusPolicy(Qt::StrongFocus);

    // Kept alive while the layout is shown; each stops with its last watcher.
    m_keepAlive.push_back(
        m_container.listen(internetMonitorProvider, [](const std::monostate &) {}));
    for (Subscription &sub : keepSessionRealtimeAlive(m_container))
        m_keepAlive.push_back(std::move(sub));
    m_keepAlive.push_back(m_container.listen(shareIntentListenerProvider, [](const auto &) {}));
    m_keepAlive.push_back(m_container.listen(deepLinkListenerProvider, [](const auto &) {}));
    // Shared content is routed by the picker the composition hooks in;
    // without the hooks it waits in its slot.
    if (const ShareRouteHooksFactory hooks = m_container.read(shareRouteHooksProvider))
        m_keepAlive.push_back(listenIncomingShares(m_container, this, hooks(this)));

    m_binding = bindView(
        this, m_container, [this] { render(); }, selectedTabProvider);
}

MainLayout::~MainLayout() = default;

QWidget *MainLayout::currentPage() const
{
    return m_pages->currentWidget();
}

// Runs for the selected tab as well as for theme and text refreshes. showTab ends in applyTitle,
// so the title is current before the bar is styled.
void MainLayout::render()
{
    showTab(m_container.read(selectedTabProvider));
    applyTopBar();
}

void MainLayout::applyTopBar()
{
    // Null until buildNarrow has run; that method calls here again once all bar widgets exist.
    if (!m_topBar)
        return;
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const std::shared_ptr<const AreaRegistry> rows = m_container.read(areaRegistryProvider);
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        // Buttons and registry rows are paired by index alone. This holds as long as the registry
        // gives the same actions in the same order as when buildNarrow created the buttons.
        const AreaRegistry::TopBarAction &row = rows->topBarActions()[size_t(i)];
        QToolButton *button = m_actions[i];
        button->setIcon(QIcon(CommonSvg::pixmap(row.iconSvg, shellMetrics(t).topBarActionIcon,
                                                devicePixelRatioF(), t.colors.primaryText)));
        const QString title = row.title ? row.title(l10n) : QString();
        button->setAccessibleName(title);
        button->setToolTip(title);
    }
    m_topBarTitle->setFont(t.font(t.text.titleMedium));
    QPalette palette = m_topBarTitle->palette();
    palette.setColor(QPalette::WindowText, t.colors.primaryText);
    m_topBarTitle->setPalette(palette);
    m_menuButton->setPalette(palette);
    m_menuButton->setFont(t.font(t.text.heading.withWeight(QFont::Normal)));
    m_menuButton->setAccessibleName(l10n.shellOpenMenu());
    m_menuButton->setToolTip(l10n.shellOpenMenu());
}

// A page is built on the first visit to its tab and then kept in m_pageOf, so going back to a tab
// shows the same widget with its state instead of a new one.
void MainLayout::showTab(AppTab tab)
{
    QWidget *page = m_pageOf.value(tab);
    if (!page) {
        page = buildTabPage(m_container, tab, m_pages);
        m_pageOf.insert(tab, page);
        m_pages->addWidget(page);
    }
    m_pages->setCurrentWidget(page);
    applyTitle();
}

// Decides where the page's name appears. On the narrow form an ordinary tab loses its own heading
// and the bar names it; a tab that draws its own top bar keeps the heading and the shared bar is
// hidden. On desktop every placeholder page shows its heading, even if the narrow bar was built
// earlier. The loop covers hidden pages too, because a change of form affects them all.
void MainLayout::applyTitle()
{
    const AppTab tab = m_container.read(selectedTabProvider);
    // The narrow top bar names the page under it: the page then leaves out
    // its own heading, so the title is shown once.
    const bool narrow = m_topBarTitle && m_form == Form::narrow;
    for (auto it = m_pageOf.cbegin(); it != m_pageOf.cend(); ++it) {
        if (auto *page = qobject_cast<PlaceholderPage *>(it.value()))
            page->setHeadingVisible(!narrow || tabDrawsOwnTopBar(m_container, it.key()));
    }
    if (!m_topBarTitle)
        return;
    m_topBarTitle->setText(
        m_container.read(areaRegistryProvider)->tabTitle(tab, AppLocalizations::of(this)));
    m_topBar->setVisible(!tabDrawsOwnTopBar(m_container, tab));
}

// Runs at most once, from applyForm. The page slot is left empty here; movePagesInto fills it
// afterwards.
void MainLayout::buildDesktop()
{
    m_desktop = new QWidget(this);
    m_desktop->setObjectName(u"mainLayoutDesktop"_s);
    auto *row = new QHBoxLayout(m_desktop);
    row->setContentsMargins(QMargins());
    row->setSpacing(0);
    // The empty callback is the counterpart of the drawer's close call in buildNarrow: a fixed
    // column has nothing to close.
    m_columnSidebar = new MainSidebar(m_container, MainSidebar::Form::column, {});
    m_columnSidebar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(new TourHost(TourIds::kMainNav, m_columnSidebar, m_desktop));
    m_pageSlotDesktop = new ThemedPanel(&pageSurface, m_desktop);
    m_pageSlotDesktop->setObjectName(u"mainLayoutPageSlot"_s);
    auto *slotLayout = new QVBoxLayout(m_pageSlotDesktop);
    slotLayout->setContentsMargins(QMargins());
    // The stretch gives the page all the width that the fixed-width sidebar leaves.
    row->addWidget(m_pageSlotDesktop, 1);
    m_forms->addWidget(m_desktop);
}

// Runs at most once, from applyForm, which must have set m_form already since applyTitle at the
// end reads it. The drawer gets two panels, the menu and the main screen; the main screen stacks
// the top bar over an empty page slot.
void MainLayout::buildNarrow()
{
    m_narrow = new QWidget(this);
    m_narrow->setObjectName(u"mainLayoutNarrow"_s);
    auto *outer = new QVBoxLayout(m_narrow);
    outer->setContentsMargins(QMargins());

    auto *menuPanel = new ThemedPanel(&plainSurface, nullptr);
    auto *menuLayout = new QVBoxLayout(menuPanel);
    menuLayout->setContentsMargins(QMargins());
    auto *main = new ThemedPanel(&pageSurface, nullptr);
    main->setObjectName(u"drawerMainScreen"_s);
    m_drawer = new SlideDrawer(menuPanel, main, m_narrow);
    // App bars of the pages open and close this drawer through the session's controller.
    m_container.read(zoomDrawerControllerProvider)
        ->bind(m_drawer, DrawerOps{[drawer = m_drawer] { return drawer->isOpenOrOpening(); },
                                   [drawer = m_drawer] { drawer->open(); },
                                   [drawer = m_drawer] { drawer->close(); }});
    m_drawerSidebar = new MainSidebar(
        m_container, MainSidebar::Form::drawer,
        [drawer = QPointer<SlideDrawer>(m_drawer)] {
            // The QPointer becomes null when the drawer is destroyed, so a late call from the
            // sidebar does nothing.
            if (drawer)
                drawer->close();
        },
        menuPanel);
    menuLayout->addWidget(m_drawerSidebar);
    outer->addWidget(m_drawer);

    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(QMargins());
    mainLayout->setSpacing(0);
    m_topBar = new ThemedPanel(&plainSurface, main);
    m_topBar->setObjectName(u"narrowTopBar"_s);
    m_topBar->setFixedHeight(kNarrowTopBarHeight);
    auto *bar = new QHBoxLayout(m_topBar);
    bar->setContentsMargins(theme().spacing.sm, 0, theme().spacing.lg, 0);
    auto *menuButton = new QToolButton(m_topBar);
    menuButton->setObjectName(u"drawerMenuButton"_s);
    menuButton->setAutoRaise(true);
    menuButton->setIconSize(QSize(theme().iconSize.lg, theme().iconSize.lg));
    menuButton->setText(u"☰"_s);
    connect(menuButton, &QToolButton::clicked, this, [this] { m_drawer->toggle(); });
    m_topBarTitle = new QLabel(m_topBar);
    m_topBarTitle->setObjectName(u"narrowTopBarTitle"_s);
    bar->addWidget(menuButton);
    bar->addWidget(m_topBarTitle, 1);
    const std::shared_ptr<const AreaRegistry> rows = m_container.read(areaRegistryProvider);
    // m_actions follows the registry's order, which applyTopBar relies on. Icons and titles are
    // not set here but in that method, so that they can be refreshed later.
    for (const AreaRegistry::TopBarAction &row : rows->topBarActions()) {
        auto *button = new QToolButton(m_topBar);
        button->setObjectName(row.id);
        button->setAutoRaise(true);
        button->setIconSize(shellMetrics(theme()).topBarActionIcon);
        // The action is copied into the lambda, since row refers into a registry snapshot that
        // this method holds only until it returns.
        connect(button, &QToolButton::clicked, this,
                [this, button, run = row.run] { run(m_container, button); });
        bar->addWidget(button);
        m_actions.append(button);
    }
    m_menuButton = menuButton;
    mainLayout->addWidget(m_topBar);
    m_pageSlotNarrow = new QWidget(main);
    auto *slotLayout = new QVBoxLayout(m_pageSlotNarrow);
    slotLayout->setContentsMargins(QMargins());
    mainLayout->addWidget(m_pageSlotNarrow, 1);
    m_forms->addWidget(m_narrow);
    // Built after the first render: the bar takes the theme and texts now.
    applyTopBar();
    applyTitle();
}

// Called on every resize and show, so it returns at once unless the form really changes. A window
// first shown wide builds only the desktop form; shrinking it builds the narrow one, and widening
// it again reuses the first.
void MainLayout::applyForm()
{
    const Form next = ScreenSizeUtil::isDesktopSize(this) ? Form::desktop : Form::narrow;
    // m_formApplied lets the first call through even when m_form's starting value happens to equal
    // the wanted form; otherwise nothing would be built.
    if (m_formApplied && next == m_form)
        return;
    m_form = next;
    m_formApplied = true;
    if (m_form == Form::desktop) {
        if (!m_desktop)
            buildDesktop();
        // The pages move before the form is switched, so the form that comes up already contains
        // them.
        movePagesInto(m_banner, m_pageSlotDesktop);
        m_forms->setCurrentWidget(m_desktop);
    } else {
        if (!m_narrow)
            buildNarrow();
        movePagesInto(m_banner, m_pageSlotNarrow);
        m_forms->setCurrentWidget(m_narrow);
    }
    // Needed even though buildNarrow does the same: a switch to a form that already exists skips
    // the build, yet headings must still follow the new form.
    applyTitle();
}

// Takes one step back per call, in a fixed order: close the drawer, else let the first registry
// step that reports success handle it, else go to the home tab. With the drawer open on another
// tab, the first press only closes the drawer and a later one leaves the tab. On the home tab with
// nothing to undo it does nothing.
void MainLayout::handleMobileBack()
{
    if (m_drawer && m_drawer->isOpenOrOpening()) {
        m_drawer->close();
        return;
    }
    const std::shared_ptr<const AreaRegistry> rows = m_container.read(areaRegistryProvider);
    for (const AreaRegistry::BackStep &step : rows->backSteps()) {
        if (step.take(m_container))
            return;
    }
    const AppTab home = rows->homeTab();
    if (m_container.read(selectedTabProvider) != home)
        m_container.read(selectedTabProvider.notifier()).setState(home);
}

void MainLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyForm();
}

// Whichever of show and resize comes first builds the form; the other then finds it applied and
// returns early.
void MainLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyForm();
}

void MainLayout::keyPressEvent(QKeyEvent *event)
{
    // The modifiers are compared for equality, so Alt+Left counts as back but Alt+Shift+Left does
    // not.
    const bool back = event->key() == Qt::Key_Back ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    // On desktop the key goes on to QWidget. On the narrow form it is accepted even if there was
    // no step to take, so it does not travel on to a parent widget.
    if (back && m_form == Form::narrow) {
        handleMobileBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainLayout::mouseReleaseEvent(QMouseEvent *event)
{
    // The mouse's back button follows the same rule as the key and acts on release.
    if (event->button() == Qt::BackButton && m_form == Form::narrow) {
        handleMobileBack();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace tavrin

#include "moc_main_layout.cpp"
