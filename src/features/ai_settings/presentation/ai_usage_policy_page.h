#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;
struct AiUsagePolicyState;

/// The AI usage policy: the company-wide and the per-member choice as two
/// cards, "Update" once the choice differs from the saved one, a
/// confirmation, then the save.
class AiUsagePolicyPage final : public QWidget {
    Q_OBJECT
public:
    AiUsagePolicyPage(ProviderContainer &container, bool embedded, QWidget *parent = nullptr);
    ~AiUsagePolicyPage() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void onState(const AiUsagePolicyState &state);
    [[nodiscard]] QCoro::Task<> handleUpdate();

    ProviderContainer &m_container;
    QVBoxLayout *m_content;
    QWidget *m_body = nullptr;
    /// The window form the body was laid out for.
    std::optional<bool> m_renderedWide;
    std::optional<QString> m_lastError;
    bool m_lastSucceeded = false;
    Subscription m_stateSub;
    ViewBinding m_binding;
};

} // namespace tavrin
