#pragma once

#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/state/subscription.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace tavrin {

class CommonButton;
class CommonCheckBox;
class ProviderContainer;

/// The "I understand" acknowledgement of a disconnect sheet. Auto-disposed,
/// so every opening of a sheet starts unticked.
class ApiDisconnectAckNotifier final : public StateNotifier<bool> {
public:
    ApiDisconnectAckNotifier()
        : StateNotifier<bool>(false)
    {
    }
    /// Flips the acknowledgement and returns the new value.
    bool toggle()
    {
        setState(!state());
        return state();
    }
};

inline const NotifierProvider<ApiDisconnectAckNotifier> apiDisconnectAckProvider{
    [](Ref &) { return std::make_unique<ApiDisconnectAckNotifier>(); },
    ProviderOptions{.autoDispose = true, .name = "apiDisconnectAckProvider"}};

/// The body of a sheet that disconnects an outside service: a warning
/// banner, the consequences the feature lists, "I understand", and a red
/// Confirm that is enabled only once ticked and while not busy.
class ApiDisconnectSheet final : public QWidget {
    Q_OBJECT
public:
    ApiDisconnectSheet(ProviderContainer &container, QList<QWidget *> consequences,
                       std::function<void()> onConfirm, QWidget *parent = nullptr);
    ~ApiDisconnectSheet() override;

    /// The disconnection is running (the feature passes its flag back).
    void setBusy(bool busy);
    [[nodiscard]] CommonButton *confirmButton() const { return m_confirm; }
    [[nodiscard]] CommonCheckBox *acknowledgement() const { return m_check; }

private:
    void render();

    ProviderContainer &m_container;
    std::function<void()> m_onConfirm;
    bool m_busy = false;
    bool m_acknowledged = false;
    CommonCheckBox *m_check;
    CommonButton *m_confirm;
    Subscription m_subscription;
};

} // namespace tavrin
