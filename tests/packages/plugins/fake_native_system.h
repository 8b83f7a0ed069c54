#pragma once

#include "plugin_interface/system/native_system.h"

#include <optional>
#include <string>

namespace tavrin::test {

/// A system whose answers the test chooses.
struct FakeNativeSystemState {
    std::string platformName = "Windows";
    std::string computerName = "BUILD-PC";
    std::optional<OsVersion> osVersion = OsVersion{10, 0, 19045};
    std::string platformVersion = "Windows 10+";
    std::string displayVersion = "22H2";
    std::optional<ExecutableVersion> executableVersion;
};

class FakeNativeSystem final : public NativeSystem {
public:
    explicit FakeNativeSystem(FakeNativeSystemState state)
        : m_state(std::move(state))
    {
    }
    std::string platformName() const override { return m_state.platformName; }
    std::string computerName() const override { return m_state.computerName; }
    std::optional<OsVersion> osVersion() const override { return m_state.osVersion; }
    std::string platformVersion() const override { return m_state.platformVersion; }
    std::string displayVersion() const override { return m_state.displayVersion; }
    std::optional<ExecutableVersion> executableVersion() const override
    {
        return m_state.executableVersion;
    }

private:
    FakeNativeSystemState m_state;
};

} // namespace tavrin::test
