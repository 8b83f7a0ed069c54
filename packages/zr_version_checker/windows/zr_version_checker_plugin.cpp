#include "zr_version_checker/windows/zr_version_checker_plugin.h"

#include "plugin_interface/register_method_plugin.h"

namespace tavrin::zr_version_checker {

ZrVersionCheckerPlugin::ZrVersionCheckerPlugin(std::unique_ptr<NativeSystem> system)
    : m_system(std::move(system))
{
}

void ZrVersionCheckerPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registerMethodPlugin(registrar, std::make_unique<ZrVersionCheckerPlugin>(makeNativeSystem()),
                         {"zr_version_checker"});
}

void ZrVersionCheckerPlugin::handleMethodCall(const MethodCall &call,
                                              std::unique_ptr<MethodResult> result)
{
    if (call.method == "getPlatformVersion")
        result->success(m_system->platformVersion());
    else
        result->notImplemented();
}

} // namespace tavrin::zr_version_checker
