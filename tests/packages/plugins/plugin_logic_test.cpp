// The libraries' method handlers against fake system sources: the rules that
// do not depend on which system answers.

#include "faultbook/windows/crash_line_writer.h"
#include "faultbook/windows/faultbook_plugin.h"
#include "packages/plugins/fake_native_system.h"
#include "packages/plugins/recording_result.h"
#include "plugin_interface/system/version_text.h"
#include "support/case_name.h"
#include "zr_httpkit/windows/zr_httpkit_plugin.h"
#include "zr_udid/windows/zr_udid_plugin.h"
#include "zr_version_checker/windows/zr_version_checker_plugin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using test::answerOf;
using test::FakeNativeSystem;
using test::FakeNativeSystemState;

std::unique_ptr<NativeSystem> fakeSystem(FakeNativeSystemState state = {})
{
    return std::make_unique<FakeNativeSystem>(std::move(state));
}

std::string g_installedFolder;
bool recordInstall(std::string_view folder)
{
    g_installedFolder = std::string(folder);
    return folder != "/refused";
}

EncodableMap textMap(std::initializer_list<std::pair<const char *, const char *>> entries)
{
    EncodableMap map;
    for (const auto &[key, value] : entries)
        map.emplace_back(key, value);
    return map;
}

TEST(FaultbookPluginLogic, DeviceInfoHoldsVersionsOnlyWhenKnown)
{
    faultbook::FaultbookPlugin withVersion(fakeSystem(), &recordInstall);
    EXPECT_EQ(answerOf(withVersion, "getDeviceInfo"),
              MethodResponse::success(EncodableMap{{"computerName", "BUILD-PC"},
                                                   {"majorVersion", std::int32_t{10}},
                                                   {"minorVersion", std::int32_t{0}},
                                                   {"buildNumber", std::int32_t{19045}},
                                                   {"displayVersion", "22H2"}}));
    FakeNativeSystemState unknown;
    unknown.osVersion.reset();
    unknown.displayVersion = "";
    faultbook::FaultbookPlugin withoutVersion(fakeSystem(unknown), &recordInstall);
    EXPECT_EQ(
        answerOf(withoutVersion, "getDeviceInfo"),
        MethodResponse::success(textMap({{"computerName", "BUILD-PC"}, {"displayVersion", ""}})));
}

struct AppInfoCase {
    const char *name;
    std::optional<ExecutableVersion> executable;
    EncodableMap expected;
};

class FaultbookAppInfo : public ::testing::TestWithParam<AppInfoCase> {};

TEST_P(FaultbookAppInfo, ReadsTheVersionResource)
{
    FakeNativeSystemState state;
    state.executableVersion = GetParam().executable;
    faultbook::FaultbookPlugin plugin(fakeSystem(state), &recordInstall);
    EXPECT_EQ(answerOf(plugin, "getAppInfo"), MethodResponse::success(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Resources, FaultbookAppInfo,
    ::testing::Values(
        AppInfoCase{"full_resource",
                    ExecutableVersion{FileVersion{0x00010002, 0x00030004}, "Tavrin"},
                    textMap({{"appName", "Tavrin"},
                             {"packageName", "Tavrin"},
                             {"version", "1.2.3"},
                             {"buildNumber", "4"}})},
        AppInfoCase{"no_translation_table",
                    ExecutableVersion{FileVersion{0x00010002, 0x00030004}, ""},
                    textMap({{"appName", ""},
                             {"packageName", ""},
                             {"version", "1.2.3"},
                             {"buildNumber", "4"}})},
        AppInfoCase{"no_fixed_record", ExecutableVersion{std::nullopt, "Tavrin"},
                    textMap({{"appName", "Tavrin"},
                             {"packageName", "Tavrin"},
                             {"version", ""},
                             {"buildNumber", ""}})},
        AppInfoCase{
            "no_resource", std::nullopt,
            textMap({{"appName", ""}, {"packageName", ""}, {"version", ""}, {"buildNumber", ""}})},
        AppInfoCase{"sixteen_bit_halves",
                    ExecutableVersion{FileVersion{0xffff0000, 0x0001ffff}, "X"},
                    textMap({{"appName", "X"},
                             {"packageName", "X"},
                             {"version", "65535.0.1"},
                             {"buildNumber", "65535"}})}),
    tavrin::test::CaseName{});

struct InstallArgumentCase {
    const char *name;
    EncodableValue argument;
    MethodResponse expected;
};

class FaultbookInstallArgument : public ::testing::TestWithParam<InstallArgumentCase> {};

TEST_P(FaultbookInstallArgument, AnswersAsTheArgumentDeserves)
{
    g_installedFolder = "<none>";
    faultbook::FaultbookPlugin plugin(fakeSystem(), &recordInstall);
    EXPECT_EQ(answerOf(plugin, "installCrashHandler", GetParam().argument), GetParam().expected);
}

const MethodResponse kBadArgs = MethodResponse::error(
    "bad_args", "installCrashHandler expects a directory path string", EncodableValue());

INSTANTIATE_TEST_SUITE_P(
    Arguments, FaultbookInstallArgument,
    ::testing::Values(
        InstallArgumentCase{"folder", "/home/u/faultbook_crashes", MethodResponse::success(true)},
        InstallArgumentCase{"refused_folder", "/refused", MethodResponse::success(false)},
        InstallArgumentCase{"no_argument", EncodableValue(), kBadArgs},
        InstallArgumentCase{"empty_string", "", kBadArgs},
        InstallArgumentCase{"number", std::int32_t{3}, kBadArgs},
        InstallArgumentCase{"list_of_string", EncodableList{"/x"}, kBadArgs}),
    tavrin::test::CaseName{});

TEST(FaultbookPluginLogic, PassesTheFolderToTheInstaller)
{
    faultbook::FaultbookPlugin plugin(fakeSystem(), &recordInstall);
    answerOf(plugin, "installCrashHandler", "/data/\xe1\x80\x99/faultbook_crashes");
    EXPECT_EQ(g_installedFolder, "/data/\xe1\x80\x99/faultbook_crashes");
}

TEST(FaultbookPluginLogic, MatchesMethodNamesExactly)
{
    faultbook::FaultbookPlugin plugin(fakeSystem(), &recordInstall);
    for (const char *name :
         {"getplatformversion", "GetDeviceInfo", "getAppInfo ", "", "installcrashhandler"})
        EXPECT_EQ(answerOf(plugin, name).kind, MethodResponse::Kind::NotImplemented) << name;
    EXPECT_EQ(answerOf(plugin, "getPlatformVersion"), MethodResponse::success("Windows 10+"));
}

// A machine identity whose sources and hash the test sets.
class FakeMachineIdentity final : public zr_udid::MachineIdentity {
public:
    struct Sources {
        std::string installation;
        std::string firmware;
        bool hashWorks = true;
        int reads = 0;
    };
    explicit FakeMachineIdentity(std::shared_ptr<Sources> sources)
        : m_sources(std::move(sources))
    {
    }
    std::string installationId() override
    {
        ++m_sources->reads;
        return m_sources->installation;
    }
    std::string firmwareId() override { return m_sources->firmware; }
    std::optional<std::string> sha256Hex(std::string_view bytes) override
    {
        if (!m_sources->hashWorks)
            return std::nullopt;
        return "digest-of-" + std::string(bytes);
    }

private:
    std::shared_ptr<Sources> m_sources;
};

const MethodResponse kUnavailable = MethodResponse::error(
    "UNAVAILABLE", "UDID not available.", "neither MachineGuid nor the SMBIOS UUID could be read");

class ZrUdidLogic : public ::testing::Test {
protected:
    std::shared_ptr<FakeMachineIdentity::Sources> m_sources =
        std::make_shared<FakeMachineIdentity::Sources>();
    zr_udid::ZrUdidPlugin m_plugin{fakeSystem(), std::make_unique<FakeMachineIdentity>(m_sources)};
};

TEST_F(ZrUdidLogic, PrefersTheInstallationIdentifier)
{
    m_sources->installation = "AAAA";
    m_sources->firmware = "BBBB";
    EXPECT_EQ(answerOf(m_plugin, "getUDID"), MethodResponse::success("AAAA"));
    EXPECT_EQ(answerOf(m_plugin, "getConsistentUDID"), MethodResponse::success("digest-of-AAAA"));
}

TEST_F(ZrUdidLogic, FallsBackToTheFirmwareIdentifier)
{
    m_sources->firmware = "BBBB";
    EXPECT_EQ(answerOf(m_plugin, "getUDID"), MethodResponse::success("BBBB"));
}

TEST_F(ZrUdidLogic, WithoutAnySourceBothMethodsAreUnavailable)
{
    EXPECT_EQ(answerOf(m_plugin, "getUDID"), kUnavailable);
    EXPECT_EQ(answerOf(m_plugin, "getConsistentUDID"), kUnavailable);
}

TEST_F(ZrUdidLogic, CachesTheFirstIdentifierButNotAnEmptyOne)
{
    EXPECT_EQ(answerOf(m_plugin, "getUDID"), kUnavailable);
    m_sources->installation = "FIRST";
    EXPECT_EQ(answerOf(m_plugin, "getUDID"), MethodResponse::success("FIRST"));
    m_sources->installation = "CHANGED";
    EXPECT_EQ(answerOf(m_plugin, "getUDID"), MethodResponse::success("FIRST"));
    EXPECT_EQ(answerOf(m_plugin, "getConsistentUDID"), MethodResponse::success("digest-of-FIRST"));
    EXPECT_EQ(m_sources->reads, 2);
}

TEST_F(ZrUdidLogic, HashFailureIsHashFailed)
{
    m_sources->installation = "AAAA";
    m_sources->hashWorks = false;
    EXPECT_EQ(answerOf(m_plugin, "getConsistentUDID"),
              MethodResponse::error("HASH_FAILED", "Could not hash the UDID.", false));
    EXPECT_EQ(answerOf(m_plugin, "getUDID"), MethodResponse::success("AAAA"));
}

TEST_F(ZrUdidLogic, OtherMethodsAreNotImplemented)
{
    EXPECT_EQ(answerOf(m_plugin, "getudid").kind, MethodResponse::Kind::NotImplemented);
    EXPECT_EQ(answerOf(m_plugin, "getDeviceInfo").kind, MethodResponse::Kind::NotImplemented);
    EXPECT_EQ(answerOf(m_plugin, "getPlatformVersion"), MethodResponse::success("Windows 10+"));
}

TEST(ZrUdidFileSources, UpperCasesAndTrimsTheFiles)
{
    const auto folder =
        std::filesystem::temp_directory_path() / ("tavrin_udid_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "machine-id") << "  0123abcdef4567890123abcdef456789\n";
    std::ofstream(folder / "too-long") << std::string(500, 'a');
    auto identity = zr_udid::makeFileMachineIdentity((folder / "machine-id").string(),
                                                     (folder / "absent").string());
    EXPECT_EQ(identity->installationId(), "0123ABCDEF4567890123ABCDEF456789");
    EXPECT_EQ(identity->firmwareId(), "");
    EXPECT_EQ(
        zr_udid::makeFileMachineIdentity((folder / "too-long").string(), "")->installationId(), "");
    EXPECT_EQ(identity->sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::filesystem::remove_all(folder);
}

struct HttpkitCase {
    const char *name;
    std::optional<OsVersion> os;
    std::optional<ExecutableVersion> executable;
    const char *platformText;
    const char *appVersion;
};

class ZrHttpkitLogic : public ::testing::TestWithParam<HttpkitCase> {};

TEST_P(ZrHttpkitLogic, DescribesTheDevice)
{
    FakeNativeSystemState state;
    state.osVersion = GetParam().os;
    state.executableVersion = GetParam().executable;
    zr_httpkit::ZRHttpkitPlugin plugin(fakeSystem(state));
    EXPECT_EQ(answerOf(plugin, "getPlatformVersion"),
              MethodResponse::success(GetParam().platformText));
    EXPECT_EQ(answerOf(plugin, "getDeviceInfo"),
              MethodResponse::success(textMap({{"model", "BUILD-PC"},
                                               {"os", GetParam().platformText},
                                               {"appVersion", GetParam().appVersion}})));
    EXPECT_EQ(answerOf(plugin, "getAppInfo").kind, MethodResponse::Kind::NotImplemented);
}

INSTANTIATE_TEST_SUITE_P(
    Systems, ZrHttpkitLogic,
    ::testing::Values(HttpkitCase{"known", OsVersion{10, 0, 22631},
                                  ExecutableVersion{FileVersion{0x00010002, 0x00030004}, ""},
                                  "Windows 10.0 (Build 22631)", "1.2.3+4"},
                      HttpkitCase{"no_rtl_get_version", std::nullopt, std::nullopt, "Windows", ""},
                      HttpkitCase{"no_fixed_record", OsVersion{6, 1, 7601},
                                  ExecutableVersion{std::nullopt, "X"}, "Windows 6.1 (Build 7601)",
                                  ""}),
    tavrin::test::CaseName{});

TEST(ZrVersionCheckerLogic, AnswersThePlatformVersionOnly)
{
    zr_version_checker::ZrVersionCheckerPlugin plugin(fakeSystem());
    EXPECT_EQ(answerOf(plugin, "getPlatformVersion"), MethodResponse::success("Windows 10+"));
    EXPECT_EQ(answerOf(plugin, "getDeviceInfo").kind, MethodResponse::Kind::NotImplemented);
}

struct VersionClassCase {
    const char *name;
    std::uint32_t major;
    std::uint32_t minor;
    const char *expected;
};

class WindowsVersionClass : public ::testing::TestWithParam<VersionClassCase> {};

TEST_P(WindowsVersionClass, MapsTheVersionTest)
{
    const auto &row = GetParam();
    const auto atLeast = [&row](std::uint32_t major, std::uint32_t minor) {
        return row.major > major || (row.major == major && row.minor >= minor);
    };
    EXPECT_EQ(windowsVersionClass(atLeast), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, WindowsVersionClass,
                         ::testing::Values(VersionClassCase{"windows_11", 10, 0, "10+"},
                                           VersionClassCase{"windows_8_1", 6, 3, "8"},
                                           VersionClassCase{"windows_8", 6, 2, "8"},
                                           VersionClassCase{"windows_7", 6, 1, "7"},
                                           VersionClassCase{"vista", 6, 0, ""},
                                           VersionClassCase{"xp", 5, 1, ""}),
                         tavrin::test::CaseName{});

// Collects what the crash-line writer hands to its sink.
void appendToString(void *context, const char *data, std::size_t size)
{
    static_cast<std::string *>(context)->append(data, size);
}

TEST(CrashLineWriter, FormatsNumbersWithoutPaddingOrSign)
{
    std::string out;
    faultbook::CrashLineWriter writer;
    writer.reset(&appendToString, &out);
    writer.hex(0).text(" ").hex(0xC0000005u).text(" ").hex(~0ull).endLine();
    writer.decimal(0).text(" ").decimal(18446744073709551615ull).endLine();
    EXPECT_EQ(out, "0x0 0xc0000005 0xffffffffffffffff\n0 18446744073709551615\n");
}

TEST(CrashLineWriter, CutsALineAt4095Bytes)
{
    std::string out;
    faultbook::CrashLineWriter writer;
    writer.reset(&appendToString, &out);
    const std::string longText(5000, 'm');
    writer.text("message=").text(longText.c_str()).endLine();
    writer.text("next").endLine();
    ASSERT_EQ(out.size(), 4096u + 5u);
    EXPECT_EQ(out[4095], '\n');
    EXPECT_EQ(out.substr(4096), "next\n");
}

TEST(CrashLineWriter, WritesFrameLines)
{
    std::string out;
    faultbook::CrashLineWriter writer;
    writer.reset(&appendToString, &out);
    writer.frameLine(0, 0x7ff61010, "C:\\Program Files\\Tavrin\\faultbook_plugin.dll", 0x7ff60000);
    writer.frameLine(1, 0x401234, "/usr/lib/libc.so.6", 0x400000);
    writer.frameLine(12, 0x5, nullptr, 0);
    EXPECT_EQ(
        out,
        "0: faultbook_plugin.dll+0x1010 [0x7ff61010]\n1: libc.so.6+0x1234 [0x401234]\n12: [0x5]\n");
}

TEST(CrashLineWriter, NamesExceptionsAndAccessKinds)
{
    EXPECT_STREQ(faultbook::sehExceptionName(0xC0000005u), "EXCEPTION_ACCESS_VIOLATION");
    EXPECT_STREQ(faultbook::sehExceptionName(0xC00000FDu), "EXCEPTION_STACK_OVERFLOW");
    EXPECT_STREQ(faultbook::sehExceptionName(0x80000002u), "EXCEPTION_DATATYPE_MISALIGNMENT");
    EXPECT_STREQ(faultbook::sehExceptionName(0x80000003u), "SEH_EXCEPTION");
    EXPECT_STREQ(faultbook::accessKindText(0), "reading ");
    EXPECT_STREQ(faultbook::accessKindText(1), "writing ");
    EXPECT_STREQ(faultbook::accessKindText(8), "executing ");
    EXPECT_STREQ(faultbook::accessKindText(2), "touching ");
    EXPECT_STREQ(faultbook::signalName(11), "SIGSEGV");
    EXPECT_STREQ(faultbook::signalName(64), "SIGNAL");
}

} // namespace
} // namespace tavrin
