#pragma once

#include "plugin_interface/method_call.h"
#include "plugin_interface/method_result.h"
#include "plugin_interface/plugin.h"
#include "plugin_interface/plugin_registrar.h"
#include "plugin_interface/system/native_system.h"
#include "zr_udid/windows/machine_identity.h"

#include <memory>
#include <string>

namespace tavrin::zr_udid {

/// A stable identifier of the machine on the channel "zr_udid", raw or as a
/// SHA-256 digest. The raw identifier is read once per process after a success.
class ZrUdidPlugin final : public Plugin {
public:
    ZrUdidPlugin(std::unique_ptr<NativeSystem> system, std::unique_ptr<MachineIdentity> identity);

    static void registerWithRegistrar(PluginRegistrar &registrar);

    void handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result);

private:
    std::string rawIdentifier();

    std::unique_ptr<NativeSystem> m_system;
    std::unique_ptr<MachineIdentity> m_identity;
    std::string m_cachedIdentifier;
};

} // namespace tavrin::zr_udid
