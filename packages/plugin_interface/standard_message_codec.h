#pragma once

#include "plugin_interface/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavrin {

/// The standard binary encoding of channel values: one type byte, then the
/// value, little-endian; sizes in the 1, 3 or 5-byte form; doubles and typed
/// lists aligned to their element size, counted from the start of the message.
class StandardMessageCodec final {
public:
    enum class Type : std::uint8_t {
        Null = 0,
        True = 1,
        False = 2,
        Int32 = 3,
        Int64 = 4,
        Float64 = 6,
        String = 7,
        Uint8List = 8,
        Int32List = 9,
        Int64List = 10,
        Float64List = 11,
        List = 12,
        Map = 13,
        Float32List = 14,
    };

    static std::vector<std::uint8_t> encode(const EncodableValue &value);
    /// The one value filling `data` exactly; none when the bytes are malformed
    /// (unknown type, cut short, sizes beyond the end, bytes left over).
    static std::optional<EncodableValue> decode(const std::uint8_t *data, std::size_t size);

    /// Appends `value` to `out`; alignment counts from the start of `out`.
    static void encodeInto(std::vector<std::uint8_t> &out, const EncodableValue &value);
    /// Reads one value at `offset` and advances it; none when malformed.
    static std::optional<EncodableValue> decodeFrom(const std::uint8_t *data, std::size_t size,
                                                    std::size_t &offset);
    static void writeSize(std::vector<std::uint8_t> &out, std::uint32_t size);
};

} // namespace tavrin
