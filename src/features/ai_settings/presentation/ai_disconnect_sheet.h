#pragma once

#include "core/state/subscription.h"
#include "features/ai_settings/domain/ai_providers_notifier.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

class ApiDisconnectSheet;
class ProviderContainer;

/// Whose key a disconnect removes.
enum class AiKeyOwner : quint8 { company, member, voice };

/// The side sheet that removes one key after "I understand": the kit's
/// disconnect sheet over the notifier of the key's owner.
class AiDisconnectSideSheet final : public QWidget {
    Q_OBJECT
public:
    AiDisconnectSideSheet(ProviderContainer &container, AiKeyOwner owner, QString id,
                          QWidget *parent = nullptr);
    ~AiDisconnectSideSheet() override;

    /// Opens the sheet 420 wide from the right; true only when it closed
    /// after a successful disconnect.
    [[nodiscard]] static QCoro::Task<bool> show(ProviderContainer &container, QWidget *context,
                                                AiKeyOwner owner, QString id);

    [[nodiscard]] ApiDisconnectSheet *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] const AiDisconnectState &disconnectState() const;
    void onState(const AiDisconnectState &state);
    void confirm();

    ProviderContainer &m_container;
    AiKeyOwner m_owner;
    QString m_id;
    ApiDisconnectSheet *m_body;
    std::optional<QString> m_shownError;
    Subscription m_subscription;
};

} // namespace tavrin
