#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// Reads the data map of a push as the local notifications use it. Pure.
class NotificationPayload final {
public:
    NotificationPayload() = delete;

    /// A flag as the service writes one: a flag, a number (true unless 0), or
    /// the text "true"/"1"/"false"/"0" in any case; none for anything else.
    [[nodiscard]] static std::optional<bool> readFlag(const QJsonValue &value);

    /// 32-bit FNV-1a over the UTF-16 code units: the same in every run.
    static quint32 stableHash(QStringView text);
    /// `stableHash` in lower-case hexadecimal without leading zeros.
    static QString stableHashHex(QStringView text);

    /// The notification id of a push with a non-empty text "id" (31 bits, stable,
    /// so a later cancel finds it); none otherwise, when callers take a counter.
    static std::optional<int> notificationIdForPushId(const QJsonObject &payload);
    /// `notificationIdForPushId`, else the next value of `counter` (31 bits).
    static int notificationIdFor(const QJsonObject &payload, quint32 &counter);

    /// ".jpg", ".jpeg", ".png" or ".gif" from the last "." of the path; else "".
    static QString imageExtension(QStringView path);
    /// The cached picture's file name: hash of the URL's path plus its extension;
    /// none for an empty or unparsable URL.
    static std::optional<QString> imageCacheFileName(QStringView url);

    /// The conversation a notification is about, for the in-chat banner check.
    static std::optional<QString> conversationSlugFromPayload(const QJsonObject &payload);
    /// True when the user is already looking at that conversation.
    static bool suppressInChatBanner(const QJsonObject &payload,
                                     const std::optional<QString> &activeChatSlug);

    /// The conversation a tap opens: "conversation".slug, the "/conversation/<slug>"
    /// action URL, or "conversationSlug".
    static std::optional<QString> resolveConversationSlug(const QJsonObject &payload);
    /// "message_id", else "messageId", when a non-empty text.
    static std::optional<QString> resolveMessageId(const QJsonObject &payload);
    /// "is_external_enabled" from the conversation (map or JSON text), else the
    /// payload; booleans, numbers (0 is false) and "true"/"1"/"false"/"0".
    static std::optional<bool> resolveIsExternal(const QJsonObject &payload);
};

} // namespace tavrin
