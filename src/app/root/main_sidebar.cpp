/*
 * Builds the app's navigation panel in two shapes: a desktop column that slides between two
 * widths, and drawer content that is always expanded. The selected tab, the expanded flag,
 * permissions and badge counts live in the container's providers. Taps write to those providers,
 * and the view binding answers by calling refresh(), which keeps or rebuilds the rows and then
 * pushes selection, expansion, badges and titles into them. A separate listener on the expanded
 * flag drives the column's width. The constructor creates the layouts and the animation before it
 * subscribes, because the callbacks use them.
 */
#include "app/root/main_sidebar.h"

#include "app/root/area_registry.h"
#include "app/root/main_layout_providers.h"
#include "app/root/navigation_item.h"
#include "app/root/shell_metrics.h"
#include "app/root/tap_area.h"
#include "app/services/check_update_version_widget.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr auto kSidebarResizeDuration = std::chrono::milliseconds(250);
constexpr int kSidebarLogoExpanded = 55;
constexpr int kSidebarLogoCollapsed = 39;
constexpr int kSidebarAppIconSize = 50;
constexpr int kBadgeCap = 99; // higher counts read "99+"

/// The product logo (and, expanded, the app icon); a tap toggles the column.
class SidebarLogoHeader final : public TapArea {
public:
    SidebarLogoHeader(std::function<void()> onTap, QWidget *parent)
        : TapArea(std::move(onTap), parent)
    {
        setObjectName(u"sidebarLogoHeader"_s);
        // The height comes from the larger logo in both states, so switching between 55 and 39 px
        // does not shift the items below.
        setFixedHeight(kSidebarLogoExpanded + theme().spacing.xl);
    }
    void setExpanded(bool expanded)
    {
        m_expanded = expanded;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int logo = m_expanded ? kSidebarLogoExpanded : kSidebarLogoCollapsed;
        const qreal top = (height() - logo) / 2.0;
        // Expanded, the logo spans x 16 to 71, which puts the app icon at 79. Collapsed, it is
        // centred in whatever width the animation has reached.
        const qreal left = m_expanded ? 16 : (width() - logo) / 2.0;
        const QRectF box(left, top, logo, logo);
        CommonSvg::paint(painter, box,
                         t.isDark() ? u"assets/images/tavrin_logo_v2_dark.png"_s
                                    : u"assets/images/tavrin_logo_v2.png"_s,
                         std::nullopt);
        if (m_expanded) {
            const QRectF icon(box.right() + 8, (height() - kSidebarAppIconSize) / 2.0,
                              kSidebarAppIconSize, kSidebarAppIconSize);
            // The app icon is one asset tinted for the dark theme, while the logo switches to
            // another file and is passed no colour.
            CommonSvg::paint(painter, icon, u"assets/svgs/my_miravel_icon.svg"_s,
                             t.isDark() ? std::optional<QColor>(t.scheme.onSurface) : std::nullopt);
        }
    }

private:
    bool m_expanded = false;
};

} // namespace

MainSidebar::MainSidebar(ProviderContainer &container, Form form, std::function<void()> closeDrawer,
                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_form(form)
    , m_closeDrawer(std::move(closeDrawer))
    , m_underLogo(new QVBoxLayout)
    , m_aboveRows(new QVBoxLayout)
    , m_header(new SidebarLogoHeader(
          [this] {
              // The drawer ignores the tap: it is always expanded, and toggling here would change
              // the shared flag that belongs to the desktop column.
              if (m_form == Form::drawer)
                  return;
              m_container.read(sidebarExpandedProvider.notifier()).update([](bool v) {
                  return !v;
              });
          },
          this))
    , m_rowsHost(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsHost))
    , m_version(new CheckUpdateVersionWidget(container, this))
{
    setObjectName(form == Form::column ? u"mainSidebarColumn"_s : u"mainSidebarDrawer"_s);
    setAttribute(Qt::WA_StyledBackground, false);
    m_version->setObjectName(u"sidebarVersion"_s);
    m_rowsLayout->setContentsMargins(QMargins());
    m_rowsLayout->setSpacing(theme().spacing.xxs);
    // The stretch must stay the last item, because rebuildRows() inserts at count() - 1 to keep
    // the rows above it, packed to the top.
    m_rowsLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"sidebarNavigationList"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    // The host is resized with the viewport, so the rows follow the column's width while it
    // animates.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_rowsHost);
    scroll->viewport()->setAutoFillBackground(false);
    m_rowsHost->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    // The right pixel keeps the column's rule clear.
    layout->setContentsMargins(0, theme().spacing.sm, shellMetrics(theme()).rule,
                               theme().spacing.md);
    layout->setSpacing(theme().spacing.sm);
    layout->addWidget(m_header);
    m_underLogo->setContentsMargins(SpacingTokens::symmetric(theme().spacing.md, 0));
    layout->addLayout(m_underLogo);
    m_aboveRows->setContentsMargins(QMargins());
    layout->addLayout(m_aboveRows);
    layout->addWidget(scroll, 1);
    auto *versionRow = new QVBoxLayout;
    versionRow->setContentsMargins(theme().spacing.lg, 0, theme().spacing.md, 0);
    versionRow->addWidget(m_version, 0, Qt::AlignLeft);
    layout->addLayout(versionRow);

    // The drawer form has no animation and sets no width of its own, so m_widthAnimation stays
    // null there.
    if (m_form == Form::column) {
        m_widthAnimation = new QVariantAnimation(this);
        m_widthAnimation->setEasingCurve(QEasingCurve::InOutCubic);
        connect(m_widthAnimation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setFixedWidth(value.toInt()); });
        // The first width is set directly from the current flag, so a column created while the
        // flag is on opens at 240 px without sliding.
        setFixedWidth(isExpanded() ? kExpandedWidth : kCollapsedWidth);
    }

    addAreaItems();

    // The width animation starts at the change; the rows follow in the render.
    m_expandedSub = m_container.listen(sidebarExpandedProvider,
                                       [this](bool expanded) { applyExpanded(expanded); });
    // A change in one of these providers refreshes the rows, and update() repaints the sidebar's
    // own background and rule as well.
    m_binding = bindView(
        this, m_container,
        [this] {
            refresh();
            update();
        },
        shellSessionProvider, tabPermissionsProvider, selectedTabProvider, sidebarExpandedProvider);
    // Rows with a count repaint as it changes.
    for (const NavigationItemModel &row : m_container.read(areaRegistryProvider)->sidebarRows()) {
        // Rows without a counter have a null badgeCount. The loop goes over the registry's full
        // list, not just the visible rows, so a row that becomes reachable later already has its
        // count watched.
        if (row.badgeCount)
            m_binding.watch(m_container, *row.badgeCount);
    }
}

MainSidebar::~MainSidebar() = default;

bool MainSidebar::isExpanded() const
{
    // The drawer answers true without reading the flag, so collapsing the desktop column does not
    // hide its labels.
    return m_form == Form::drawer || m_container.read(sidebarExpandedProvider);
}

QList<NavigationItemModel> MainSidebar::visibleItems() const
{
    // Worked out from the container on each call, so between a provider change and the next
    // refresh() it can differ from m_rows.
    return visibleNavigationItems(m_container.read(areaRegistryProvider)->sidebarRows(),
                                  m_container.read(tabPermissionsProvider),
                                  m_container.read(shellSessionProvider).outsiderOnly);
}

void MainSidebar::refresh()
{
    // Rows are rebuilt only if their number, order or models differ. A plain selection change
    // keeps the widgets, which lets their highlight animate from one state to the other.
    const QList<NavigationItemModel> models = visibleItems();
    bool same = models.size() == m_rows.size();
    // Lists of different sizes make same false beforehand, so the loop never indexes past the end
    // of m_rows.
    for (qsizetype i = 0; same && i < models.size(); ++i)
        same = m_rows[i]->model() == models[i];
    if (!same)
        rebuildRows(models);

    const AppTab selected = m_container.read(selectedTabProvider);
    const bool expanded = isExpanded();
    for (NavigationItem *row : std::as_const(m_rows)) {
        row->setSelected(row->model().tab == selected);
        row->setExpanded(expanded);
        if (const Provider<int> *badge = row->model().badgeCount) {
            const int count = m_container.read(*badge);
            // An empty text hides the badge: 0 gives none, 99 reads "99" and 100 reads "99+".
            row->setBadge(count <= 0          ? QString()
                          : count > kBadgeCap ? QString::number(kBadgeCap) + u'+'
                                              : QString::number(count));
        }
    }
    // The member is a plain QWidget pointer because the header's type is local to this source
    // file. The cast holds as long as the constructor creates a SidebarLogoHeader.
    static_cast<SidebarLogoHeader *>(m_header)->setExpanded(expanded);
    m_version->setVisible(expanded);
    // Titles must come after setExpanded(), because setTitle() uses the row's expanded flag to
    // decide whether the title also becomes a tooltip.
    applyTexts();
}

void MainSidebar::rebuildRows(const QList<NavigationItemModel> &models)
{
    for (NavigationItem *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    const AppTab selected = m_container.read(selectedTabProvider);
    for (const NavigationItemModel &model : models) {
        auto *row = new NavigationItem(
            model, model.tab == selected, isExpanded(),
            [this, tab = model.tab] { onRowTapped(tab); }, m_rowsHost);
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
    }
}

void MainSidebar::addAreaItems()
{
    // The drawer is always expanded and closes before what an item opens;
    // the column's items follow its expanded flag.
    SidebarItemForm form;
    if (m_form == Form::drawer) {
        form.expanded = true;
        form.closeDrawer = m_closeDrawer;
    }
    for (const AreaRegistry::SidebarItem &row :
         m_container.read(areaRegistryProvider)->sidebarItems()) {
        QWidget *item = row.build(m_container, form, this);
        // A builder may return null to contribute nothing. The others keep the registry's order
        // within their slot.
        if (!item)
            continue;
        switch (row.placement) {
        case SidebarPlacement::underLogo: m_underLogo->addWidget(item); break;
        case SidebarPlacement::aboveRows: m_aboveRows->addWidget(item); break;
        }
    }
}

void MainSidebar::applyExpanded(bool expanded)
{
    if (m_form != Form::column)
        return;
    m_widthAnimation->stop();
    m_widthAnimation->setDuration(theme().motion.ms(kSidebarResizeDuration));
    // Starting from the present width lets a toggle in mid-slide turn round smoothly: at 150 px on
    // the way to 240, the column runs from 150 back to 70.
    m_widthAnimation->setStartValue(width());
    m_widthAnimation->setEndValue(expanded ? kExpandedWidth : kCollapsedWidth);
    // When the theme's motion reduces the duration to zero, the final width is set at once instead
    // of relying on an animation step.
    if (m_widthAnimation->duration() == 0)
        setFixedWidth(expanded ? kExpandedWidth : kCollapsedWidth);
    else
        m_widthAnimation->start();
}

void MainSidebar::applyTexts()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // The local shared pointer keeps the registry alive for the whole loop.
    const std::shared_ptr<const AreaRegistry> tabs = m_container.read(areaRegistryProvider);
    for (NavigationItem *row : std::as_const(m_rows))
        row->setTitle(tabs->tabTitle(row->model().tab, l10n));
}

void MainSidebar::onRowTapped(AppTab tab)
{
    // Choosing a tab always leaves the narrow column; in the drawer it closes the drawer.
    if (m_form == Form::column)
        m_container.read(sidebarExpandedProvider.notifier()).setState(false);
    else if (m_closeDrawer)
        m_closeDrawer();
    // The tab is written last, after the request to collapse or close. Tapping the tab that is
    // already selected therefore still puts the sidebar away.
    m_container.read(selectedTabProvider.notifier()).setState(tab);
}

void MainSidebar::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.fillRect(rect(), t.scheme.surface);
    if (m_form == Form::column) {
        // A 1 px pen centred half a pixel inside the edge covers exactly the last pixel column,
        // for example x 239 to 240 at full width.
        painter.setPen(QPen(t.colors.border, 1));
        painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
    }
}

} // namespace tavrin

#include "moc_main_sidebar.cpp"
