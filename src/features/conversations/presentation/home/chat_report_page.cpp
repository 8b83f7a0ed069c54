/*
 * Builds the home page: a column with headers, tabs and three conversation lists, and beside it on
 * a wide window the selected conversation. Widgets hold little state of their own: user actions
 * and signals write providers in the container, and the view binding answers a change by running
 * the render pass, which brings header, lists and detail in line with what the providers hold.
 * List keys are made from the current company and the tab, so a change of company moves the page
 * to other lists. Work that waits runs in coroutines, which check that the page still exists
 * before they touch it again.
 */
#include "features/conversations/presentation/home/chat_report_page.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/conversation_socket_check.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/conversation_list_drivers.h"
#include "features/conversations/presentation/conversation_list_order.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversation_search.h"
#include "features/conversations/presentation/conversations_metrics.h"
#include "features/conversations/presentation/home/archive_confirm_side_sheet.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/chat_search_page.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "features/conversations/presentation/home/conversation_tab_rows.h"
#include "features/conversations/presentation/home/create_conversation_side_sheet.h"
#include "features/conversations/presentation/home/home_logging.h"
#include "features/conversations/presentation/home/home_pages.h"
#include "features/conversations/presentation/home/invitation_accept_view.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_floating_action_button.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/search_close_button.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/app_drawer.h"
#include "shared/navigation/page_pusher.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/permissions/permission_gate.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

// Held by ChatReportPage::ListTab, so not in the anonymous namespace.
namespace home_page_detail {

/// The Report list's pinned "My Core Memory" row.
class HomePinnedRow final : public QWidget {
public:
    // An empty action is allowed: the mouse and key handlers test it before the call.
    HomePinnedRow(std::function<void()> action, QWidget *parent)
        : QWidget(parent)
        , m_action(std::move(action))
    {
        setObjectName(u"homeCoreMemoryRow"_s);
        setFixedHeight(conversationsMetrics(theme()).memoryRow);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Called on each render of the Report tab that has a list key, so the highlight follows the
    // core memory selection and not the click itself.
    void setSelected(bool selected)
    {
        m_selected = selected;
        update();
    }

protected:
    // Everything is drawn by hand at fixed offsets, so the row has no child widgets that would
    // need a new font or text when theme or language changes; both are read again at each paint.
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        const AppLocalizations &l10n = AppLocalizations::of(this);
        QPainter painter(this);
        // The tint goes down first, since the icon and both texts are drawn over it.
        if (m_selected)
            painter.fillRect(rect(), AppColors::withAlpha(AppColors::brandLight(), 0.10));
        painter.setRenderHint(QPainter::Antialiasing);
        CommonSvg::paint(painter, QRectF(16, 14, 36, 36),
                         u"assets/svgs/core_memory_active_icon.svg"_s, std::nullopt);
        const QFont titleFont = t.font(t.text.titleSmall.withWeight(QFont::DemiBold));
        const QFont lineFont = t.font(t.text.bodySmall);
        // Text begins after the icon: 16 of margin, 36 of icon and 14 of gap make 66. The width
        // leaves 16 free on the right, so a row 360 wide gives the text 360 - 66 - 16 = 278, and
        // longer text is elided to that.
        const double left = 66;
        const double w = width() - left - 16;
        painter.setFont(titleFont);
        painter.setPen(t.scheme.onSurface);
        painter.drawText(
            QRectF(left, 12, w, 20), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(titleFont).elidedText(l10n.homeCoreMemoryTitle(), Qt::ElideRight, w));
        painter.setFont(lineFont);
        painter.setPen(t.scheme.onSurfaceVariant);
        painter.drawText(
            QRectF(left, 34, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(lineFont).elidedText(l10n.homeCoreMemoryTagline(), Qt::ElideRight, w));
        // The divider takes the last pixel line inside the fixed height, so it needs no room of
        // its own in the layout.
        painter.fillRect(QRectF(0, height() - 1, width(), 1), t.dividerColor);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_action)
            m_action();
    }
    // The row takes strong focus, so Return and Space do what a click does. Other keys, and these
    // two while no action is set, go to the base class, which leaves them to the parent.
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Space) && m_action) {
            m_action();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_action;
    bool m_selected = false;
};

} // namespace home_page_detail

using home_page_detail::HomePinnedRow;

namespace {

// Gives a key a text form for the set of watched keys. The type has to be part of it because the
// Chat and Report lists of one company share the company id; the client list has an empty company,
// so its text starts with the slash.
QString homeKeyText(const ConversationListKey &key)
{
    return key.companyId + u'/' + QString::number(int(key.type));
}

// Only 0 to 2 are lists. The default also takes 3, so a caller has to rule out the collection tab
// first, as keyForTab does.
ConversationListType homeListTypeOf(int tab)
{
    switch (tab) {
    case 1: return ConversationListType::Client;
    case 2: return ConversationListType::Report;
    default: return ConversationListType::Chat;
    }
}

QString homeTabTitle(const AppLocalizations &l10n, int tab)
{
    switch (tab) {
    case 1: return l10n.homeTabClient();
    case 2: return l10n.homeTabReport();
    case 3: return l10n.homeTabCollection();
    default: return l10n.homeTabChat();
    }
}

ChatDetailRequest homeCoreMemoryRequest()
{
    ChatDetailRequest request;
    request.kind = ChatDetailRequest::Kind::CoreMemory;
    return request;
}

// The icon is handed over when the button is made, which is why render makes a new button when the
// ownership changes.
CommonFloatingActionButton::Options homeFabOptions(bool isOwner)
{
    CommonFloatingActionButton::Options options;
    options.iconPath = isOwner ? u"assets/svgs/core_memory.svg"_s : u"assets/svgs/report.svg"_s;
    return options;
}

} // namespace

/// One conversation list's tab: the rows or the state that stands for them.
struct ChatReportPage::ListTab {
    // The raw widget pointers are owned by their Qt parents; only the row builder is owned by this
    // struct. `pinned` stays null except on the Report tab, and `stateView` is null while rows are
    // shown.
    int index = 0;
    QWidget *page = nullptr;
    HomePinnedRow *pinned = nullptr;
    QStackedWidget *stack = nullptr;
    ConversationListView *list = nullptr;
    QWidget *stateHolder = nullptr;
    QWidget *stateView = nullptr;
    // Describes the state view now in the holder, so that a render with the same state keeps the
    // widget. It is empty while rows are shown.
    QString stateSignature;
    QWidget *loadingMore = nullptr;
    std::unique_ptr<ConversationTabRows> rows;
    // The list's revision the rows show, so that a render after a live
    // update makes only the rows it changed; the notifier is told apart by
    // its address while it lives.
    const ConversationListNotifier *seenList = nullptr;
    AliveToken seenListAlive;
    quint64 seenRevision = 0;
    // The search results shown, held so that the same list is known again.
    QList<ConversationModel> seenResults;
};

// The widgets come first, then the listeners, then the binding, because the render that bindView
// runs already uses the widgets. The floating button is the exception: render makes it.
ChatReportPage::ChatReportPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"chatReportPage"_s);
    const AppTheme &t = theme();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    row->setSpacing(0);

    m_column = new QWidget(this);
    m_column->setObjectName(u"homeListColumn"_s);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);

    // Desktop header: the title with its icons, or the search field.
    m_desktopHeader = new QWidget(m_column);
    auto *deskColumn = new QVBoxLayout(m_desktopHeader);
    deskColumn->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.md, t.spacing.sm);
    auto *titleRow = new QHBoxLayout();
    m_title = new QLabel(m_desktopHeader);
    m_title->setObjectName(u"homeTitle"_s);
    titleRow->addWidget(m_title, 1);
    m_searchIcon = new HomeIconButton(
        u"assets/svgs/search.svg"_s, 22, [this] { toggleSearch(); }, m_desktopHeader);
    m_searchIcon->setObjectName(u"homeSearchToggle"_s);
    titleRow->addWidget(m_searchIcon);
    m_createIcon = new HomeIconButton(
        u"assets/svgs/chat_add.svg"_s, 24, [this] { openCreateSheet(); }, m_desktopHeader);
    m_createIcon->setObjectName(u"homeCreateConversation"_s);
    titleRow->addWidget(m_createIcon);
    deskColumn->addLayout(titleRow);
    // The search row lies under the title row in the same header; renderHeader shows it only while
    // the search is open.
    m_searchRow = new QWidget(m_desktopHeader);
    auto *searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(0, t.spacing.md, 0, 0);
    CommonSearchField::Options searchOptions;
    searchOptions.onChanged = [this](const QString &text) { onSearchChanged(text); };
    searchOptions.onClear = [this] { clearSearch(); };
    m_searchField = new CommonSearchField(searchOptions, m_searchRow);
    m_searchField->setObjectName(u"homeSearchField"_s);
    searchLayout->addWidget(m_searchField, 1);
    auto *close = new SearchCloseButton([this] { toggleSearch(); }, m_searchRow);
    close->setObjectName(u"homeSearchClose"_s);
    searchLayout->addWidget(close);
    deskColumn->addWidget(m_searchRow);
    column->addWidget(m_desktopHeader);

    // Mobile header: menu, title, bell, search, create.
    m_mobileHeader = new QWidget(m_column);
    m_mobileHeader->setFixedHeight(conversationsMetrics(theme()).mobileHeader);
    auto *mobileRow = new QHBoxLayout(m_mobileHeader);
    mobileRow->setContentsMargins(t.spacing.sm, 0, t.spacing.sm, 0);
    auto *menu = new HomeIconButton(
        u"assets/svgs/hamburger_menu_icon.svg"_s, 24,
        [this] { toggleAppDrawer(this, &m_container); }, m_mobileHeader);
    menu->setObjectName(u"homeMenu"_s);
    mobileRow->addWidget(menu);
    m_mobileTitle = new QLabel(m_mobileHeader);
    m_mobileTitle->setObjectName(u"homeMobileTitle"_s);
    mobileRow->addWidget(m_mobileTitle, 1);
    m_bell = new HomeIconButton(
        u"assets/svgs/nav/notification_icon.svg"_s, 22,
        [this] {
            // The shell is read at the press and not when the button is made, so a shell that is
            // set later is still found. The copy keeps the function alive during the call, and an
            // unset one makes the press do nothing.
            const ChatHomeShell shell = m_container.read(chatHomeShellProvider);
            if (shell.openNotifications)
                shell.openNotifications();
        },
        m_mobileHeader);
    m_bell->setObjectName(u"homeNotificationBell"_s);
    mobileRow->addWidget(m_bell);
    auto *mobileSearch = new HomeIconButton(
        u"assets/svgs/search.svg"_s, 22, [this] { toggleSearch(); }, m_mobileHeader);
    mobileSearch->setObjectName(u"homeMobileSearch"_s);
    mobileRow->addWidget(mobileSearch);
    m_mobileCreate = new HomeIconButton(
        u"assets/svgs/chat_add.svg"_s, 24, [this] { openCreateSheet(); }, m_mobileHeader);
    m_mobileCreate->setObjectName(u"homeMobileCreate"_s);
    mobileRow->addWidget(m_mobileCreate);
    column->addWidget(m_mobileHeader);
    column->addWidget(homeRule(m_column, Qt::Horizontal));

    m_tabBar = new ChatReportTabBar(true, m_column);
    m_tabBar->onSelect = [this](int index) { selectTab(index); };
    column->addWidget(m_tabBar);
    m_tabRule = homeRule(m_column, Qt::Horizontal);
    column->addWidget(m_tabRule);

    m_tabStack = new QStackedWidget(m_column);
    // The pages are added in tab order, so a tab number is at once the index in m_lists and in the
    // stack: 0 Chat, 1 Client, 2 Report. The collection page is added after the loop and so gets
    // 3.
    for (int i = 0; i < 3; ++i) {
        auto tab = std::make_unique<ListTab>();
        tab->index = i;
        tab->page = new QWidget(m_tabStack);
        auto *tabColumn = new QVBoxLayout(tab->page);
        tabColumn->setContentsMargins(QMargins());
        tabColumn->setSpacing(0);
        // The pinned row sits above the inner stack and not in it, so it can stay in place while
        // the stack changes between the rows and the empty view.
        if (i == 2) {
            tab->pinned = new HomePinnedRow([this] { onCoreMemoryTap(); }, tab->page);
            tabColumn->addWidget(tab->pinned);
        }
        tab->stack = new QStackedWidget(tab->page);
        tab->list = new ConversationListView(tab->stack);
        tab->list->setObjectName(u"homeList_"_s + QString::number(i));
        tab->stack->addWidget(tab->list);
        // The hooks let the row builder ask for live values without knowing the container. They
        // capture the page, which owns the builder through m_lists.
        ConversationTabRows::Hooks hooks;
        hooks.isBuzzing = [this](const QString &slug) {
            return m_container.read(conversationRowBuzzingProvider(slug));
        };
        hooks.canArchive = [this](const QString &creatorId) {
            return m_container.read(canArchiveConversationProvider(creatorId));
        };
        // Reports each row as it is made, so that the page can begin to watch the buzzing state of
        // that slug.
        hooks.onRowMade = [this](const QString &slug) { watchRow(slug); };
        tab->rows = std::make_unique<ConversationTabRows>(tab->list, std::move(hooks));
        tab->stateHolder = new QWidget(tab->stack);
        auto *holder = new QVBoxLayout(tab->stateHolder);
        holder->setContentsMargins(QMargins());
        tab->stack->addWidget(tab->stateHolder);
        tabColumn->addWidget(tab->stack, 1);
        tab->loadingMore = AppLoadingIndicator::centered(
            conversationsMetrics(theme()).loadingMoreSpinner, tab->page);
        tab->loadingMore->setObjectName(u"homeLoadingMore"_s);
        // The fixed height keeps the spinner's strip the same size whenever it is shown under the
        // list.
        tab->loadingMore->setFixedHeight(conversationsMetrics(theme()).loadingMoreSpinner +
                                         theme().spacing.xxxl);
        tab->loadingMore->setVisible(false);
        tabColumn->addWidget(tab->loadingMore);
        const int index = i;
        // The tab number goes with the conversation, because openConversation chooses the
        // selection slot by it.
        tab->list->onOpen = [this, index](const Conversation &conversation) {
            startDetached(openConversation(conversation, index), this, [] {});
        };
        // The Report list gets neither the move to a collection nor the archive action.
        if (i != 2) {
            tab->list->onContextMenu = [this](const Conversation &conversation, QPoint at) {
                // A conversation with an empty id opens no popover.
                if (conversation.id.isEmpty())
                    return;
                const MoveToCollectionPopover popover =
                    m_container.read(moveToCollectionPopoverProvider);
                if (popover)
                    popover(this, conversation, at);
            };
            tab->list->onArchive = [this](const Conversation &conversation) {
                startDetached(archive(conversation), this, [] {});
            };
        }
        // Loads the next page when the list nears its end. During a search the rows on screen are
        // results and not the list's own, so reaching their end must not page the list behind
        // them. The query is trimmed as in renderTab, so blanks alone do not count as a search.
        tab->list->onNearEnd = [this, index] {
            if (!m_container.read(chatReportSearchQueryProvider).trimmed().isEmpty())
                return;
            // The key is worked out at the time of the call, so after a change of company the new
            // company's list is paged.
            if (const std::optional<ConversationListKey> key = keyForTab(index)) {
                startDetached(m_container.read(conversationListProvider(*key).notifier())
                                  .loadMoreConversations(),
                              this, [] {});
            }
        };
        m_tabStack->addWidget(tab->page);
        m_lists[size_t(i)] = std::move(tab);
    }
    m_collectionPage = new QWidget(m_tabStack);
    m_collectionPage->setObjectName(u"homeCollectionTab"_s);
    new QVBoxLayout(m_collectionPage);
    m_tabStack->addWidget(m_collectionPage);
    column->addWidget(m_tabStack, 1);
    row->addWidget(m_column);

    m_detailHost = new QWidget(this);
    m_detailHost->setObjectName(u"homeDetailPanel"_s);
    auto *detailLayout = new QVBoxLayout(m_detailHost);
    detailLayout->setContentsMargins(QMargins());
    m_columnRule = homeRule(this, Qt::Vertical);
    row->addWidget(m_columnRule);
    row->addWidget(m_detailHost, 1);

    m_noCompany = new QLabel(this);
    m_noCompany->setObjectName(u"homeNoCompany"_s);
    m_noCompany->setAlignment(Qt::AlignCenter);
    row->addWidget(m_noCompany, 1);

    // Made by the first render that has a company or external conversations to show, since its
    // icon depends on the ownership. Until then resizeEvent and render have to test it for null.
    m_fab = nullptr;

    // The freshness timer runs only while the home exists.
    m_freshnessDriver = m_container.listen(conversationListFreshnessDriverProvider,
                                           [](const std::shared_ptr<void> &) {});
    m_freshnessTick = m_container.listen(conversationListFreshnessTickProvider,
                                         [this](quint64) { refreshActiveTabIfLoaded(); });
    // A jump request is a one-time signal: it is taken, reset to none and then carried out. The
    // reset notifies this listener again, and the test for an empty value ends that second call.
    // Without the reset, asking for the same tab twice would be no change of state.
    m_jumpSignal =
        m_container.listen(chatReportJumpToTabProvider, [this](const std::optional<int> &asked) {
            if (!asked)
                return;
            // Taken before the reset below: `asked` is the state it replaces.
            const int tab = *asked;
            m_container.read(chatReportJumpToTabProvider.notifier()).setState(std::nullopt);
            selectTab(tab);
            ensureLoadedForActiveTab();
        });
    // Another one-time signal: it is set back to false before the editor opens, so the next
    // request is a change again and the call caused by the reset ends at the test above.
    m_createMemorySignal =
        m_container.listen(chatReportTriggerCreateMemoryProvider, [this](bool on) {
            if (!on)
                return;
            m_container.read(chatReportTriggerCreateMemoryProvider.notifier()).setState(false);
            // The memory editor belongs to the memories area.
            if (const auto openEditor = m_container.read(chatReportOpenMemoryEditorProvider))
                openEditor(this);
        });
    m_companySub = m_container.listen(
        currentCompanyProvider, [this](const std::optional<Company> &) { onCompanyChanged(); });
    // Losing access also clears the selection, so the detail does not go on showing a conversation
    // the user was removed from. Being restored only shows a toast and selects nothing. A blank
    // name is replaced by a general wording.
    m_membershipSub = m_container.listen(
        selfMembershipEventProvider, [this](const std::optional<SelfMembershipEvent> &event) {
            if (!event)
                return;
            const AppLocalizations &l10n = AppLocalizations::of(this);
            const QString name =
                event->name.trimmed().isEmpty() ? l10n.homeTheConversation() : event->name;
            if (event->isBanned) {
                homeErrorToast(l10n.homeRemovedFrom(name));
                clearSelectionForSlug(m_container, event->slug);
            } else {
                homeSuccessToast(l10n.homeRestoredTo(name));
            }
        });
    // Archiving is noticed here through its event and not where the sheet is opened, so the
    // selection is cleared wherever the event comes from.
    m_archivedSub =
        m_container.listen(conversationArchivedEventProvider,
                           [this](const std::optional<ConversationArchivedEvent> &event) {
                               if (event)
                                   clearSelectionForSlug(m_container, event->slug);
                           });

    // Gives onCompanyChanged something to compare with: a later notification that carries the same
    // id then does not clear the selection.
    m_lastCompanyId = companyId();
    // Each provider listed here is read somewhere in the render pass, and a change in one of them
    // asks for a new render. A provider newly read there has to be added here, or watched
    // separately as the lists and rows are.
    m_binding = bindView(
        this, m_container, [this] { render(); }, currentCompanyProvider, chatHomeUserIdProvider,
        conversationListExternalOnlyProvider, selectedChatProvider, selectedClientProvider,
        chatReportSelectedReportProvider, selectedConversationProvider,
        chatReportCoreMemorySelectedProvider, chatReportSearchQueryProvider,
        chatReportSearchVisibleProvider, conversationSortStrategyProvider,
        conversationConfidentialityProvider, homeNotificationUnreadCountProvider,
        currentPermissionsProvider, isCurrentCompanyOwnerProvider);
    // From here on watchKeys and watchRow may use the binding. The render that bindView ran itself
    // could not, so the explicit render that follows is what adds the watches for the lists.
    m_bound = true;
    render();
    // A new page starts on Chat with an empty, closed search.
    m_container.read(chatReportTabIndexProvider.notifier()).setState(0);
    m_container.read(chatReportSearchVisibleProvider.notifier()).setState(false);
    m_container.read(chatReportSearchQueryProvider.notifier()).setState(QString());
    // Loading and pending requests wait for the next turn of the event loop, when the constructor
    // is done. The page is the timer's context, so nothing runs if it is destroyed first.
    QTimer::singleShot(0, this, [this] { firstFrame(); });
}

// Defined here and not in the class because m_lists holds unique pointers to ListTab, and deleting
// those needs the complete type, which is known only in this file.
ChatReportPage::~ChatReportPage() = default;

// Returns null for the collection tab and for any number out of range.
ConversationListView *ChatReportPage::listView(int tab) const
{
    return tab >= 0 && tab < 3 ? m_lists[size_t(tab)]->list : nullptr;
}

// The empty string stands both for no company and for a company without an id, and callers treat
// the two alike.
QString ChatReportPage::companyId() const
{
    const std::optional<Company> company = m_container.read(currentCompanyProvider);
    return company ? company->id.value_or(QString()) : QString();
}

bool ChatReportPage::isDesktop() const
{
    return ScreenSizeUtil::isDesktopSize(this);
}

bool ChatReportPage::isExternalOnly() const
{
    return m_container.read(conversationListExternalOnlyProvider);
}

// Says which list a tab shows. The client list does not belong to a company, so tab 1 has a key
// even when none is selected. Tabs 0 and 2 need a company id, and the collection tab has no list,
// so for company "c1" tab 2 gives the Report key of "c1" and tab 3 gives none.
std::optional<ConversationListKey> ChatReportPage::keyForTab(int tab) const
{
    if (tab == 1)
        return ConversationListKey{QString(), ConversationListType::Client};
    const QString id = companyId();
    if (id.isEmpty() || tab < 0 || tab > 2)
        return std::nullopt;
    return ConversationListKey{id, homeListTypeOf(tab)};
}

// Does the loading that the constructor put off, then takes up requests made before the page was
// listening.
void ChatReportPage::firstFrame()
{
    m_started = true;
    m_container.read(chatReportTabIndexProvider.notifier()).setState(m_tab);
    ensureLoadedForActiveTab();
    refreshActiveTabIfLoaded();
    // What was asked while the home was not shown.
    if (const std::optional<int> jump = m_container.read(chatReportJumpToTabProvider)) {
        m_container.read(chatReportJumpToTabProvider.notifier()).setState(std::nullopt);
        selectTab(*jump);
        ensureLoadedForActiveTab();
    }
    // A create request left from before the first frame is dropped: the flag is reset and no
    // editor is opened.
    if (m_container.read(chatReportTriggerCreateMemoryProvider))
        m_container.read(chatReportTriggerCreateMemoryProvider.notifier()).setState(false);
}

// Adds the watches that cannot be listed in bindView, because their keys depend on the company. It
// runs on each render that shows the lists, so the set of key texts has to keep it from watching
// the same provider again.
void ChatReportPage::watchKeys()
{
    // The first render runs inside bindView, before the binding is stored.
    if (!m_bound)
        return;
    for (int i = 0; i < 3; ++i) {
        const std::optional<ConversationListKey> key = keyForTab(i);
        if (!key || m_watchedKeys.contains(homeKeyText(*key)))
            continue;
        // Both the list and its search are watched under this one entry, so the two watches have
        // to be added together.
        m_watchedKeys.insert(homeKeyText(*key));
        m_binding.watch(m_container, conversationListProvider(*key));
        m_binding.watch(m_container, conversationSearchProvider(*key));
    }
    // The Chat list's error text reaches a toast each time it changes.
    if (const std::optional<ConversationListKey> chats = keyForTab(0)) {
        // The prefix keeps this entry apart from the plain key in the same set, as the error
        // listener is a second subscription to the Chat list beside the render watch.
        if (!m_watchedKeys.contains(u"error:"_s + homeKeyText(*chats))) {
            m_watchedKeys.insert(u"error:"_s + homeKeyText(*chats));
            m_lastChatError.reset();
            m_chatErrorSub = m_container.listen(
                conversationListProvider(*chats), [this](const ConversationListState &state) {
                    // The state changes for many reasons, such as new rows, so the toast depends
                    // on a changed error text. If \"E\" is followed by a state that still holds
                    // \"E\", nothing is shown; once the error has been cleared, the same \"E\"
                    // shows again.
                    if (state.error == m_lastChatError)
                        return;
                    m_lastChatError = state.error;
                    if (state.error) {
                        const AppLocalizations &l10n = AppLocalizations::of(this);
                        homeErrorToast(AppLocalizationsExt::resolve_api_error(l10n, *state.error));
                    }
                });
        }
    }
}

// Called for each row the builders make. A row is made many times over, so the set keeps its slug
// from being watched more than once.
void ChatReportPage::watchRow(const QString &slug)
{
    if (!m_bound || m_watchedRows.contains(slug))
        return;
    m_watchedRows.insert(slug);
    m_binding.watch(m_container, conversationRowBuzzingProvider(slug));
    // The render that follows makes this row again, and no other for it.
    m_buzzMarks.push_back(
        m_container.listen(conversationRowBuzzingProvider(slug), [this, slug](bool) {
            // The same slug may have a row in more than one list, so every builder is told.
            for (const std::unique_ptr<ListTab> &tab : m_lists)
                tab->rows->markBuzzChanged(slug);
        }));
}

// Asks the notifier of the active list to load if needed. A user without a company who has
// external conversations gets the client list whatever m_tab says, since render moves m_tab to 1
// only later.
void ChatReportPage::ensureLoadedForActiveTab()
{
    const bool externalOnly = companyId().isEmpty() && isExternalOnly();
    const std::optional<ConversationListKey> key = keyForTab(externalOnly ? 1 : m_tab);
    // The client key exists even without a company, so the missing key alone would not stop a user
    // who has neither a company nor external conversations.
    if (!key || (companyId().isEmpty() && !externalOnly))
        return;
    startDetached(m_container.read(conversationListProvider(*key).notifier()).ensureLoaded(), this,
                  [] {});
}

// Asks for a check of a list that is already there. One that was never fetched, or is being loaded
// now, is left to that load.
void ChatReportPage::refreshActiveTabIfLoaded()
{
    const std::optional<ConversationListKey> key = keyForTab(m_tab);
    if (!key || m_tab == 3)
        return;
    const ConversationListState &state = m_container.read(conversationListProvider(*key));
    if (!state.hasFetched || state.isLoading)
        return;
    if (const auto coordinator = m_container.read(conversationSocketCheckProvider))
        startDetached(coordinator->requestCheck(*key), this, [] {});
}

// The one way to change tabs for the tab bar, jump requests and a change of company. Numbers
// outside 0 to 3 are ignored, which also guards against a bad jump request.
void ChatReportPage::selectTab(int index)
{
    if (index < 0 || index > 3)
        return;
    m_tab = index;
    m_tabBar->setCurrent(index);
    m_tabStack->setCurrentIndex(index);
    // The load is asked for before the refresh below, which only acts on a list that has been
    // fetched.
    ensureLoadedForActiveTab();
    m_container.read(chatReportTabIndexProvider.notifier()).setState(index);
    refreshActiveTabIfLoaded();
    // The query is shared by the tabs but each list has its own search, so the text has to be run
    // again for the list now shown. With \"ann\" typed on Chat, going to Report searches the
    // Report list for \"ann\".
    const QString query = m_container.read(chatReportSearchQueryProvider);
    if (!query.trimmed().isEmpty()) {
        if (const std::optional<ConversationListKey> key = keyForTab(index); key && index != 3)
            m_container.read(conversationSearchProvider(*key).notifier()).search(query);
    }
    // Opening Report with nothing selected there allows the automatic choice once more. The flag
    // has to be cleared before the render below, because renderTab is what starts that choice.
    if (index == 2 && !m_container.read(chatReportSelectedReportProvider) &&
        !m_container.read(chatReportCoreMemorySelectedProvider))
        m_container.read(chatReportAutoSelectDoneProvider.notifier()).setState(false);
    render();
}

// Compares ids and not whole companies, so a company whose other data changed keeps its selection
// and tab. The new id is stored first, and companyId already gives the new company, so everything
// after it works on the new lists.
void ChatReportPage::onCompanyChanged()
{
    const QString id = companyId();
    if (m_lastCompanyId && *m_lastCompanyId == id)
        return;
    m_lastCompanyId = id;
    clearHomeSelection(m_container);
    if (m_tab != 0)
        selectTab(0);
    if (!m_container.read(chatReportSearchQueryProvider).isEmpty())
        clearSearch();
    ensureLoadedForActiveTab();
}

// The query is stored as typed, and renderTab trims it when it reads it. The collection tab keeps
// the text but has no list to search.
void ChatReportPage::onSearchChanged(const QString &text)
{
    m_container.read(chatReportSearchQueryProvider.notifier()).setState(text);
    if (const std::optional<ConversationListKey> key = keyForTab(m_tab); key && m_tab != 3)
        m_container.read(conversationSearchProvider(*key).notifier()).search(text);
}

// Resets all three places that hold the text: the field, the shared query and the active list's
// search. The last two are done explicitly and so do not depend on the field reporting its change.
// A field that is already empty is not set again.
void ChatReportPage::clearSearch()
{
    if (!m_searchField->text().isEmpty())
        m_searchField->setText(QString());
    m_container.read(chatReportSearchQueryProvider.notifier()).setState(QString());
    if (const std::optional<ConversationListKey> key = keyForTab(m_tab); key && m_tab != 3)
        m_container.read(conversationSearchProvider(*key).notifier()).search(QString());
}

// On a narrow window the search is a page of its own and the visible flag is not touched. On a
// wide one the flag is turned over, and closing the field also clears the query so that the full
// list comes back.
void ChatReportPage::toggleSearch()
{
    if (!isDesktop()) {
        (void)pagePusher(this, new ChatSearchPage(m_container));
        return;
    }
    const bool visible = m_container.read(chatReportSearchVisibleProvider);
    m_container.read(chatReportSearchVisibleProvider.notifier()).setState(!visible);
    if (visible)
        clearSearch();
    else
        QTimer::singleShot(0, m_searchField,
                           [field = m_searchField] { field->setFocus(Qt::OtherFocusReason); });
}

void ChatReportPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The button is placed by hand in the lower right corner, outside the layout, so it has to
    // follow each change of size.
    if (m_fab)
        m_fab->move(width() - CommonFloatingActionButton::kSide - 16,
                    height() - CommonFloatingActionButton::kSide - 24);
    // Whether the page counts as desktop depends on its size, so a resize may call for the other
    // header and the detail panel.
    m_binding.schedule();
}

void ChatReportPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_binding.schedule();
}

// Brings all widgets in line with the providers. It may run at any time and many times over, so
// the costly parts below are kept behind signatures or revisions and rebuilt only when those
// change.
void ChatReportPage::render()
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const QString company = companyId();
    const bool desktop = isDesktop();
    const bool externalOnly = company.isEmpty() && isExternalOnly();
    homeFill(this, t.scheme.surface);
    homeFill(m_detailHost, appColors(t).pageBackground);
    // Without a company and without external conversations there is nothing to list. The pass ends
    // here, before any list is watched or the floating button is made.
    if (company.isEmpty() && !externalOnly) {
        m_noCompany->setText(l10n.homeNoCompany());
        m_noCompany->setFont(t.font(t.text.bodyLarge));
        m_noCompany->setVisible(true);
        m_column->setVisible(false);
        m_detailHost->setVisible(false);
        if (m_fab)
            m_fab->setVisible(false);
        return;
    }
    m_noCompany->setVisible(false);
    m_column->setVisible(true);
    // Watches have to be in place before the lists are read below, so that a change after this
    // render brings on the next one.
    watchKeys();
    // With external conversations only, the Chat and Report tabs have no key, so the page stays on
    // Client. The tab bar is hidden in this case as well.
    if (externalOnly && m_tab != 1) {
        m_tab = 1;
        m_tabStack->setCurrentIndex(1);
    }
    const bool canCreate = !externalOnly && hasPermission(m_container, u"create_conversation"_s);
    const bool isOwner = m_container.read(isCurrentCompanyOwnerProvider);
    if (desktop) {
        m_column->setFixedWidth(kListColumnWidth);
    } else {
        // A fixed width sets both the minimum and the maximum, so going from desktop to narrow has
        // to release both, or the column would stay at its desktop width.
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    renderHeader(desktop, externalOnly, canCreate);

    m_tabBar->setVisible(!externalOnly);
    m_tabRule->setVisible(!externalOnly);
    // A tab without a key keeps 0. With external conversations only, just the middle count can
    // differ from 0.
    qint64 counts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (const std::optional<ConversationListKey> key = keyForTab(i))
            counts[i] = unreadTotal(m_container.read(conversationListProvider(*key)).conversations);
    }
    m_tabBar->setCounts(counts[0], counts[1], counts[2]);
    m_tabBar->setCurrent(m_tab);
    m_tabStack->setCurrentIndex(m_tab);
    // Hidden tabs are rendered too, so they are up to date when the user switches to them. A tab
    // without a key is left as it is.
    for (int i = 0; i < 3; ++i) {
        if (keyForTab(i))
            renderTab(*m_lists[size_t(i)], desktop, isOwner, canCreate);
    }
    // Drawn in the colours and words it was made with: made again when they change.
    const QString collection =
        l10n.homeTabCollection() + u'|' + QString::number(theme().revision());
    if (collection != m_collectionSignature) {
        m_collectionSignature = collection;
        // An item taken from a layout belongs to the caller, and deleting it does not delete its
        // widget, so both are deleted, the widget first because the item is what leads to it.
        while (QLayoutItem *item = m_collectionPage->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_collectionPage->layout()->addWidget(
            homeSlotPlaceholder(l10n, l10n.homeTabCollection(), m_collectionPage));
    }

    m_detailHost->setVisible(desktop);
    m_columnRule->setVisible(desktop);
    if (desktop)
        renderDetail(desktop);
    // The owner's button opens the company memories, everyone else's the own report.
    if (!m_fab || m_fabForOwner != isOwner) {
        delete m_fab;
        m_fabForOwner = isOwner;
        // A button made after the page has its size gets no resize event, so it is placed at once
        // with the same offsets as in resizeEvent.
        m_fab = new CommonFloatingActionButton([this] { openStaffReportOrCoreMemory(); },
                                               homeFabOptions(isOwner), this);
        m_fab->setObjectName(u"homeFab"_s);
        m_fab->move(width() - CommonFloatingActionButton::kSide - 16,
                    height() - CommonFloatingActionButton::kSide - 24);
    }
    m_fab->setVisible(!desktop && !externalOnly);
    // It lies over the column outside any layout, so it is raised above its siblings. Until the
    // page itself is shown this test is false and nothing is raised.
    if (m_fab->isVisible())
        m_fab->raise();
    m_bell->setBadgeCount(m_container.read(homeNotificationUnreadCountProvider));
}

void ChatReportPage::renderHeader(bool desktop, bool externalOnly, bool canCreate)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const AppTheme &t = theme();
    const QString title = externalOnly ? l10n.homeTabClient() : homeTabTitle(l10n, m_tab);
    // The flag counts on desktop only; a narrow window has its own search page and shows the title
    // whatever the flag says.
    const bool searchOpen = desktop && m_container.read(chatReportSearchVisibleProvider);
    m_desktopHeader->setVisible(desktop);
    m_mobileHeader->setVisible(!desktop);
    for (QLabel *label : {m_title, m_mobileTitle, m_noCompany}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, t.scheme.onSurface);
        label->setPalette(palette);
    }
    // The label loses its text while the search is open but stays in the row.
    m_title->setText(searchOpen ? QString() : title);
    m_title->setFont(t.font(t.text.bodyLarge.withSize(15).withWeight(QFont::DemiBold)));
    m_searchIcon->setVisible(!searchOpen);
    m_createIcon->setVisible(!searchOpen && canCreate);
    m_searchRow->setVisible(searchOpen);
    m_mobileTitle->setText(title);
    m_mobileTitle->setFont(t.font(t.text.heading));
    m_mobileCreate->setVisible(canCreate);
}

// Shows either the rows or one state view, never both. The signature decides: it is empty when
// rows are to be shown and otherwise names the state.
void ChatReportPage::renderTab(ListTab &tab, bool desktop, bool isOwner, bool canCreate)
{
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const std::optional<ConversationListKey> key = keyForTab(tab.index);
    if (!key)
        return;
    const ConversationListState &state = m_container.read(conversationListProvider(*key));
    const QString query = m_container.read(chatReportSearchQueryProvider).trimmed();
    const bool searching = !query.isEmpty();
    bool loading = false;
    std::optional<QString> error;
    // Points at the list's own rows or at the search results without copying them. The pointer is
    // good only while the state it points into is unchanged, so it must not be kept after this
    // call.
    const QList<ConversationModel> *rows = &state.conversations;
    if (searching) {
        const ConversationSearchState &search = m_container.read(conversationSearchProvider(*key));
        // Results that belong to another query count as loading, so rows for the previous text are
        // not shown under the new one.
        loading = search.isSearching || search.query != query;
        error = search.error;
        rows = &search.results;
    } else {
        loading = state.isLoading || !state.hasFetched;
        error = state.error;
    }
    const bool isReport = tab.index == 2;
    const bool pinned = isReport && isOwner && !searching;

    // Loading comes before an error, and an error before an empty list. An error that comes with
    // rows leaves the signature empty, so the rows stay on screen. An empty Chat list where the
    // user may create gives \"empty:0c\", and a search without a hit in a list that has
    // conversations gives \"empty:1\".
    QString signature;
    if (loading)
        signature = u"loading"_s;
    else if (error && rows->isEmpty())
        signature = u"error:"_s + *error;
    else if (rows->isEmpty())
        signature = u"empty:"_s + (state.conversations.isEmpty() ? u"0"_s : u"1"_s) +
                    (tab.index == 0 && canCreate && !searching ? u"c"_s : u""_s);
    if (tab.pinned) {
        // The row is there for the owner outside a search. It is hidden while the list loads or
        // shows an error in place of rows, but stays above an empty list.
        tab.pinned->setVisible(pinned && !loading && !(error && rows->isEmpty()));
        tab.pinned->setSelected(m_container.read(chatReportCoreMemorySelectedProvider));
    }
    // The translated word stands for the language and the revision for the theme, so a change of
    // either builds the state view again with new words and colours.
    const QString fullSignature =
        signature + u'|' + l10n.homeTabChat() + u'|' + QString::number(theme().revision());
    if (!signature.isEmpty()) {
        // The rows are not shown: the next time they are, every row is made.
        tab.rows->forget();
        // Cleared together with the builder's memory, so that the same results are not taken for
        // rows still on screen.
        tab.seenResults.clear();
        // An unchanged state keeps its widget, so renders for other reasons do not start the
        // spinner anew or replace a retry button under the pointer.
        if (fullSignature != tab.stateSignature) {
            tab.stateSignature = fullSignature;
            delete tab.stateView;
            QWidget *view = nullptr;
            if (loading) {
                view = AppLoadingIndicator::centered(35, tab.stateHolder);
                view->setObjectName(u"homeListLoading"_s);
            } else if (error && rows->isEmpty()) {
                const int index = tab.index;
                view = conversationErrorView(
                    l10n, AppLocalizationsExt::resolve_api_error(l10n, *error),
                    [this, index, searching] {
                        // The key is looked up at the press, since the company may have changed
                        // after the view was made. Without a key the press does nothing.
                        const std::optional<ConversationListKey> retryKey = keyForTab(index);
                        if (!retryKey)
                            return;
                        if (searching)
                            m_container.read(conversationSearchProvider(*retryKey).notifier())
                                .search(m_container.read(chatReportSearchQueryProvider));
                        else
                            startDetached(
                                m_container.read(conversationListProvider(*retryKey).notifier())
                                    .loadConversations(),
                                this, [] {});
                    },
                    tab.stateHolder);
            } else {
                // Left empty unless this is the Chat tab outside a search and the user may create.
                // That is the same condition as the \"c\" in the signature, and the two have to
                // change together, or the view would keep an outdated button.
                std::function<void()> create;
                if (tab.index == 0 && canCreate && !searching)
                    create = [this] { openCreateSheet(); };
                view = conversationEmptyView(l10n, !state.conversations.isEmpty(), create,
                                             tab.stateHolder);
            }
            tab.stateView = view;
            tab.stateHolder->layout()->addWidget(view);
        }
        tab.stack->setCurrentWidget(tab.stateHolder);
        tab.loadingMore->setVisible(false);
        return;
    }
    // Has to be cleared together with deleting the view. If it stayed, the next time the same
    // state came up it would compare equal, no view would be made and the holder would be shown
    // empty.
    tab.stateSignature.clear();
    delete tab.stateView;
    tab.stateView = nullptr;

    // What changed since the rows were last shown: the list names the rows
    // its live operations changed; a search's results are new or the same.
    std::optional<QSet<QString>> changed;
    ConversationListNotifier &list = m_container.read(conversationListProvider(*key).notifier());
    if (searching) {
        // Compares the address and size of the data and not the rows themselves. It works because
        // seenResults shares the data of the last results and so keeps it alive: new results
        // cannot lie at that address, and a change to the shared list moves it to a copy. An empty
        // set then means that no row changed, while no set at all means that this is not known.
        if (tab.seenResults.constData() == rows->constData() &&
            tab.seenResults.size() == rows->size())
            changed = QSet<QString>();
        tab.seenResults = *rows;
    } else {
        // The revision is comparable only within one notifier. After a change of company, or when
        // a new notifier has taken the old address, `changed` stays unset.
        if (&list == tab.seenList && tab.seenListAlive)
            changed = list.rowsChangedSince(tab.seenRevision);
        tab.seenResults.clear();
    }
    // Stored after the question above, which needs the old values. If the rows last shown were at
    // revision 5 and the list is now at 7, the changes since 5 are asked for and 7 is kept for the
    // next render.
    tab.seenList = &list;
    tab.seenListAlive = list.aliveToken();
    tab.seenRevision = list.rowsRevision();

    std::optional<QString> selected;
    if (tab.index == 0)
        selected = m_container.read(selectedChatProvider);
    else if (tab.index == 1)
        selected = m_container.read(selectedClientProvider);
    else
        selected = m_container.read(chatReportSelectedReportProvider);
    // Gathers what the rows depend on besides the conversations themselves. `texts` is a plain
    // pointer to the localizations and is set anew for each call.
    ConversationTabShape shape;
    shape.type = key->type;
    shape.strategy = m_container.read(conversationSortStrategyProvider);
    shape.searching = searching;
    shape.desktop = desktop;
    shape.isOwner = isOwner;
    shape.currentUserId = m_container.read(chatHomeUserIdProvider);
    shape.texts = &l10n;
    tab.rows->show(*rows, std::move(changed), shape, selected,
                   m_container.read(conversationConfidentialityProvider));
    tab.stack->setCurrentWidget(tab.list);
    // A search does not page the list, so the strip stays hidden even if an earlier request for
    // more rows is still running.
    tab.loadingMore->setVisible(state.isLoadingMore && !searching);
    // Every list is kept rendered, but the user's report is chosen only on the
    // tab that shows it: a Report list that arrives while a chat is open
    // would otherwise take the selection over and close the chat.
    if (isReport && !searching && m_tab == 2)
        maybeAutoSelectReport(*tab.list);
}

// Chooses the user's own report once on desktop. The list is read now, but the choice is made in
// the next turn of the event loop, because this runs inside a render and must not change providers
// that the render is reading.
void ChatReportPage::maybeAutoSelectReport(const ConversationListView &list)
{
    if (m_container.read(chatReportAutoSelectDoneProvider) || !isDesktop())
        return;
    // The first row in display order where the user holds a chat role.
    std::optional<Conversation> own;
    for (int i = 0; i < list.rowCount() && !own; ++i) {
        if (list.row(i).conversation.isChatRoleParticipant)
            own = list.row(i).conversation;
    }
    QPointer<ChatReportPage> self(this);
    // The timer gets copies of the found conversation and of this flag, since the list may have
    // other rows by the time it runs.
    const bool anyRows = list.rowCount() > 0;
    QTimer::singleShot(0, this, [self, own, anyRows] {
        // Several renders may have queued this before the first one ran, so the flag is tested
        // again; the first run that gets through sets it and the rest stop here. With no rows the
        // flag stays false, so a list that fills later still gets its choice.
        if (!self || self->m_container.read(chatReportAutoSelectDoneProvider) ||
            !self->isDesktop() || !anyRows)
            return;
        ProviderContainer &container = self->m_container;
        // Set before the tests that follow, so a report or the core memory chosen by the user also
        // counts as done, and so does a list in which the user holds no chat role.
        container.read(chatReportAutoSelectDoneProvider.notifier()).setState(true);
        if (container.read(chatReportSelectedReportProvider) ||
            container.read(chatReportCoreMemorySelectedProvider))
            return;
        if (own)
            selectReportConversation(container, own->slug, *own);
    });
}

// Chooses the page for the active tab's selection. Each page is named by a signature, and
// setDetail keeps the present page if the name is the same, so scroll position and typed text
// survive a render.
void ChatReportPage::renderDetail(bool desktop)
{
    const QString company = companyId();
    const bool externalOnly = company.isEmpty() && isExternalOnly();
    const int tab = externalOnly ? 1 : m_tab;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QString lang = l10n.homeTabChat();
    const QString empty = u"empty|"_s + lang;
    if (tab == 3) {
        setDetail(empty, nullptr);
        return;
    }
    // The core memory comes before a selected report on this tab.
    if (tab == 2 && m_container.read(chatReportCoreMemorySelectedProvider)) {
        // The page is built before setDetail can compare the signatures; if it is the one already
        // shown, setDetail deletes the new widget.
        setDetail(u"memory|"_s + lang,
                  buildHomeDetailPage(m_container, homeCoreMemoryRequest(), nullptr));
        return;
    }
    std::optional<QString> slug;
    if (tab == 0)
        slug = m_container.read(selectedChatProvider);
    else if (tab == 1)
        slug = m_container.read(selectedClientProvider);
    else
        slug = m_container.read(chatReportSelectedReportProvider);
    const std::optional<ConversationListKey> key = keyForTab(tab);
    if (!slug || !key) {
        setDetail(empty, nullptr);
        return;
    }
    // The list is searched for the selected slug because its row is preferred to the conversation
    // kept from the moment of selection. The kept one serves when the row is not in the list.
    std::optional<Conversation> inList;
    for (const ConversationModel &row :
         m_container.read(conversationListProvider(*key)).conversations) {
        if (row.slug == *slug) {
            inList = Conversation(row);
            break;
        }
    }
    const std::optional<Conversation> shown =
        resolveSelectedConversation(m_container.read(selectedConversationProvider), inList, *slug);
    if (!shown) {
        setDetail(empty, nullptr);
        return;
    }
    const bool pending = shown->participantStatus == ParticipantStatus::Pending;
    // With the Chat tab, slug \"s1\" and the word \"Chat\" for the language, an open invitation
    // gives \"0|s1|pending|Chat\". Once the status is no longer pending it becomes
    // \"0|s1|open|Chat\", so the invitation view is replaced by the conversation without a new
    // selection.
    const QString signature = QString::number(tab) + u'|' + shown->slug + u'|' +
                              (pending ? u"pending"_s : u"open"_s) + u'|' + lang;
    // Tested here as well as in setDetail, so that no conversation page is built only to be thrown
    // away.
    if (signature == m_detailSignature)
        return;
    if (pending) {
        setDetail(signature,
                  new InvitationAcceptView(m_container, *shown,
                                           ConversationListKey{key->companyId, key->type}));
        return;
    }
    static_cast<void>(desktop);
    setDetail(signature,
              buildHomeDetailPage(m_container, homeDetailRequest(*shown, tab == 2), nullptr));
}

// Takes over `widget` in every case: it becomes the detail or is deleted here, so the caller must
// not use it afterwards. Null asks for the empty view.
void ChatReportPage::setDetail(const QString &page, QWidget *widget)
{
    // The empty view stands for a page not built (none selected, or an area
    // not there yet) and is drawn once in the colours of its theme: a theme
    // that changes (the account's, once the settings come in) builds it again.
    const QString signature =
        widget ? page : page + u"|empty|"_s + QString::number(theme().revision());
    if (signature == m_detailSignature && m_detail) {
        delete widget;
        return;
    }
    m_detailSignature = signature;
    delete m_detail;
    m_detail = widget ? widget : conversationDetailEmptyView(AppLocalizations::of(this), nullptr);
    // Changing the parent hides a widget, so it has to be shown explicitly after it is in the
    // layout. The old detail left the layout when it was deleted.
    m_detail->setParent(m_detailHost);
    m_detailHost->layout()->addWidget(m_detail);
    m_detail->show();
}

// Answers whether the selection may move on. It asks only when a chat is selected, a message is
// being edited with changes, and the target is another conversation. The conversation is taken by
// value because the caller's may be gone while the dialog is open.
QCoro::Task<bool> ChatReportPage::confirmLeaveChatEdit(Conversation conversation)
{
    const std::optional<QString> selected = m_container.read(selectedChatProvider);
    if (!selected || !m_container.read(editingMessageProvider) ||
        !m_container.read(editDirtyProvider) || conversation.slug == *selected)
        co_return true;
    QPointer<ChatReportPage> self(this);
    const DismissEditDialog dialog = m_container.read(dismissEditDialogProvider);
    // Without a dialog there is nobody to ask, and the move is allowed.
    if (!dialog)
        co_return true;
    auto asked = dialog(this);
    const DismissEditChoice choice = co_await std::move(asked);
    // The page may be destroyed while the dialog is open. From here on only `self` may be used,
    // and a page that is gone counts as a no.
    if (!self)
        co_return false;
    switch (choice) {
    case DismissEditChoice::Save:
        // The save handler is started and the answer is still no, so the user stays in the chat
        // and has to choose the other conversation again.
        if (const std::optional<std::function<void()>> save =
                self->m_container.read(messageEditSaveProvider);
            save && *save)
            (*save)();
        co_return false;
    case DismissEditChoice::Dismiss: co_return true;
    case DismissEditChoice::Close: co_return false;
    }
    co_return false;
}

// Opens a tapped row: a selection on desktop, a pushed page on a narrow window. The arguments are
// values because the coroutine outlives the list's callback.
QCoro::Task<> ChatReportPage::openConversation(Conversation conversation, int tab,
                                               std::optional<QString> collectionId)
{
    QPointer<ChatReportPage> self(this);
    auto guard = confirmLeaveChatEdit(conversation);
    const bool go = co_await std::move(guard);
    if (!self || !go)
        co_return;
    ProviderContainer &container = self->m_container;
    // The size is read after the question, since the window may have changed between wide and
    // narrow while the dialog was open.
    if (self->isDesktop()) {
        if (tab == 2)
            selectReportConversation(container, conversation.slug, conversation);
        else if (tab == 1)
            selectClientConversation(container, conversation.slug, conversation);
        else
            selectChatConversation(container, conversation.slug, conversation);
        co_return;
    }
    pushHomeConversation(container, self, conversation, tab == 2, std::move(collectionId));
}

void ChatReportPage::onCoreMemoryTap()
{
    if (isDesktop()) {
        selectCoreMemory(m_container);
        return;
    }
    (void)pagePusher(this, buildHomePushedPage(m_container, homeCoreMemoryRequest()));
}

// Reads the ownership at the press and does not rely on the button having been rebuilt for it.
void ChatReportPage::openStaffReportOrCoreMemory()
{
    if (m_container.read(isCurrentCompanyOwnerProvider)) {
        onCoreMemoryTap();
        return;
    }
    startDetached(openStaffReport(), this, [] {});
}

// Pushes the user's own report, taken from the Report list, which may never have been loaded if
// that tab was not opened. It is the first row in the list's stored order, while the automatic
// choice on desktop goes by display order.
QCoro::Task<> ChatReportPage::openStaffReport()
{
    const std::optional<ConversationListKey> key = keyForTab(2);
    if (!key)
        co_return;
    QPointer<ChatReportPage> self(this);
    auto loading = m_container.read(conversationListProvider(*key).notifier()).ensureLoaded();
    const bool listAlive = co_await std::move(loading);
    // Stops if the page or the list's notifier went away during the load.
    if (!self || !listAlive)
        co_return;
    for (const ConversationModel &row :
         self->m_container.read(conversationListProvider(*key)).conversations) {
        if (row.isChatRoleParticipant) {
            (void)pagePusher(self,
                             buildHomePushedPage(self->m_container, homeDetailRequest(row, true)));
            co_return;
        }
    }
    homeErrorToast(AppLocalizations::of(self).homeNoReport());
}

void ChatReportPage::openCreateSheet()
{
    QPointer<ChatReportPage> self(this);
    // The form may call this after the page is gone, so it holds a guarded pointer and then
    // answers with a task that is already finished. The lambda is not a coroutine itself: it only
    // passes on a task, so none of its captures are needed after it returns.
    CreateConversationFormNotifier::CreateHandler create =
        [self](QString name, bool external, bool includeOwner) -> QCoro::Task<> {
        if (!self)
            return []() -> QCoro::Task<> { co_return; }();
        return self->createConversation(std::move(name), external, includeOwner);
    };
    startDetached(CreateConversationSideSheet::show(this, m_container, std::move(create)), this,
                  [] {});
}

QCoro::Task<> ChatReportPage::createConversation(QString name, bool isExternalEnabled,
                                                 bool includeCompanyOwner)
{
    QPointer<ChatReportPage> self(this);
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Kept for the whole call, so the refresh at the end goes to the company the conversation was
    // created in, even if the user has switched in the meantime.
    const QString company = companyId();
    if (company.isEmpty()) {
        homeErrorToast(l10n.homeNoCompanyInfo());
        co_return;
    }
    auto creating =
        m_container
            .read(conversationListProvider(ConversationListKey{company, ConversationListType::Chat})
                      .notifier())
            .createConversation(includeCompanyOwner, isExternalEnabled, std::move(name));
    const ConversationCreation created = co_await std::move(creating);
    if (!self)
        co_return;
    // A reply without an error but also without a slug counts as a failure and gets the general
    // message.
    if (created.error || !created.slug) {
        homeErrorToast(AppLocalizationsExt::resolve_api_error(
            l10n, created.error.value_or(l10n.homeUnexpectedError())));
        co_return;
    }
    // The new conversation is not opened; the lists are reloaded so that it appears in them.
    auto refreshing = self->refreshFetchedTabs(company);
    co_await std::move(refreshing);
}

QCoro::Task<> ChatReportPage::refreshFetchedTabs(QString company)
{
    QPointer<ChatReportPage> self(this);
    // All three lists are included because the new conversation may belong in another one than
    // Chat, such as the client list when it is open to outside members. The client key has no
    // company here, as in keyForTab.
    const QList<ConversationListKey> keys{
        ConversationListKey{company, ConversationListType::Chat},
        ConversationListKey{QString(), ConversationListType::Client},
        ConversationListKey{company, ConversationListType::Report}};
    // Started together (tasks run at once), then awaited one by one.
    std::vector<QCoro::Task<>> reloads;
    for (const ConversationListKey &key : keys) {
        // A list never fetched is skipped; it loads when its tab is opened.
        if (m_container.read(conversationListProvider(key)).hasFetched)
            reloads.push_back(
                m_container.read(conversationListProvider(key).notifier()).loadConversations(true));
    }
    // The tasks are kept in the vector so that each one is alive until it has been awaited. If the
    // page goes away meanwhile, the remaining ones are not waited for.
    for (QCoro::Task<> &reload : reloads) {
        co_await std::move(reload);
        if (!self)
            co_return;
    }
}

// The sheet's answer is ignored. The selection is cleared by the listener for the archived event,
// so closing the sheet without archiving changes nothing here.
QCoro::Task<> ChatReportPage::archive(Conversation conversation)
{
    auto shown = ArchiveConfirmSideSheet::show(this, m_container, std::move(conversation));
    (void)co_await std::move(shown);
}

} // namespace tavrin

#include "moc_chat_report_page.cpp"
