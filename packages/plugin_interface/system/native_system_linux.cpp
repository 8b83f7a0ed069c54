#include "plugin_interface/system/native_system.h"

#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace tavrin {

namespace {

std::optional<OsVersion> parseKernelRelease(const char *release)
{
    // "6.1.0-18-amd64": the leading dotted numbers; a missing third one is 0.
    unsigned major = 0, minor = 0, patch = 0;
    if (std::sscanf(release, "%u.%u.%u", &major, &minor, &patch) < 2)
        return std::nullopt;
    return OsVersion{major, minor, patch};
}

std::string osReleaseValue(const std::string &key)
{
    std::ifstream file("/etc/os-release");
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(file, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "";
}

class LinuxNativeSystem final : public NativeSystem {
public:
    std::string platformName() const override { return "Linux"; }

    std::string computerName() const override
    {
        utsname names{};
        if (uname(&names) != 0)
            return "";
        return names.nodename;
    }

    std::optional<OsVersion> osVersion() const override
    {
        utsname names{};
        if (uname(&names) != 0)
            return std::nullopt;
        return parseKernelRelease(names.release);
    }

    std::string platformVersion() const override
    {
        utsname names{};
        if (uname(&names) != 0)
            return "Linux ";
        return std::string("Linux ") + names.release;
    }

    std::string displayVersion() const override { return osReleaseValue("VERSION_ID"); }

    // ELF executables carry no version resource.
    std::optional<ExecutableVersion> executableVersion() const override { return std::nullopt; }
};

} // namespace

std::unique_ptr<NativeSystem> makeNativeSystem()
{
    return std::make_unique<LinuxNativeSystem>();
}

} // namespace tavrin
