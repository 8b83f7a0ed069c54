/*
 * Runs a small plug-in inside a real PluginHost and checks what callers get back over its
 * channels. A call goes from a MethodChannel through the host's messenger to the plug-in, and its
 * answer returns as a MethodResponse to a callback. The plug-in logs what happens to it in a
 * global list, which shows whether a call reached it and when it was destroyed. The remaining
 * tests cover a replaced handler, a registrar of another version and libraries that fail to load.
 */
#include "plugin_interface/plugin_host.h"

#include "plugin_interface/method_channel.h"
#include "plugin_interface/register_method_plugin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// What the test plug-in saw, in order; reset by each test.
std::vector<std::string> g_hostTestEvents;

// The method name picks one way of answering: properly, twice, not at all, by throwing or with an
// error. Each test thus chooses the behaviour by the name it calls.
class EchoPlugin final : public Plugin {
public:
    ~EchoPlugin() override { g_hostTestEvents.push_back("plugin destroyed"); }

    // One instance is registered for both channels, so a single destruction ends both.
    static void registerWithRegistrar(PluginRegistrar &registrar)
    {
        registerMethodPlugin(registrar, std::make_unique<EchoPlugin>(), {"echo", "echo/second"});
    }

    void handleMethodCall(const MethodCall &call, std::unique_ptr<MethodResult> result)
    {
        g_hostTestEvents.push_back("call " + call.method);
        if (call.method == "echo") {
            result->success(call.arguments);
        } else if (call.method == "twice") {
            // The first answer counts; the caller must not see the second.
            result->success("first");
            result->error("second");
        } else if (call.method == "drop") {
            // the result dies unanswered
        } else if (call.method == "throw") {
            // The result is still unanswered when the exception leaves, and the caller is expected
            // to get "not implemented" instead of the exception.
            throw std::runtime_error("handler failed");
        } else if (call.method == "fail") {
            result->error("E1", "went wrong", EncodableList{std::int32_t{1}});
        } else {
            result->notImplemented();
        }
    }
};

void registerEchoPlugin(TavrinPluginRegistrarRef registrar)
{
    registerPluginFromHandle<EchoPlugin>(registrar);
}

class PluginHostTest : public ::testing::Test {
protected:
    // The list is global and would otherwise carry events over from the previous test.
    PluginHostTest() { g_hostTestEvents.clear(); }

    // Answers are collected in a list and not in a single variable, so a missing or repeated
    // answer shows up in its size. The callback refers to a local list, so it has to run before
    // this function returns.
    std::vector<MethodResponse> invoke(PluginHost &host, const char *channel, const char *method,
                                       const EncodableValue &arguments = EncodableValue())
    {
        std::vector<MethodResponse> answers;
        MethodChannel(host.messenger(), channel)
            .invokeMethod(method, arguments,
                          [&](MethodResponse r) { answers.push_back(std::move(r)); });
        return answers;
    }
};

TEST_F(PluginHostTest, RoutesCallsOfEveryChannelToThePlugin)
{
    PluginHost host;
    host.registerPlugin(&registerEchoPlugin);
    EXPECT_TRUE(host.hasHandler("echo"));
    EXPECT_TRUE(host.hasHandler("echo/second"));
    const EncodableValue value(EncodableMap{{"k", std::vector<double>{1.0}}});
    for (const char *channel : {"echo", "echo/second"}) {
        const auto answers = invoke(host, channel, "echo", value);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], MethodResponse::success(value));
    }
    const auto failed = invoke(host, "echo", "fail");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], MethodResponse::error("E1", "went wrong", EncodableList{std::int32_t{1}}));
}

// A handler that drops its result, throws or does not know the method looks the same to the
// caller: one "not implemented".
TEST_F(PluginHostTest, EveryCallGetsExactlyOneAnswer)
{
    PluginHost host;
    host.registerPlugin(&registerEchoPlugin);
    const struct {
        const char *method;
        MethodResponse expected;
    } rows[] = {{"twice", MethodResponse::success("first")},
                {"drop", MethodResponse::notImplemented()},
                {"throw", MethodResponse::notImplemented()},
                {"unknown", MethodResponse::notImplemented()}};
    for (const auto &row : rows) {
        const auto answers = invoke(host, "echo", row.method);
        ASSERT_EQ(answers.size(), 1u) << row.method;
        EXPECT_EQ(answers[0], row.expected) << row.method;
    }
}

TEST_F(PluginHostTest, ChannelWithoutHandlerAnswersNotImplemented)
{
    PluginHost host;
    const auto answers = invoke(host, "nobody", "getUDID");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].kind, MethodResponse::Kind::NotImplemented);
    EXPECT_FALSE(host.hasHandler("nobody"));
}

TEST_F(PluginHostTest, MalformedCallIsAnsweredNotImplemented)
{
    PluginHost host;
    host.registerPlugin(&registerEchoPlugin);
    std::vector<std::vector<std::uint8_t>> replies;
    // 0x03 announces a 32-bit integer, but only one of its four bytes follows. The call cannot be
    // decoded, so the plug-in never sees it, and the empty reply stands for "not implemented".
    host.messenger().send("echo", {0x03, 0x01},
                          [&](std::vector<std::uint8_t> reply) { replies.push_back(reply); });
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].empty());
    EXPECT_TRUE(g_hostTestEvents.empty());
}

// The host sits in an inner block so that its destructor has run before the list is compared. The
// exact list also requires that the plug-in is destroyed only once.
TEST_F(PluginHostTest, TearsDownHandlersBeforeThePlugin)
{
    {
        PluginHost host;
        host.registerPlugin(&registerEchoPlugin);
        invoke(host, "echo", "echo");
    }
    EXPECT_EQ(g_hostTestEvents, (std::vector<std::string>{"call echo", "plugin destroyed"}));
}

TEST_F(PluginHostTest, ProgramHandlerReplacesAPluginHandler)
{
    PluginHost host;
    host.registerPlugin(&registerEchoPlugin);
    // The channel is a temporary, but the handler it sets stays with the messenger and answers the
    // call below in place of the plug-in.
    MethodChannel(host.messenger(), "echo")
        .setMethodCallHandler(
            [](const MethodCall &, std::unique_ptr<MethodResult> result) { result->success(7); });
    const auto answers = invoke(host, "echo", "echo", "x");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], MethodResponse::success(std::int32_t{7}));
    EXPECT_TRUE(g_hostTestEvents.empty());
}

TEST_F(PluginHostTest, IncompatibleRegistrarRegistersNothing)
{
    // The size is right and only the version is off by one, so the version alone must cause the
    // refusal.
    const TavrinPluginHostApi otherVersion{TAVRIN_PLUGIN_ABI_VERSION + 1,
                                           sizeof(TavrinPluginHostApi), nullptr, nullptr, nullptr};
    TavrinPluginRegistrar handle{&otherVersion};
    registerEchoPlugin(&handle); // would crash on the null functions if it tried
    registerEchoPlugin(nullptr);
    EXPECT_TRUE(g_hostTestEvents.empty());
}

// The first path does not exist; the second library does, but lacks the requested function. Both
// errors must name what was not found, and the failed load must leave no handler behind.
TEST_F(PluginHostTest, ReportsLibrariesThatCannotBeLoaded)
{
    PluginHost host;
    const auto missing = host.loadPlugin("/nonexistent/libnothing.so", "Register");
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->message.find("/nonexistent/libnothing.so"), std::string::npos);
    const auto noSymbol =
        host.loadPlugin(TAVRIN_TEST_VERSION_CHECKER_LIBRARY, "NoSuchRegistration");
    ASSERT_TRUE(noSymbol.has_value());
    EXPECT_NE(noSymbol->message.find("NoSuchRegistration"), std::string::npos);
    EXPECT_FALSE(host.hasHandler("zr_version_checker"));
}

} // namespace
} // namespace tavrin
