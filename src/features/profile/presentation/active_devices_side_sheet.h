#pragma once

#include "features/auth/domain/user.h"
#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// "Active Devices": where the account is signed in, as the profile reports
/// it; any other device can be signed out after a confirmation, and the list
/// follows the profile read again afterwards.
class ActiveDevicesSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit ActiveDevicesSideSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~ActiveDevicesSideSheet() override;

    /// "Name (os)", or the name alone without an operating system.
    [[nodiscard]] static QString deviceTitle(const ActiveDevice &device);
    /// "City, Country" leaving out empty parts; "—" when nothing is known.
    [[nodiscard]] static QString deviceLocation(const ActiveDevice &device);

private:
    void render();
    [[nodiscard]] QCoro::Task<> confirmRemoval(QString deviceId);

    ProviderContainer &m_container;
    QVBoxLayout *m_list;
    QList<std::shared_ptr<const ActiveDevice>> m_devices;
    bool m_removing = false;
    ViewBinding m_binding;
};

void showActiveDevicesSideSheet(ProviderContainer &container, QWidget *context);

} // namespace tavrin
