#include "plugin_interface/plugin_registrar.h"

#include <memory>
#include <string>
#include <utility>

namespace tavrin {

namespace {

// Lives in the library's heap; the program hands it back to releaseHandler.
struct HandlerBox {
    TavrinPluginRegistrarRef registrar;
    BinaryMessageHandler handler;
};

void dispatchToHandler(void *userData, const std::uint8_t *message, std::size_t size,
                       TavrinPluginReply *reply)
{
    auto *box = static_cast<HandlerBox *>(userData);
    TavrinPluginRegistrarRef registrar = box->registrar;
    auto answered = std::make_shared<bool>(false);
    BinaryReply answer = [registrar, reply, answered](std::vector<std::uint8_t> bytes) {
        *answered = true;
        registrar->api->send_reply(registrar, reply, bytes.data(), bytes.size());
    };
    // Nothing may unwind into the program; a call that failed that way is
    // answered "not implemented" so that the caller still gets its one answer.
    try {
        std::vector<std::uint8_t> bytes(message, message + size);
        // A copy: the handler may replace itself while it runs.
        BinaryMessageHandler handler = box->handler;
        handler(std::move(bytes), std::move(answer));
    } catch (...) {
        if (!*answered)
            registrar->api->send_reply(registrar, reply, nullptr, 0);
    }
}

void releaseHandler(void *userData)
{
    delete static_cast<HandlerBox *>(userData);
}

void destroyPlugin(void *plugin)
{
    delete static_cast<Plugin *>(plugin);
}

class RegistrarMessenger final : public BinaryMessenger {
public:
    explicit RegistrarMessenger(TavrinPluginRegistrarRef handle)
        : m_handle(handle)
    {
    }

    void send(std::string_view, std::vector<std::uint8_t>, BinaryReply reply) override
    {
        if (reply)
            reply({});
    }

    void setMessageHandler(std::string_view channel, BinaryMessageHandler handler) override
    {
        const std::string name(channel);
        if (!handler) {
            m_handle->api->set_message_handler(m_handle, name.c_str(), nullptr, nullptr, nullptr);
            return;
        }
        auto box = std::make_unique<HandlerBox>(HandlerBox{m_handle, std::move(handler)});
        m_handle->api->set_message_handler(m_handle, name.c_str(), &dispatchToHandler,
                                           box.release(), &releaseHandler);
    }

private:
    TavrinPluginRegistrarRef m_handle;
};

} // namespace

PluginRegistrar::PluginRegistrar(TavrinPluginRegistrarRef handle)
    : m_handle(handle)
    , m_messenger(std::make_unique<RegistrarMessenger>(handle))
{
}

PluginRegistrar::~PluginRegistrar() = default;

bool PluginRegistrar::isCompatible() const
{
    return m_handle && m_handle->api && m_handle->api->abi_version == TAVRIN_PLUGIN_ABI_VERSION &&
           m_handle->api->struct_size >= sizeof(TavrinPluginHostApi);
}

BinaryMessenger &PluginRegistrar::messenger()
{
    return *m_messenger;
}

void PluginRegistrar::addPlugin(std::unique_ptr<Plugin> plugin)
{
    if (!plugin)
        return;
    m_handle->api->add_plugin(m_handle, plugin.release(), &destroyPlugin);
}

} // namespace tavrin
