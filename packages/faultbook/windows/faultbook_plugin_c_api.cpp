#include "faultbook/windows/faultbook_plugin_c_api.h"

#include "faultbook/windows/faultbook_plugin.h"
#include "plugin_interface/register_method_plugin.h"

void FaultbookPluginCApiRegisterWithRegistrar(TavrinPluginRegistrarRef registrar)
{
    tavrin::registerPluginFromHandle<tavrin::faultbook::FaultbookPlugin>(registrar);
}
