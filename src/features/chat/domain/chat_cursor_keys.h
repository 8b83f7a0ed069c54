#pragma once

#include <QString>

namespace tavrin::chat_cursor_keys {

// The preference keys under which the chat's lists keep their sync cursors; a
// session's cache cleaner removes every key of these families.
inline constexpr QLatin1StringView kMessagePrefix{"msg_sync_cursor_"};
inline constexpr QLatin1StringView kConversationPrefix{"conv_sync_cursor_"};
inline constexpr QLatin1StringView kMentionPrefix{"mention_sync_cursor_"};

[[nodiscard]] inline QString message(const QString &slug)
{
    return kMessagePrefix + slug;
}

[[nodiscard]] inline QString conversation(const QString &companyId, const QString &listType)
{
    return kConversationPrefix + companyId + u'_' + listType;
}

[[nodiscard]] inline QString mention(const QString &slug)
{
    return kMentionPrefix + slug;
}

} // namespace tavrin::chat_cursor_keys
