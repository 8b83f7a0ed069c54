#include "zr_httpkit/windows/zr_httpkit_plugin.h"

#include "plugin_interface/register_method_plugin.h"
#include "plugin_interface/system/version_text.h"

namespace tavrin::zr_httpkit {

ZRHttpkitPlugin::ZRHttpkitPlugin(std::unique_ptr<NativeSystem> system)
    : m_system(std::move(system))
{
}

void ZRHttpkitPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registerMethodPlugin(registrar, std::make_unique<ZRHttpkitPlugin>(makeNativeSystem()),
                         {"zr_httpkit"});
}

std::string ZRHttpkitPlugin::platformText() const
{
    return osVersionText(m_system->platformName(), m_system->osVersion());
}

void ZRHttpkitPlugin::handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result)
{
    if (call.method == "getPlatformVersion") {
        result->success(platformText());
    } else if (call.method == "getDeviceInfo") {
        std::string appVersion;
        if (const auto executable = m_system->executableVersion();
            executable && executable->fileVersion)
            appVersion = fileVersionWithBuildText(*executable->fileVersion);
        result->success(EncodableMap{{"model", m_system->computerName()},
                                     {"os", platformText()},
                                     {"appVersion", appVersion}});
    } else {
        result->notImplemented();
    }
}

} // namespace tavrin::zr_httpkit
