#include "plugin_interface/standard_method_codec.h"

#include "plugin_interface/standard_message_codec.h"

namespace tavrin {

namespace {

constexpr std::uint8_t kEnvelopeSuccess = 0;
constexpr std::uint8_t kEnvelopeError = 1;

} // namespace

const StandardMethodCodec &StandardMethodCodec::instance()
{
    static const StandardMethodCodec codec;
    return codec;
}

std::vector<std::uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall &call) const
{
    std::vector<std::uint8_t> out;
    StandardMessageCodec::encodeInto(out, EncodableValue(call.method));
    StandardMessageCodec::encodeInto(out, call.arguments);
    return out;
}

std::optional<MethodCall> StandardMethodCodec::decodeMethodCall(const std::uint8_t *data,
                                                                std::size_t size) const
{
    std::size_t offset = 0;
    auto name = StandardMessageCodec::decodeFrom(data, size, offset);
    if (!name || !name->getIf<std::string>())
        return std::nullopt;
    auto arguments = StandardMessageCodec::decodeFrom(data, size, offset);
    if (!arguments || offset != size)
        return std::nullopt;
    return MethodCall{*name->getIf<std::string>(), std::move(*arguments)};
}

std::vector<std::uint8_t>
StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue &value) const
{
    std::vector<std::uint8_t> out{kEnvelopeSuccess};
    StandardMessageCodec::encodeInto(out, value);
    return out;
}

std::vector<std::uint8_t>
StandardMethodCodec::encodeErrorEnvelope(const std::string &code,
                                         const std::optional<std::string> &message,
                                         const EncodableValue &details) const
{
    std::vector<std::uint8_t> out{kEnvelopeError};
    StandardMessageCodec::encodeInto(out, EncodableValue(code));
    StandardMessageCodec::encodeInto(out, message ? EncodableValue(*message) : EncodableValue());
    StandardMessageCodec::encodeInto(out, details);
    return out;
}

std::optional<MethodResponse> StandardMethodCodec::decodeEnvelope(const std::uint8_t *data,
                                                                  std::size_t size) const
{
    if (size == 0)
        return MethodResponse::notImplemented();
    std::size_t offset = 1;
    if (data[0] == kEnvelopeSuccess) {
        auto value = StandardMessageCodec::decodeFrom(data, size, offset);
        if (!value || offset != size)
            return std::nullopt;
        return MethodResponse::success(std::move(*value));
    }
    if (data[0] != kEnvelopeError)
        return std::nullopt;
    auto code = StandardMessageCodec::decodeFrom(data, size, offset);
    auto message = code ? StandardMessageCodec::decodeFrom(data, size, offset) : std::nullopt;
    auto details = message ? StandardMessageCodec::decodeFrom(data, size, offset) : std::nullopt;
    if (!details || !code->getIf<std::string>())
        return std::nullopt;
    if (!message->isNull() && !message->getIf<std::string>())
        return std::nullopt;
    // Some peers append a native stack trace (a string or null); it is read and dropped.
    if (offset != size) {
        auto trace = StandardMessageCodec::decodeFrom(data, size, offset);
        if (!trace || offset != size || (!trace->isNull() && !trace->getIf<std::string>()))
            return std::nullopt;
    }
    std::optional<std::string> text;
    if (const auto *m = message->getIf<std::string>())
        text = *m;
    return MethodResponse::error(*code->getIf<std::string>(), std::move(text), std::move(*details));
}

} // namespace tavrin
