#include "plugin_interface/standard_method_codec.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes head, const Bytes &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

Bytes withText(Bytes head, const std::string &text)
{
    head.push_back(0x07);
    head.push_back(static_cast<std::uint8_t>(text.size()));
    head.insert(head.end(), text.begin(), text.end());
    return head;
}

const StandardMethodCodec &methodCodec()
{
    return StandardMethodCodec::instance();
}

TEST(StandardMethodCodec, EncodesACallAsNameThenArgument)
{
    const Bytes bytes = methodCodec().encodeMethodCall({"installCrashHandler", "/c"});
    EXPECT_EQ(bytes, withText(withText({}, "installCrashHandler"), "/c"));
    EXPECT_EQ(methodCodec().encodeMethodCall({"getUDID", EncodableValue()}),
              (Bytes{0x07, 0x07, 'g', 'e', 't', 'U', 'D', 'I', 'D', 0x00}));
    const auto decoded = methodCodec().decodeMethodCall(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, (MethodCall{"installCrashHandler", "/c"}));
}

TEST(StandardMethodCodec, RefusesMalformedCalls)
{
    for (const Bytes &bytes : {Bytes{}, Bytes{0x03, 1, 0, 0, 0, 0x00}, Bytes{0x07, 0x01, 'a'},
                               Bytes{0x07, 0x01, 'a', 0x00, 0x00}}) {
        EXPECT_FALSE(methodCodec().decodeMethodCall(bytes.data(), bytes.size()).has_value());
    }
}

struct EnvelopeCase {
    const char *name;
    Bytes bytes;
    MethodResponse response;
};

class EnvelopeBytes : public ::testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeBytes, EncodesAndDecodes)
{
    const EnvelopeCase &row = GetParam();
    const MethodResponse &r = row.response;
    const Bytes encoded =
        r.kind == MethodResponse::Kind::Success
            ? methodCodec().encodeSuccessEnvelope(r.value)
            : methodCodec().encodeErrorEnvelope(r.errorCode, r.errorMessage, r.errorDetails);
    EXPECT_EQ(encoded, row.bytes);
    const auto decoded = methodCodec().decodeEnvelope(row.bytes.data(), row.bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, r);
}

// The answers the plug-in libraries send, byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Answers, EnvelopeBytes,
    ::testing::Values(
        EnvelopeCase{"success_true", {0x00, 0x01}, MethodResponse::success(true)},
        EnvelopeCase{"success_false", {0x00, 0x02}, MethodResponse::success(false)},
        EnvelopeCase{"success_text", withText({0x00}, "Windows 10+"),
                     MethodResponse::success("Windows 10+")},
        EnvelopeCase{"bad_args",
                     withText(withText({0x01}, "bad_args"),
                              "installCrashHandler expects a directory path string") +
                         Bytes{0x00},
                     MethodResponse::error("bad_args",
                                           "installCrashHandler expects a directory path string",
                                           EncodableValue())},
        EnvelopeCase{
            "unavailable",
            withText(withText(withText({0x01}, "UNAVAILABLE"), "UDID not available."),
                     "neither MachineGuid nor the SMBIOS UUID could be read"),
            MethodResponse::error("UNAVAILABLE", "UDID not available.",
                                  "neither MachineGuid nor the SMBIOS UUID could be read")},
        EnvelopeCase{"hash_failed",
                     withText(withText({0x01}, "HASH_FAILED"), "Could not hash the UDID.") +
                         Bytes{0x02},
                     MethodResponse::error("HASH_FAILED", "Could not hash the UDID.", false)},
        EnvelopeCase{"error_without_message", withText({0x01}, "E") + Bytes{0x00, 0x00},
                     MethodResponse::error("E", std::nullopt, EncodableValue())}),
    tavrin::test::CaseName{});

TEST(StandardMethodCodec, EmptyAnswerIsNotImplemented)
{
    const auto decoded = methodCodec().decodeEnvelope(nullptr, 0);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->kind, MethodResponse::Kind::NotImplemented);
}

TEST(StandardMethodCodec, ReadsAnErrorWithATrailingStackTrace)
{
    const Bytes bytes = withText(withText(withText({0x01}, "E"), "m") + Bytes{0x00}, "trace");
    const auto decoded = methodCodec().decodeEnvelope(bytes.data(), bytes.size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, MethodResponse::error("E", "m", EncodableValue()));
}

TEST(StandardMethodCodec, RefusesMalformedEnvelopes)
{
    for (const Bytes &bytes : {Bytes{0x02, 0x00}, Bytes{0x00}, Bytes{0x00, 0x01, 0x01},
                               Bytes{0x01, 0x03, 1, 0, 0, 0, 0x00, 0x00},
                               withText({0x01}, "E") + Bytes{0x01, 0x00}, withText({0x01}, "E")}) {
        EXPECT_FALSE(methodCodec().decodeEnvelope(bytes.data(), bytes.size()).has_value());
    }
}

} // namespace
} // namespace tavrin
