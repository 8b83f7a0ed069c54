#pragma once

#include "plugin_interface/method_call.h"
#include "plugin_interface/method_result.h"
#include "plugin_interface/plugin.h"
#include "plugin_interface/plugin_registrar.h"
#include "plugin_interface/system/native_system.h"

#include <memory>
#include <string>

namespace tavrin::zr_httpkit {

/// The HTTP package's native side on the channel "zr_httpkit": the exact
/// system version and a small description of the device.
class ZRHttpkitPlugin final : public Plugin {
public:
    explicit ZRHttpkitPlugin(std::unique_ptr<NativeSystem> system);

    static void registerWithRegistrar(PluginRegistrar &registrar);

    void handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result);

private:
    std::string platformText() const;

    std::unique_ptr<NativeSystem> m_system;
};

} // namespace tavrin::zr_httpkit
