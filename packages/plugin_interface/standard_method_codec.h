#pragma once

#include "plugin_interface/method_call.h"
#include "plugin_interface/method_response.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

/// Method calls and their answers over the standard message codec: a call is
/// the method name followed by the argument; a success answer is 0 and the
/// value; an error answer is 1, the code, the message and the details; "not
/// implemented" is the empty answer.
class StandardMethodCodec final {
public:
    /// The one shared, stateless instance that every channel uses.
    static const StandardMethodCodec &instance();

    std::vector<std::uint8_t> encodeMethodCall(const MethodCall &call) const;
    std::optional<MethodCall> decodeMethodCall(const std::uint8_t *data, std::size_t size) const;

    std::vector<std::uint8_t> encodeSuccessEnvelope(const EncodableValue &value) const;
    std::vector<std::uint8_t> encodeErrorEnvelope(const std::string &code,
                                                  const std::optional<std::string> &message,
                                                  const EncodableValue &details) const;
    /// The empty answer is "not implemented"; none when the bytes are malformed.
    std::optional<MethodResponse> decodeEnvelope(const std::uint8_t *data, std::size_t size) const;
};

} // namespace tavrin
