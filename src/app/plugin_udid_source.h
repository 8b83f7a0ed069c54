#pragma once

#include "core/device/udid_source.h"

namespace tavrin {

class BinaryMessenger;

/// The machine identity from the device plug-in's "zr_udid" channel
/// ("getConsistentUDID"); a missing, empty or failed answer is a failure.
class PluginUdidSource final : public UdidSource {
public:
    /// The messenger must outlive this source.
    explicit PluginUdidSource(BinaryMessenger &messenger);
    ~PluginUdidSource() override;

    [[nodiscard]] QCoro::Task<Result<QString>> getConsistentUdid() override;

private:
    BinaryMessenger &m_messenger;
};

} // namespace tavrin
