/*
 * Asks the device plug-in for an identifier over a method channel and turns the reply into a
 * Result, either the id or a Failure with a text.
 */
#include "app/plugin_udid_source.h"

#include "plugin_interface/method_channel.h"

using namespace Qt::StringLiterals;

namespace tavrin {

PluginUdidSource::PluginUdidSource(BinaryMessenger &messenger)
    : m_messenger(messenger)
{
}

PluginUdidSource::~PluginUdidSource() = default;

QCoro::Task<Result<QString>> PluginUdidSource::getConsistentUdid()
{
    std::optional<QString> answer;
    // Stays in force unless an Error reply brings its own message or code, so a success with an
    // empty or non-string value reports this text.
    QString error = u"the device plug-in gave no identifier"_s;
    MethodChannel channel(m_messenger, "zr_udid");
    // Answered synchronously, exactly once.
    channel.invokeMethod("getConsistentUDID", EncodableValue(), [&](MethodResponse response) {
        if (response.kind == MethodResponse::Kind::Error)
            error = QString::fromStdString(response.errorMessage.value_or(response.errorCode));
        const auto *id = response.value.getIf<std::string>();
        if (response.kind == MethodResponse::Kind::Success && id && !id->empty())
            answer = QString::fromStdString(*id);
    });
    if (!answer)
        co_return Result<QString>(Failure{error, nullptr});
    co_return Result<QString>::success(*answer);
}

} // namespace tavrin
