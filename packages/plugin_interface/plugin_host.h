#pragma once

#include "plugin_interface/binary_messenger.h"
#include "plugin_interface/plugin_registrar_c.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

/// Why a plug-in library could not be loaded.
struct PluginLoadError {
    std::string message;
};

/// The program's side of the plug-in boundary: loads plug-in libraries, calls
/// their registration export with its registrar and routes channel messages to
/// the handlers they install. UI thread only; calls are answered synchronously.
///
/// Loaded libraries stay mapped until the process ends: a library may have
/// installed process-wide hooks (the crash handler) that must outlive the host.
class PluginHost final {
public:
    PluginHost();
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;
    /// Releases every handler, then destroys the plug-in objects, newest first.
    ~PluginHost();

    /// The messenger the program's MethodChannels are built on.
    BinaryMessenger &messenger();

    /// Loads the library at `path` (UTF-8) and calls its export `registerSymbol`.
    [[nodiscard]] std::optional<PluginLoadError> loadPlugin(const std::string &path,
                                                            const std::string &registerSymbol);
    /// When loadPluginsFrom loads a library.
    enum class Loading : std::uint8_t {
        atOnce,
        /// The crash reporter's library at once (its handler must be armed before
        /// anything can crash), each other library when a message is first sent
        /// on one of its channels. On Linux only; elsewhere as atOnce.
        onFirstUse,
    };

    /// Loads the program's four plug-in libraries from `folder` (UTF-8), each by
    /// its platform file name ("libfaultbook_plugin.so", "faultbook_plugin.dll")
    /// and export. Answers one error per library that could not be loaded, or,
    /// for one left for its first use, that is not there; the others stay
    /// registered. A library that fails at its first use answers that message
    /// and every later one "not implemented", and its error goes to `lateErrors`.
    std::vector<PluginLoadError>
    loadPluginsFrom(const std::string &folder, Loading loading = Loading::atOnce,
                    std::function<void(const PluginLoadError &)> lateErrors = {});

    /// Registers a library that is already linked in.
    void registerPlugin(TavrinPluginRegisterFunction registerFunction);

    /// Whether a message on `channel` reaches a plug-in (one left for its first
    /// use counts).
    bool hasHandler(std::string_view channel) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tavrin
