#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

/// UTF-16 to UTF-8 with the system's conversion; "" for an empty text or a
/// failed conversion.
std::string wideToUtf8(std::wstring_view text);
/// UTF-8 to UTF-16; absent when the bytes are not UTF-8.
std::optional<std::wstring> utf8ToWide(std::string_view text);

/// A plain string value of the local machine's registry, read into a buffer of
/// 128 bytes; absent when missing, of another type or longer.
std::optional<std::wstring>
readMachineRegistryString(const wchar_t *subKey, const wchar_t *valueName, bool registry64BitView);

} // namespace tavrin
