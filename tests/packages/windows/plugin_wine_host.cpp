// Loads the four plug-in DLLs through their exports, calls every method on
// every channel and checks the answers; forced faults run in child processes
// of this program. Ends with "N passed, N failed"; exits non-zero on a failure.

#include "plugin_interface/method_channel.h"
#include "plugin_interface/plugin_host.h"
#include "plugin_interface/system/win32_text.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using tavrin::EncodableMap;
using tavrin::EncodableValue;
using tavrin::MethodResponse;

constexpr const char *kWineGuid = "1f0e5c2a-7b3d-4e8f-9a6b-0c1d2e3f4a5b";
constexpr const char *kWineGuidUpper = "1F0E5C2A-7B3D-4E8F-9A6B-0C1D2E3F4A5B";
constexpr const char *kWineGuidDigest =
    "528066dc95e10a239707ad09dbe6328eb3690c5b764ff7964674cc42fd52d3de";
constexpr DWORD kChildPassedOnExitCode = 77;

int g_passed = 0;
int g_failed = 0;

void check(bool ok, const std::string &what)
{
    if (ok) {
        ++g_passed;
    } else {
        ++g_failed;
        std::printf("FAILED: %s\n", what.c_str());
    }
}

std::wstring exeFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::string utf8(const std::wstring &text)
{
    return tavrin::wideToUtf8(text);
}

struct Library {
    const char *file;
    const char *symbol;
};

const Library kLibraries[] = {
    {"faultbook_plugin.dll", "FaultbookPluginCApiRegisterWithRegistrar"},
    {"zr_udid_plugin.dll", "ZrUdidPluginCApiRegisterWithRegistrar"},
    {"zr_httpkit_plugin.dll", "ZrHttpkitPluginCApiRegisterWithRegistrar"},
    {"zr_version_checker_plugin.dll", "ZrVersionCheckerPluginCApiRegisterWithRegistrar"},
};

void loadAll(tavrin::PluginHost &host)
{
    const auto errors = host.loadPluginsFrom(utf8(exeFolder()));
    for (const auto &error : errors)
        std::printf("load error: %s\n", error.message.c_str());
    check(errors.empty(), "load the four libraries");
}

// Calls one method and insists on exactly one synchronous answer.
MethodResponse call(tavrin::PluginHost &host, const char *channel, const char *method,
                    const EncodableValue &arguments = EncodableValue())
{
    tavrin::MethodChannel methodChannel(host.messenger(), channel);
    int answers = 0;
    MethodResponse response;
    methodChannel.invokeMethod(method, arguments, [&](MethodResponse r) {
        ++answers;
        response = std::move(r);
    });
    check(answers == 1, std::string(channel) + " " + method + " answered once");
    return response;
}

std::string successText(const MethodResponse &response)
{
    const auto *text = response.value.getIf<std::string>();
    return response.kind == MethodResponse::Kind::Success && text ? *text : "<not a text>";
}

std::vector<std::string> keysOf(const EncodableValue &value)
{
    std::vector<std::string> keys;
    if (const auto *map = value.getIf<EncodableMap>()) {
        for (const auto &[key, item] : *map) {
            const auto *text = key.getIf<std::string>();
            keys.push_back(text ? *text : "<non-text key>");
        }
    }
    return keys;
}

std::string mapText(const EncodableValue &value, const char *key)
{
    const auto *map = value.getIf<EncodableMap>();
    const EncodableValue *item = map ? tavrin::findValue(*map, key) : nullptr;
    const auto *text = item ? item->getIf<std::string>() : nullptr;
    return text ? *text : "<missing>";
}

std::int32_t mapInt(const EncodableValue &value, const char *key)
{
    const auto *map = value.getIf<EncodableMap>();
    const EncodableValue *item = map ? tavrin::findValue(*map, key) : nullptr;
    const auto *number = item ? item->getIf<std::int32_t>() : nullptr;
    return number ? *number : -1;
}

RTL_OSVERSIONINFOW systemVersion()
{
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    using Fn = LONG(WINAPI *)(PRTL_OSVERSIONINFOW);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    if (fn)
        fn(&info);
    return info;
}

// The version class as this process is shown the system: without a manifest
// that names Windows 10, the system reports 6.2 to the process, as it does to
// the version test the libraries use.
std::string expectedPlatformVersion()
{
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&v);
#pragma GCC diagnostic pop
    if (v.dwMajorVersion >= 10)
        return "Windows 10+";
    if (v.dwMajorVersion == 6 && v.dwMinorVersion >= 2)
        return "Windows 8";
    if (v.dwMajorVersion == 6 && v.dwMinorVersion == 1)
        return "Windows 7";
    return "Windows ";
}

std::string computerName()
{
    wchar_t buffer[16] = {};
    DWORD size = 16;
    GetComputerNameW(buffer, &size);
    return utf8(std::wstring(buffer, size));
}

bool setMachineGuid(const char *value)
{
    const auto wide = tavrin::utf8ToWide(value).value_or(L"");
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid",
                           REG_SZ, wide.c_str(),
                           static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

// The PE export table of a loaded DLL names exactly the one function.
void checkOnlyExport(const char *file, const char *symbol)
{
    const auto wide = tavrin::utf8ToWide(file).value_or(L"");
    auto *base = reinterpret_cast<const unsigned char *>(GetModuleHandleW(wide.c_str()));
    if (!base) {
        check(false, std::string(file) + " is loaded");
        return;
    }
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const auto &entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto *exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY *>(base + entry.VirtualAddress);
    const auto *names = reinterpret_cast<const DWORD *>(base + exports->AddressOfNames);
    check(exports->NumberOfNames == 1 && exports->NumberOfFunctions == 1 &&
              std::string(reinterpret_cast<const char *>(base + names[0])) == symbol,
          std::string(file) + " exports only " + symbol);
}

void checkNotImplemented(tavrin::PluginHost &host, const char *channel)
{
    check(call(host, channel, "noSuchMethod").kind == MethodResponse::Kind::NotImplemented,
          std::string(channel) + " unknown method is not implemented");
    check(call(host, channel, "getplatformversion").kind == MethodResponse::Kind::NotImplemented,
          std::string(channel) + " other letter case is not implemented");
}

void checkFaultbook(tavrin::PluginHost &host, int variant)
{
    const RTL_OSVERSIONINFOW version = systemVersion();
    for (const char *channel : {"faultbook", "faultbook/native_info"}) {
        const std::string name(channel);
        check(successText(call(host, channel, "getPlatformVersion")) == expectedPlatformVersion(),
              name + " platform version");

        const MethodResponse device = call(host, channel, "getDeviceInfo");
        check(keysOf(device.value) == std::vector<std::string>{"computerName", "majorVersion",
                                                               "minorVersion", "buildNumber",
                                                               "displayVersion"},
              name + " device keys in order");
        check(mapText(device.value, "computerName") == computerName(), name + " computer name");
        check(mapInt(device.value, "majorVersion") ==
                      static_cast<std::int32_t>(version.dwMajorVersion) &&
                  mapInt(device.value, "minorVersion") ==
                      static_cast<std::int32_t>(version.dwMinorVersion) &&
                  mapInt(device.value, "buildNumber") ==
                      static_cast<std::int32_t>(version.dwBuildNumber),
              name + " version numbers");
        const auto display = tavrin::readMachineRegistryString(
            L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"DisplayVersion", false);
        check(mapText(device.value, "displayVersion") == (display ? utf8(*display) : ""),
              name + " display version");

        const MethodResponse app = call(host, channel, "getAppInfo");
        check(keysOf(app.value) ==
                  std::vector<std::string>{"appName", "packageName", "version", "buildNumber"},
              name + " app keys in order");
        const bool hasVersion = variant != 1;
        const bool hasName = variant == 0;
        check(mapText(app.value, "appName") == (hasName ? "Tavrin Plug-in Host" : ""),
              name + " app name");
        check(mapText(app.value, "packageName") == (hasName ? "Tavrin Plug-in Host" : ""),
              name + " package name");
        check(mapText(app.value, "version") == (hasVersion ? "1.2.3" : ""), name + " version");
        check(mapText(app.value, "buildNumber") == (hasVersion ? "4" : ""), name + " build number");

        for (const EncodableValue &bad :
             {EncodableValue(), EncodableValue(std::int32_t{5}), EncodableValue("")}) {
            const MethodResponse refused = call(host, channel, "installCrashHandler", bad);
            check(refused.kind == MethodResponse::Kind::Error && refused.errorCode == "bad_args" &&
                      refused.errorMessage ==
                          "installCrashHandler expects a directory path string" &&
                      refused.errorDetails.isNull(),
                  name + " installCrashHandler refuses a bad argument");
        }
        checkNotImplemented(host, channel);
    }
    const std::string base = utf8(exeFolder());
    const MethodResponse deep = call(host, "faultbook", "installCrashHandler",
                                     base + "\\missing_parent\\faultbook_crashes");
    check(deep.kind == MethodResponse::Kind::Success && deep.value == EncodableValue(false),
          "install with a missing parent answers false");
    const MethodResponse armed =
        call(host, "faultbook", "installCrashHandler", base + "\\armed_crashes");
    check(armed.kind == MethodResponse::Kind::Success && armed.value == EncodableValue(true),
          "install answers true");
    check(GetFileAttributesW(tavrin::utf8ToWide(base + "\\armed_crashes")->c_str()) !=
              INVALID_FILE_ATTRIBUTES,
          "install creates the folder");
}

void checkUdid(tavrin::PluginHost &host)
{
    const std::string platform = successText(call(host, "faultbook", "getPlatformVersion"));
    check(successText(call(host, "zr_udid", "getPlatformVersion")) == platform,
          "zr_udid platform version");
    const auto original = tavrin::readMachineRegistryString(L"SOFTWARE\\Microsoft\\Cryptography",
                                                            L"MachineGuid", true);
    check(setMachineGuid(kWineGuid), "set a lower-case MachineGuid");
    check(successText(call(host, "zr_udid", "getUDID")) == kWineGuidUpper,
          "getUDID answers it upper-cased");
    check(setMachineGuid("00000000-0000-0000-0000-000000000000"), "change MachineGuid");
    check(successText(call(host, "zr_udid", "getUDID")) == kWineGuidUpper,
          "getUDID answers the cached value");
    check(successText(call(host, "zr_udid", "getConsistentUDID")) == kWineGuidDigest,
          "getConsistentUDID hashes the upper-case text");
    checkNotImplemented(host, "zr_udid");

    // Without MachineGuid a fresh plug-in object asks WMI for the firmware UUID.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid");
    {
        tavrin::PluginHost fresh;
        loadAll(fresh);
        const MethodResponse firmware = call(fresh, "zr_udid", "getUDID");
        const std::string text = successText(firmware);
        bool upper = !text.empty() && text != "<not a text>";
        for (char c : text)
            upper = upper && !(c >= 'a' && c <= 'z');
        const bool unavailable =
            firmware.kind == MethodResponse::Kind::Error && firmware.errorCode == "UNAVAILABLE" &&
            firmware.errorMessage == "UDID not available." &&
            firmware.errorDetails ==
                EncodableValue("neither MachineGuid nor the SMBIOS UUID could be read");
        std::printf("without MachineGuid the identifier is: %s\n",
                    upper ? text.c_str() : "UNAVAILABLE");
        check(upper || unavailable,
              "without MachineGuid: the firmware UUID or UNAVAILABLE (" + text + ")");
    }
    if (original)
        setMachineGuid(utf8(*original).c_str());
}

void checkHttpkit(tavrin::PluginHost &host, int variant)
{
    const RTL_OSVERSIONINFOW version = systemVersion();
    const std::string expected = "Windows " + std::to_string(version.dwMajorVersion) + "." +
                                 std::to_string(version.dwMinorVersion) + " (Build " +
                                 std::to_string(version.dwBuildNumber) + ")";
    check(successText(call(host, "zr_httpkit", "getPlatformVersion")) == expected,
          "zr_httpkit platform text");
    const MethodResponse device = call(host, "zr_httpkit", "getDeviceInfo");
    check(keysOf(device.value) == std::vector<std::string>{"model", "os", "appVersion"},
          "zr_httpkit keys");
    check(mapText(device.value, "model") == computerName(), "zr_httpkit model");
    check(mapText(device.value, "os") == expected, "zr_httpkit os");
    check(mapText(device.value, "appVersion") == (variant == 1 ? "" : "1.2.3+4"),
          "zr_httpkit app version");
    checkNotImplemented(host, "zr_httpkit");
}

void checkVersionChecker(tavrin::PluginHost &host)
{
    check(successText(call(host, "zr_version_checker", "getPlatformVersion")) ==
              expectedPlatformVersion(),
          "zr_version_checker platform version");
    checkNotImplemented(host, "zr_version_checker");
}

// --- forced faults, in a child process ---

// Through a volatile pointer variable, so that the optimiser keeps the access.
volatile int *volatile g_hostNullTarget = nullptr;

LONG WINAPI earlierFilter(EXCEPTION_POINTERS *)
{
    ExitProcess(kChildPassedOnExitCode); // proves the crash was passed on
}

int crashChild(const std::wstring &mode, const std::wstring &folder)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(&earlierFilter);
    tavrin::PluginHost host;
    loadAll(host);
    // The first folder is replaced by the second: the file must land there.
    call(host, "faultbook", "installCrashHandler", utf8(folder) + "_first");
    const MethodResponse armed = call(host, "faultbook", "installCrashHandler", utf8(folder));
    if (armed.value != EncodableValue(true))
        return 3;
    if (mode == L"crash-write")
        *g_hostNullTarget = 1;
    else
        DebugBreak();
    return 4;
}

std::vector<std::wstring> crashFiles(const std::wstring &folder)
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.kvxcrash").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do {
        files.push_back(folder + L"\\" + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

DWORD runChild(const std::wstring &arguments)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 0xffffffffu;
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

std::vector<std::string> fileLines(const std::wstring &path, bool &hasCarriageReturn)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    hasCarriageReturn = text.find('\r') != std::string::npos;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no line feed>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool isHex(const std::string &text)
{
    if (!startsWith(text, "0x") || text.size() < 3 || (text.size() > 3 && text[2] == '0'))
        return false;
    return text.find_first_not_of("0123456789abcdef", 2) == std::string::npos;
}

void checkCrash(const wchar_t *mode, const char *name, const char *code, const char *module,
                const char *message)
{
    const std::wstring folder = exeFolder() + L"\\crash_" + mode;
    for (const std::wstring &old : crashFiles(folder))
        DeleteFileW(old.c_str());
    const DWORD exitCode = runChild(std::wstring(mode) + L" \"" + folder + L"\"");
    const std::string label = utf8(mode);
    check(exitCode == kChildPassedOnExitCode, label +
                                                  ": crash passed on to the earlier filter (exit " +
                                                  std::to_string(exitCode) + ")");
    check(crashFiles(folder + L"_first").empty(), label + ": nothing in the replaced folder");
    const auto files = crashFiles(folder);
    check(files.size() == 1, label + ": one crash file");
    if (files.size() != 1)
        return;
    const std::string fileName = utf8(files[0].substr(files[0].find_last_of(L'\\') + 1));
    check(startsWith(fileName, "crash_") && fileName.find('_', 6) != std::string::npos,
          label + ": file name");
    bool carriageReturn = false;
    const auto lines = fileLines(files[0], carriageReturn);
    check(!carriageReturn, label + ": no carriage returns");
    std::size_t i = 0;
    const auto next = [&]() { return i < lines.size() ? lines[i++] : std::string("<end>"); };
    check(next() == "kvx_crash=1", label + ": marker");
    check(next() == "platform=windows", label + ": platform");
    check(next() == "kind=seh", label + ": kind");
    check(next() == std::string("name=") + name, label + ": name");
    check(next() == std::string("code=") + code, label + ": code");
    const std::string address = next();
    check(startsWith(address, "address=") && isHex(address.substr(8)),
          label + ": address " + address);
    const std::string moduleLine = next();
    check(startsWith(moduleLine, "module=") && moduleLine.find(module) != std::string::npos,
          label + ": module " + moduleLine);
    const std::string offset = next();
    check(startsWith(offset, "module_offset=") && isHex(offset.substr(14)),
          label + ": module offset");
    const std::string thread = next();
    check(startsWith(thread, "thread=") && thread.size() > 7 &&
              thread.find_first_not_of("0123456789", 7) == std::string::npos,
          label + ": thread");
    const std::string stamp = next();
    const long long seconds = startsWith(stamp, "timestamp=") ? std::atoll(stamp.c_str() + 10) : 0;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const long long nowSeconds = static_cast<long long>(
        ((static_cast<unsigned long long>(now.dwHighDateTime) << 32 | now.dwLowDateTime) -
         116444736000000000ull) /
        10000000ull);
    check(seconds > nowSeconds - 600 && seconds <= nowSeconds, label + ": timestamp " + stamp);
    if (message)
        check(next() == std::string("message=") + message, label + ": message");
    check(next() == "backtrace:", label + ": backtrace marker");
    check(i < lines.size(), label + ": at least one frame");
    bool framesOk = i < lines.size();
    bool firstInPlugin =
        i < lines.size() && lines[i].find(": faultbook_plugin.dll+0x") != std::string::npos;
    for (std::size_t frame = 0; i < lines.size(); ++i, ++frame) {
        const std::string &line = lines[i];
        framesOk = framesOk && startsWith(line, std::to_string(frame) + ": ") &&
                   line.back() == ']' && line.find('[') != std::string::npos;
    }
    check(framesOk, label + ": numbered frame lines");
    check(firstInPlugin, label + ": the first frame is the writer inside the plug-in");
}

// A folder so long that the crash file's name is cut to 259 characters.
void checkCutCrashFileName()
{
    std::wstring folder = exeFolder() + L"\\L";
    while (folder.size() < 240)
        folder.push_back(L'x');
    RemoveDirectoryW(folder.c_str());
    WIN32_FIND_DATAW found;
    HANDLE old = FindFirstFileW((folder + L"\\crash_*").c_str(), &found);
    if (old != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(old, &found));
        FindClose(old);
    }
    const DWORD exitCode = runChild(L"crash-write \"" + folder + L"\"");
    check(exitCode == kChildPassedOnExitCode, "long folder: crash passed on");
    std::vector<std::wstring> names;
    HANDLE search = FindFirstFileW((folder + L"\\crash_*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // 259 characters, or 258 when the cut ends on the "." that the system strips.
    const std::size_t pathLength = names.size() == 1 ? folder.size() + 1 + names[0].size() : 0;
    check(pathLength == 259 || pathLength == 258,
          "long folder: one file whose path is cut to 259 characters");
    check(crashFiles(folder).empty(), "long folder: the cut name lost its .kvxcrash ending");
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3)
        return crashChild(argv[1], argv[2]);
#if defined(TAVRIN_HOST_VARIANT)
    const int variant = TAVRIN_HOST_VARIANT;
#else
    const int variant = 0;
#endif
    // The manifested host must be shown Windows 10 and so answer "Windows 10+".
    if (variant == 0)
        check(expectedPlatformVersion() == "Windows 10+", "the host is shown Windows 10");
    {
        tavrin::PluginHost host;
        loadAll(host);
        for (const Library &library : kLibraries)
            checkOnlyExport(library.file, library.symbol);
        for (const char *channel :
             {"faultbook", "faultbook/native_info", "zr_udid", "zr_httpkit", "zr_version_checker"})
            check(host.hasHandler(channel), std::string("channel registered: ") + channel);
        checkFaultbook(host, variant);
        if (variant == 0) {
            checkUdid(host);
            checkVersionChecker(host);
        }
        checkHttpkit(host, variant);
    }
    if (variant == 0) {
        checkCrash(L"crash-write", "EXCEPTION_ACCESS_VIOLATION", "0xc0000005",
                   "plugin_wine_host.exe", "access violation writing 0x0");
        // DebugBreak raises the breakpoint inside the system's own library.
        checkCrash(L"crash-breakpoint", "SEH_EXCEPTION", "0x80000003", ".dll", nullptr);
        checkCutCrashFileName();
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
