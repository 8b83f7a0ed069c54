#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavrin {

struct OsVersion {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    bool operator==(const OsVersion &) const = default;
};

/// A file version as two 32-bit halves: major.minor in the most significant
/// one, patch.build in the least significant one, 16 bits each.
struct FileVersion {
    std::uint32_t mostSignificant = 0;
    std::uint32_t leastSignificant = 0;
    bool operator==(const FileVersion &) const = default;
};

struct ExecutableVersion {
    std::optional<FileVersion> fileVersion; ///< absent: no fixed version record
    std::string productName;                ///< "" when the resource has none
};

/// What the plug-in libraries read of the system, one implementation per
/// platform. Every text is UTF-8; a value that cannot be read is "" or absent.
class NativeSystem {
public:
    virtual ~NativeSystem() = default;
    /// "Windows" or "Linux": the word that begins the version texts.
    virtual std::string platformName() const = 0;
    virtual std::string computerName() const = 0;
    /// The kernel's own version numbers (RtlGetVersion, uname).
    virtual std::optional<OsVersion> osVersion() const = 0;
    /// The short version text shared by several libraries ("Windows 10+").
    virtual std::string platformVersion() const = 0;
    /// The release name of the installed system ("22H2"; the os-release VERSION_ID).
    virtual std::string displayVersion() const = 0;
    /// The running executable's version resource; absent when the executable
    /// cannot be named or carries none.
    virtual std::optional<ExecutableVersion> executableVersion() const = 0;
};

std::unique_ptr<NativeSystem> makeNativeSystem();

} // namespace tavrin
