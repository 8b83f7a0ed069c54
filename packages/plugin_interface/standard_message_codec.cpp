#include "plugin_interface/standard_message_codec.h"

#include <cstring>
#include <type_traits>

namespace tavrin {

namespace {

// Deeper nesting than any channel sends is refused rather than recursed into.
constexpr int kCodecMaxDepth = 256;

template <class T>
void appendLittleEndian(std::vector<std::uint8_t> &out, T value)
{
    using Bits =
        std::conditional_t<sizeof(T) == 8, std::uint64_t,
                           std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
    Bits bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void alignTo(std::vector<std::uint8_t> &out, std::size_t alignment)
{
    while (out.size() % alignment != 0)
        out.push_back(0);
}

template <class T>
void appendTypedList(std::vector<std::uint8_t> &out, const std::vector<T> &items)
{
    StandardMessageCodec::writeSize(out, static_cast<std::uint32_t>(items.size()));
    alignTo(out, sizeof(T));
    for (const T item : items)
        appendLittleEndian(out, item);
}

void appendType(std::vector<std::uint8_t> &out, StandardMessageCodec::Type type)
{
    out.push_back(static_cast<std::uint8_t>(type));
}

class CodecReader {
public:
    CodecReader(const std::uint8_t *data, std::size_t size, std::size_t &offset)
        : m_data(data)
        , m_size(size)
        , m_offset(offset)
    {
    }

    bool has(std::size_t count) const { return count <= m_size - m_offset; }

    std::optional<std::uint8_t> byte()
    {
        if (!has(1))
            return std::nullopt;
        return m_data[m_offset++];
    }

    template <class T>
    std::optional<T> number()
    {
        if (!has(sizeof(T)))
            return std::nullopt;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<std::uint64_t>(m_data[m_offset + i]) << (8 * i);
        m_offset += sizeof(T);
        T value;
        if constexpr (sizeof(T) == 8) {
            std::memcpy(&value, &bits, 8);
        } else if constexpr (sizeof(T) == 4) {
            const auto narrow = static_cast<std::uint32_t>(bits);
            std::memcpy(&value, &narrow, 4);
        } else if constexpr (sizeof(T) == 2) {
            const auto narrow = static_cast<std::uint16_t>(bits);
            std::memcpy(&value, &narrow, 2);
        } else {
            value = static_cast<T>(bits);
        }
        return value;
    }

    std::optional<std::uint32_t> size()
    {
        const auto first = byte();
        if (!first)
            return std::nullopt;
        if (*first < 254)
            return *first;
        if (*first == 254)
            return number<std::uint16_t>();
        return number<std::uint32_t>();
    }

    bool align(std::size_t alignment)
    {
        const std::size_t pad = (alignment - m_offset % alignment) % alignment;
        if (!has(pad))
            return false;
        m_offset += pad;
        return true;
    }

    template <class T>
    std::optional<std::vector<T>> typedList()
    {
        const auto count = size();
        if (!count || !align(sizeof(T)) || *count > (m_size - m_offset) / sizeof(T))
            return std::nullopt;
        std::vector<T> items;
        items.reserve(*count);
        for (std::uint32_t i = 0; i < *count; ++i)
            items.push_back(*number<T>());
        return items;
    }

    std::optional<EncodableValue> value(int depth);

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t &m_offset;
};

std::optional<EncodableValue> CodecReader::value(int depth)
{
    if (depth > kCodecMaxDepth)
        return std::nullopt;
    const auto type = byte();
    if (!type)
        return std::nullopt;
    using Type = StandardMessageCodec::Type;
    switch (static_cast<Type>(*type)) {
    case Type::Null: return EncodableValue();
    case Type::True: return EncodableValue(true);
    case Type::False: return EncodableValue(false);
    case Type::Int32:
        if (auto v = number<std::int32_t>())
            return EncodableValue(*v);
        return std::nullopt;
    case Type::Int64:
        if (auto v = number<std::int64_t>())
            return EncodableValue(*v);
        return std::nullopt;
    case Type::Float64:
        if (!align(8))
            return std::nullopt;
        if (auto v = number<double>())
            return EncodableValue(*v);
        return std::nullopt;
    case Type::String: {
        const auto length = size();
        if (!length || !has(*length))
            return std::nullopt;
        std::string text(reinterpret_cast<const char *>(m_data + m_offset), *length);
        m_offset += *length;
        return EncodableValue(std::move(text));
    }
    case Type::Uint8List:
        if (auto v = typedList<std::uint8_t>())
            return EncodableValue(std::move(*v));
        return std::nullopt;
    case Type::Int32List:
        if (auto v = typedList<std::int32_t>())
            return EncodableValue(std::move(*v));
        return std::nullopt;
    case Type::Int64List:
        if (auto v = typedList<std::int64_t>())
            return EncodableValue(std::move(*v));
        return std::nullopt;
    case Type::Float32List:
        if (auto v = typedList<float>())
            return EncodableValue(std::move(*v));
        return std::nullopt;
    case Type::Float64List:
        if (auto v = typedList<double>())
            return EncodableValue(std::move(*v));
        return std::nullopt;
    case Type::List: {
        const auto count = size();
        // Every element takes at least its type byte.
        if (!count || !has(*count))
            return std::nullopt;
        EncodableList items;
        items.reserve(*count);
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto item = value(depth + 1);
            if (!item)
                return std::nullopt;
            items.push_back(std::move(*item));
        }
        return EncodableValue(std::move(items));
    }
    case Type::Map: {
        const auto count = size();
        if (!count || *count > (m_size - m_offset) / 2)
            return std::nullopt;
        EncodableMap entries;
        entries.reserve(*count);
        for (std::uint32_t i = 0; i < *count; ++i) {
            auto key = value(depth + 1);
            if (!key)
                return std::nullopt;
            auto item = value(depth + 1);
            if (!item)
                return std::nullopt;
            entries.emplace_back(std::move(*key), std::move(*item));
        }
        return EncodableValue(std::move(entries));
    }
    }
    return std::nullopt; // an unknown type byte
}

} // namespace

void StandardMessageCodec::writeSize(std::vector<std::uint8_t> &out, std::uint32_t size)
{
    if (size < 254) {
        out.push_back(static_cast<std::uint8_t>(size));
    } else if (size <= 0xffff) {
        out.push_back(254);
        appendLittleEndian(out, static_cast<std::uint16_t>(size));
    } else {
        out.push_back(255);
        appendLittleEndian(out, size);
    }
}

void StandardMessageCodec::encodeInto(std::vector<std::uint8_t> &out, const EncodableValue &value)
{
    std::visit(
        [&out](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                appendType(out, Type::Null);
            } else if constexpr (std::is_same_v<T, bool>) {
                appendType(out, v ? Type::True : Type::False);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                appendType(out, Type::Int32);
                appendLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                appendType(out, Type::Int64);
                appendLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                appendType(out, Type::Float64);
                alignTo(out, 8);
                appendLittleEndian(out, v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                appendType(out, Type::String);
                writeSize(out, static_cast<std::uint32_t>(v.size()));
                out.insert(out.end(), v.begin(), v.end());
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                appendType(out, Type::Uint8List);
                appendTypedList(out, v);
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
                appendType(out, Type::Int32List);
                appendTypedList(out, v);
            } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
                appendType(out, Type::Int64List);
                appendTypedList(out, v);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                appendType(out, Type::Float32List);
                appendTypedList(out, v);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                appendType(out, Type::Float64List);
                appendTypedList(out, v);
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                appendType(out, Type::List);
                writeSize(out, static_cast<std::uint32_t>(v.size()));
                for (const auto &item : v)
                    encodeInto(out, item);
            } else {
                static_assert(std::is_same_v<T, EncodableMap>);
                appendType(out, Type::Map);
                writeSize(out, static_cast<std::uint32_t>(v.size()));
                for (const auto &[key, item] : v) {
                    encodeInto(out, key);
                    encodeInto(out, item);
                }
            }
        },
        static_cast<const EncodableVariant &>(value));
}

std::vector<std::uint8_t> StandardMessageCodec::encode(const EncodableValue &value)
{
    std::vector<std::uint8_t> out;
    encodeInto(out, value);
    return out;
}

std::optional<EncodableValue>
StandardMessageCodec::decodeFrom(const std::uint8_t *data, std::size_t size, std::size_t &offset)
{
    if (offset > size)
        return std::nullopt;
    std::size_t cursor = offset;
    CodecReader reader(data, size, cursor);
    auto value = reader.value(0);
    if (value)
        offset = cursor;
    return value;
}

std::optional<EncodableValue> StandardMessageCodec::decode(const std::uint8_t *data,
                                                           std::size_t size)
{
    std::size_t offset = 0;
    auto value = decodeFrom(data, size, offset);
    if (!value || offset != size)
        return std::nullopt;
    return value;
}

} // namespace tavrin
