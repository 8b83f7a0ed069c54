// The four libraries as the program loads them: dlopen, the export, and calls
// over the channels, answered from this Linux machine.

#include "plugin_interface/method_channel.h"
#include "plugin_interface/plugin_host.h"
#include "support/case_name.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

class LinuxPlugins : public ::testing::Test {
protected:
    LinuxPlugins()
    {
        const std::string library = TAVRIN_TEST_FAULTBOOK_LIBRARY;
        for (const PluginLoadError &error :
             m_host.loadPluginsFrom(library.substr(0, library.rfind('/'))))
            ADD_FAILURE() << error.message;
    }

    MethodResponse call(const char *channel, const char *method,
                        const EncodableValue &arguments = EncodableValue())
    {
        std::vector<MethodResponse> answers;
        MethodChannel(m_host.messenger(), channel)
            .invokeMethod(method, arguments,
                          [&](MethodResponse r) { answers.push_back(std::move(r)); });
        EXPECT_EQ(answers.size(), 1u) << channel << " " << method;
        return answers.empty() ? MethodResponse::notImplemented() : answers.front();
    }

    PluginHost m_host;
};

utsname kernelNames()
{
    utsname names{};
    uname(&names);
    return names;
}

std::string upperFileLine(const char *path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    for (char &c : line)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return line;
}

std::string osReleaseVersionId()
{
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VERSION_ID=", 0) == 0) {
            std::string value = line.substr(11);
            if (value.size() >= 2 && value.front() == '"')
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return "";
}

struct ChannelCallCase {
    const char *name;
    const char *channel;
    const char *method;
    EncodableValue arguments;
    MethodResponse::Kind kind;
};

class EveryChannelMethod
    : public LinuxPlugins
    , public ::testing::WithParamInterface<ChannelCallCase> {};

TEST_P(EveryChannelMethod, IsAnsweredExactlyOnceWithItsKind)
{
    const ChannelCallCase &row = GetParam();
    EXPECT_EQ(call(row.channel, row.method, row.arguments).kind, row.kind);
}

using Kind = MethodResponse::Kind;
INSTANTIATE_TEST_SUITE_P(
    Channels, EveryChannelMethod,
    ::testing::Values(
        ChannelCallCase{"faultbook_platform", "faultbook", "getPlatformVersion", {}, Kind::Success},
        ChannelCallCase{"faultbook_device", "faultbook", "getDeviceInfo", {}, Kind::Success},
        ChannelCallCase{"faultbook_app", "faultbook", "getAppInfo", {}, Kind::Success},
        ChannelCallCase{
            "faultbook_install_no_argument", "faultbook", "installCrashHandler", {}, Kind::Error},
        ChannelCallCase{
            "faultbook_unknown", "faultbook", "getBatteryLevel", {}, Kind::NotImplemented},
        ChannelCallCase{
            "faultbook_other_case", "faultbook", "GETAPPINFO", {}, Kind::NotImplemented},
        ChannelCallCase{"native_info_platform",
                        "faultbook/native_info",
                        "getPlatformVersion",
                        {},
                        Kind::Success},
        ChannelCallCase{
            "native_info_device", "faultbook/native_info", "getDeviceInfo", {}, Kind::Success},
        ChannelCallCase{
            "native_info_app", "faultbook/native_info", "getAppInfo", {}, Kind::Success},
        ChannelCallCase{"native_info_install_number", "faultbook/native_info",
                        "installCrashHandler", std::int32_t{1}, Kind::Error},
        ChannelCallCase{
            "native_info_unknown", "faultbook/native_info", "x", {}, Kind::NotImplemented},
        ChannelCallCase{"udid_platform", "zr_udid", "getPlatformVersion", {}, Kind::Success},
        ChannelCallCase{"udid_unknown", "zr_udid", "getDeviceInfo", {}, Kind::NotImplemented},
        ChannelCallCase{
            "udid_other_case", "zr_udid", "getconsistentudid", {}, Kind::NotImplemented},
        ChannelCallCase{"httpkit_platform", "zr_httpkit", "getPlatformVersion", {}, Kind::Success},
        ChannelCallCase{"httpkit_device", "zr_httpkit", "getDeviceInfo", {}, Kind::Success},
        ChannelCallCase{"httpkit_unknown", "zr_httpkit", "getAppInfo", {}, Kind::NotImplemented},
        ChannelCallCase{"version_checker_platform",
                        "zr_version_checker",
                        "getPlatformVersion",
                        {},
                        Kind::Success},
        ChannelCallCase{"version_checker_unknown",
                        "zr_version_checker",
                        "getDeviceInfo",
                        {},
                        Kind::NotImplemented}),
    tavrin::test::CaseName{});

TEST_F(LinuxPlugins, RegistersEveryChannel)
{
    for (const char *channel :
         {"faultbook", "faultbook/native_info", "zr_udid", "zr_httpkit", "zr_version_checker"})
        EXPECT_TRUE(m_host.hasHandler(channel)) << channel;
}

TEST_F(LinuxPlugins, AnswerFromTheKernelAndTheSystem)
{
    const utsname names = kernelNames();
    const std::string platform = std::string("Linux ") + names.release;
    for (const char *channel :
         {"faultbook", "faultbook/native_info", "zr_udid", "zr_version_checker"})
        EXPECT_EQ(call(channel, "getPlatformVersion"), MethodResponse::success(platform))
            << channel;

    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_GE(std::sscanf(names.release, "%u.%u.%u", &major, &minor, &patch), 2);
    const MethodResponse device = call("faultbook", "getDeviceInfo");
    EXPECT_EQ(device, MethodResponse::success(
                          EncodableMap{{"computerName", names.nodename},
                                       {"majorVersion", static_cast<std::int32_t>(major)},
                                       {"minorVersion", static_cast<std::int32_t>(minor)},
                                       {"buildNumber", static_cast<std::int32_t>(patch)},
                                       {"displayVersion", osReleaseVersionId()}}));
    EXPECT_EQ(call("faultbook/native_info", "getDeviceInfo"), device);

    // An ELF executable has no version resource.
    const EncodableMap emptyApp{
        {"appName", ""}, {"packageName", ""}, {"version", ""}, {"buildNumber", ""}};
    EXPECT_EQ(call("faultbook/native_info", "getAppInfo"), MethodResponse::success(emptyApp));

    const std::string text = "Linux " + std::to_string(major) + "." + std::to_string(minor) +
                             " (Build " + std::to_string(patch) + ")";
    EXPECT_EQ(call("zr_httpkit", "getPlatformVersion"), MethodResponse::success(text));
    EXPECT_EQ(call("zr_httpkit", "getDeviceInfo"),
              MethodResponse::success(
                  EncodableMap{{"model", names.nodename}, {"os", text}, {"appVersion", ""}}));
}

TEST_F(LinuxPlugins, UdidComesFromTheMachineIdAndIsStable)
{
    std::string expected = upperFileLine("/etc/machine-id");
    if (expected.empty())
        expected = upperFileLine("/sys/class/dmi/id/product_uuid");
    const MethodResponse raw = call("zr_udid", "getUDID");
    const MethodResponse consistent = call("zr_udid", "getConsistentUDID");
    if (expected.empty()) {
        EXPECT_EQ(raw.errorCode, "UNAVAILABLE");
        EXPECT_EQ(consistent.errorCode, "UNAVAILABLE");
        return;
    }
    EXPECT_EQ(raw, MethodResponse::success(expected));
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(expected), QCryptographicHash::Sha256)
            .toHex();
    EXPECT_EQ(consistent, MethodResponse::success(digest.toStdString()));
    EXPECT_EQ(call("zr_udid", "getConsistentUDID"), consistent);
}

TEST_F(LinuxPlugins, InstallIntoAFolderWithoutParentAnswersFalse)
{
    // Refused before anything is installed, so it is safe in this process.
    const std::string folder =
        "/nonexistent-parent-" + std::to_string(getpid()) + "/faultbook_crashes";
    EXPECT_EQ(call("faultbook", "installCrashHandler", folder), MethodResponse::success(false));
    EXPECT_EQ(call("faultbook", "installCrashHandler", ""),
              MethodResponse::error("bad_args",
                                    "installCrashHandler expects a directory path string",
                                    EncodableValue()));
}

// A folder as an installation may have it: a good library, a broken one and a
// missing one beside the crash reporter's.
TEST(LinuxPluginsOnFirstUse, LoadEachLibraryWithTheFirstMessageOnItsChannels)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto place = [&](const char *name) { return folder.filePath(QString::fromLatin1(name)); };
    ASSERT_TRUE(QFile::link(QString::fromUtf8(TAVRIN_TEST_FAULTBOOK_LIBRARY),
                            place("libfaultbook_plugin.so")));
    ASSERT_TRUE(
        QFile::link(QString::fromUtf8(TAVRIN_TEST_UDID_LIBRARY), place("libzr_udid_plugin.so")));
    QFile broken(place("libzr_httpkit_plugin.so"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();

    PluginHost host;
    std::vector<std::string> late;
    const std::vector<PluginLoadError> atStart =
        host.loadPluginsFrom(folder.path().toStdString(), PluginHost::Loading::onFirstUse,
                             [&](const PluginLoadError &error) { late.push_back(error.message); });
    ASSERT_EQ(atStart.size(), 1u) << "only the missing library is reported at start";
    EXPECT_NE(atStart.front().message.find("libzr_version_checker_plugin.so"), std::string::npos);
    EXPECT_TRUE(host.hasHandler("faultbook/native_info"));
    EXPECT_TRUE(host.hasHandler("zr_udid")) << "answered once its library loads";
    EXPECT_FALSE(host.hasHandler("zr_version_checker"));

    const auto call = [&](const char *channel) {
        std::vector<MethodResponse> answers;
        MethodChannel(host.messenger(), channel)
            .invokeMethod("getPlatformVersion", EncodableValue(),
                          [&](MethodResponse r) { answers.push_back(std::move(r)); });
        EXPECT_EQ(answers.size(), 1u) << channel;
        return answers.empty() ? MethodResponse::Kind::Error : answers.front().kind;
    };
    EXPECT_EQ(call("zr_udid"), MethodResponse::Kind::Success);
    EXPECT_EQ(call("zr_udid"), MethodResponse::Kind::Success);
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(call("zr_httpkit"), MethodResponse::Kind::NotImplemented);
    EXPECT_EQ(call("zr_httpkit"), MethodResponse::Kind::NotImplemented);
    ASSERT_EQ(late.size(), 1u) << "a library that cannot load is tried, and reported, once";
    EXPECT_NE(late.front().find("libzr_httpkit_plugin.so"), std::string::npos);
    EXPECT_FALSE(host.hasHandler("zr_httpkit"));
}

} // namespace
} // namespace tavrin
