#pragma once

#include "core/time/instant.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// Where a device was when it signed in.
struct DeviceLocation {
    QString city;
    QString region;
    QString country;
    QString countryCode;
    QString timezone;
    QString lat;
    QString lon;

    [[nodiscard]] static DeviceLocation fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

/// The user's last sign-in.
struct LastLoginInfo {
    QString loggedAt;
    QString device;
    QString deviceId;
    QString ipAddress;

    [[nodiscard]] static LastLoginInfo fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

/// One device on which the user holds a session. Unusable values fall back.
struct ActiveDevice {
    QString id;
    QString platform;
    QString device;
    QString deviceId;
    QString ipAddress;
    std::optional<DeviceLocation> location;
    std::optional<QString> browser;
    std::optional<QString> os;
    bool isCurrent = false;
    std::optional<Instant> lastUsedAt;
    std::optional<Instant> loggedInAt;
    std::optional<Instant> createdAt;

    [[nodiscard]] static ActiveDevice fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

/// The signed-in person. The last-login record and the devices are shared
/// objects: two users are equal only when they hold the very same ones.
struct User {
    QString id;
    QString name;
    std::optional<QString> phone;
    QString email;
    std::optional<QString> profilePhoto;
    bool active = true;
    QString role;
    QString memberSince;
    QString lastLogin;
    std::shared_ptr<const LastLoginInfo> lastLoginInfo;
    QList<std::shared_ptr<const ActiveDevice>> activeDevices;
    std::optional<bool> isQxConnected;

    /// nullopt when a text field holds another type, or "active" /
    /// "is_qx_connected" hold something other than a boolean.
    [[nodiscard]] static std::optional<User> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] User copyWith(QString newId) const;
    [[nodiscard]] QString toString() const;

    bool operator==(const User &) const = default;
};

size_t qHash(const User &user, size_t seed = 0) noexcept;

} // namespace tavrin
