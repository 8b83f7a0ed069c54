#pragma once

#include "plugin_interface/method_channel.h"
#include "plugin_interface/plugin_registrar.h"
#include "plugin_interface/standard_method_codec.h"

#include <initializer_list>
#include <memory>
#include <utility>

namespace tavrin {

/// The registration every library shares: a channel per name, in the order
/// given, each passing its calls to `plugin->handleMethodCall`; then the
/// registrar takes the plug-in object. The handlers keep a plain pointer: the
/// program destroys the object only after releasing them.
template <class P>
void registerMethodPlugin(PluginRegistrar &registrar, std::unique_ptr<P> plugin,
                          std::initializer_list<const char *> channelNames)
{
    P *target = plugin.get();
    for (const char *name : channelNames) {
        MethodChannel channel(registrar.messenger(), name, StandardMethodCodec::instance());
        channel.setMethodCallHandler(
            [target](const MethodCall &call, std::unique_ptr<MethodResult> result) {
                target->handleMethodCall(call, std::move(result));
            });
    }
    registrar.addPlugin(std::move(plugin));
}

/// The body of every library's export: registers `P` with the program's
/// registrar, unless the handle speaks another version of the boundary. Nothing
/// unwinds into the program; a library that ran out of memory stays unregistered.
template <class P>
void registerPluginFromHandle(TavrinPluginRegistrarRef handle) noexcept
{
    PluginRegistrar registrar(handle);
    if (!registrar.isCompatible())
        return;
    try {
        P::registerWithRegistrar(registrar);
    } catch (...) {
    }
}

} // namespace tavrin
