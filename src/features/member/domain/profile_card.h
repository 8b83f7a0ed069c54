#pragma once

#include "core/time/instant.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavrin {

/// A person's presence as the card gives it.
enum class ProfileCardPresence : std::uint8_t { available, away, busy, offline };

/// The value whose key equals the lower-cased text; anything else is offline.
[[nodiscard]] ProfileCardPresence profileCardPresenceFromKey(const std::optional<QString> &key);

struct ProfileCardDepartment {
    QString id;
    /// Trimmed, never empty.
    QString name;

    /// A department only for an object with a non-blank text "name"; a
    /// non-text "id" or "name" of such an object gives a type fault in `ok`.
    [[nodiscard]] static std::optional<ProfileCardDepartment>
    fromJsonOrNull(const QJsonValue &value, bool &ok);
    bool operator==(const ProfileCardDepartment &) const = default;
};

/// One person as seen from one conversation.
struct ProfileCard {
    QString id;
    QString name;
    std::optional<QString> profile;
    std::optional<QString> profileOriginal;
    std::optional<QString> applicationRole;
    std::optional<QString> systemRole;
    std::optional<QString> chatRole;
    std::optional<QString> email;
    std::optional<ProfileCardDepartment> department;
    ProfileCardPresence presenceStatus = ProfileCardPresence::offline;
    std::optional<Instant> lastActiveAt;

    /// Strict by type for text keys; an unparseable last activity is dropped.
    [[nodiscard]] static std::optional<ProfileCard> fromJson(const QJsonObject &json);
    /// Available with a last activity in the five minutes before `now`.
    [[nodiscard]] bool isActiveNow(Instant now) const;
    /// "Role (Department)", either alone, or none.
    [[nodiscard]] std::optional<QString> positionLabel() const;
    bool operator==(const ProfileCard &) const = default;
};

} // namespace tavrin
