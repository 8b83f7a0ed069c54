#pragma once

#include "plugin_interface/system/native_system.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

/// "10+", "8", "7" or "" from the system's greater-or-equal version test.
std::string
windowsVersionClass(const std::function<bool(std::uint32_t major, std::uint32_t minor)> &atLeast);

/// major.minor.patch of a file version.
std::string fileVersionText(const FileVersion &version);
/// The build part of a file version.
std::string fileBuildText(const FileVersion &version);
/// major.minor.patch+build.
std::string fileVersionWithBuildText(const FileVersion &version);

/// `platform` + " " + major.minor + " (Build " + build + ")", or `platform`
/// alone when the numbers are unknown.
std::string osVersionText(std::string_view platform, const std::optional<OsVersion> &version);

} // namespace tavrin
