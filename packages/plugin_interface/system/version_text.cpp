#include "plugin_interface/system/version_text.h"

namespace tavrin {

std::string windowsVersionClass(const std::function<bool(std::uint32_t, std::uint32_t)> &atLeast)
{
    if (atLeast(10, 0))
        return "10+";
    if (atLeast(6, 2))
        return "8";
    if (atLeast(6, 1))
        return "7";
    return "";
}

std::string fileVersionText(const FileVersion &version)
{
    return std::to_string(version.mostSignificant >> 16) + "." +
           std::to_string(version.mostSignificant & 0xffffu) + "." +
           std::to_string(version.leastSignificant >> 16);
}

std::string fileBuildText(const FileVersion &version)
{
    return std::to_string(version.leastSignificant & 0xffffu);
}

std::string fileVersionWithBuildText(const FileVersion &version)
{
    return fileVersionText(version) + "+" + fileBuildText(version);
}

std::string osVersionText(std::string_view platform, const std::optional<OsVersion> &version)
{
    std::string text(platform);
    if (!version)
        return text;
    return text + " " + std::to_string(version->major) + "." + std::to_string(version->minor) +
           " (Build " + std::to_string(version->build) + ")";
}

} // namespace tavrin
