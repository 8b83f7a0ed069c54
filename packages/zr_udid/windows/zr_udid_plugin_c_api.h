#pragma once

#include "plugin_interface/plugin_registrar_c.h"

#ifdef __cplusplus
extern "C" {
#endif

/// The library's only export: registers the channel "zr_udid".
TAVRIN_PLUGIN_EXPORT void ZrUdidPluginCApiRegisterWithRegistrar(TavrinPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
