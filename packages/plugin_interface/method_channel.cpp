#include "plugin_interface/method_channel.h"

#include <utility>

namespace tavrin {

namespace {

class EnvelopeMethodResult final : public MethodResult {
public:
    EnvelopeMethodResult(const StandardMethodCodec &codec, BinaryReply reply)
        : m_codec(codec)
        , m_reply(std::move(reply))
    {
    }
    ~EnvelopeMethodResult() override { notImplemented(); }

protected:
    void answerSuccess(const EncodableValue &value) override
    {
        send(m_codec.encodeSuccessEnvelope(value));
    }
    void answerError(const std::string &code, const std::optional<std::string> &message,
                     const EncodableValue &details) override
    {
        send(m_codec.encodeErrorEnvelope(code, message, details));
    }
    void answerNotImplemented() override { send({}); }

private:
    void send(std::vector<std::uint8_t> bytes)
    {
        if (m_reply)
            std::exchange(m_reply, nullptr)(std::move(bytes));
    }

    const StandardMethodCodec &m_codec;
    BinaryReply m_reply;
};

} // namespace

MethodChannel::MethodChannel(BinaryMessenger &messenger, std::string name,
                             const StandardMethodCodec &codec)
    : m_messenger(messenger)
    , m_name(std::move(name))
    , m_codec(codec)
{
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler)
{
    if (!handler) {
        m_messenger.setMessageHandler(m_name, nullptr);
        return;
    }
    const StandardMethodCodec *codec = &m_codec;
    m_messenger.setMessageHandler(
        m_name, [codec, handler = std::move(handler)](std::vector<std::uint8_t> message,
                                                      BinaryReply reply) {
            auto result = std::make_unique<EnvelopeMethodResult>(*codec, std::move(reply));
            auto call = codec->decodeMethodCall(message.data(), message.size());
            if (!call) {
                result->notImplemented();
                return;
            }
            handler(*call, std::move(result));
        });
}

void MethodChannel::invokeMethod(const std::string &method, const EncodableValue &arguments,
                                 MethodResponseCallback onResponse)
{
    const StandardMethodCodec *codec = &m_codec;
    m_messenger.send(m_name, m_codec.encodeMethodCall(MethodCall{method, arguments}),
                     [codec, onResponse = std::move(onResponse)](std::vector<std::uint8_t> reply) {
                         if (!onResponse)
                             return;
                         auto response = codec->decodeEnvelope(reply.data(), reply.size());
                         onResponse(response
                                        ? std::move(*response)
                                        : MethodResponse::error("bad_envelope", "malformed answer",
                                                                EncodableValue()));
                     });
}

} // namespace tavrin
