#include "plugin_interface/system/win32_text.h"

#include <windows.h>

namespace tavrin {

namespace {

constexpr DWORD kRegistryStringBufferBytes = 128;

} // namespace

std::string wideToUtf8(std::wstring_view text)
{
    if (text.empty())
        return "";
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return "";
    std::string out(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                            length, nullptr, nullptr) != length)
        return "";
    return out;
}

std::optional<std::wstring> utf8ToWide(std::string_view text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        out.data(), length);
    return out;
}

std::optional<std::wstring>
readMachineRegistryString(const wchar_t *subKey, const wchar_t *valueName, bool registry64BitView)
{
    wchar_t buffer[kRegistryStringBufferBytes / sizeof(wchar_t)] = {};
    DWORD size = kRegistryStringBufferBytes;
    DWORD flags = RRF_RT_REG_SZ;
    if (registry64BitView)
        flags |= RRF_SUBKEY_WOW6464KEY;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, subKey, valueName, flags, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The size counts bytes including the terminating NUL.
    std::size_t chars = size / sizeof(wchar_t);
    while (chars > 0 && buffer[chars - 1] == L'\0')
        --chars;
    return std::wstring(buffer, chars);
}

} // namespace tavrin
