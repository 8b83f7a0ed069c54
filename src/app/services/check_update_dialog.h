#pragma once

#include "app/services/update_state.h"
#include "core/state/subscription.h"
#include "shared/controls/common_button.h"

#include <QWidget>

#include <QCoroTask>

namespace tavrin {

class CommonInfoDialog;
class ProviderContainer;

/// The "New Version Available" notice for one check result: its confirm
/// button opens the download link (enabled only while nothing was launched),
/// "Cancel" only when the update is not forced; the close cross always
/// closes. `onClose` is called for Cancel and the cross.
class CheckUpdateDialog final : public QWidget {
    Q_OBJECT
public:
    CheckUpdateDialog(ProviderContainer &container, UpdateState state,
                      std::function<void()> onClose, QWidget *parent = nullptr);
    ~CheckUpdateDialog() override;

    [[nodiscard]] CommonInfoDialog *content() const { return m_content; }

private:
    void render(UpdateLaunchStatus status);

    UpdateState m_state;
    QString m_versionText;
    CommonInfoDialog *m_content;
    ButtonAction m_launch;
    Subscription m_launchStatus;
};

/// Shows the notice over `context`'s window in a dialog that a tap outside
/// does not close; completes when it is closed. `container` must outlive it.
[[nodiscard]] QCoro::Task<> showUpdateDialog(ProviderContainer &container, UpdateState state,
                                             QWidget *context);

} // namespace tavrin
