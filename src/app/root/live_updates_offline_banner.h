#pragma once

#include "core/state/subscription.h"

#include <QWidget>

namespace tavrin {

class ProviderContainer;

/// Wraps a tab's page and follows whether live updates are impaired. It shows
/// the page unchanged and draws nothing of its own, so it never tells the
/// user anything: the no-connection toast must not be held back on its
/// account.
class LiveUpdatesOfflineBanner final : public QWidget {
    Q_OBJECT
public:
    LiveUpdatesOfflineBanner(ProviderContainer &container, QWidget *child,
                             QWidget *parent = nullptr);
    ~LiveUpdatesOfflineBanner() override;

    [[nodiscard]] bool isDegraded() const { return m_degraded; }
    [[nodiscard]] QWidget *child() const { return m_child; }

private:
    QWidget *m_child;
    bool m_degraded = false;
    Subscription m_sub;
};

} // namespace tavrin
