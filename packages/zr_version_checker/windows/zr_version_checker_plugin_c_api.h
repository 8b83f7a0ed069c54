#pragma once

#include "plugin_interface/plugin_registrar_c.h"

#ifdef __cplusplus
extern "C" {
#endif

/// The library's only export: registers the channel "zr_version_checker".
TAVRIN_PLUGIN_EXPORT void
ZrVersionCheckerPluginCApiRegisterWithRegistrar(TavrinPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
