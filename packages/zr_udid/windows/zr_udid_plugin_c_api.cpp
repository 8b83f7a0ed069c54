#include "zr_udid/windows/zr_udid_plugin_c_api.h"

#include "plugin_interface/register_method_plugin.h"
#include "zr_udid/windows/zr_udid_plugin.h"

void ZrUdidPluginCApiRegisterWithRegistrar(TavrinPluginRegistrarRef registrar)
{
    tavrin::registerPluginFromHandle<tavrin::zr_udid::ZrUdidPlugin>(registrar);
}
