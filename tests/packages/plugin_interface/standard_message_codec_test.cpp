/*
 * Pins down the binary message format by comparing encoded values with bytes written out by hand,
 * and by decoding those bytes again. A value starts with a type byte; sizes, padding and contents
 * follow where the type needs them. Round trips then cover deep mixtures of types that would be
 * tedious to spell out in bytes. The last part feeds the decoder broken messages, which it must
 * refuse by returning no value.
 */
#include "plugin_interface/standard_message_codec.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins a hand-written header with a long or repeated payload, so the large cases need not list
// every byte.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Copies the characters as they are, without a length or terminator; the size byte has to come
// from the caller.
Bytes textBytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

struct CodecBytesCase {
    const char *name;
    EncodableValue value;
    Bytes bytes;
};

class CodecExactBytes : public ::testing::TestWithParam<CodecBytesCase> {};

// Both directions are checked against fixed bytes. A round trip alone would miss a mistake that
// the encoder and the decoder share.
TEST_P(CodecExactBytes, EncodesAndDecodes)
{
    const CodecBytesCase &row = GetParam();
    EXPECT_EQ(StandardMessageCodec::encode(row.value), row.bytes);
    const auto decoded = StandardMessageCodec::decode(row.bytes.data(), row.bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, row.value);
}

// Numbers are little-endian and padded to their own size, counted from the start of the message.
// For 1.5 the type byte sits at offset 0, seven zeros fill up to offset 8, and the eight bytes of
// the double follow. Inside a list the type byte sits at offset 2, so five zeros are enough. Sizes
// up to 253 take one byte; 254 is written as 0xfe and two bytes, and 65536 as 0xff and four. An
// empty double list is padded all the same.
INSTANTIATE_TEST_SUITE_P(
    ValueTypes, CodecExactBytes,
    ::testing::Values(
        CodecBytesCase{"null", EncodableValue(), {0x00}},
        CodecBytesCase{"true", EncodableValue(true), {0x01}},
        CodecBytesCase{"false", EncodableValue(false), {0x02}},
        CodecBytesCase{
            "int32_one", EncodableValue(std::int32_t{1}), {0x03, 0x01, 0x00, 0x00, 0x00}},
        CodecBytesCase{
            "int32_minus_one", EncodableValue(std::int32_t{-1}), {0x03, 0xff, 0xff, 0xff, 0xff}},
        CodecBytesCase{"int64_above_32_bits",
                       EncodableValue(std::int64_t{1} << 32),
                       {0x04, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
        CodecBytesCase{"float64_aligned_to_8",
                       EncodableValue(1.5),
                       {0x06, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf8, 0x3f}},
        CodecBytesCase{"empty_string", EncodableValue(""), {0x07, 0x00}},
        CodecBytesCase{
            "ascii_string", EncodableValue("hello"), {0x07, 0x05, 'h', 'e', 'l', 'l', 'o'}},
        CodecBytesCase{
            "burmese_utf8", EncodableValue("\xe1\x80\x99"), {0x07, 0x03, 0xe1, 0x80, 0x99}},
        CodecBytesCase{"uint8_list",
                       EncodableValue(std::vector<std::uint8_t>{1, 2}),
                       {0x08, 0x02, 0x01, 0x02}},
        CodecBytesCase{"int32_list_aligned_to_4",
                       EncodableValue(std::vector<std::int32_t>{1}),
                       {0x09, 0x01, 0, 0, 0x01, 0x00, 0x00, 0x00}},
        CodecBytesCase{
            "int64_list_aligned_to_8",
            EncodableValue(std::vector<std::int64_t>{-2}),
            {0x0a, 0x01, 0, 0, 0, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        CodecBytesCase{"float32_list_aligned_to_4",
                       EncodableValue(std::vector<float>{1.0f}),
                       {0x0e, 0x01, 0, 0, 0x00, 0x00, 0x80, 0x3f}},
        CodecBytesCase{
            "float64_list_aligned_to_8",
            EncodableValue(std::vector<double>{1.0}),
            {0x0b, 0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f}},
        CodecBytesCase{"empty_typed_list_still_aligned",
                       EncodableValue(std::vector<double>{}),
                       {0x0b, 0x00, 0, 0, 0, 0, 0, 0}},
        CodecBytesCase{"list",
                       EncodableValue(EncodableList{std::int32_t{1}, "a"}),
                       {0x0c, 0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 'a'}},
        // Alignment counts from the start of the message, not of the value.
        CodecBytesCase{
            "float64_inside_list",
            EncodableValue(EncodableList{2.0}),
            {0x0c, 0x01, 0x06, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40}},
        CodecBytesCase{"map_in_insertion_order",
                       EncodableValue(EncodableMap{{"b", true}, {"a", EncodableValue()}}),
                       {0x0d, 0x02, 0x07, 0x01, 'b', 0x01, 0x07, 0x01, 'a', 0x00}},
        CodecBytesCase{"size_253_in_one_byte", EncodableValue(std::string(253, 'x')),
                       concat({{0x07, 0xfd}, Bytes(253, 'x')})},
        CodecBytesCase{"size_254_in_three_bytes", EncodableValue(std::string(254, 'x')),
                       concat({{0x07, 0xfe, 0xfe, 0x00}, Bytes(254, 'x')})},
        CodecBytesCase{"size_65535_in_three_bytes", EncodableValue(std::string(65535, 'y')),
                       concat({{0x07, 0xfe, 0xff, 0xff}, Bytes(65535, 'y')})},
        CodecBytesCase{"size_65536_in_five_bytes", EncodableValue(std::string(65536, 'z')),
                       concat({{0x07, 0xff, 0x00, 0x00, 0x01, 0x00}, Bytes(65536, 'z')})},
        // What the error reporter sends to arm the crash handler.
        CodecBytesCase{"crash_folder_argument",
                       EncodableValue("/home/u/Documents/faultbook_crashes"),
                       concat({{0x07, 35}, textBytes("/home/u/Documents/faultbook_crashes")})},
        CodecBytesCase{"device_map_with_int32_versions",
                       EncodableValue(EncodableMap{{"computerName", "PC"},
                                                   {"majorVersion", std::int32_t{10}}}),
                       concat({{0x0d, 0x02, 0x07, 12},
                               textBytes("computerName"),
                               {0x07, 0x02, 'P', 'C', 0x07, 12},
                               textBytes("majorVersion"),
                               {0x03, 0x0a, 0x00, 0x00, 0x00}})}),
    tavrin::test::CaseName{});

// Covers the limits of both integer widths, a string above 253 bytes, and map keys that are not
// text: an integer and a null.
TEST(StandardMessageCodec, RoundTripsNestedValuesOfEveryType)
{
    const EncodableValue value(EncodableMap{
        {"null", EncodableValue()},
        {"flags", EncodableList{true, false}},
        {"numbers", EncodableList{std::int32_t{-7}, std::int64_t{-1} << 40, -0.25, 1e300}},
        {"texts", EncodableList{"", "\xe1\x80\x99\xe1\x80\xbc", std::string(300, 'q')}},
        {"bytes", std::vector<std::uint8_t>{0, 255, 7}},
        {"ints", std::vector<std::int32_t>{INT32_MIN, 0, INT32_MAX}},
        {"longs", std::vector<std::int64_t>{INT64_MIN, INT64_MAX}},
        {"floats", std::vector<float>{-1.5f, 3.25f}},
        {"doubles", std::vector<double>{0.1, -2.0}},
        {std::int32_t{5}, EncodableMap{{EncodableValue(), EncodableList{}}}},
    });
    // A leading byte shifts every aligned value by one.
    const EncodableValue shifted(EncodableList{true, value, std::int32_t{3}});
    // In the second value the map starts at offset 3, after the list's type byte, its count and
    // the byte for true, so the padding inside differs from the first. The integer behind the map
    // shows that the decoder stops exactly where the map ends.
    for (const EncodableValue &v : {value, shifted}) {
        const auto bytes = StandardMessageCodec::encode(v);
        const auto decoded = StandardMessageCodec::decode(bytes.data(), bytes.size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, v);
    }
}

// NaN is not equal to itself, so comparing whole values as the other tests do would fail; each
// item is looked at on its own.
TEST(StandardMessageCodec, KeepsNanAndInfinities)
{
    const auto bytes =
        StandardMessageCodec::encode(EncodableList{std::nan(""), INFINITY, -INFINITY});
    const auto decoded = StandardMessageCodec::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    // This refers into the decoded value, which must outlive it.
    const auto &items = *decoded->getIf<EncodableList>();
    EXPECT_TRUE(std::isnan(*items[0].getIf<double>()));
    EXPECT_EQ(*items[1].getIf<double>(), INFINITY);
    EXPECT_EQ(*items[2].getIf<double>(), -INFINITY);
}

struct MalformedCase {
    const char *name;
    Bytes bytes;
};

class CodecMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Broken input is expected to give an empty optional, neither an exception nor a partly decoded
// value.
TEST_P(CodecMalformed, IsRefused)
{
    const Bytes &bytes = GetParam().bytes;
    EXPECT_FALSE(StandardMessageCodec::decode(bytes.data(), bytes.size()).has_value());
}

// Builds lists nested in one another, each holding one item, with a null in the innermost. A depth
// of 2 gives 0c 01 0c 01 00, so the message is twice the depth plus one byte long.
Bytes deepList(int depth)
{
    Bytes out;
    for (int i = 0; i < depth; ++i) {
        out.push_back(0x0c);
        out.push_back(0x01);
    }
    // The null completes the message, so depth is the only ground on which it can be refused.
    out.push_back(0x00);
    return out;
}

// Several rows claim more than they hold: list_count_beyond_message announces 2147483647 items
// with no byte after the count, and typed_list_beyond_message promises two 32-bit integers but has
// four bytes left after the padding. map_missing_value has a null key and nothing after it.
// trailing_byte starts with a complete null, so the decoder must also insist that the whole
// message is used up.
INSTANTIATE_TEST_SUITE_P(
    MalformedInput, CodecMalformed,
    ::testing::Values(MalformedCase{"empty", {}}, MalformedCase{"unknown_type_5", {0x05, 0x00}},
                      MalformedCase{"unknown_type_15", {0x0f}},
                      MalformedCase{"int32_cut_short", {0x03, 0x01, 0x00}},
                      MalformedCase{"float64_without_padding", {0x06, 0x00, 0x00}},
                      MalformedCase{"string_longer_than_message", {0x07, 0x05, 'a'}},
                      MalformedCase{"size_254_form_cut_short", {0x07, 0xfe, 0x01}},
                      MalformedCase{"size_255_form_huge", {0x07, 0xff, 0xff, 0xff, 0xff, 0xff}},
                      MalformedCase{"list_count_beyond_message",
                                    {0x0c, 0xff, 0xff, 0xff, 0xff, 0x7f}},
                      MalformedCase{"map_missing_value", {0x0d, 0x01, 0x00}},
                      MalformedCase{"typed_list_beyond_message", {0x09, 0x02, 0, 0, 1, 0, 0, 0}},
                      MalformedCase{"trailing_byte", {0x00, 0x00}},
                      MalformedCase{"nested_too_deep", deepList(300)}),
    tavrin::test::CaseName{});

// Together with the refused case of 300 levels, this leaves the limit free to lie anywhere from
// 100 up to 299. Moving it outside that range breaks one of the two tests.
TEST(StandardMessageCodec, AcceptsReasonableNesting)
{
    const Bytes bytes = deepList(100);
    EXPECT_TRUE(StandardMessageCodec::decode(bytes.data(), bytes.size()).has_value());
}

} // namespace
} // namespace tavrin
