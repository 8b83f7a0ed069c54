/*
 * Builds the sheet with one conversation's people and opens it at the window's right. Typing in
 * the search field writes the query to the slug's search notifier, and each tab page is built with
 * the same slug. The tab controller joins the tab bar to the page stack: its index decides which
 * page is visible. The opening coroutine picks the width, shows the sheet and stays suspended
 * until it closes.
 */
#include "features/member/presentation/members_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/member/domain/member_sheet_search.h"
#include "features/member/presentation/conversation_member_tabs.h"
#include "features/member/presentation/member_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/tab_controller.h"
#include "shared/fields/common_search_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

// The slug parameter is moved from here, so the body must use m_slug. The controller's 4 has to
// match the number of labels, kinds and page names below, and 0 makes the first tab the starting
// one.
MembersSideSheet::MembersSideSheet(ProviderContainer &container, QString slug,
                                   bool isExternalEnabled, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
    , m_tabs(new TabController(4, 0, this))
{
    setObjectName(u"membersSideSheet"_s);
    // The slug's search lives as long as the sheet, even while no tab reads it.
    m_searchKeep = m_container.listen(memberSheetSearchProvider(m_slug),
                                      [](const MemberSheetSearchState &) {});
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::symmetric(t.spacing.lg, t.spacing.md));
    column->setSpacing(t.spacing.md);

    auto *header = new QHBoxLayout;
    QFont title = t.font(t.text.titleMedium.withWeight(QFont::DemiBold));
    // The stretch of 1 pushes the close button to the right edge.
    header->addWidget(member_view::label(AppLocalizations::of(parent).memberMembers(), title,
                                         t.colors.primaryText, this),
                      1);
    CommonButton *close =
        member_view::iconButton(u"assets/svgs/cross_icon.svg"_s, t.colors.primaryText, 20,
                                [this] { member_view::closeRouteOf(this); });
    close->setObjectName(u"membersSheetClose"_s);
    close->setCursor(Qt::PointingHandCursor);
    header->addWidget(close);
    column->addLayout(header);

    CommonSearchField::Options search;
    search.hintText = AppLocalizations::of(parent).memberPickerSearchHint();
    search.onChanged = [this](const QString &text) {
        // The notifier is looked up on each change instead of being kept, and the slug comes from
        // the member because this callback runs long after the constructor has returned.
        m_container.read(memberSheetSearchProvider(m_slug).notifier()).setQuery(text);
    };
    m_search = new CommonSearchField(search, this);
    m_search->setObjectName(u"membersSheetSearch"_s);
    column->addWidget(m_search);
    // Comes on top of the column's own spacing, so the tab bar stands a little further from the
    // search field than the other rows do from each other.
    column->addSpacing(t.spacing.xs);

    auto *bar = new CommonTabBar(m_tabs,
                                 {AppLocalizations::of(parent).memberMembers(),
                                  AppLocalizations::of(parent).memberAddMembers(),
                                  AppLocalizations::of(parent).memberRemoveMembers(),
                                  AppLocalizations::of(parent).memberPendingMembers()},
                                 this);
    bar->setObjectName(u"membersSheetTabs"_s);
    column->addWidget(bar);

    m_pages = new QStackedWidget(this);
    // The kinds, the names and the tab labels above are matched by position. Index 2, for example,
    // joins the "remove members" label, the banned kind and the name "banMemberTab"; moving an
    // entry in one list means moving it in all three.
    const ConversationMemberTabKind kinds[] = {
        ConversationMemberTabKind::members, ConversationMemberTabKind::add,
        ConversationMemberTabKind::banned, ConversationMemberTabKind::pending};
    const char *names[] = {"membersTab", "addMemberTab", "banMemberTab", "pendingMemberTab"};
    for (int i = 0; i < 4; ++i) {
        // Every page is built now, not on its first visit. It starts without a parent, and the
        // stack takes ownership when it is added.
        auto *page =
            new ConversationMemberTab(m_container, m_slug, kinds[i], false, isExternalEnabled);
        page->setObjectName(QString::fromLatin1(names[i]));
        m_pages->addWidget(page);
    }
    column->addWidget(m_pages, 1);
    // The stack only follows the controller from here on. No first call is needed, because both
    // start at index 0: a stacked widget shows the first page it was given.
    connect(m_tabs, &TabController::indexChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

MembersSideSheet::~MembersSideSheet() = default;

void MembersSideSheet::paintEvent(QPaintEvent *)
{
    // The theme is asked at each paint, so no colour is stored in the sheet.
    QPainter(this).fillRect(rect(), theme().scheme.surface);
}

QCoro::Task<> showMembersSideSheet(ProviderContainer &container, QWidget *context, QString slug,
                                   bool isExternalEnabled)
{
    if (!context)
        co_return;
    // The width is worked out once, at opening: 420 on a desktop-size window, and on a window 390
    // wide, for example, the full 390.
    const qreal width = ScreenSizeUtil::isDesktopSize(context)
                            ? qreal(MembersSideSheet::kDesktopWidth)
                            : qreal(ScreenSizeUtil::windowSize(context).width());
    auto shown = AppSideSheet::right(
        new MembersSideSheet(container, std::move(slug), isExternalEnabled), context, width);
    co_await std::move(shown);
}

} // namespace tavrin

#include "moc_members_side_sheet.cpp"
