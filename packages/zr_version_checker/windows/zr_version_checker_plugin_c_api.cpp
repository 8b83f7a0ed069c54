#include "zr_version_checker/windows/zr_version_checker_plugin_c_api.h"

#include "plugin_interface/register_method_plugin.h"
#include "zr_version_checker/windows/zr_version_checker_plugin.h"

void ZrVersionCheckerPluginCApiRegisterWithRegistrar(TavrinPluginRegistrarRef registrar)
{
    tavrin::registerPluginFromHandle<tavrin::zr_version_checker::ZrVersionCheckerPlugin>(registrar);
}
