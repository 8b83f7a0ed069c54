#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavrin {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
/// Keys and values in the order they are sent; lookups are linear (maps on the
/// channels hold a handful of entries).
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

using EncodableVariant =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                 std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                 std::vector<float>, std::vector<double>, EncodableList, EncodableMap>;

/// A value of the standard method codec: null (the default), booleans, 32- and
/// 64-bit integers, doubles, UTF-8 strings, typed number lists, lists and maps.
class EncodableValue : public EncodableVariant {
public:
    using EncodableVariant::EncodableVariant;
    EncodableValue() = default;
    // Without this a string literal would become a bool.
    EncodableValue(const char *text)
        : EncodableVariant(std::string(text))
    {
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

    template <class T>
    const T *getIf() const
    {
        return std::get_if<T>(static_cast<const EncodableVariant *>(this));
    }

    bool operator==(const EncodableValue &other) const
    {
        return static_cast<const EncodableVariant &>(*this) ==
               static_cast<const EncodableVariant &>(other);
    }
};

/// The value stored under the string key `key`, or null when there is none.
const EncodableValue *findValue(const EncodableMap &map, std::string_view key);

} // namespace tavrin
