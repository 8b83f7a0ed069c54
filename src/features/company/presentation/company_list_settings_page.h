#pragma once

#include "core/state/subscription.h"
#include "features/auth/domain/company.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonSearchField;
class ProviderContainer;

/// The user's companies with a search and a creation-date range: a table on
/// desktop-size windows, cards otherwise. Each company opens its
/// information sheet; the add button opens the switcher. `embedded`: inside
/// the settings pane, without a frame of its own.
class CompanyListSettingsPage final : public QWidget {
    Q_OBJECT
public:
    CompanyListSettingsPage(ProviderContainer &container, bool embedded, QWidget *parent = nullptr);
    ~CompanyListSettingsPage() override;

    /// Empties the search, clears the dates and fetches the full list anew.
    void refresh();

    /// A role's badge text ("-" for none): the formatted name in capitals.
    [[nodiscard]] static QString roleBadgeText(const std::optional<QString> &roleName);
    /// Owners, managers and admins get the highlighted badge.
    [[nodiscard]] static bool isHighlightedRole(const std::optional<QString> &roleName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void followFilter();
    void render();
    [[nodiscard]] QWidget *filters(bool loading, bool desktop);
    [[nodiscard]] QWidget *table(const QList<Company> &companies);
    [[nodiscard]] QWidget *card(const Company &company);
    [[nodiscard]] QWidget *roleBadge(const std::optional<QString> &roleName, QWidget *parent);
    void openInfo(const Company &company);

    ProviderContainer &m_container;
    bool m_embedded;
    std::optional<bool> m_renderedDesktop;
    QWidget *m_bodyHost;
    QVBoxLayout *m_body;
    CommonSearchField *m_search = nullptr;
    QString m_searchText;
    ViewBinding m_binding;
    // After the binding: they ask it for renders.
    Subscription m_filterSub;
    Subscription m_listSub;
};

} // namespace tavrin
