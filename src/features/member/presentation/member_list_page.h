#pragma once

#include "core/state/subscription.h"
#include "features/member/domain/member_actions_notifier.h"
#include "features/member/domain/member_providers.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QGridLayout;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonSearchField;
class CommonTabBar;
class PaginatedListView;
class ProviderContainer;
class ReusableTable;
class TabController;

/// The company's people by status ("Active", "Pending", "Removed"): the
/// member counts, search, position filter, reset and invite, then a paged
/// table on a desktop-size window or an endless list of cards otherwise, with
/// each member's actions as the current role allows. The filter fields always
/// show the filter in force: a page opened again shows the session's search
/// text and position.
class MemberListDesktopPage final : public QWidget {
    Q_OBJECT
public:
    /// `withAppBar`: pushed on its own (the hub's narrow form), with a bar
    /// titled "Member List" and a way back.
    explicit MemberListDesktopPage(ProviderContainer &container, QWidget *parent = nullptr,
                                   bool withAppBar = false);
    ~MemberListDesktopPage() override;

    static constexpr std::chrono::milliseconds kSearchDebounce{500};

    [[nodiscard]] int currentPage() const { return m_page; }
    void setPage(int page);
    [[nodiscard]] bool showsTable() const { return m_renderedDesktop; }
    [[nodiscard]] TabController *tabs() const { return m_tabController; }
    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }
    [[nodiscard]] QWidget *positionPicker() const { return m_position; }
    /// Reads every member list again (the sheets' "changed" callback).
    void refreshMemberList();
    /// Empties both filters and reloads.
    void resetFilters();
    /// Opens the invitation of new members; the lists reload when it closes.
    void openInvite();
    void renderNow();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void scheduleRender();
    void arrangeFilters(bool desktop);
    void rebuildPositionPicker();
    void onTabChanged(int index);
    void onSearchChanged(const QString &text);
    void onActionsChanged(const MemberActionsState &state);
    [[nodiscard]] bool desktopForm() const;
    [[nodiscard]] QString statusFilter() const;
    [[nodiscard]] std::optional<QString> searchFilter() const;
    QWidget *buildSummary();
    QWidget *buildTable();
    QWidget *buildCards();
    QWidget *buildActions(const CompanyMember &member);
    QWidget *buildErrorState(const QString &message, std::function<void()> retry);
    void confirmBan(CompanyMember member);
    void confirmRestore(CompanyMember member);
    void resendInvite(CompanyMember member);
    void confirmCancelInvite(CompanyMember member);
    void openEditProfile(CompanyMember member);
    [[nodiscard]] MemberActionsNotifier &actions();
    QCoro::Task<> runConfirmed(QString title, QString message, QString confirm, QString cancel,
                               QString icon, int action, CompanyMember member);
    QCoro::Task<> runInvite();

    ProviderContainer &m_container;
    int m_page = 1;
    bool m_renderedDesktop = false;
    bool m_renderDue = false;
    TabController *m_tabController;
    CommonTabBar *m_tabBar;
    CommonSearchField *m_search;
    QWidget *m_position = nullptr;
    QWidget *m_positionHost;
    CommonButton *m_reset;
    QWidget *m_invite;
    QWidget *m_filters;
    QGridLayout *m_filterGrid;
    QVBoxLayout *m_summaryColumn;
    QVBoxLayout *m_bodyColumn;
    QPointer<PaginatedListView> m_cardList;
    std::optional<QString> m_shownActionError;
    Subscription m_statusKeep;
    Subscription m_actionsSub;
    Subscription m_listSub;
    ViewBinding m_binding;
};

} // namespace tavrin
