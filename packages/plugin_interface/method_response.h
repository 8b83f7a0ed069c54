#pragma once

#include "plugin_interface/encodable_value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

/// The answer to one method call as the caller sees it.
struct MethodResponse {
    enum class Kind : std::uint8_t { Success, Error, NotImplemented };
    Kind kind = Kind::NotImplemented;
    EncodableValue value;  ///< the success value
    std::string errorCode; ///< the error's code
    std::optional<std::string> errorMessage;
    EncodableValue errorDetails; ///< null when the error carries none

    static MethodResponse success(EncodableValue v)
    {
        return {Kind::Success, std::move(v), {}, {}, {}};
    }
    static MethodResponse error(std::string code, std::optional<std::string> message,
                                EncodableValue details)
    {
        return {Kind::Error, {}, std::move(code), std::move(message), std::move(details)};
    }
    static MethodResponse notImplemented() { return {}; }
    bool operator==(const MethodResponse &) const = default;
};

} // namespace tavrin
