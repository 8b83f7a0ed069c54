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

/// The first page of the root navigator: shows, from the areas' entry gates,
/// the page of the first gate that stops the session, the main layout once
/// every gate lets it pass (and nothing it needs first still loads), or the
/// full-screen loader. It swaps its page only when the decision changes, so
/// a session that ends lands on the first gate's page without any navigation
/// call. A main layout waiting again for what it needs first, for the same
/// owner (`ShellSession::owner`), is covered by the loader and kept.
class RootScreen final : public QWidget {
    Q_OBJECT
public:
    explicit RootScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~RootScreen() override;

    [[nodiscard]] RootRoute route() const { return m_route.value_or(RootRoute::loading); }
    /// The page shown now.
    [[nodiscard]] QWidget *page() const { return m_page ? m_page : m_mainLayout; }

private:
    void decide();
    void showRoute(const RootRoute &route);
    void setPage(QWidget *next);
    void coverMainLayout();
    void showMainLayout(const QString &owner);

    ProviderContainer &m_container;
    QVBoxLayout *m_layout;
    /// An entry page or the loader; none while the main layout shows.
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_mainLayout;
    QString m_mainLayoutOwner;
    /// What had the focus in the main layout when the loader covered it.
    QPointer<QWidget> m_mainLayoutFocus;
    std::optional<RootRoute> m_route;
    bool m_signedIn = false;
    std::vector<Subscription> m_keptWhileSignedIn;
    ViewBinding m_binding;
};

} // namespace tavrin
