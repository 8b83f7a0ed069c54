#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace tavrin {

/// A conversation role; keys and labels are not translated.
enum class ConversationRole : std::uint8_t { owner, admin, observer, participant };

[[nodiscard]] QString conversationRoleKey(ConversationRole role);
[[nodiscard]] QString conversationRoleLabel(ConversationRole role);
/// The role whose key equals the lower-cased text; none for none or unknown.
[[nodiscard]] std::optional<ConversationRole>
conversationRoleFromKey(const std::optional<QString> &key);
/// The known label, else the key itself when empty, else the key with its
/// first character upper-cased ("member" gives "Member").
[[nodiscard]] QString conversationRoleLabelFor(const QString &key);

/// One conversation role as the service offers it for pickers.
struct ChatRole {
    /// The key sent back in requests.
    QString value;
    QString label;

    /// A non-text "value" or "label" gives nullopt.
    [[nodiscard]] static std::optional<ChatRole> fromJson(const QJsonObject &json);
    bool operator==(const ChatRole &) const = default;
};

/// One person in one conversation.
struct ConversationMember {
    /// The person's user id.
    QString id;
    /// The membership's id: the path segment of every per-member request.
    QString participantId;
    QString conversationRole;
    /// The company system-role key, or "external_user".
    QString systemRole;
    QString name;
    QString email;
    bool isExternal = false;
    std::optional<QString> profile;

    /// Strict by type ("is_external" must be a bool); nullopt fails the roster.
    [[nodiscard]] static std::optional<ConversationMember> fromJson(const QJsonObject &json);
    [[nodiscard]] QString initials() const;
    bool operator==(const ConversationMember &) const = default;
};

} // namespace tavrin
