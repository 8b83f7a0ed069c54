#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::zr_udid {

/// The system sources of the machine identifier and its digest, one
/// implementation per platform. Texts are UTF-8 and already upper-cased.
class MachineIdentity {
public:
    virtual ~MachineIdentity() = default;
    /// The installation's own identifier (the registry's MachineGuid,
    /// /etc/machine-id); "" when it cannot be read.
    virtual std::string installationId() = 0;
    /// The firmware's UUID (WMI, the DMI product UUID); "" when it cannot be read.
    virtual std::string firmwareId() = 0;
    /// The lower-case hexadecimal SHA-256 of `bytes`; absent when hashing fails.
    virtual std::optional<std::string> sha256Hex(std::string_view bytes) = 0;
};

std::unique_ptr<MachineIdentity> makeMachineIdentity();

#if !defined(_WIN32)
/// The Linux sources, read from the given files instead of the system's.
std::unique_ptr<MachineIdentity> makeFileMachineIdentity(std::string installationIdPath,
                                                         std::string firmwareIdPath);
#endif

} // namespace tavrin::zr_udid
