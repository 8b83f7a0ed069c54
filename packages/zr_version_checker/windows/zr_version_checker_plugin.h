#pragma once

#include "plugin_interface/method_call.h"
#include "plugin_interface/method_result.h"
#include "plugin_interface/plugin.h"
#include "plugin_interface/plugin_registrar.h"
#include "plugin_interface/system/native_system.h"

#include <memory>

namespace tavrin::zr_version_checker {

/// Answers which version of the system the process runs on, on the channel
/// "zr_version_checker".
class ZrVersionCheckerPlugin final : public Plugin {
public:
    explicit ZrVersionCheckerPlugin(std::unique_ptr<NativeSystem> system);

    static void registerWithRegistrar(PluginRegistrar &registrar);

    void handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result);

private:
    std::unique_ptr<NativeSystem> m_system;
};

} // namespace tavrin::zr_version_checker
