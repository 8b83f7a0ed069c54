#pragma once

#include "plugin_interface/encodable_value.h"
#include "plugin_interface/method_call.h"
#include "plugin_interface/method_result.h"
#include "plugin_interface/plugin.h"
#include "plugin_interface/plugin_registrar.h"
#include "plugin_interface/system/native_system.h"

#include <memory>
#include <string_view>

namespace tavrin::faultbook {

/// The error reporter's native side: application and device information and
/// the crash handler, on the channels "faultbook" and "faultbook/native_info"
/// (both answer every method).
class FaultbookPlugin final : public Plugin {
public:
    using CrashHandlerInstaller = bool (*)(std::string_view folderUtf8);

    FaultbookPlugin(std::unique_ptr<NativeSystem> system,
                    CrashHandlerInstaller installCrashHandler);

    static void registerWithRegistrar(PluginRegistrar &registrar);

    void handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result);

private:
    EncodableMap deviceInfo() const;
    EncodableMap appInfo() const;

    std::unique_ptr<NativeSystem> m_system;
    CrashHandlerInstaller m_installCrashHandler;
};

} // namespace tavrin::faultbook
