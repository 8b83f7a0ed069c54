#include "faultbook/windows/faultbook_plugin.h"

#include "faultbook/windows/crash_handler.h"
#include "plugin_interface/register_method_plugin.h"
#include "plugin_interface/system/version_text.h"

#include <string>

namespace tavrin::faultbook {

FaultbookPlugin::FaultbookPlugin(std::unique_ptr<NativeSystem> system,
                                 CrashHandlerInstaller installCrashHandler)
    : m_system(std::move(system))
    , m_installCrashHandler(installCrashHandler)
{
}

void FaultbookPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registerMethodPlugin(
        registrar, std::make_unique<FaultbookPlugin>(makeNativeSystem(), &installCrashHandler),
        {"faultbook", "faultbook/native_info"});
}

void FaultbookPlugin::handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result)
{
    if (call.method == "getPlatformVersion") {
        result->success(m_system->platformVersion());
    } else if (call.method == "getDeviceInfo") {
        result->success(deviceInfo());
    } else if (call.method == "installCrashHandler") {
        const auto *folder = call.arguments.getIf<std::string>();
        if (!folder || folder->empty()) {
            result->error("bad_args", "installCrashHandler expects a directory path string");
            return;
        }
        result->success(m_installCrashHandler(*folder));
    } else if (call.method == "getAppInfo") {
        result->success(appInfo());
    } else {
        result->notImplemented();
    }
}

EncodableMap FaultbookPlugin::deviceInfo() const
{
    EncodableMap map;
    map.emplace_back("computerName", m_system->computerName());
    if (const auto version = m_system->osVersion()) {
        map.emplace_back("majorVersion", static_cast<std::int32_t>(version->major));
        map.emplace_back("minorVersion", static_cast<std::int32_t>(version->minor));
        map.emplace_back("buildNumber", static_cast<std::int32_t>(version->build));
    }
    map.emplace_back("displayVersion", m_system->displayVersion());
    return map;
}

EncodableMap FaultbookPlugin::appInfo() const
{
    std::string productName;
    std::string version;
    std::string buildNumber;
    if (const auto executable = m_system->executableVersion()) {
        productName = executable->productName;
        if (executable->fileVersion) {
            version = fileVersionText(*executable->fileVersion);
            buildNumber = fileBuildText(*executable->fileVersion);
        }
    }
    return EncodableMap{{"appName", productName},
                        {"packageName", productName},
                        {"version", version},
                        {"buildNumber", buildNumber}};
}

} // namespace tavrin::faultbook
