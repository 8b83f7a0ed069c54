#pragma once

#include "core/state/subscription.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace tavrin {

class Navigator;
class ProviderContainer;
class RootScreen;

/// The application view over one session container: the root navigator,
/// whose first page is the root screen, and the overlay layer above every
/// page (toasts among it). It keeps the texts of the whole application in
/// the container's language. Rebuilt with every new session container.
class MyApp final : public QWidget {
    Q_OBJECT
public:
    /// "my Miravel App".
    static const QString kWindowTitle;

    explicit MyApp(ProviderContainer &container, QWidget *parent = nullptr);
    ~MyApp() override;

    [[nodiscard]] Navigator *navigator() const { return m_navigator; }
    [[nodiscard]] RootScreen *rootScreen() const { return m_root; }

private:
    Navigator *m_navigator;
    RootScreen *m_root;
    Subscription m_locale;
    std::vector<Subscription> m_areaBindings;
};

} // namespace tavrin
