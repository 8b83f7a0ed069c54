#include "plugin_interface/plugin_host.h"

#include <map>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

struct TavrinPluginReply {
    tavrin::BinaryReply reply;
};

namespace tavrin {

namespace plugin_host_detail {

struct OwnedPlugin {
    void *plugin;
    TavrinReleaseCallback destroy;
};

// The handler of one channel as a library installed it; its user data goes
// back to the library when the handler is replaced or the host closes.
class ForeignHandler {
public:
    ForeignHandler(TavrinMessageCallback callback, void *userData, TavrinReleaseCallback release)
        : m_callback(callback)
        , m_userData(userData)
        , m_release(release)
    {
    }
    ForeignHandler(const ForeignHandler &) = delete;
    ForeignHandler &operator=(const ForeignHandler &) = delete;
    ~ForeignHandler()
    {
        if (m_release)
            m_release(m_userData);
    }
    void call(const std::vector<std::uint8_t> &message, TavrinPluginReply *reply) const
    {
        m_callback(m_userData, message.data(), message.size(), reply);
    }

private:
    TavrinMessageCallback m_callback;
    void *m_userData;
    TavrinReleaseCallback m_release;
};

} // namespace plugin_host_detail

namespace {

std::optional<PluginLoadError> loadLibrarySymbol(const std::string &path, const std::string &symbol,
                                                 TavrinPluginRegisterFunction &out)
{
#if defined(_WIN32)
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return PluginLoadError{"plug-in path is not UTF-8: " + path};
    std::wstring widePath(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, widePath.data(), length);
    HMODULE module = LoadLibraryW(widePath.c_str());
    if (!module)
        return PluginLoadError{"cannot load " + path + " (error " + std::to_string(GetLastError()) +
                               ")"};
    FARPROC address = GetProcAddress(module, symbol.c_str());
    if (!address)
        return PluginLoadError{path + " has no export " + symbol};
    out = reinterpret_cast<TavrinPluginRegisterFunction>(reinterpret_cast<void (*)()>(address));
#else
    // RTLD_NODELETE: the library stays mapped even if someone closes it, so
    // hooks it installed never point into unmapped code.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        const char *reason = dlerror();
        return PluginLoadError{"cannot load " + path + ": " + (reason ? reason : "unknown error")};
    }
    void *address = dlsym(module, symbol.c_str());
    if (!address)
        return PluginLoadError{path + " has no export " + symbol};
    out = reinterpret_cast<TavrinPluginRegisterFunction>(address);
#endif
    return std::nullopt;
}

} // namespace

class PluginHost::Impl final : public BinaryMessenger {
    using ForeignHandler = plugin_host_detail::ForeignHandler;
    using OwnedPlugin = plugin_host_detail::OwnedPlugin;

public:
    Impl()
    {
        m_handle.api = &kHostApi;
        m_handle.host = this;
    }

    ~Impl() override
    {
        // Handlers first: they hold plain pointers to the plug-in objects.
        m_handlers.clear();
        m_foreignHandlers.clear();
        for (auto it = m_plugins.rbegin(); it != m_plugins.rend(); ++it)
            it->destroy(it->plugin);
        m_pendingReplies.clear();
    }

    TavrinPluginRegistrarRef handle() { return &m_handle; }

    void send(std::string_view channel, std::vector<std::uint8_t> message,
              BinaryReply reply) override
    {
        const std::string name(channel);
        if (auto it = m_handlers.find(name); it != m_handlers.end()) {
            BinaryMessageHandler handler = it->second; // may replace itself meanwhile
            handler(std::move(message), std::move(reply));
            return;
        }
        if (auto it = m_foreignHandlers.find(name); it != m_foreignHandlers.end()) {
            std::shared_ptr<ForeignHandler> handler = it->second;
            auto pending = std::make_unique<TavrinPluginReply>(TavrinPluginReply{std::move(reply)});
            TavrinPluginReply *token = pending.get();
            m_pendingReplies.emplace(token, std::move(pending));
            handler->call(message, token);
            return;
        }
        if (auto it = m_firstUse.find(name); it != m_firstUse.end()) {
            loadNow(*it->second);
            send(channel, std::move(message), std::move(reply));
            return;
        }
        if (reply)
            reply({});
    }

    // A library loaded when a message first reaches one of its channels.
    struct FirstUse {
        std::string path;
        std::string symbol;
        std::function<void(const PluginLoadError &)> errors;
    };

    void loadOnFirstUse(std::string path, std::string symbol, std::vector<std::string> channels,
                        std::function<void(const PluginLoadError &)> errors)
    {
        auto library = std::make_shared<FirstUse>(
            FirstUse{std::move(path), std::move(symbol), std::move(errors)});
        for (std::string &channel : channels)
            m_firstUse[std::move(channel)] = library;
    }

    void setMessageHandler(std::string_view channel, BinaryMessageHandler handler) override
    {
        const std::string name(channel);
        m_foreignHandlers.erase(name);
        if (handler)
            m_handlers[name] = std::move(handler);
        else
            m_handlers.erase(name);
    }

    bool hasHandler(std::string_view channel) const
    {
        const std::string name(channel);
        return m_handlers.count(name) != 0 || m_foreignHandlers.count(name) != 0 ||
               m_firstUse.count(name) != 0;
    }

private:
    // Tried once: loaded or not, the library's channels leave the list.
    void loadNow(const FirstUse &wanted)
    {
        const FirstUse library = wanted;
        for (auto it = m_firstUse.begin(); it != m_firstUse.end();)
            it = it->second->path == library.path ? m_firstUse.erase(it) : std::next(it);
        TavrinPluginRegisterFunction registerFunction = nullptr;
        if (auto error = loadLibrarySymbol(library.path, library.symbol, registerFunction)) {
            if (library.errors)
                library.errors(*error);
            return;
        }
        registerFunction(&m_handle);
    }

    struct RegistrarHandle : TavrinPluginRegistrar {
        Impl *host = nullptr;
    };

    static Impl &from(TavrinPluginRegistrarRef registrar)
    {
        return *static_cast<RegistrarHandle *>(registrar)->host;
    }

    static void setForeignHandler(TavrinPluginRegistrarRef registrar, const char *channel,
                                  TavrinMessageCallback callback, void *userData,
                                  TavrinReleaseCallback release)
    {
        Impl &self = from(registrar);
        const std::string name(channel ? channel : "");
        self.m_handlers.erase(name);
        if (callback)
            self.m_foreignHandlers[name] =
                std::make_shared<ForeignHandler>(callback, userData, release);
        else
            self.m_foreignHandlers.erase(name);
    }

    static void sendReply(TavrinPluginRegistrarRef registrar, TavrinPluginReply *reply,
                          const std::uint8_t *data, std::size_t size)
    {
        Impl &self = from(registrar);
        auto it = self.m_pendingReplies.find(reply);
        if (it == self.m_pendingReplies.end())
            return; // answered already, or not ours: a second answer is dropped
        std::unique_ptr<TavrinPluginReply> pending = std::move(it->second);
        self.m_pendingReplies.erase(it);
        if (pending->reply)
            pending->reply(std::vector<std::uint8_t>(data, data + size));
    }

    static void addPlugin(TavrinPluginRegistrarRef registrar, void *plugin,
                          TavrinReleaseCallback destroy)
    {
        if (plugin && destroy)
            from(registrar).m_plugins.push_back(OwnedPlugin{plugin, destroy});
    }

    static constexpr TavrinPluginHostApi kHostApi{TAVRIN_PLUGIN_ABI_VERSION,
                                                  sizeof(TavrinPluginHostApi), &setForeignHandler,
                                                  &sendReply, &addPlugin};

    RegistrarHandle m_handle;
    std::map<std::string, BinaryMessageHandler> m_handlers;
    std::map<std::string, std::shared_ptr<ForeignHandler>> m_foreignHandlers;
    std::map<TavrinPluginReply *, std::unique_ptr<TavrinPluginReply>> m_pendingReplies;
    std::vector<OwnedPlugin> m_plugins;
    std::map<std::string, std::shared_ptr<FirstUse>> m_firstUse;
};

PluginHost::PluginHost()
    : m_impl(std::make_unique<Impl>())
{
}

PluginHost::~PluginHost() = default;

BinaryMessenger &PluginHost::messenger()
{
    return *m_impl;
}

std::optional<PluginLoadError> PluginHost::loadPlugin(const std::string &path,
                                                      const std::string &registerSymbol)
{
    TavrinPluginRegisterFunction registerFunction = nullptr;
    if (auto error = loadLibrarySymbol(path, registerSymbol, registerFunction))
        return error;
    registerPlugin(registerFunction);
    return std::nullopt;
}

std::vector<PluginLoadError>
PluginHost::loadPluginsFrom(const std::string &folder, Loading loading,
                            std::function<void(const PluginLoadError &)> lateErrors)
{
    static constexpr struct {
        const char *name;
        const char *symbol;
        bool atStart;
        const char *channels[2];
    } kProgramPlugins[] = {
        {"faultbook_plugin",
         "FaultbookPluginCApiRegisterWithRegistrar",
         true,
         {"faultbook", "faultbook/native_info"}},
        {"zr_udid_plugin", "ZrUdidPluginCApiRegisterWithRegistrar", false, {"zr_udid", nullptr}},
        {"zr_httpkit_plugin",
         "ZrHttpkitPluginCApiRegisterWithRegistrar",
         false,
         {"zr_httpkit", nullptr}},
        {"zr_version_checker_plugin",
         "ZrVersionCheckerPluginCApiRegisterWithRegistrar",
         false,
         {"zr_version_checker", nullptr}},
    };
#if defined(_WIN32)
    const std::string prefix = folder + "\\";
    const std::string suffix = ".dll";
    loading = Loading::atOnce;
#else
    const std::string prefix = folder + "/lib";
    const std::string suffix = ".so";
#endif
    std::vector<PluginLoadError> errors;
    for (const auto &plugin : kProgramPlugins) {
        const std::string path = prefix + plugin.name + suffix;
        if (loading == Loading::atOnce || plugin.atStart) {
            if (auto error = loadPlugin(path, plugin.symbol))
                errors.push_back(std::move(*error));
            continue;
        }
#if !defined(_WIN32)
        if (::access(path.c_str(), R_OK) != 0) {
            errors.push_back(PluginLoadError{"cannot load " + path + ": not there"});
            continue;
        }
#endif
        std::vector<std::string> channels;
        for (const char *channel : plugin.channels) {
            if (channel)
                channels.emplace_back(channel);
        }
        m_impl->loadOnFirstUse(path, plugin.symbol, std::move(channels), lateErrors);
    }
    return errors;
}

void PluginHost::registerPlugin(TavrinPluginRegisterFunction registerFunction)
{
    if (registerFunction)
        registerFunction(m_impl->handle());
}

bool PluginHost::hasHandler(std::string_view channel) const
{
    return m_impl->hasHandler(channel);
}

} // namespace tavrin
