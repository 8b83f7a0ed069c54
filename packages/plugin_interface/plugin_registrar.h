#pragma once

#include "plugin_interface/binary_messenger.h"
#include "plugin_interface/plugin.h"
#include "plugin_interface/plugin_registrar_c.h"

#include <memory>

namespace tavrin {

/// The library's view of the program's registrar handle: a messenger whose
/// handlers live in the program, and the hand-over of plug-in objects.
class PluginRegistrar final {
public:
    explicit PluginRegistrar(TavrinPluginRegistrarRef handle);
    ~PluginRegistrar();

    /// False when the handle is null or speaks another version of the boundary;
    /// such a registrar registers nothing.
    bool isCompatible() const;

    /// Handlers installed here call back into this library; the program cannot
    /// be called from a plug-in, so send() answers at once with the empty reply.
    BinaryMessenger &messenger();

    /// The program owns the object from here on.
    void addPlugin(std::unique_ptr<Plugin> plugin);

private:
    TavrinPluginRegistrarRef m_handle;
    std::unique_ptr<BinaryMessenger> m_messenger;
};

} // namespace tavrin
