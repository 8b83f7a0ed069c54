#pragma once

#include "app/root/root_route.h"
#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// The first page of the root navigator: shows, from the session, the
/// sign-in page or the first company's page (each from its area's row), the
/// main layout (behind a gate that waits for the current role), or the
/// full-screen loader. It swaps its page
/// only when the decision changes, so a sign-out lands on the sign-in screen
/// without any navigation call. A main layout waiting for the role read
/// again, for the same user and company, is covered by the loader and kept.
class RootScreen final : public QWidget {
    Q_OBJECT
public:
    explicit RootScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~RootScreen() override;

    [[nodiscard]] RootRoute route() const { return m_route.value_or(RootRoute::loading); }
    /// The page shown now.
    [[nodiscard]] QWidget *page() const { return m_page ? m_page : m_mainLayout; }

private:
    /// Whom a main layout shows: the signed-in user in the current company.
    struct LayoutOwner {
        std::optional<QString> userId;
        std::optional<QString> companyId;
        bool operator==(const LayoutOwner &) const = default;
    };

    void decide();
    void showRoute(RootRoute route);
    void setPage(QWidget *next);
    void coverMainLayout();
    void showMainLayout(LayoutOwner owner);

    ProviderContainer &m_container;
    QVBoxLayout *m_layout;
    /// The sign-in, company or loading page; none while the main layout shows.
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_mainLayout;
    LayoutOwner m_mainLayoutOwner;
    /// What had the focus in the main layout when the loader covered it.
    QPointer<QWidget> m_mainLayoutFocus;
    std::optional<RootRoute> m_route;
    bool m_signedIn = false;
    std::vector<Subscription> m_keptWhileSignedIn;
    ViewBinding m_binding;
};

} // namespace tavrin
