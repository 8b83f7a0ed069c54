#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

namespace tavrin {

class ProviderContainer;
enum class LiveUpdatesStatus : quint8;

/// Wraps a tab's page and, while live updates are impaired (offline, or a
/// live channel reconnecting), shows a slim themed strip above it saying so;
/// the strip goes as soon as live updates flow again.
class LiveUpdatesOfflineBanner final : public QWidget {
    Q_OBJECT
public:
    LiveUpdatesOfflineBanner(ProviderContainer &container, QWidget *child,
                             QWidget *parent = nullptr);
    ~LiveUpdatesOfflineBanner() override;

    [[nodiscard]] bool isDegraded() const;
    /// Whether a banner shown in `window` says the service cannot be reached.
    [[nodiscard]] static bool showsOffline(const QWidget *window);
    [[nodiscard]] QWidget *child() const { return m_child; }
    /// The strip above the page (hidden while live updates flow).
    [[nodiscard]] QWidget *strip() const { return m_strip; }
    /// What the strip says now, in the window's language; empty while hidden.
    [[nodiscard]] QString stripText() const;

private:
    void render(ProviderContainer &container);

    QWidget *m_child;
    QWidget *m_strip;
    LiveUpdatesStatus m_status;
    ViewBinding m_binding;
};

} // namespace tavrin
