#pragma once

#include "core/device/udid_source.h"

#include <QStringList>

namespace tavrin {

/// The Linux answer: SHA-256 of /etc/machine-id (else the D-Bus machine id,
/// else the firmware's product UUID), trimmed, as lower-case hex.
class LinuxMachineUdid final : public UdidSource {
public:
    /// The candidate files, in order (the defaults above when empty).
    explicit LinuxMachineUdid(QStringList candidates = {});
    ~LinuxMachineUdid() override;

    [[nodiscard]] QCoro::Task<Result<QString>> getConsistentUdid() override;

private:
    QStringList m_candidates;
};

} // namespace tavrin
