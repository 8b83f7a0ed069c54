#include "plugin_interface/system/native_system.h"

#include "plugin_interface/system/version_text.h"
#include "plugin_interface/system/win32_text.h"

#include <windows.h>

#include <cwchar>

namespace tavrin {

namespace {

constexpr DWORD kComputerNameBufferChars = 16;
constexpr DWORD kExecutablePathBufferChars = 260;

using RtlGetVersionFunction = LONG(WINAPI *)(PRTL_OSVERSIONINFOW);

bool isWindowsVersionAtLeast(std::uint32_t major, std::uint32_t minor)
{
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof(wanted);
    wanted.dwMajorVersion = major;
    wanted.dwMinorVersion = minor;
    wanted.wServicePackMajor = 0;
    DWORDLONG mask = 0;
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                              mask) != FALSE;
}

class WindowsNativeSystem final : public NativeSystem {
public:
    std::string platformName() const override { return "Windows"; }

    std::string computerName() const override
    {
        wchar_t buffer[kComputerNameBufferChars] = {};
        DWORD size = kComputerNameBufferChars;
        if (!GetComputerNameW(buffer, &size))
            return "";
        return wideToUtf8(std::wstring_view(buffer, size));
    }

    std::optional<OsVersion> osVersion() const override
    {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll)
            return std::nullopt;
        auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
        if (!rtlGetVersion)
            return std::nullopt;
        RTL_OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (rtlGetVersion(&info) != 0)
            return std::nullopt;
        return OsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
    }

    std::string platformVersion() const override
    {
        return "Windows " + windowsVersionClass(&isWindowsVersionAtLeast);
    }

    std::string displayVersion() const override
    {
        const auto value = readMachineRegistryString(
            L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"DisplayVersion", false);
        return value ? wideToUtf8(*value) : "";
    }

    std::optional<ExecutableVersion> executableVersion() const override
    {
        wchar_t path[kExecutablePathBufferChars] = {};
        const DWORD length = GetModuleFileNameW(nullptr, path, kExecutablePathBufferChars);
        // A full buffer means the path may have been cut and could name another file.
        if (length == 0 || length >= kExecutablePathBufferChars)
            return std::nullopt;
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
        if (size == 0)
            return std::nullopt;
        std::string resource(size, '\0');
        if (!GetFileVersionInfoW(path, 0, size, resource.data()))
            return std::nullopt;

        ExecutableVersion out;
        void *fixed = nullptr;
        UINT fixedLength = 0;
        if (VerQueryValueW(resource.data(), L"\\", &fixed, &fixedLength) && fixed &&
            fixedLength > 0) {
            const auto *info = static_cast<const VS_FIXEDFILEINFO *>(fixed);
            out.fileVersion = FileVersion{info->dwFileVersionMS, info->dwFileVersionLS};
        }
        void *translation = nullptr;
        UINT translationLength = 0;
        if (VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation", &translation,
                           &translationLength) &&
            translation && translationLength >= 4) {
            const auto *pair = static_cast<const WORD *>(translation);
            wchar_t query[64] = {};
            swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\ProductName", pair[0], pair[1]);
            void *name = nullptr;
            UINT nameLength = 0;
            if (VerQueryValueW(resource.data(), query, &name, &nameLength) && name &&
                nameLength > 0) {
                const auto *text = static_cast<const wchar_t *>(name);
                out.productName = wideToUtf8(std::wstring_view(text, wcsnlen(text, nameLength)));
            }
        }
        return out;
    }
};

} // namespace

std::unique_ptr<NativeSystem> makeNativeSystem()
{
    return std::make_unique<WindowsNativeSystem>();
}

} // namespace tavrin
