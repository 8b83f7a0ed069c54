#pragma once

#include "core/socket/routing/conversation_list_key.h"
#include "core/state/subscription.h"
#include "features/chat/domain/conversation.h"
#include "shared/states/view_binding.h"

#include <QSet>
#include <QWidget>

#include <QCoroTask>

#include <array>
#include <memory>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class ChatReportTabBar;
class CommonFloatingActionButton;
class CommonSearchField;
class ConversationListView;
class HomeIconButton;
class ProviderContainer;

/// The messaging home: the Chat, Client, Report and Collection tabs. On a
/// desktop-size window a 320-wide list column stands beside the detail of the
/// selection; on smaller windows a row opens its conversation as a page of
/// its own and a floating button sits at the bottom right.
class ChatReportPage final : public QWidget {
    Q_OBJECT
public:
    explicit ChatReportPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~ChatReportPage() override;

    static constexpr int kListColumnWidth = 320;

    [[nodiscard]] ConversationListView *listView(int tab) const;
    [[nodiscard]] ChatReportTabBar *tabBar() const { return m_tabBar; }
    [[nodiscard]] int currentTab() const { return m_tab; }
    /// What the tab bar does: switch, load, search and select as the tab needs.
    void selectTab(int index);
    /// What a row's tap does (the edit guard first).
    [[nodiscard]] QCoro::Task<> openConversation(Conversation conversation, int tab,
                                                 std::optional<QString> collectionId = {});
    /// The page's create operation, as the create sheet calls it.
    [[nodiscard]] QCoro::Task<> createConversation(QString name, bool isExternalEnabled,
                                                   bool includeCompanyOwner);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct ListTab;

    void render();
    void renderHeader(bool desktop, bool externalOnly, bool canCreate);
    void renderTab(ListTab &tab, bool desktop, bool isOwner, bool canCreate);
    void renderDetail(bool desktop);
    void setDetail(const QString &page, QWidget *widget);
    void watchKeys();
    void watchRow(const QString &slug);
    void firstFrame();
    void onCompanyChanged();
    void onSearchChanged(const QString &text);
    void clearSearch();
    void toggleSearch();
    void ensureLoadedForActiveTab();
    void refreshActiveTabIfLoaded();
    void maybeAutoSelectReport(const ConversationListView &list);
    void openCreateSheet();
    void openStaffReportOrCoreMemory();
    void onCoreMemoryTap();
    [[nodiscard]] QCoro::Task<> openStaffReport();
    [[nodiscard]] QCoro::Task<bool> confirmLeaveChatEdit(Conversation conversation);
    [[nodiscard]] QCoro::Task<> refreshFetchedTabs(QString companyId);
    [[nodiscard]] QCoro::Task<> archive(Conversation conversation);
    [[nodiscard]] QString companyId() const;
    [[nodiscard]] std::optional<ConversationListKey> keyForTab(int tab) const;
    [[nodiscard]] bool isDesktop() const;
    [[nodiscard]] bool isExternalOnly() const;

    ProviderContainer &m_container;
    int m_tab = 0;
    bool m_started = false;
    bool m_bound = false;
    std::optional<QString> m_lastCompanyId;
    QString m_lastSearchQuery;

    QWidget *m_column;
    QWidget *m_desktopHeader;
    QLabel *m_title;
    HomeIconButton *m_searchIcon;
    HomeIconButton *m_createIcon;
    QWidget *m_searchRow;
    CommonSearchField *m_searchField;
    QWidget *m_mobileHeader;
    QLabel *m_mobileTitle;
    HomeIconButton *m_bell;
    HomeIconButton *m_mobileCreate;
    ChatReportTabBar *m_tabBar;
    QWidget *m_tabRule;
    QStackedWidget *m_tabStack;
    std::array<std::unique_ptr<ListTab>, 3> m_lists;
    QWidget *m_collectionPage;
    QString m_collectionSignature;
    QWidget *m_columnRule;
    QWidget *m_detailHost;
    QWidget *m_detail = nullptr;
    QString m_detailSignature;
    QLabel *m_noCompany;
    CommonFloatingActionButton *m_fab = nullptr;
    bool m_fabForOwner = false;
    QSet<QString> m_watchedKeys;
    QSet<QString> m_watchedRows;
    std::optional<QString> m_lastChatError;

    Subscription m_freshnessDriver;
    Subscription m_freshnessTick;
    Subscription m_jumpSignal;
    Subscription m_createMemorySignal;
    Subscription m_companySub;
    Subscription m_membershipSub;
    Subscription m_archivedSub;
    Subscription m_chatErrorSub;
    // After m_lists: their rows hear which row's buzz changed.
    std::vector<Subscription> m_buzzMarks;
    ViewBinding m_binding;
};

} // namespace tavrin
