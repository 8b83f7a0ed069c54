#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;
struct AiProvidersState;

/// The provider keys page: connected providers with their masked keys and
/// "API Disconnect", the providers still to connect with their console
/// links, the terms link and "Connect". `embedded` inside the settings hub's
/// detail area; otherwise a page with its own bar.
class AiApiPage final : public QWidget {
    Q_OBJECT
public:
    AiApiPage(ProviderContainer &container, bool embedded, QWidget *parent = nullptr);
    ~AiApiPage() override;

    void openConnectSheet(std::optional<QString> providerId = std::nullopt);
    void openTermsSheet();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void onState(const AiProvidersState &state);
    [[nodiscard]] QWidget *activeCard(const struct AiProvider &entry, QWidget *parent);
    [[nodiscard]] QWidget *availableCard(const struct AiProvider &entry, bool wide,
                                         QWidget *parent);

    ProviderContainer &m_container;
    QVBoxLayout *m_content;
    QWidget *m_body = nullptr;
    /// The window form the body was laid out for.
    std::optional<bool> m_renderedWide;
    std::optional<QString> m_shownError;
    Subscription m_stateSub;
    ViewBinding m_binding;
};

} // namespace tavrin
