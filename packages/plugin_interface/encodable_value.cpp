#include "plugin_interface/encodable_value.h"

namespace tavrin {

const EncodableValue *findValue(const EncodableMap &map, std::string_view key)
{
    for (const auto &[k, v] : map) {
        if (const auto *text = k.getIf<std::string>(); text && *text == key)
            return &v;
    }
    return nullptr;
}

} // namespace tavrin
