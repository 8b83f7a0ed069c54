#pragma once

#include "plugin_interface/encodable_value.h"

#include <string>

namespace tavrin {

/// One call on a method channel: the method's name and its argument (null
/// when the caller sent none).
struct MethodCall {
    std::string method;
    EncodableValue arguments;
    bool operator==(const MethodCall &) const = default;
};

} // namespace tavrin
