#include "zr_httpkit/windows/zr_httpkit_plugin_c_api.h"

#include "plugin_interface/register_method_plugin.h"
#include "zr_httpkit/windows/zr_httpkit_plugin.h"

void ZrHttpkitPluginCApiRegisterWithRegistrar(TavrinPluginRegistrarRef registrar)
{
    tavrin::registerPluginFromHandle<tavrin::zr_httpkit::ZRHttpkitPlugin>(registrar);
}
