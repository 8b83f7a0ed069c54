#pragma once

#include "core/state/subscription.h"
#include "features/ai_settings/domain/behaviours/ai_behavior_records.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonCheckBox;
class CommonSearchField;
class PaginatedListView;
class ProviderContainer;

/// The company's AI behaviours in an active and an inactive tab, searched by
/// name over the loaded pages, under a top bar with the title, the search
/// field and the create button (a square one below desktop size, with the
/// search on its own row).
class AiBehaviorManagerView final : public QWidget {
    Q_OBJECT
public:
    explicit AiBehaviorManagerView(ProviderContainer &container, QWidget *parent = nullptr);
    ~AiBehaviorManagerView() override;

    [[nodiscard]] PaginatedListView *list() const { return m_list; }
    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }

private:
    void render();
    void renderList();
    void openEditor(const std::optional<CompanyAiBehavior> &behavior);

    ProviderContainer &m_container;
    QLabel *m_title = nullptr;
    CommonSearchField *m_search = nullptr;
    QWidget *m_activeTab = nullptr;
    QWidget *m_inactiveTab = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
    PaginatedListView *m_list = nullptr;
    Subscription m_tabList;
    AiBehaviorStatus m_listFor = AiBehaviorStatus::active;
    bool m_listed = false;
    Subscription m_keepSearch;
    Subscription m_keepTab;
    QWidget *m_topBar = nullptr;
    bool m_wide = true;
    ViewBinding m_binding;
};

/// Asks for the "I agree." tick, then deactivates the behaviour; true when it
/// was deactivated.
class DeactivateAiBehaviorSideSheet final : public QWidget {
    Q_OBJECT
public:
    DeactivateAiBehaviorSideSheet(ProviderContainer &container, CompanyAiBehavior behavior,
                                  QWidget *parent = nullptr);
    ~DeactivateAiBehaviorSideSheet() override;

    [[nodiscard]] static QCoro::Task<bool> show(QWidget *context, ProviderContainer &container,
                                                CompanyAiBehavior behavior);

private:
    void render();
    QCoro::Task<> onConfirm();

    ProviderContainer &m_container;
    CompanyAiBehavior m_behavior;
    bool m_agreed = false;
    std::optional<QString> m_shownError;
    CommonCheckBox *m_agree = nullptr;
    CommonButton *m_confirm = nullptr;
    Subscription m_state;
    ViewBinding m_binding;
};

} // namespace tavrin
