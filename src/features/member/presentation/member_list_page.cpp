/*
 * Shows the company's members under status, search and role filters, as a numbered table in a wide
 * window and as a growing list of cards in a narrow one. The filters live in providers and the
 * page number in the page itself; together they form the key under which the members are read. A
 * change of a filter, the list, the permissions or a running action leads to render(), which
 * rebuilds the summary and the body but keeps the filter widgets. Row actions pass through a
 * confirmation or a sheet to the notifiers, and their errors come back through onActionsChanged().
 */
#include "features/member/presentation/member_list_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/types/failure.h"
#include "features/member/domain/company_members_list.h"
#include "features/member/domain/member_status.h"
#include "features/member/presentation/edit_member_profile_side_sheet.h"
#include "features/member/presentation/invite_member_stepper_side_sheet.h"
#include "features/member/presentation/member_list_card.h"
#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "features/roles/domain/role_providers.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_divider.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/controls/tab_controller.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/layout/common_app_bar.h"
#include "shared/layout/screen_size_util.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/permissions/permission_gate.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/disconnected_view.h"
#include "shared/states/no_data_widget.h"
#include "shared/tables/common_pagination_bar.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/tables/reusable_table.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kMemberFilterWidth = 220;
// One size for the height of the search field and the picker and for the square buttons, so the
// filter row lines up.
constexpr int kMemberFilterButton = 46;
// Used for the table's rows and for the cells' size hint, so that a cell fills its row.
constexpr int kMemberRowHeight = 52;
// Governs removing and restoring a member and also cancelling a pending invitation.
const QString kRemoveUserPermission = u"remove_user"_s;
// Governs the invite button above the list and the resend icon of a pending member.
const QString kInviteUserPermission = u"invite_user"_s;
const QString kGemAttachPermission = u"user_gem_attach"_s;
const QString kEditProfilePermission = u"edit_member_profile"_s;
const QString kRoleAssignPermission = u"user_role_assign"_s;

// Passed through runConfirmed() as an int and cast back there to choose the call to make.
enum class MemberPageAction : int { ban, restore, cancelInvite };

// The position in this array is the tab's index. It has to match the order of the titles given to
// the tab bar, in the constructor and in render(), and the count of 3 used for the controller and
// in the range tests.
const MemberStatus kMemberTabs[] = {MemberStatus::active, MemberStatus::pending,
                                    MemberStatus::banned};

// One count of the summary: a tinted box with the icon, the number and the label.
class MemberStatCard final : public QWidget {
public:
    // The number's label gets the card's own name with "Count" added, such as
    // "memberSummaryTotalCount".
    MemberStatCard(const QString &name, qint64 count, const QString &label, QColor color,
                   const QString &icon, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setObjectName(name);
        const AppTheme &t = theme();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(memberMetrics(t).cardPadding);
        row->setSpacing(t.spacing.md);
        row->addWidget(new CommonSvg(icon, memberMetrics(t).listIcon, color, this));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(t.spacing.xxs);
        QFont big = t.font(t.text.titleLarge);
        big.setBold(true);
        QLabel *number = member_view::label(QString::number(count), big, color, this);
        number->setObjectName(name + u"Count"_s);
        texts->addWidget(number);
        QLabel *caption =
            member_view::label(label, t.font(t.text.bodySmall), t.colors.primaryText, this);
        // An explicit minimum replaces the one QLabel derives from its text, so a long caption
        // does not force the card to stay wide.
        caption->setMinimumWidth(10);
        texts->addWidget(caption);
        row->addLayout(texts, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        fill.setAlphaF(0.08);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(path, fill);
    }

private:
    QColor m_color;
};

// A table cell fills its column, so that what it holds can be centred: the
// table sizes cells to their size hint.
class MemberTableCell final : public QWidget {
public:
    MemberTableCell() = default;
    // A quarter of Qt's largest widget size is 4194303, far more than the 200 given to a column,
    // so the hint does not hold the cell narrower than its column.
    QSize sizeHint() const override { return {QWIDGETSIZE_MAX / 4, kMemberRowHeight}; }
};

// The icon is made without a parent; the row that buildActions() lays out adopts it. With busy set
// it is shown as loading, which is how a running request appears on the member it concerns.
HoverableTableIcon *memberActionIcon(const QString &name, const QString &icon, QColor accent,
                                     QColor base, const QString &tooltip, bool busy,
                                     std::function<void()> tap)
{
    HoverableTableIcon::Options options;
    options.iconAsset = icon;
    options.accentColor = accent;
    options.baseColor = base;
    options.loading = busy;
    options.tooltip = tooltip;
    auto *shown = new HoverableTableIcon(std::move(options), std::move(tap));
    shown->setObjectName(name);
    return shown;
}

} // namespace

// The order matters in two places. The tab index is set before indexChanged is connected, so
// restoring it does not count as a choice by the user, and the view is bound last, because
// render() fills columns that are created further up.
MemberListDesktopPage::MemberListDesktopPage(ProviderContainer &container, QWidget *parent,
                                             bool withAppBar)
    : QWidget(parent)
    , m_container(container)
    , m_tabController(new TabController(3, 0, this))
    , m_tabBar(nullptr)
    , m_search(nullptr)
    , m_positionHost(new QWidget(this))
    , m_reset(nullptr)
    , m_invite(nullptr)
    , m_filters(new QWidget(this))
    , m_filterGrid(new QGridLayout(m_filters))
{
    setObjectName(u"memberListPage"_s);
    // The tab follows the status filter, which starts at "active" on every new page.
    m_statusKeep = m_container.listen(memberStatusFilterProvider, [](const QString &) {});
    const QString status = m_container.read(memberStatusFilterProvider);
    // A status that matches none of the tabs leaves the controller on index 0, the active members.
    for (int i = 0; i < 3; ++i)
        if (memberStatusWire(kMemberTabs[i]) == status)
            m_tabController->setIndex(i);

    m_tabBar = new CommonTabBar(m_tabController,
                                {AppLocalizations::of(parent).memberActive(),
                                 AppLocalizations::of(parent).memberPending(),
                                 AppLocalizations::of(parent).memberRemoved()},
                                m_filters);
    m_tabBar->setObjectName(u"memberTabs"_s);
    connect(m_tabController, &TabController::indexChanged, this,
            [this](int index) { onTabChanged(index); });

    CommonSearchField::Options search;
    search.hintText = AppLocalizations::of(parent).homeSearchHint();
    search.height = kMemberFilterButton;
    search.debounce = kSearchDebounce;
    search.onChanged = [this](const QString &text) { onSearchChanged(text); };
    m_search = new CommonSearchField(search, m_filters);
    m_search->setObjectName(u"memberSearch"_s);
    // The field shows the search in force (kept for the session).
    m_search->setText(m_container.read(memberSearchQueryProvider));

    // The host needs this layout before the picker is built, since rebuildPositionPicker() adds
    // the picker to it without a test.
    auto *positionLayout = new QVBoxLayout(m_positionHost);
    positionLayout->setContentsMargins(QMargins());
    m_positionHost->setParent(m_filters);
    rebuildPositionPicker();

    m_reset = CommonButton::square(u"assets/svgs/refresh_icon.svg"_s,
                                   syncAction([this] { resetFilters(); }), kMemberFilterButton,
                                   std::nullopt, false, QString(), m_filters);
    m_reset->setObjectName(u"memberResetFilters"_s);
    CommonButton *invite = CommonButton::square(u"assets/svgs/user_plus_icon.svg"_s,
                                                syncAction([this] { openInvite(); }),
                                                kMemberFilterButton, std::nullopt, false,
                                                AppLocalizations::of(parent).memberInviteMember());
    invite->setObjectName(u"memberInviteButton"_s);
    // The gate ties the invite button to the invite permission, so arrangeFilters() places the
    // gate and need not ask about the permission itself.
    m_invite = new PermissionGate(m_container, kInviteUserPermission, invite, nullptr, m_filters);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(QMargins());
    outer->setSpacing(0);
    if (withAppBar) {
        CommonAppBar::Options bar;
        bar.title = AppLocalizations::of(parent).memberList();
        bar.onBack = [this] { member_view::closeRouteOf(this); };
        outer->addWidget(new CommonAppBar(bar, this));
    }
    auto *frame = new QVBoxLayout;
    frame->setContentsMargins(SpacingTokens::all(memberMetrics(theme()).pagePadding));
    frame->setSpacing(0);
    outer->addLayout(frame, 1);
    // The summary and body columns are emptied and refilled by render(). The filter widget between
    // them is created once, so the search field keeps its text and cursor while results change.
    m_summaryColumn = new QVBoxLayout;
    m_summaryColumn->setContentsMargins(QMargins());
    frame->addLayout(m_summaryColumn);
    m_filterGrid->setContentsMargins(QMargins());
    frame->addWidget(m_filters);
    frame->addSpacing(theme().spacing.lg);
    m_bodyColumn = new QVBoxLayout;
    m_bodyColumn->setContentsMargins(QMargins());
    frame->addLayout(m_bodyColumn, 1);

    // The same key is used by actions() and buildActions(), so the page listens to the very state
    // its own calls change.
    m_actionsSub =
        m_container.listen(memberActionsProvider(QString()),
                           [this](const MemberActionsState &state) { onActionsChanged(state); });
    // The member list is not among these providers, because its key changes with the filters and
    // the page. buildTable() and buildCards() subscribe to it themselves through m_listSub.
    m_binding = bindView(
        this, m_container, [this] { render(); }, memberSummaryProvider, memberSearchQueryProvider,
        memberRoleFilterProvider, memberStatusFilterProvider, currentPermissionsProvider);
}

MemberListDesktopPage::~MemberListDesktopPage() = default;

// The page's own width is not asked while it sits in a larger window: in a narrow pane of a wide
// window it still shows the table.
bool MemberListDesktopPage::desktopForm() const
{
    // The window decides, as everywhere; a page shown on its own is its window.
    const QWidget *top = window();
    return ScreenSizeUtil::isDesktopSize(top ? top->size() : size());
}

QString MemberListDesktopPage::statusFilter() const
{
    return m_container.read(memberStatusFilterProvider);
}

// An empty search becomes no search, so both cases lead to the same list key. It also lets
// arrangeFilters() test the result directly to see whether a search is in force.
std::optional<QString> MemberListDesktopPage::searchFilter() const
{
    const QString search = m_container.read(memberSearchQueryProvider);
    return search.isEmpty() ? std::nullopt : std::optional(search);
}

MemberActionsNotifier &MemberListDesktopPage::actions()
{
    return m_container.read(memberActionsProvider(QString()).notifier());
}

// Pages count from 1. Filter changes call this with 1, because the page reached under the old
// filter may not exist under the new one. If the page is 1 already nothing is scheduled here; the
// changed filter provider brings the render.
void MemberListDesktopPage::setPage(int page)
{
    if (m_page == page)
        return;
    m_page = page;
    scheduleRender();
}

// Gathers several requests into one render: the first sets m_renderDue and starts a timer, later
// ones return at once. If render() has run by another way before the timer fires, the flag is
// cleared and the timer does nothing.
void MemberListDesktopPage::scheduleRender()
{
    if (m_renderDue)
        return;
    m_renderDue = true;
    QTimer::singleShot(0, this, [this] {
        if (m_renderDue)
            render();
    });
}

// The binding goes first. If that led to render(), m_renderDue is already false and the second
// step is skipped, so the page is not built twice.
void MemberListDesktopPage::renderNow()
{
    m_binding.renderNow();
    if (m_renderDue)
        render();
}

// Replaces the picker instead of changing its text, since the text is handed over as an option
// when it is built. The old one is deleted later by the event loop. A role name left without a
// role id is not shown.
void MemberListDesktopPage::rebuildPositionPicker()
{
    if (m_position)
        m_position->deleteLater();
    MemberPositionPickerOptions options;
    options.initialText = m_container.read(memberRoleFilterProvider)
                              ? m_container.read(memberRoleFilterNameProvider)
                              : QString();
    options.height = kMemberFilterButton;
    // The name is stored before the id. The view is bound to the id and not to the name, so by the
    // time a change of the id is noticed the matching name is in place.
    options.onSelected = [this](const QString &id, const QString &name) {
        m_container.read(memberRoleFilterNameProvider.notifier()).setState(name);
        m_container.read(memberRoleFilterProvider.notifier()).setState(id);
        setPage(1);
    };
    // Clearing needs the id to go first for the same reason: a name is read only while an id is
    // set, so no moment shows a role without its name.
    options.onCleared = [this] {
        m_container.read(memberRoleFilterProvider.notifier()).setState(std::nullopt);
        m_container.read(memberRoleFilterNameProvider.notifier()).setState(QString());
        setPage(1);
    };
    m_position = m_container.read(memberPositionPickerProvider)(m_container, std::move(options),
                                                                m_positionHost);
    m_position->setObjectName(u"memberPositionFilter"_s);
    m_positionHost->layout()->addWidget(m_position);
}

// The range test protects the lookup in kMemberTabs. Index 2, for example, stores the wire text of
// the banned status as the filter and goes back to page 1.
void MemberListDesktopPage::onTabChanged(int index)
{
    if (index < 0 || index >= 3)
        return;
    m_container.read(memberStatusFilterProvider.notifier())
        .setState(memberStatusWire(kMemberTabs[index]));
    setPage(1);
}

void MemberListDesktopPage::onSearchChanged(const QString &text)
{
    m_container.read(memberSearchQueryProvider.notifier()).setState(text);
    setPage(1);
}

// Clears the search and the role but keeps the open tab, whose status is written again. The picker
// is rebuilt after the role providers are cleared, as it reads them for its initial text. The
// lists are invalidated as well, so the button also fetches fresh data.
void MemberListDesktopPage::resetFilters()
{
    m_search->setText(QString());
    m_container.read(memberSearchQueryProvider.notifier()).setState(QString());
    m_container.read(memberRoleFilterProvider.notifier()).setState(std::nullopt);
    m_container.read(memberRoleFilterNameProvider.notifier()).setState(QString());
    m_container.read(memberStatusFilterProvider.notifier())
        .setState(memberStatusWire(kMemberTabs[m_tabController->index()]));
    rebuildPositionPicker();
    refreshMemberList();
    setPage(1);
}

// Shared by the filter reset, the invite sheet, the profile sheet and the AI behaviours sheet,
// which may each leave the shown lists out of date.
void MemberListDesktopPage::refreshMemberList()
{
    invalidateMemberLists(m_container);
}

void MemberListDesktopPage::openInvite()
{
    startDetached(runInvite(), this, [] {});
}

// No slug is given, so the notifier works with the current company, and the sheet opens at the
// role step because the invitation is not external.
QCoro::Task<> MemberListDesktopPage::runInvite()
{
    QPointer<MemberListDesktopPage> page(this);
    auto sheet = showInviteMemberStepper(m_container, this, std::nullopt, false);
    co_await std::move(sheet);
    // Closed without inviting too: the lists are read again.
    if (page)
        page->refreshMemberList();
}

// Renders on each change, because the icons read the running ids from this state, and shows an
// error once. Example: "x" arrives and opens a dialog; a second change that still carries "x" does
// not. When the dialog closes, clearError() empties the error, the remembered one is emptied too,
// and a later "x" is shown again.
void MemberListDesktopPage::onActionsChanged(const MemberActionsState &state)
{
    scheduleRender();
    if (!state.error || state.error == m_shownActionError) {
        m_shownActionError = state.error;
        return;
    }
    // Remembered before the dialog opens, as the state can change again while the dialog is up.
    m_shownActionError = state.error;
    QPointer<MemberListDesktopPage> page(this);
    auto dialog =
        member_view::showInfoDialog(this, AppLocalizations::of(this).memberListSorry(),
                                    member_view::resolvedError(this, *state.error), false);
    startDetached(std::move(dialog), this, [page] {
        if (page)
            page->actions().clearError();
    });
}

// Puts the same filter widgets into a new arrangement for the wide or narrow form and sets the
// visibility of the reset button.
void MemberListDesktopPage::arrangeFilters(bool desktop)
{
    // Deleting a layout item does not delete the widget in it. The tab bar and the fields remain
    // children of m_filters and are placed again below, while the former inner row layout goes
    // away.
    while (m_filterGrid->count() > 0)
        delete m_filterGrid->takeAt(0);
    // The status tab does not count as a filter here, since one tab is open at any time and
    // resetting keeps it.
    const bool filtered = searchFilter() || m_container.read(memberRoleFilterProvider);
    m_reset->setVisible(filtered);
    m_search->setFixedWidth(desktop ? kMemberFilterWidth : QWIDGETSIZE_MAX);
    // setFixedWidth() sets both the minimum and the maximum, so the minimum is taken back to 0. In
    // the wide form the field may then be up to 220 and can still shrink; in the narrow form it
    // has no practical limit and shares the row by its stretch.
    m_search->setMinimumWidth(0);
    m_positionHost->setFixedWidth(desktop ? kMemberFilterWidth : QWIDGETSIZE_MAX);
    m_positionHost->setMinimumWidth(0);
    auto *fields = new QHBoxLayout;
    fields->setSpacing(memberMetrics(theme()).filterGap);
    fields->addWidget(m_search, desktop ? 0 : 1);
    fields->addWidget(m_positionHost, desktop ? 0 : 1);
    fields->addWidget(m_reset);
    fields->addWidget(m_invite);
    if (desktop) {
        m_filterGrid->addWidget(m_tabBar, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        // The stretch on the tab column pushes the fields to the right edge.
        m_filterGrid->setColumnStretch(0, 1);
        m_filterGrid->addLayout(fields, 0, 1);
    } else {
        // A grid keeps its column stretch after its items are taken out, so the value from an
        // earlier wide arrangement has to be put back to 0.
        m_filterGrid->setColumnStretch(0, 0);
        m_filterGrid->setVerticalSpacing(theme().spacing.sm);
        m_filterGrid->addWidget(m_tabBar, 0, 0, Qt::AlignLeft);
        m_filterGrid->addLayout(fields, 1, 0);
    }
}

// Layouts handle ordinary resizing. A render is needed only when the window crosses the limit
// between the card and the table form.
void MemberListDesktopPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_renderedDesktop != desktopForm())
        scheduleRender();
}

// Rebuilds everything that depends on data. The form is decided once at the top and used for the
// summary, the filters and the body, so the three agree even if the window is being resized.
void MemberListDesktopPage::render()
{
    // Cleared first, so that a change reported while the page is being built can schedule another
    // render.
    m_renderDue = false;
    // Texts follow a language switch.
    m_tabBar->setTitles({AppLocalizations::of(this).memberActive(),
                         AppLocalizations::of(this).memberPending(),
                         AppLocalizations::of(this).memberRemoved()});
    const bool desktop = desktopForm();
    // Stored before buildSummary(), which reads it for its grid, and compared later by
    // resizeEvent().
    m_renderedDesktop = desktop;
    member_view::clear(m_summaryColumn);
    if (QWidget *summary = buildSummary()) {
        m_summaryColumn->addWidget(summary);
        m_summaryColumn->addSpacing(theme().spacing.lg);
    }
    arrangeFilters(desktop);
    member_view::clear(m_bodyColumn);
    // The list it pointed to was in the column just cleared; buildCards() sets it again when the
    // narrow form is built.
    m_cardList = nullptr;
    m_bodyColumn->addWidget(desktop ? buildTable() : buildCards(), 1);
}

// Returns null while there are no counts or when reading them failed. render() then adds neither
// the box nor the spacing under it, and the member list is shown without a summary.
QWidget *MemberListDesktopPage::buildSummary()
{
    const AsyncValue<MemberSummary> summary = m_container.read(memberSummaryProvider);
    if (!summary.value() || summary.hasError())
        return nullptr;
    const AppTheme &t = theme();
    auto *box = new QWidget(this);
    box->setObjectName(u"memberSummary"_s);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(QMargins());
    grid->setSpacing(t.spacing.md);
    auto *reserve =
        new MemberStatCard(u"memberSummaryTotal"_s, summary.value()->total,
                           AppLocalizations::of(this).memberReserveMember(), t.brandAccent(),
                           u"assets/svgs/total_member_icon.svg"_s, box);
    auto *active = new MemberStatCard(u"memberSummaryActive"_s, summary.value()->active,
                                      AppLocalizations::of(this).memberActiveMember(),
                                      AppColors::memberActiveGreen(),
                                      u"assets/svgs/active_member_icon.svg"_s, box);
    auto *banned = new MemberStatCard(u"memberSummaryBanned"_s, summary.value()->banned,
                                      AppLocalizations::of(this).memberDeactivateMember(),
                                      AppColors::memberRemovedRed(),
                                      u"assets/svgs/deactivate_member_icon.svg"_s, box);
    // Three equal places in one row when wide. When narrow, the total spans both columns of the
    // first row and the other two share the second.
    if (m_renderedDesktop) {
        grid->addWidget(reserve, 0, 0);
        grid->addWidget(active, 0, 1);
        grid->addWidget(banned, 0, 2);
    } else {
        grid->addWidget(reserve, 0, 0, 1, 2);
        grid->addWidget(active, 1, 0);
        grid->addWidget(banned, 1, 1);
    }
    return box;
}

// Centres the icon, the message and the button between two stretches. An empty retry function
// leaves the button out.
QWidget *MemberListDesktopPage::buildErrorState(const QString &message, std::function<void()> retry)
{
    const AppTheme &t = theme();
    auto *view = new QWidget(this);
    view->setObjectName(u"memberListError"_s);
    auto *column = new QVBoxLayout(view);
    column->addStretch();
    column->addWidget(new CommonSvg(u"assets/svgs/error_outline.svg"_s, memberMetrics(t).errorIcon,
                                    t.scheme.error, view),
                      0, Qt::AlignHCenter);
    column->addSpacing(t.spacing.lg);
    QLabel *text =
        member_view::label(message, t.font(t.text.bodyMedium), t.colors.primaryText, view);
    text->setObjectName(u"memberListErrorText"_s);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    if (retry) {
        column->addSpacing(t.spacing.md);
        CommonButton::Options options;
        options.label = AppLocalizations::of(this).uiKitRetry();
        options.width = 140;
        options.height = 40;
        auto *again = new CommonButton(options, syncAction(std::move(retry)), view);
        again->setObjectName(u"memberListRetry"_s);
        column->addWidget(again, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return view;
}

// Chooses one view in a fixed order: loading, failure, empty, table. A failure replaces the table
// only when there is no value, so members read earlier stay visible if a later read fails.
QWidget *MemberListDesktopPage::buildTable()
{
    // The page and the filters in force are part of the key, so choosing page 2 or another role
    // reads a different entry and does not overwrite this one.
    const CompanyMembersPageKey key{
        std::nullopt,   std::nullopt, m_page,        m_container.read(memberRoleFilterProvider),
        searchFilter(), std::nullopt, statusFilter()};
    // Listening keeps the page's value; its changes render again.
    m_listSub = m_container.listen(
        companyMembersProvider(key),
        [this](const AsyncValue<CompanyMemberListResponse> &) { scheduleRender(); });
    // Read after the subscription is in place, so the entry is already being listened to when its
    // value is used.
    const AsyncValue<CompanyMemberListResponse> value =
        m_container.read(companyMembersProvider(key));
    if (!value.value() && !value.hasError()) {
        QWidget *loading = AppLoadingIndicator::centered(35, this);
        loading->setObjectName(u"memberListLoading"_s);
        return loading;
    }
    if (const Failure *failure = value.failure(); failure && !value.value()) {
        if (DisconnectedView::matches(*failure)) {
            // Retrying invalidates this one key. The subscription in m_listSub then reports the
            // new value and the page renders again.
            auto *offline = new DisconnectedView(
                [this, key] { m_container.invalidate(companyMembersProvider(key)); }, this);
            offline->setObjectName(u"memberListDisconnected"_s);
            return offline;
        }
        return buildErrorState(member_view::resolvedError(this, failure->message), [this, key] {
            m_container.invalidate(companyMembersProvider(key));
        });
    }
    const CompanyMemberListResponse page = *value.value();
    if (page.items.isEmpty()) {
        auto *empty = new NoDataWidget(AppLocalizations::of(this).memberPickerNoMembers(),
                                       std::nullopt, std::nullopt, this);
        empty->setObjectName(u"memberListEmpty"_s);
        return empty;
    }
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    ReusableTable::Options options;
    // The five columns have to match, in number and order, the list of widgets that rowBuilder
    // returns.
    options.columns = {{AppLocalizations::of(this).memberUserName(), 200},
                       {AppLocalizations::of(this).memberDevice(), 200},
                       {AppLocalizations::of(this).pickersRoleHint(), 200},
                       {AppLocalizations::of(this).memberStatus(), 200},
                       {AppLocalizations::of(this).rolesColumnAction(), 200}};
    options.showNumbers = true;
    options.continueNumbersAcrossPages = true;
    // Taken from the answer and not from m_page, so the numbering follows the page that was really
    // delivered.
    options.currentPage = int(page.meta.currentPage);
    // A page size of 0 or less becomes 30, so neither the table nor the pagination bar gets a size
    // of zero.
    options.pageSize = int(page.meta.perPage > 0 ? page.meta.perPage : 30);
    options.rowHeight = kMemberRowHeight;
    options.rowCount = int(page.items.size());
    // The row builder holds its own list, because the local answer is gone once this method
    // returns and rows may be asked for after that.
    const QList<CompanyMember> members = page.items;
    options.rowBuilder = [this, members](int row) -> QList<QWidget *> {
        const CompanyMember &member = members.at(row);
        const AppTheme &t = theme();
        const QFont font = t.font(t.text.bodySmall.withSize(13));
        // Puts two values under each other in one cell: name over e-mail, device over IP address.
        // The tooltip carries the whole text for a column too narrow to show it.
        const auto twoLines = [&](const QString &top, const QString &bottom) -> QWidget * {
            auto *cell = new MemberTableCell;
            auto *lines = new QVBoxLayout(cell);
            lines->setContentsMargins(memberMetrics(theme()).cellPadding);
            lines->setSpacing(0);
            for (const QString &text : {top, bottom}) {
                QLabel *label = member_view::label(text, font, t.colors.primaryText, cell);
                label->setAlignment(Qt::AlignCenter);
                label->setToolTip(text);
                label->setMinimumWidth(10);
                lines->addWidget(label);
            }
            return cell;
        };
        // A null child gives an empty cell. That happens when buildActions() has nothing to offer,
        // and the row still needs its fifth widget.
        const auto centred = [&](QWidget *child) -> QWidget * {
            auto *cell = new MemberTableCell;
            auto *line = new QHBoxLayout(cell);
            line->setContentsMargins(QMargins());
            if (child)
                line->addWidget(child, 0, Qt::AlignCenter);
            return cell;
        };
        // A member who has not logged in gets an empty login here, and orDash() turns its two
        // missing values into dashes.
        const LastLogin login = member.lastLogin.value_or(LastLogin{});
        QLabel *role = member_view::label(
            member.role && !member.role->name.isEmpty() ? member.role->name : u"-"_s, font,
            t.colors.primaryText);
        return {twoLines(member.name, member_view::orDash(member.email)),
                twoLines(member_view::orDash(login.device), member_view::orDash(login.ipAddress)),
                centred(role), centred(new MemberStatusPill(member)),
                centred(buildActions(member))};
    };
    auto *table = new ReusableTable(std::move(options), box);
    table->setObjectName(u"memberTable"_s);
    column->addWidget(table, 1);
    // With a single page there is nothing to choose, so the divider and the bar are both left out.
    if (page.meta.lastPage > 1) {
        column->addSpacing(theme().spacing.md);
        column->addWidget(new CommonDivider(std::nullopt, box));
        column->addSpacing(theme().spacing.md);
        CommonPaginationBar::Options bar;
        bar.currentPage = int(page.meta.currentPage);
        bar.totalPages = int(page.meta.lastPage);
        bar.totalItems = int(page.meta.total);
        bar.itemsPerPage = options.pageSize;
        // Choosing a page changes m_page and schedules a render, which reads the members under the
        // new key; no request is started here.
        bar.onPageChanged = [this](int chosen) { setPage(chosen); };
        auto *pager = new CommonPaginationBar(bar, box);
        pager->setObjectName(u"memberPagination"_s);
        column->addWidget(pager);
        column->addSpacing(theme().spacing.md);
    }
    return box;
}

// Here the list state gathers the pages, so the key has no page number and m_page plays no part.
// The first page and the following ones have separate loading flags: the first replaces the whole
// body, the others are shown within the list.
QWidget *MemberListDesktopPage::buildCards()
{
    const CompanyMembersListKey key{std::nullopt, m_container.read(memberRoleFilterProvider),
                                    searchFilter(), statusFilter()};
    m_listSub = m_container.listen(
        companyMembersListProvider(key), [this](const CompanyMembersListState &state) {
            // An error over a shown list is told once, in a toast.
            if (state.error && !state.items.isEmpty())
                AppToast::show(member_view::resolvedError(this, *state.error),
                               member_view::errorToast());
            scheduleRender();
        });
    const CompanyMembersListState &state = m_container.read(companyMembersListProvider(key));
    if (state.isLoading) {
        QWidget *loading = AppLoadingIndicator::centered(35, this);
        loading->setObjectName(u"memberListLoading"_s);
        return loading;
    }
    // With nothing to show, the error takes the whole body, and its button loads the first page
    // again. An error that comes while members are listed is left to the toast and to the list's
    // own retry.
    if (state.error && state.items.isEmpty())
        return buildErrorState(member_view::resolvedError(this, *state.error), [this, key] {
            startDetached(
                m_container.read(companyMembersListProvider(key).notifier()).loadFirstPage(), this,
                [] {});
        });
    if (state.items.isEmpty()) {
        auto *empty = new NoDataWidget(AppLocalizations::of(this).memberPickerNoMembers(),
                                       std::nullopt, std::nullopt, this);
        empty->setObjectName(u"memberListEmpty"_s);
        return empty;
    }
    // Copied out of the provider's state, as the item builder may run after that state has
    // changed. The item count is taken from the same copy, so an index within it is valid.
    const QList<CompanyMember> members = state.items;
    PaginatedListView::Options options;
    options.itemCount = int(members.size());
    options.itemBuilder = [this, members](int index) -> QWidget * {
        return new MemberListCard(m_container, members.at(index), buildActions(members.at(index)));
    };
    options.separatorBuilder = [](int) -> QWidget * {
        auto *gap = new QWidget;
        gap->setFixedHeight(theme().spacing.sm);
        return gap;
    };
    options.loadingMore = state.isLoadingMore;
    options.loadError = state.error;
    // Fixed for the list built now. After a failure, reaching the end of the list does not start
    // the same request again; that is left to onRetry. The next state change builds a new list
    // with a new value.
    const bool failed = state.error.has_value();
    options.onLoadMore = [this, key, failed] {
        if (!failed)
            startDetached(m_container.read(companyMembersListProvider(key).notifier()).loadMore(),
                          this, [] {});
    };
    options.onRetry = [this, key] {
        startDetached(m_container.read(companyMembersListProvider(key).notifier()).loadMore(), this,
                      [] {});
    };
    m_cardList = new PaginatedListView(std::move(options), this);
    m_cardList->setObjectName(u"memberCards"_s);
    return m_cardList;
}

// Picks the icons from the member's status, the owner flag and the viewer's permissions. With
// every permission, an active member who is not the owner gets AI behaviours (when an opener is
// there), edit and remove; a pending one gets AI behaviours, resend and cancel; a banned one gets
// restore alone. The handlers hold a QPointer to the page and a copy of the member, because the
// icon's row can be rebuilt at the next render.
QWidget *MemberListDesktopPage::buildActions(const CompanyMember &member)
{
    const AppTheme &t = theme();
    const MemberActionsState &busy = m_container.read(memberActionsProvider(QString()));
    const QString status = member.status.value_or(QString());
    const bool owner = member.isOwner();
    const auto may = [this](const QString &permission) {
        return hasPermission(m_container, permission);
    };
    QPointer<MemberListDesktopPage> page(this);
    QList<QWidget *> icons;
    const QColor lightBase = t.colors.accentSurface;
    // The owner is not left out here, unlike in the edit, remove and restore cases. The provider
    // may hold no opener, and then there is no icon even with the permission.
    if (status != u"banned"_s && may(kGemAttachPermission)) {
        if (const MemberAiBehaviorsOpener open =
                m_container.read(memberAiBehaviorsOpenerProvider)) {
            icons.append(
                memberActionIcon(u"memberAiBehaviors_"_s + member.id,
                                 u"assets/svgs/brain_icon.svg"_s, t.colors.brand, lightBase,
                                 member.gem ? AppLocalizations::of(this).memberUpdateAiBehaviors()
                                            : AppLocalizations::of(this).memberAddAiBehaviors(),
                                 false, [page, open, member] {
                                     if (page)
                                         startDetached(open(page, member,
                                                            [page] {
                                                                if (page)
                                                                    page->refreshMemberList();
                                                            }),
                                                       page.data(), [] {});
                                 }));
        }
    }
    // One of the two permissions is enough to open the profile sheet.
    if (!owner && status == u"active"_s &&
        (may(kEditProfilePermission) || may(kRoleAssignPermission)))
        icons.append(memberActionIcon(
            u"memberEdit_"_s + member.id, u"assets/svgs/edit.svg"_s, t.colors.brand, lightBase,
            AppLocalizations::of(this).memberEditProfile(), false, [page, member] {
                if (page)
                    page->openEditProfile(member);
            }));
    // Removing and restoring share banningId for the loading mark. A member has one status at a
    // time, so the two icons do not appear together.
    if (!owner && status == u"active"_s && may(kRemoveUserPermission))
        icons.append(memberActionIcon(u"memberRemove_"_s + member.id, u"assets/svgs/ban_icon.svg"_s,
                                      AppColors::dangerRed(), lightBase,
                                      AppLocalizations::of(this).memberRemoveAction(),
                                      busy.banningId == member.id, [page, member] {
                                          if (page)
                                              page->confirmBan(member);
                                      }));
    if (!owner && status == u"banned"_s && may(kRemoveUserPermission))
        icons.append(memberActionIcon(u"memberRestore_"_s + member.id,
                                      u"assets/svgs/refresh_icon.svg"_s, t.colors.success,
                                      lightBase, AppLocalizations::of(this).memberRestore(),
                                      busy.banningId == member.id, [page, member] {
                                          if (page)
                                              page->confirmRestore(member);
                                      }));
    if (status == u"pending"_s && may(kInviteUserPermission))
        icons.append(memberActionIcon(u"memberResend_"_s + member.id,
                                      u"assets/svgs/refresh_icon.svg"_s, t.colors.brand, lightBase,
                                      AppLocalizations::of(this).memberResend(),
                                      busy.resendingId == member.id, [page, member] {
                                          if (page)
                                              page->resendInvite(member);
                                      }));
    // Cancelling needs the permission to remove users, while resending above needs the one to
    // invite, so a viewer may see one icon without the other.
    if (status == u"pending"_s && may(kRemoveUserPermission))
        icons.append(memberActionIcon(u"memberCancelInvite_"_s + member.id,
                                      u"assets/svgs/cross_icon.svg"_s, AppColors::dangerRed(),
                                      lightBase, AppLocalizations::of(this).cancel(),
                                      busy.cancellingId == member.id, [page, member] {
                                          if (page)
                                              page->confirmCancelInvite(member);
                                      }));
    // Null means that no action is allowed. The table cell and the card both accept it and leave
    // the place empty.
    if (icons.isEmpty())
        return nullptr;
    // Has no parent yet; the table cell or the card that receives the row adopts it.
    auto *row = new QWidget;
    row->setObjectName(u"memberActions_"_s + member.id);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(QMargins());
    line->setSpacing(memberMetrics(theme()).itemGap);
    for (QWidget *icon : icons)
        line->addWidget(icon);
    return row;
}

void MemberListDesktopPage::confirmBan(CompanyMember member)
{
    startDetached(
        runConfirmed(AppLocalizations::of(this).memberListRemoveMember(),
                     AppLocalizations::of(this).memberListConfirmRemoveMessage(member.name),
                     AppLocalizations::of(this).richTextRemoveAttachment(),
                     AppLocalizations::of(this).cancel(), u"assets/svgs/member_ban_icon.svg"_s,
                     int(MemberPageAction::ban), std::move(member)),
        this, [] {});
}

void MemberListDesktopPage::confirmRestore(CompanyMember member)
{
    startDetached(
        runConfirmed(AppLocalizations::of(this).memberListRestoreMember(),
                     AppLocalizations::of(this).memberListConfirmRestoreMessage(member.name),
                     AppLocalizations::of(this).memberRestore(),
                     AppLocalizations::of(this).cancel(), u"assets/svgs/member_restore_icon.svg"_s,
                     int(MemberPageAction::restore), std::move(member)),
        this, [] {});
}

// The invitation is cancelled by its address, so without one the dialog is not opened at all.
void MemberListDesktopPage::confirmCancelInvite(CompanyMember member)
{
    if (!member.email || member.email->isEmpty())
        return;
    startDetached(
        runConfirmed(
            AppLocalizations::of(this).memberCancelInvitation(),
            AppLocalizations::of(this).memberListConfirmCancelInvitationMessage(member.name),
            AppLocalizations::of(this).uiKitConfirm(), AppLocalizations::of(this).uiKitBack(),
            u"assets/svgs/member_ban_icon.svg"_s, int(MemberPageAction::cancelInvite),
            std::move(member)),
        this, [] {});
}

// Asks first and then runs the chosen call. The parameters are values, not references, because the
// coroutine goes on after its caller has returned. Removing and restoring report no success here;
// an error of a call reaches the user through the notifier's state and onActionsChanged().
QCoro::Task<> MemberListDesktopPage::runConfirmed(QString title, QString message, QString confirm,
                                                  QString cancel, QString icon, int action,
                                                  CompanyMember member)
{
    QPointer<MemberListDesktopPage> page(this);
    ConfirmDialogOptions options;
    options.cancelText = cancel;
    options.icon = icon;
    auto asking = showCommonConfirmDialog(this, title, message, confirm, options);
    const bool confirmed = co_await std::move(asking);
    // The page may have been closed while the question was open, so it is tested before its
    // notifier is used.
    if (!confirmed || !page)
        co_return;
    MemberActionsNotifier &notifier = page->actions();
    switch (MemberPageAction(action)) {
    case MemberPageAction::ban: {
        auto running = notifier.blockCompanyMember(member.id);
        co_await std::move(running);
        break;
    }
    case MemberPageAction::restore: {
        auto running = notifier.unblockCompanyMember(member.id);
        co_await std::move(running);
        break;
    }
    case MemberPageAction::cancelInvite: {
        auto running = notifier.cancelInvitation(member.email.value_or(QString()), member.id);
        const bool done = co_await std::move(running);
        // A second wait has passed, so the page is tested again: the toast takes its text from the
        // page's language.
        if (done && page)
            AppToast::show(AppLocalizations::of(page).memberInvitationCancelledSuccessfully(),
                           member_view::successToast());
        break;
    }
    }
}

// Starts without a question, unlike removing or cancelling. A missing address ends it quietly, and
// success is told in a toast if the page is still there.
void MemberListDesktopPage::resendInvite(CompanyMember member)
{
    if (!member.email || member.email->isEmpty())
        return;
    QPointer<MemberListDesktopPage> page(this);
    startDetached(actions().resendInvitation(*member.email, member.id), this, [page](bool done) {
        if (done && page)
            AppToast::show(AppLocalizations::of(page).memberInvitationResentSuccessfully(),
                           member_view::successToast());
    });
}

// The sheet gets its own copy of the member and a callback that reads the lists again; the
// callback does nothing once the page is closed.
void MemberListDesktopPage::openEditProfile(CompanyMember member)
{
    QPointer<MemberListDesktopPage> page(this);
    startDetached(showEditMemberProfileSideSheet(m_container, this, std::move(member),
                                                 [page] {
                                                     if (page)
                                                         page->refreshMemberList();
                                                 }),
                  this, [] {});
}

void MemberListDesktopPage::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The corners outside the rounded shape are left unpainted, so what lies behind the page shows
    // there.
    path.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(path, t.scheme.surface);
}

} // namespace tavrin

#include "moc_member_list_page.cpp"
