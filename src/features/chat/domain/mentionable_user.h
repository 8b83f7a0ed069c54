#pragma once

#include "core/time/instant.h"
#include "core/types/result.h"
#include "features/chat/domain/json_tree.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

/// A person who can be mentioned in a conversation.
struct MentionableUser {
    QString id;
    QString name;
    QString email;
    std::optional<QString> profile;
};

struct MentionableUserModel {
    QString id;
    QString name;
    QString email;
    std::optional<QString> profile;
    QString token;
    std::optional<Instant> updatedAt;
    bool isRemoved = false;
    /// The candidate's object as received.
    QByteArray rawJson;

    /// Strict by type: a number for "id" or a text for "is_removed" fails.
    [[nodiscard]] static Result<MentionableUserModel> fromJson(JsonNode object);
    [[nodiscard]] MentionableUser toEntity() const { return {id, name, email, profile}; }
};

/// One delta page of mention candidates.
struct MentionableUsersSyncResult {
    QList<MentionableUserModel> users;
    bool hasNext = false;
    std::optional<QString> nextSince;
    std::optional<QString> nextSinceId;
    bool reset = false;

    [[nodiscard]] static Result<MentionableUsersSyncResult> fromJsonText(QByteArray text);
};

struct MentionableUsersCursor {
    QString updatedSince;
    /// A user id, possibly empty.
    QString sinceId;

    bool operator==(const MentionableUsersCursor &) const = default;
};

} // namespace tavrin
