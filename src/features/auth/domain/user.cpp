/*
 * Converts users, their devices and their login details between JSON and value types. The
 * top-level user fields go through a strict reader whose failure rejects the whole user, while
 * nested details are read loosely and fall back to empty values. The toJson methods write the keys
 * that the fromJson methods read, because SessionNotifier stores a user with one and restores it
 * with the other. Login details and devices are held through shared pointers to const objects, so
 * copies of a user share them.
 */
#include "features/auth/domain/user.h"

#include "features/auth/domain/json_read.h"

#include <QHashFunctions>
#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A missing key, a null or a value of another type, such as a number, all give empty text, so
// callers cannot tell them apart.
QString looseText(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isString() ? value.toString() : QString();
}

// Empty text counts as no time and is not handed to the parser.
std::optional<Instant> looseInstant(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return Instant::parse(value.toString());
}

// The null written for an absent time is no string, so looseInstant reads it back as absent.
QJsonValue instantOrNull(const std::optional<Instant> &at)
{
    return at ? QJsonValue(at->toIsoString()) : QJsonValue(QJsonValue::Null);
}

} // namespace

DeviceLocation DeviceLocation::fromJson(const QJsonObject &json)
{
    // The coordinates take this route because looseText would turn a JSON number into empty text.
    // They are kept as text, and toJson writes them back as strings.
    const auto anyText = [&json](const QString &key) {
        return auth_json::textForm(json.value(key)).value_or(QString());
    };
    return DeviceLocation{looseText(json, u"city"_s),
                          looseText(json, u"region"_s),
                          looseText(json, u"country"_s),
                          looseText(json, u"country_code"_s),
                          looseText(json, u"timezone"_s),
                          anyText(u"lat"_s),
                          anyText(u"lon"_s)};
}

QJsonObject DeviceLocation::toJson() const
{
    return QJsonObject{{u"city"_s, city},
                       {u"region"_s, region},
                       {u"country"_s, country},
                       {u"country_code"_s, countryCode},
                       {u"timezone"_s, timezone},
                       {u"lat"_s, lat},
                       {u"lon"_s, lon}};
}

LastLoginInfo LastLoginInfo::fromJson(const QJsonObject &json)
{
    // The time stays the text that was received; unlike the times of ActiveDevice it is not
    // parsed.
    return LastLoginInfo{looseText(json, u"logged_at"_s), looseText(json, u"device"_s),
                         looseText(json, u"device_id"_s), looseText(json, u"ip_address"_s)};
}

QJsonObject LastLoginInfo::toJson() const
{
    return QJsonObject{{u"logged_at"_s, loggedAt},
                       {u"device"_s, device},
                       {u"device_id"_s, deviceId},
                       {u"ip_address"_s, ipAddress}};
}

// No field can make this fail: a broken one falls back to its empty value, so one odd device does
// not cost the user the whole record.
ActiveDevice ActiveDevice::fromJson(const QJsonObject &json)
{
    ActiveDevice device;
    device.id = looseText(json, u"id"_s);
    device.platform = looseText(json, u"platform"_s);
    device.device = looseText(json, u"device"_s);
    device.deviceId = looseText(json, u"device_id"_s);
    device.ipAddress = looseText(json, u"ip_address"_s);
    if (const QJsonValue location = json.value(u"location"_s); location.isObject())
        device.location = DeviceLocation::fromJson(location.toObject());
    // The service sends false for an unknown browser or system.
    if (const QJsonValue browser = json.value(u"browser"_s); browser.isString())
        device.browser = browser.toString();
    if (const QJsonValue os = json.value(u"os"_s); os.isString())
        device.os = os.toString();
    device.isCurrent = json.value(u"is_current"_s).toBool(false);
    device.lastUsedAt = looseInstant(json, u"last_used_at"_s);
    device.loggedInAt = looseInstant(json, u"logged_in_at"_s);
    device.createdAt = looseInstant(json, u"created_at"_s);
    return device;
}

QJsonObject ActiveDevice::toJson() const
{
    // An absent browser or system is written as false, the form the service uses. fromJson accepts
    // only strings there, so the value comes back as absent.
    return QJsonObject{
        {u"id"_s, id},
        {u"platform"_s, platform},
        {u"device"_s, device},
        {u"device_id"_s, deviceId},
        {u"ip_address"_s, ipAddress},
        {u"location"_s, location ? QJsonValue(location->toJson()) : QJsonValue(QJsonValue::Null)},
        {u"browser"_s, browser ? QJsonValue(*browser) : QJsonValue(false)},
        {u"os"_s, os ? QJsonValue(*os) : QJsonValue(false)},
        {u"is_current"_s, isCurrent},
        {u"last_used_at"_s, instantOrNull(lastUsedAt)},
        {u"logged_in_at"_s, instantOrNull(loggedInAt)},
        {u"created_at"_s, instantOrNull(createdAt)},
    };
}

std::optional<User> User::fromJson(const QJsonObject &json)
{
    // The reader notes a failure in its failed flag and reading goes on; the flag is checked once,
    // after the last field.
    auth_json::StrictReader read{json};
    User user;
    user.id = read.text(u"id"_s);
    user.name = read.text(u"name"_s);
    user.phone = read.optionalText(u"phone"_s);
    user.email = read.text(u"email"_s);
    user.profilePhoto = read.optionalText(u"profile_photo"_s);
    // The second key is only a fallback. toJson writes the photo under profile_photo alone, so a
    // photo taken from profile_url is found under the first key after a save.
    if (!user.profilePhoto)
        user.profilePhoto = read.optionalText(u"profile_url"_s);
    user.active = read.boolean(u"active"_s, true);
    user.role = read.text(u"role"_s);
    user.memberSince = read.text(u"member_since"_s);
    const QJsonValue lastLogin = json.value(u"last_login"_s);
    // The last login comes either as an object or as plain text. From an object, lastLogin takes
    // its logged_at and the details are kept beside it; with plain text, lastLoginInfo stays null.
    // Fields inside the object are read loosely and cannot reject the user.
    if (lastLogin.isObject()) {
        const QJsonObject info = lastLogin.toObject();
        user.lastLogin = looseText(info, u"logged_at"_s);
        user.lastLoginInfo = std::make_shared<const LastLoginInfo>(LastLoginInfo::fromJson(info));
    } else {
        user.lastLogin = read.text(u"last_login"_s);
    }
    // Anything but an array leaves the list empty, and entries that are no objects are skipped, so
    // the list can be shorter than the one received.
    if (const QJsonValue devices = json.value(u"active_devices"_s); devices.isArray()) {
        for (const QJsonValue &entry : devices.toArray()) {
            if (entry.isObject())
                user.activeDevices.append(
                    std::make_shared<const ActiveDevice>(ActiveDevice::fromJson(entry.toObject())));
        }
    }
    user.isQxConnected = read.optionalBool(u"is_qx_connected"_s);
    // A single failed strict field rejects the user; no partly filled one is returned.
    // SessionNotifier::restoreSession then goes on with the token and no user.
    if (read.failed)
        return std::nullopt;
    return user;
}

QJsonObject User::toJson() const
{
    QJsonArray devices;
    for (const auto &device : activeDevices)
        devices.append(device->toJson());
    // last_login is written in the form it was read: as an object when the details are known,
    // otherwise as text. Writing only the text would lose the device and address details at the
    // next restore.
    return QJsonObject{
        {u"id"_s, id},
        {u"name"_s, name},
        {u"phone"_s, phone ? QJsonValue(*phone) : QJsonValue(QJsonValue::Null)},
        {u"email"_s, email},
        {u"profile_photo"_s,
         profilePhoto ? QJsonValue(*profilePhoto) : QJsonValue(QJsonValue::Null)},
        {u"active"_s, active},
        {u"role"_s, role},
        {u"member_since"_s, memberSince},
        {u"last_login"_s,
         lastLoginInfo ? QJsonValue(lastLoginInfo->toJson()) : QJsonValue(lastLogin)},
        {u"active_devices"_s, devices},
        {u"is_qx_connected"_s,
         isQxConnected ? QJsonValue(*isQxConnected) : QJsonValue(QJsonValue::Null)},
    };
}

// Replaces only the id. SessionNotifier::updateUser uses it to put the known id on an update that
// came without one.
User User::copyWith(QString newId) const
{
    User copy = *this;
    copy.id = std::move(newId);
    return copy;
}

// The name, phone and email appear in full here, whereas SessionState::toString prints only the
// user's id. Devices are given as a count.
QString User::toString() const
{
    return u"User(id: "_s + id + u", name: "_s + name + u", phone: "_s + phone.value_or(u"null"_s) +
           u", email: "_s + email + u", profilePhoto: "_s + profilePhoto.value_or(u"null"_s) +
           u", active: "_s + (active ? u"true"_s : u"false"_s) + u" ,role: "_s + role +
           u" , memberSince : "_s + memberSince + u" , LastLogin: "_s + lastLogin +
           u", activeDevices: "_s + QString::number(activeDevices.size()) + u")"_s;
}

// The login details and the devices enter by address, not by content, so two users parsed
// separately from the same JSON generally hash differently once they hold any, while copies of one
// user hash alike. Absent and empty phone numbers or photos give the same hash, as do an absent
// and a false isQxConnected. Device order matters, because each step builds on the previous seed.
size_t qHash(const User &user, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, user.id);
    seed = combine(seed, user.name);
    seed = combine(seed, user.phone.value_or(QString()));
    seed = combine(seed, user.email);
    seed = combine(seed, user.profilePhoto.value_or(QString()));
    seed = combine(seed, user.active);
    seed = combine(seed, user.role);
    seed = combine(seed, user.memberSince);
    seed = combine(seed, user.lastLogin);
    seed = combine(seed, reinterpret_cast<quintptr>(user.lastLoginInfo.get()));
    seed = combine(seed, user.isQxConnected.value_or(false));
    for (const auto &device : user.activeDevices)
        seed = combine(seed, reinterpret_cast<quintptr>(device.get()));
    return seed;
}

} // namespace tavrin
