#pragma once

#include "plugin_interface/plugin_registrar_c.h"

#ifdef __cplusplus
extern "C" {
#endif

/// The library's only export: registers the channels "faultbook" and
/// "faultbook/native_info" with the program's registrar.
TAVRIN_PLUGIN_EXPORT void
FaultbookPluginCApiRegisterWithRegistrar(TavrinPluginRegistrarRef registrar);

#ifdef __cplusplus
}
#endif
