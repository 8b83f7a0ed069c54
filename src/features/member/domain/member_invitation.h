#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// The body of an invitation into the company or a conversation.
struct InviteRequest {
    QStringList emails;
    /// The conversation slug, or for a company invitation the current company's id.
    std::optional<QString> slug;
    std::optional<QString> roleId;
    /// Sent lower-cased, and only when set.
    std::optional<QString> chatRole;

    /// "emails", "slug" and "role_id" always (null when none); "chat_role" when set.
    [[nodiscard]] QJsonObject toJson() const;
};

/// The service's answer to an invitation.
struct InviteResponse {
    std::optional<QString> message;

    /// "message" a text or null, "success" a bool or absent; else nullopt.
    [[nodiscard]] static std::optional<InviteResponse> fromJson(const QJsonObject &json);
    bool operator==(const InviteResponse &) const = default;
};

/// Whether an address already belongs to the company (or an invitation).
struct CheckInviteResponse {
    bool exists = false;

    /// "exists" a bool, absent or null (false); else nullopt.
    [[nodiscard]] static std::optional<CheckInviteResponse> fromJson(const QJsonObject &json);
    bool operator==(const CheckInviteResponse &) const = default;
};

/// A pending invitation of someone outside the company into a conversation.
struct ExternalInvitation {
    QString id;
    QString email;
    QString name;
    std::optional<QString> profile;
    QString invitedById;

    /// Strict by type; "user" and "invited_by" must be objects or absent.
    [[nodiscard]] static std::optional<ExternalInvitation> fromJson(const QJsonObject &json);
    /// From the trimmed name, or the e-mail when the name is empty; parts split
    /// on single spaces, so two spaces give only the first part's letter.
    [[nodiscard]] QString initials() const;
    bool operator==(const ExternalInvitation &) const = default;
};

} // namespace tavrin
