/*
 * Reads ids, flags, slugs and file names out of a push's JSON map. It keeps no state; the one
 * thing it changes is the counter a caller passes in. Fields come in more than one shape, such as
 * a conversation given as a map or as JSON text, so the readers try their sources in a fixed order
 * and return nullopt when none fits. One hash serves both notification ids and picture file names,
 * so its results must stay the same between runs.
 */
#include "utils/notifications/notification_payload.h"

#include "utils/logging.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Changing the basis or the prime would give known pushes new ids and cached pictures new names.
constexpr quint32 kFnvOffsetBasis = 0x811C9DC5u;
constexpr quint32 kFnvPrime = 16777619u;
// Clears the top bit so that the value fits a non-negative int: 0xE40C292C becomes 0x640C292C.
constexpr quint32 kNotificationIdMask = 0x7FFFFFFFu;

// None for broken JSON and also for valid JSON whose top level is not an object, such as a list.
std::optional<QJsonObject> decodeObject(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Numbers are not turned into text: an id of 42 counts as missing, an id of "42" does not.
std::optional<QString> nonEmptyText(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

// "/conversation/<slug>/...": the third part when there is one.
std::optional<QString> slugFromActionUrl(const QJsonObject &payload)
{
    const QJsonValue actionUrl = payload.value(u"action_url"_s);
    if (!actionUrl.isString() || !actionUrl.toString().startsWith(u"/conversation/"_s))
        return std::nullopt;
    // "/conversation/abc/x" splits into "", "conversation", "abc" and "x", because the leading
    // slash makes an empty first part. "/conversation/" has an empty third part and gives none.
    const QStringList parts = actionUrl.toString().split(u'/');
    if (parts.size() < 3 || parts[2].isEmpty())
        return std::nullopt;
    return parts[2];
}

} // namespace

std::optional<bool> NotificationPayload::readFlag(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString().toLower();
        if (text == u"true"_s || text == u"1"_s)
            return true;
        if (text == u"false"_s || text == u"0"_s)
            return false;
    }
    // Unknown text such as "yes" is no answer rather than false, so a caller can go on to its next
    // source.
    return std::nullopt;
}

quint32 NotificationPayload::stableHash(QStringView text)
{
    quint32 hash = kFnvOffsetBasis;
    for (const QChar unit : text) {
        // A whole 16-bit unit is mixed in at once, so outside ASCII the result differs from FNV-1a
        // over UTF-8 bytes. The product wraps at 32 bits, which is defined for an unsigned type.
        // "a" gives 0xE40C292C.
        hash ^= unit.unicode();
        hash *= kFnvPrime;
    }
    return hash;
}

QString NotificationPayload::stableHashHex(QStringView text)
{
    return QString::number(stableHash(text), 16);
}

std::optional<int> NotificationPayload::notificationIdForPushId(const QJsonObject &payload)
{
    const auto id = nonEmptyText(payload.value(u"id"_s));
    if (!id)
        return std::nullopt;
    return static_cast<int>(stableHash(*id) & kNotificationIdMask);
}

int NotificationPayload::notificationIdFor(const QJsonObject &payload, quint32 &counter)
{
    if (const auto id = notificationIdForPushId(payload))
        return *id;
    // A counter of 0 gives the id 0 and is left at 1. The mask applies to the id, not to the
    // counter itself.
    return static_cast<int>(counter++ & kNotificationIdMask);
}

QString NotificationPayload::imageExtension(QStringView path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return QString();
    // The part keeps its dot. For "/a.b/pic" it is ".b/pic", which matches no known extension and
    // gives an empty result.
    const QString extension = path.mid(dot).toString().toLower();
    if (extension == u".jpg"_s || extension == u".jpeg"_s || extension == u".png"_s ||
        extension == u".gif"_s)
        return extension;
    return QString();
}

std::optional<QString> NotificationPayload::imageCacheFileName(QStringView url)
{
    if (url.isEmpty())
        return std::nullopt;
    const QUrl parsed(url.toString(), QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    // Host and query do not count: the same picture under another signature is one file.
    const QString path = parsed.path();
    // "/p/Cat.PNG" gives the hash of that text with its case kept, followed by ".png".
    return stableHashHex(path) + imageExtension(path);
}

std::optional<QString> NotificationPayload::conversationSlugFromPayload(const QJsonObject &payload)
{
    const QJsonValue conversation = payload.value(u"conversation"_s);
    if (conversation.isObject()) {
        if (auto slug = nonEmptyText(conversation.toObject().value(u"slug"_s)))
            return slug;
    }
    if (conversation.isString() && !conversation.toString().isEmpty()) {
        if (const auto decoded = decodeObject(conversation.toString())) {
            // A slug found in the JSON text is returned even when empty, and the action URL is
            // then not tried; suppressInChatBanner tests for the empty case itself.
            const QJsonValue slug = decoded->value(u"slug"_s);
            if (slug.isString())
                return slug.toString();
        }
    }
    return slugFromActionUrl(payload);
}

bool NotificationPayload::suppressInChatBanner(const QJsonObject &payload,
                                               const std::optional<QString> &activeChatSlug)
{
    if (!activeChatSlug || activeChatSlug->isEmpty())
        return false;
    const auto slug = conversationSlugFromPayload(payload);
    return slug && !slug->isEmpty() && *slug == *activeChatSlug;
}

// Unlike conversationSlugFromPayload, this does not look into a conversation given as JSON text,
// and it has "conversationSlug" as its last source.
std::optional<QString> NotificationPayload::resolveConversationSlug(const QJsonObject &payload)
{
    const QJsonValue conversation = payload.value(u"conversation"_s);
    if (conversation.isObject()) {
        if (auto slug = nonEmptyText(conversation.toObject().value(u"slug"_s)))
            return slug;
    }
    if (auto slug = slugFromActionUrl(payload))
        return slug;
    return nonEmptyText(payload.value(u"conversationSlug"_s));
}

std::optional<QString> NotificationPayload::resolveMessageId(const QJsonObject &payload)
{
    QJsonValue id = payload.value(u"message_id"_s);
    // The second spelling is tried when the first is absent or null. An empty text or a number
    // under "message_id" does not fall through and gives none.
    if (id.isUndefined() || id.isNull())
        id = payload.value(u"messageId"_s);
    return nonEmptyText(id);
}

std::optional<bool> NotificationPayload::resolveIsExternal(const QJsonObject &payload)
{
    const QString key = u"is_external_enabled"_s;
    const QJsonValue conversation = payload.value(u"conversation"_s);
    std::optional<bool> flag;
    if (conversation.isObject())
        flag = readFlag(conversation.toObject().value(key));
    // Text that cannot be decoded is logged, and the payload's own field is still tried below.
    if (!flag && conversation.isString() && !conversation.toString().isEmpty()) {
        if (const auto decoded = decodeObject(conversation.toString()))
            flag = readFlag(decoded->value(key));
        else
            qCWarning(lcNotificationPayload)
                << "failed to decode nested conversation for is_external_enabled";
    }
    // This tests whether a flag was found, not its value: an explicit false from the conversation
    // wins over a true in the payload.
    if (!flag)
        flag = readFlag(payload.value(key));
    return flag;
}

} // namespace tavrin
