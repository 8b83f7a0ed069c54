/*
 * Lists a company's roles as a table or as cards and opens the role form from them. The
 * constructor builds a fixed frame around m_stack once, and render() then reads the providers and
 * swaps the stack's single page for a message panel, a loading indicator, an empty view or the
 * roles. Provider changes and text changes lead straight to render(), while window resizes pass
 * through followWindowSize(), which renders only when the layout has to switch. m_table records
 * the layout buildRoles() chose last, and that comparison depends on it.
 */
#include "features/roles/presentation/role_and_permission_list_page.h"

#include "core/state/provider_container.h"
#include "features/roles/domain/role_providers.h"
#include "features/roles/presentation/role_form_page.h"
#include "features/roles/presentation/roles_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/common_scaffold.h"
#include "shared/layout/screen_size_util.h"
#include "shared/menus/system_role_type.h"
#include "shared/navigation/navigator.h"
#include "shared/navigation/page_pusher.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/permissions/permission_gate.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/async_value_widget.h"
#include "shared/states/empty_state_view.h"
#include "shared/tables/reusable_table.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The create button and the hint in the empty view both ask for this key, so they follow the same
// permission.
const QString kCreateRolesPermission = u"create_roles"_s;
const QString kEditRolesPermission = u"edit_roles"_s;

// Only the first character changes and the rest keeps its case: "siteLead" becomes "SiteLead".
QString capitalisedRoleText(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// "No data here", and the hint only for those who may create a role.
QWidget *roleEmptyState(ProviderContainer &container, const AppLocalizations &l10n)
{
    // This is read once and not followed by the view itself. The page listens to
    // currentPermissionsProvider and renders again, which builds a new view with the right hint.
    const bool mayCreate = hasPermission(container, kCreateRolesPermission);
    auto *view = new EmptyStateView(EmptyStateView::Options{
        .iconAsset = u"assets/svgs/empty_tag_icon.svg"_s,
        .title = l10n.rolesNoData(),
        .subtitle = mayCreate ? std::optional(l10n.rolesNoDataHint()) : std::nullopt});
    view->setObjectName(u"roleEmptyState"_s);
    return view;
}

// Used by the table and the cards alike. The role's id is part of the object name, so that each
// icon can be found on its own: id "r7" gives "roleEdit_r7". The icon has no parent yet, and
// callers put it into a PermissionGate.
HoverableTableIcon *roleEditIcon(const QString &roleId, std::function<void()> open)
{
    const AppTheme &t = theme();
    HoverableTableIcon::Options options;
    options.iconAsset = u"assets/svgs/edit.svg"_s;
    options.baseColor = t.colors.accentSurface;
    options.accentColor = t.colors.brand;
    auto *edit = new HoverableTableIcon(std::move(options), std::move(open));
    edit->setObjectName(u"roleEdit_"_s + roleId);
    return edit;
}

} // namespace

// The missing and empty cases are settled first, so the last line can dereference the value. A key
// that fromKey() does not know is still shown as text, unlike in
// PositionTypeahead::systemTypeLine(), which gives "-" for it.
QString roleSystemTypeLabel(const std::optional<QString> &systemType)
{
    if (!systemType || systemType->isEmpty())
        return u"-"_s;
    if (const std::optional<SystemRoleType> type = SystemRoleType::fromKey(systemType))
        return type->name;
    return capitalisedRoleText(*systemType);
}

// Only a missing type gives "-" here. An empty one that fromKey() does not know passes through
// capitalisedRoleText() unchanged and leaves the line blank.
QString roleSystemTypeMobileLabel(const std::optional<QString> &systemType)
{
    if (!systemType)
        return u"-"_s;
    if (const std::optional<SystemRoleType> type = SystemRoleType::fromKey(systemType))
        return type->name;
    return capitalisedRoleText(*systemType);
}

// The form is fixed for the page's life and decides which frame is built. m_stack starts without a
// parent and gets one when either branch adds it to the body's layout. The container is kept by
// reference and must outlive the page.
RoleAndPermissionListPage::RoleAndPermissionListPage(ProviderContainer &container, Form form,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_form(form)
    , m_stack(new QStackedWidget)
{
    setObjectName(form == Form::desktop ? u"roleListDesktopPage"_s : u"roleListMobilePage"_s);
    const AppLocalizations &l10n = AppLocalizations::of(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins());
    if (m_form == Form::mobile) {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(QMargins());
        // The stretch gives the stack all the spare height, which keeps the create button at the
        // bottom edge.
        column->addWidget(m_stack, 1);
        CommonButton::Options createOptions;
        createOptions.label = l10n.rolesCreateRole();
        createOptions.height = 48;
        auto *create =
            new CommonButton(createOptions, syncAction([this] { openForm(std::nullopt); }));
        create->setObjectName(u"roleCreateButton"_s);
        // The gate wraps the button and is what goes into the layout, so the permission decides
        // about the button without the page handling it.
        auto *gate = new PermissionGate(m_container, kCreateRolesPermission, create);
        auto *bottom = new QHBoxLayout;
        bottom->setContentsMargins(theme().spacing.lg, theme().spacing.sm, theme().spacing.lg,
                                   theme().spacing.lg);
        bottom->addWidget(gate);
        column->addLayout(bottom);
        CommonAppBar::Options barOptions;
        barOptions.title = l10n.rolesListTitle();
        // The navigator is looked up when the user goes back, not while the page is being built
        // and may not sit in one yet. Without a navigator nothing happens.
        barOptions.onBack = [this] {
            if (Navigator *navigator = Navigator::of(this))
                navigator->popRoute(this);
        };
        CommonScaffold::Options scaffoldOptions;
        scaffoldOptions.appBar = new CommonAppBar(std::move(barOptions));
        scaffoldOptions.body = body;
        layout->addWidget(new CommonScaffold(std::move(scaffoldOptions)));
    } else {
        // A scaffold without a bar: the page's own background in both themes.
        auto *body = new QWidget;
        auto *frame = new QVBoxLayout(body);
        frame->setContentsMargins(SpacingTokens::all(rolesMetrics(theme()).pagePadding));
        auto *toolbar = new QHBoxLayout;
        toolbar->addStretch();
        CommonButton *create = CommonButton::square(u"assets/svgs/user_plus_icon.svg"_s,
                                                    syncAction([this] { openForm(std::nullopt); }));
        create->setTooltipText(l10n.rolesCreateRole());
        // Both forms give their button the same object name, so the text binding below finds
        // either with one lookup. Only the text differs: a label on mobile, a tooltip here.
        create->setObjectName(u"roleCreateButton"_s);
        toolbar->addWidget(new PermissionGate(m_container, kCreateRolesPermission, create));
        frame->addLayout(toolbar);
        frame->addSpacing(theme().spacing.xl);
        frame->addWidget(m_stack, 1);
        CommonScaffold::Options scaffoldOptions;
        scaffoldOptions.body = body;
        layout->addWidget(new CommonScaffold(std::move(scaffoldOptions)));
    }
    // The lambda is generic because the three providers carry different types. It ignores the
    // value it is given, as render() reads the current state itself.
    const auto rerender = [this](const auto &) { render(); };
    // The listeners capture this, so their subscriptions are kept in a member that is destroyed
    // along with the page.
    m_subs.push_back(m_container.listen(roleCurrentCompanyProvider, rerender));
    m_subs.push_back(m_container.listen(roleListProvider, rerender));
    m_subs.push_back(m_container.listen(currentPermissionsProvider, rerender));
    // The panels and the table read their texts when drawn: a switch redraws.
    bindKitTexts(this, [this](const AppLocalizations &texts) {
        // Only the mobile form builds an app bar here, so the title lookup may find nothing.
        if (auto *title = findChild<QLabel *>(u"appBarTitle"_s))
            title->setText(texts.rolesListTitle());
        if (auto *create = findChild<CommonButton *>(u"roleCreateButton"_s)) {
            if (m_form == Form::mobile)
                create->setLabel(texts.rolesCreateRole());
            else
                create->setTooltipText(texts.rolesCreateRole());
        }
        render();
    });
}

RoleAndPermissionListPage::~RoleAndPermissionListPage() = default;

// The new page has no parent here and is handed to pagePusher(). Invalidating roleListProvider
// comes back to this page through its listener, so no direct call to render() is needed.
void RoleAndPermissionListPage::openForm(std::optional<QString> roleId)
{
    auto *page = new RoleFormPage(m_container, std::move(roleId), false);
    // The list reloads at once; the save invalidates it again.
    pagePusher(this, page,
               PagePushOptions{.callback = [this] { m_container.invalidate(roleListProvider); }});
}

// This runs often during a drag, but followWindowSize() rebuilds nothing as long as the size stays
// on the same side of the desktop limit.
void RoleAndPermissionListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followWindowSize();
}

void RoleAndPermissionListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The page's own resize can come before the window has its new size (or
    // not at all when the page's width stays): the window's resize decides too.
    QWidget *top = window();
    // A page that is its own window already gets its resizes in resizeEvent(), so it needs no
    // filter. When the page has moved to another window, the filter leaves the old one first.
    // m_watchedWindow is a QPointer and turns null if that window was destroyed, which skips the
    // removal.
    if (top != this && top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
    // A page shown in a window of another size than the one it was last built for changes its
    // layout here, without waiting for a resize.
    followWindowSize();
}

// When a resize event arrives, the window's size() already returns the new size, so
// followWindowSize() can read it. The base class's result is returned so that the window still
// handles the event itself.
bool RoleAndPermissionListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        followWindowSize();
    return QWidget::eventFilter(watched, event);
}

// The mobile form stays with cards at any size. On the desktop form, take m_table as true and a
// window shrunk below the limit: the two differ, render() runs, buildRoles() sets m_table to false
// if there is data, and further resizes below the limit then do nothing.
void RoleAndPermissionListPage::followWindowSize()
{
    if (m_form == Form::desktop &&
        m_table != ScreenSizeUtil::isDesktopSize(window() ? window()->size() : size()))
        render();
}

// One layout serves both the error and the missing company: the flag picks the object name and the
// colours. The stretches above and below centre the content, and the caller takes over the
// parentless result.
QWidget *RoleAndPermissionListPage::panel(const QString &icon, const QString &title,
                                          const QString &message, bool error)
{
    const AppTheme &t = theme();
    auto *view = new QWidget;
    view->setObjectName(error ? u"roleListError"_s : u"roleListNoCompany"_s);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(SpacingTokens::all(t.spacing.xxxl));
    column->addStretch();
    column->addWidget(new CommonSvg(icon, rolesMetrics(t).errorIcon,
                                    error ? t.scheme.error : t.scheme.onSurfaceVariant, view),
                      0, Qt::AlignHCenter);
    column->addSpacing(t.spacing.md);
    QLabel *head = kitLabel(title, theme().text.bodyLarge.withWeight(QFont::Medium),
                            error ? t.scheme.error : t.scheme.onSurface, view);
    head->setAlignment(Qt::AlignCenter);
    column->addWidget(head);
    column->addSpacing(rolesMetrics(t).labelGap);
    QLabel *text = kitLabel(message, theme().text.bodyMedium.withWeight(QFont::Normal),
                            t.scheme.onSurfaceVariant, view);
    text->setObjectName(u"roleListPanelMessage"_s);
    text->setAlignment(Qt::AlignCenter);
    // The message can be a resolved error of unknown length, so it has to wrap instead of widening
    // the page.
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
    return view;
}

// The new page is complete before the old one is removed, and each path sets next, so the stack is
// not left empty.
void RoleAndPermissionListPage::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    QWidget *next = nullptr;
    const std::optional<Company> company = m_container.read(roleCurrentCompanyProvider);
    // A company without an id counts as no company. The check comes first, so a state of the role
    // list is not shown when there is no company it could belong to.
    if (!company || !company->id) {
        next = panel(u"assets/svgs/apartment_icon.svg"_s, l10n.rolesNoCompany(),
                     l10n.rolesNoCompanyHint(), false);
    } else {
        const AsyncValue<QList<RoleListItem>> roles = m_container.read(roleListProvider);
        // The flags treat the two kinds of loading differently: a refresh may show the indicator
        // again although older roles are held, while a reload keeps what is on screen.
        switch (asyncBranch(
            roles, AsyncBranchFlags{.skipLoadingOnRefresh = false, .skipLoadingOnReload = true})) {
        case AsyncBranch::Loading:
            next = AppLoadingIndicator::centered(35);
            next->setObjectName(u"roleListLoading"_s);
            break;
        // The failure is dereferenced only in this branch and the value only in the Data branch,
        // where asyncBranch() has found them present.
        case AsyncBranch::Error:
            next = panel(u"assets/svgs/error_outline.svg"_s, l10n.rolesError(),
                         AppLocalizationsExt::resolve_error(l10n, roles.failure()->exception.get()),
                         true);
            break;
        case AsyncBranch::Data: next = buildRoles(*roles.value()); break;
        }
    }
    // removeWidget() only takes the page out of the stack and does not delete it, so it must be
    // deleted here or old pages would pile up. deleteLater() is used because render() can be
    // reached from an event of a widget inside that page, which must live until its handler
    // returns.
    while (m_stack->count() > 0) {
        QWidget *old = m_stack->widget(0);
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
}

QWidget *RoleAndPermissionListPage::buildRoles(const QList<RoleListItem> &roles)
{
    // The layout is recorded before the check for an empty list. Otherwise an empty list could
    // leave m_table out of date, and followWindowSize() would render again on each resize.
    m_table = m_form == Form::desktop &&
              ScreenSizeUtil::isDesktopSize(window() ? window()->size() : size());
    if (roles.isEmpty())
        return roleEmptyState(m_container, AppLocalizations::of(this));
    return m_table ? buildTable(roles) : buildCards(roles);
}

QWidget *RoleAndPermissionListPage::buildTable(const QList<RoleListItem> &roles)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    ReusableTable::Options options;
    // The columns must stay in the same order as the widgets rowBuilder returns: date, name,
    // system type, action.
    options.columns = {HorizontalHeaderModel{.title = l10n.rolesColumnCreated()},
                       HorizontalHeaderModel{.title = l10n.rolesColumnPosition()},
                       HorizontalHeaderModel{.title = l10n.rolesColumnRole()},
                       HorizontalHeaderModel{.title = l10n.rolesColumnAction()}};
    options.rowCount = int(roles.size());
    options.rowHeight = 52;
    options.headerHeight = 45;
    options.showNumbers = true;
    // The list is captured by value because the table keeps this function after buildTable() has
    // returned, when a reference would dangle. The copy is cheap, as QList shares its data, and it
    // matches rowCount, so rows 0 to rowCount - 1 are valid indexes.
    options.rowBuilder = [this, roles](int row) -> QList<QWidget *> {
        const RoleListItem &role = roles[row];
        // The namespace is needed: the variable being declared already hides the function of the
        // same name within its own initialiser. Reading the theme here gives a row built later the
        // current colours.
        const AppTheme &theme = tavrin::theme();
        const auto cellText = [&theme](const QString &text) {
            QLabel *label = kitLabel(text, theme.text.bodyMedium, theme.scheme.onSurface);
            label->setAlignment(Qt::AlignCenter);
            return label;
        };
        // The edit action outlives this call, so it holds its own copy of the id and not the row
        // or a reference to the role.
        const QString roleId = role.id;
        HoverableTableIcon *edit = roleEditIcon(roleId, [this, roleId] { openForm(roleId); });
        // The gate sits inside a plain widget, so the action cell is there whatever the permission
        // is, and the row keeps its four cells.
        auto *action = new QWidget;
        auto *actionRow = new QHBoxLayout(action);
        actionRow->setContentsMargins(QMargins());
        actionRow->addWidget(new PermissionGate(m_container, kEditRolesPermission, edit), 0,
                             Qt::AlignCenter);
        // fromMSecsSinceEpoch() gives local time, so the day follows the machine's time zone: 0 ms
        // is 1 January 1970 in UTC but 31 December 1969 in zones west of it.
        return {cellText(UtilDateTimeParser::formatDate(
                    QDateTime::fromMSecsSinceEpoch(role.createdAt.millis()))),
                cellText(role.name), cellText(roleSystemTypeLabel(role.systemType)), action};
    };
    (void)t;
    auto *table = new ReusableTable(std::move(options));
    table->setObjectName(u"roleTable"_s);
    return table;
}

// Serves the mobile form and the desktop form in a window below desktop size. The two differ in
// icon size, text style, type label and the arrangement inside the card.
QWidget *RoleAndPermissionListPage::buildCards(const QList<RoleListItem> &roles)
{
    const AppTheme &t = theme();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"roleCards"_s);
    // The content follows the viewport's width, so the cards fill it instead of keeping their
    // preferred width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(SpacingTokens::all(rolesMetrics(t).pagePadding));
    column->setSpacing(t.spacing.sm);
    const bool mobile = m_form == Form::mobile;
    for (const RoleListItem &role : roles) {
        auto *card = new QWidget(content);
        card->setObjectName(u"roleCard"_s);
        // A plain QWidget paints its Window colour only with this flag set. Without it the palette
        // colour chosen next would not show.
        card->setAutoFillBackground(true);
        QPalette palette = card->palette();
        palette.setColor(QPalette::Window, t.scheme.surfaceContainerLow);
        card->setPalette(palette);
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(rolesMetrics(theme()).cardPadding);
        const QString roleId = role.id;
        HoverableTableIcon *edit = roleEditIcon(roleId, [this, roleId] { openForm(roleId); });
        edit->setFixedSize(mobile ? 20 : 22, mobile ? 20 : 22);
        QLabel *name = kitLabel(
            role.name, (mobile ? t.text.subtitle : t.text.bodyLarge).withWeight(QFont::Bold),
            t.scheme.onSurface, card);
        QLabel *type = kitLabel(mobile ? roleSystemTypeMobileLabel(role.systemType)
                                       : roleSystemTypeLabel(role.systemType),
                                t.text.bodyMedium, t.scheme.onSurfaceVariant, card);
        type->setObjectName(u"roleCardType"_s);
        auto *head = new QHBoxLayout;
        // On mobile the name and the edit icon share the top line, with a divider and the type
        // below. Otherwise the name and type are stacked beside the icon. In both, the stretch of
        // 1 pushes the icon to the far edge.
        if (mobile) {
            head->addWidget(name, 1);
            head->addWidget(new PermissionGate(m_container, kEditRolesPermission, edit));
            cardColumn->addLayout(head);
            cardColumn->addWidget(new CommonDivider(std::nullopt, card));
            cardColumn->addWidget(type);
        } else {
            auto *text = new QVBoxLayout;
            text->addWidget(name);
            text->addWidget(type);
            head->addLayout(text, 1);
            head->addWidget(new PermissionGate(m_container, kEditRolesPermission, edit));
            cardColumn->addLayout(head);
        }
        column->addWidget(card);
    }
    // Takes up the height left over, so that a few cards stay at the top at their own height
    // instead of being spread out.
    column->addStretch();
    scroll->setWidget(content);
    // setWidget turns the fill on: the page's own background shows through.
    content->setAutoFillBackground(false);
    return scroll;
}

} // namespace tavrin

#include "moc_role_and_permission_list_page.cpp"
