#pragma once

#include <QString>

#include <variant>

namespace tavrin {

/// What the update dialog needs of a newer published version.
struct CheckUpdateDataModel {
    QString downloadLink;
    QString version;
    bool force = false;
    bool operator==(const CheckUpdateDataModel &) const = default;
};

struct UpdateInitial {
    bool operator==(const UpdateInitial &) const = default;
};
struct UpdateChecking {
    bool operator==(const UpdateChecking &) const = default;
};
/// No decision could be made.
struct UpdateCheckSkipped {
    QString reason;
    bool operator==(const UpdateCheckSkipped &) const = default;
};
/// The installed version is current or newer.
struct UpdateNotAvailable {
    QString installedVersion;
    bool operator==(const UpdateNotAvailable &) const = default;
};
struct UpdateAvailable {
    CheckUpdateDataModel data;
    bool operator==(const UpdateAvailable &) const = default;
};

using UpdateState = std::variant<UpdateInitial, UpdateChecking, UpdateCheckSkipped,
                                 UpdateNotAvailable, UpdateAvailable>;

enum class UpdateLaunchStatus : quint8 { idle, launching, launched };

/// A state for developer logs: "skipped: …", "up to date (…)", "update … at …", "no result".
[[nodiscard]] QString describeUpdateState(const UpdateState &state);

} // namespace tavrin
