#include "zr_udid/windows/zr_udid_plugin.h"

#include "plugin_interface/register_method_plugin.h"

namespace tavrin::zr_udid {

namespace {

void answerUnavailable(MethodResult &result)
{
    result.error("UNAVAILABLE", "UDID not available.",
                 "neither MachineGuid nor the SMBIOS UUID could be read");
}

} // namespace

ZrUdidPlugin::ZrUdidPlugin(std::unique_ptr<NativeSystem> system,
                           std::unique_ptr<MachineIdentity> identity)
    : m_system(std::move(system))
    , m_identity(std::move(identity))
{
}

void ZrUdidPlugin::registerWithRegistrar(PluginRegistrar &registrar)
{
    registerMethodPlugin(registrar,
                         std::make_unique<ZrUdidPlugin>(makeNativeSystem(), makeMachineIdentity()),
                         {"zr_udid"});
}

std::string ZrUdidPlugin::rawIdentifier()
{
    if (!m_cachedIdentifier.empty())
        return m_cachedIdentifier;
    std::string identifier = m_identity->installationId();
    if (identifier.empty())
        identifier = m_identity->firmwareId();
    // Nothing is cached until a source answers; the next call asks again.
    m_cachedIdentifier = identifier;
    return identifier;
}

void ZrUdidPlugin::handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result)
{
    if (call.method == "getPlatformVersion") {
        result->success(m_system->platformVersion());
    } else if (call.method == "getUDID") {
        const std::string identifier = rawIdentifier();
        if (identifier.empty())
            answerUnavailable(*result);
        else
            result->success(identifier);
    } else if (call.method == "getConsistentUDID") {
        const std::string identifier = rawIdentifier();
        if (identifier.empty()) {
            answerUnavailable(*result);
            return;
        }
        const auto digest = m_identity->sha256Hex(identifier);
        if (!digest)
            result->error("HASH_FAILED", "Could not hash the UDID.", false);
        else
            result->success(*digest);
    } else {
        result->notImplemented();
    }
}

} // namespace tavrin::zr_udid
