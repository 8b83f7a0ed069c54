/*
 * Turns one notification's JSON object into a NotificationItem, accepting several key spellings
 * for the same value and filling gaps with derived text. fromJson settles the event code and type
 * first, because the title and subtitle builders choose their wording by type from the "meta"
 * object. Small readers below it return an empty optional for a missing or unusable value, so
 * callers can chain keys and fallbacks without errors. The type table serves both directions, from
 * type to name or code and from code to type. The only shared state is constant tables, two of
 * them hashes built on first use.
 */
#include "features/notification/domain/notification_model.h"

#include "core/logging/dev_log.h"
#include "features/notification/domain/logging.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/mention/mention_tokens.h"
#include "utils/notifications/notification_payload.h"

#include <QHash>
#include <QJsonValue>
#include <QRegularExpression>

#include <array>
#include <cmath>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kModelLogName = u"NotificationModel"_s;

// The furthest a time may lie from the epoch, in milliseconds: one hundred
// million days, the range every client of the service can represent.
constexpr double kMaxEpochMillis = 8.64e15;

// The pointers refer to string literals, which live as long as the program, so the table holds no
// copies and builds no QString at start-up.
struct TypeRow {
    NotificationType type;
    const char16_t *name;
    const char16_t *code;
};

// Rows must stand in the order of the enumerators: the name and code lookups use the type's
// numeric value as the index. Codes must be lower case and distinct, since they are compared with
// lowered text and a repeated code would replace the earlier row in the reverse map.
constexpr std::array<TypeRow, kNotificationTypeCount> kTypes{{
    {NotificationType::defaultType, u"defaultType", u""},
    {NotificationType::comment, u"comment", u"comment_created"},
    {NotificationType::taskAssigned, u"taskAssigned", u"task_assigned"},
    {NotificationType::mention, u"mention", u"user_mentioned"},
    {NotificationType::privateMessage, u"privateMessage", u"private_message_received"},
    {NotificationType::messageReplied, u"messageReplied", u"message_replied"},
    {NotificationType::messageCommented, u"messageCommented", u"message_commented"},
    {NotificationType::messageReacted, u"messageReacted", u"message_reacted"},
    {NotificationType::messageBuzzed, u"messageBuzzed", u"message_buzzed"},
    {NotificationType::companyMemberJoined, u"companyMemberJoined", u"new_member_joined_company"},
    {NotificationType::conversationMemberJoined, u"conversationMemberJoined",
     u"new_member_joined_conversation"},
    {NotificationType::conversationInvitation, u"conversationInvitation",
     u"conversation_invitation"},
    {NotificationType::conversationInvitationAccepted, u"conversationInvitationAccepted",
     u"conversation_invitation_accepted"},
    {NotificationType::conversationExternalInvitation, u"conversationExternalInvitation",
     u"conversation_external_invitation"},
    {NotificationType::directChatExternalInvitation, u"directChatExternalInvitation",
     u"direct_chat_external_invitation"},
    {NotificationType::calendarReminder, u"calendarReminder", u"calendar_reminder"},
    {NotificationType::companyMemory, u"companyMemory", u"company_memory_received"},
    {NotificationType::workRequestAwaitingDecision, u"workRequestAwaitingDecision",
     u"work_request_awaiting_decision"},
    {NotificationType::workRequestStatusChanged, u"workRequestStatusChanged",
     u"work_request_status_changed"},
    {NotificationType::workRequestDecided, u"workRequestDecided", u"work_request_decided"},
    {NotificationType::workRequestTaskAssigned, u"workRequestTaskAssigned",
     u"work_request_task_assigned"},
}};

QString numberText(double value)
{
    // Whole numbers take this path so that 1234567 reads "1234567"; the double overload below
    // keeps six significant digits and would give "1.23457e+06". The 9.0e15 bound stays under
    // 2^53, where a double still holds every integer exactly, and well inside qint64.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9.0e15)
        return QString::number(qint64(value));
    // Fractions, very large values and non-finite ones end here, for example 2.5 as "2.5".
    return QString::number(value);
}

// A scalar's text form: numbers and flags as written, texts unchanged; none
// for null, lists and objects.
std::optional<QString> scalarText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Double: return numberText(value.toDouble());
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    // A key that is absent yields an undefined value, which also lands here, so callers need no
    // separate contains check.
    default: return std::nullopt;
    }
}

// Returns the first key with a usable scalar, passing over empty texts, nulls and containers. With
// {"id": "", "notification_id": 7} and the keys in that order the result is "7". Zero and false
// are values, not gaps: they give "0" and "false".
QString readString(const QJsonObject &json, std::initializer_list<QString> keys,
                   const QString &fallback)
{
    for (const QString &key : keys) {
        const QJsonValue value = json.value(key);
        if (value.isString() && value.toString().isEmpty())
            continue;
        if (std::optional<QString> text = scalarText(value))
            return *text;
    }
    return fallback;
}

// Treats an empty text as absent, so a caller's value_or or next source takes over. A text of
// spaces alone still counts as present, and numbers are accepted in their text form.
std::optional<QString> stringFromMap(const QJsonObject &json, const QString &key)
{
    std::optional<QString> text = scalarText(json.value(key));
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// Follows the path one object at a time and returns the last key's value whatever its kind, null
// included. No result means a key was missing or a step before the last was not an object.
std::optional<QJsonValue> walk(const QJsonObject &json, std::initializer_list<QString> path)
{
    QJsonObject level = json;
    QJsonValue value;
    int index = 0;
    for (const QString &key : path) {
        if (!level.contains(key))
            return std::nullopt;
        value = level.value(key);
        // Only the steps before the last must be objects: for {"sender", "name"} index becomes 1
        // after "sender", which is below 2 and is descended into, then 2 after "name", which is
        // kept as the leaf.
        if (++index < int(path.size())) {
            if (!value.isObject())
                return std::nullopt;
            level = value.toObject();
        }
    }
    return value;
}

// Stricter than stringFromMap: the leaf must be a non-empty JSON string. A numeric id such as 15
// at the end of the path counts as absent.
std::optional<QString> nestedString(const QJsonObject &json, std::initializer_list<QString> path)
{
    const std::optional<QJsonValue> leaf = walk(json, path);
    if (!leaf || !leaf->isString() || leaf->toString().isEmpty())
        return std::nullopt;
    return leaf->toString();
}

// The empty result is passed on unchanged, which lets callers tell an unreadable flag from a false
// one and try another key.
std::optional<bool> boolOf(const QJsonValue &value)
{
    return NotificationPayload::readFlag(value);
}

std::optional<bool> nestedBool(const QJsonObject &json, std::initializer_list<QString> path)
{
    const std::optional<QJsonValue> leaf = walk(json, path);
    return leaf ? boolOf(*leaf) : std::nullopt;
}

// The read state implied by the read time, used when no explicit flag is readable. The second
// spelling is consulted only if the first is null or missing; an empty "read_at" text settles the
// answer as unread.
bool readAtIsRead(const QJsonObject &json)
{
    QJsonValue value = json.value(u"read_at"_s);
    if (value.isNull() || value.isUndefined())
        value = json.value(u"readAt"_s);
    if (value.isNull() || value.isUndefined())
        return false;
    // The time itself is not parsed: a non-empty text of whatever form means read, and so does a
    // value that is not a string.
    return !value.isString() || !value.toString().isEmpty();
}

// A key whose value cannot be read as a flag is skipped, so a malformed first spelling does not
// hide a good later one.
bool readBool(const QJsonObject &json, std::initializer_list<QString> keys, bool fallback)
{
    for (const QString &key : keys) {
        if (std::optional<bool> flag = boolOf(json.value(key)))
            return *flag;
    }
    return fallback;
}

// Tries the text as it stands, then once more with its first space turned into "T". A text without
// a zone is taken as local time, while one ending in "Z" is UTC, so callers that need one clock
// must convert.
std::optional<QDateTime> parseIso(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // The service also writes "2026-01-05 09:00:00".
        QString withT = text;
        const qsizetype space = withT.indexOf(u' ');
        // Position 0 and "not found" (-1) are both excluded, so the write never goes out of range.
        // In "2026-01-05 09:00:00" the space is at 10.
        if (space > 0)
            withT[space] = u'T';
        parsed = QDateTime::fromString(withT, Qt::ISODateWithMs);
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// Out of range is kept apart from none so that readDate can log a number that looked like a time
// but was too far off.
enum class EpochRead : quint8 { none, outOfRange, read };

// An integer number of milliseconds since the epoch.
EpochRead readEpoch(const QJsonValue &value, QDateTime &into)
{
    // A number sent as text is not accepted here; strings belong to parseIso.
    if (!value.isDouble())
        return EpochRead::none;
    const double millis = value.toDouble();
    // A fraction such as 1500.5 is not taken for a timestamp. The finite check comes first, and
    // the range check follows before the cast, so the qint64 conversion below is exact.
    if (!std::isfinite(millis) || millis != std::floor(millis))
        return EpochRead::none;
    if (std::abs(millis) > kMaxEpochMillis)
        return EpochRead::outOfRange;
    // The output is written only on this path, so it keeps its earlier value on either failure.
    // Zero is a valid time, the epoch itself.
    into = QDateTime::fromMSecsSinceEpoch(qint64(millis));
    return EpochRead::read;
}

// Walks the keys in order and returns the first readable time, converted to local time. When none
// can be read it returns the caller's readAt as given, so an item gets a creation time to sort by
// even if the service sent none.
QDateTime readDate(const QJsonObject &json, std::initializer_list<QString> keys,
                   const QDateTime &readAt)
{
    for (const QString &key : keys) {
        const QJsonValue value = json.value(key);
        if (value.isString() && !value.toString().isEmpty()) {
            if (std::optional<QDateTime> parsed = parseIso(value.toString()))
                return parsed->toLocalTime();
            // A text that does not parse moves on to the next key without going through the number
            // reader.
            continue;
        }
        QDateTime epoch;
        switch (readEpoch(value, epoch)) {
        case EpochRead::read: return epoch.toLocalTime();
        case EpochRead::outOfRange:
            devWarn(lcNotificationModel(), kModelLogName,
                    u"Time under \"%1\" is out of range, ignored"_s.arg(key));
            // This leaves the switch, not the loop: after the warning the remaining keys are still
            // tried.
            break;
        case EpochRead::none: break;
        }
    }
    // Only the number of keys is logged, not their names or values, which keeps the notification's
    // content out of the log.
    devLog(lcNotificationModel(), kModelLogName,
           u"No createdAt field found, defaulting to now (keys=%1)"_s.arg(json.size()));
    return readAt;
}

// For times that may be missing: failure stays empty instead of becoming "now", and an
// out-of-range number is dropped without a warning. Parsed text keeps the zone it was written
// with, unlike the result of readDate.
std::optional<QDateTime> readOptionalDate(const QJsonObject &meta, const QString &key)
{
    const QJsonValue value = meta.value(key);
    if (value.isString() && !value.toString().isEmpty())
        return parseIso(value.toString());
    QDateTime epoch;
    if (readEpoch(value, epoch) == EpochRead::read)
        return epoch;
    return std::nullopt;
}

// Reduces a qualified class name or path to its last segment in lower case, so
// "App\Models\Message" becomes "message".
std::optional<QString> normalizeMentionableType(const std::optional<QString> &raw)
{
    if (!raw)
        return std::nullopt;
    // lastIndexOf gives -1 for a separator that does not occur, so with none at all the cut is -1
    // and mid(0) keeps the whole text. A trailing separator leaves nothing, which is reported as
    // absent below.
    const qsizetype cut =
        std::max({raw->lastIndexOf(u'\\'), raw->lastIndexOf(u'/'), raw->lastIndexOf(u'.')});
    const QString last = raw->mid(cut + 1).toLower();
    if (last.isEmpty())
        return std::nullopt;
    return last;
}

// "in_progress" becomes "In Progress". Doubled or outer underscores add no blank words, and
// letters after the first keep their case.
QString titleCaseSnake(const QString &text)
{
    QStringList pieces;
    for (const QString &piece : text.split(u'_', Qt::SkipEmptyParts))
        pieces << piece.left(1).toUpper() + piece.mid(1);
    return pieces.join(u' ');
}

// Appends the code only if there is one, so no dangling separator appears: "Moved to Done" with
// code "T-12" reads "Moved to Done · T-12".
QString withTrackingCode(const QJsonObject &meta, const QString &text)
{
    if (const std::optional<QString> code = stringFromMap(meta, u"tracking_code"_s))
        return text + u" · "_s + *code;
    return text;
}

// A preview reads as the conversation shows it: people by name, keywords as "#" + name.
QString readablePreview(const QString &text)
{
    return displayMentionText(text).trimmed();
}

QString strippedPreview(const QJsonObject &meta)
{
    const std::optional<QString> preview = stringFromMap(meta, u"preview"_s);
    return preview ? readablePreview(*preview) : QString();
}

// Builds the title used when the JSON carries none. A branch that names a person falls back to a
// fixed phrase if the name is missing, so each known type gives a non-empty title.
QString deriveTitle(NotificationType type, const QString &rawEvent, const QJsonObject &meta)
{
    const auto metaTitleOr = [&meta](const QString &fallback) {
        return stringFromMap(meta, u"title"_s).value_or(fallback);
    };
    // Joins the name found in the given person object with a suffix: "replied_by" holding "Ann"
    // gives "Ann replied", and without a name the fallback stands alone.
    const auto nameThen = [&meta](const QString &who, const QString &suffix,
                                  const QString &fallback) {
        const std::optional<QString> name = nestedString(meta, {who, u"name"_s});
        return name ? *name + suffix : fallback;
    };
    switch (type) {
    case NotificationType::defaultType: return NotificationModel::humanizeEventName(rawEvent);
    case NotificationType::comment: return u"New Comment"_s;
    case NotificationType::taskAssigned: return u"New Task Assigned"_s;
    case NotificationType::mention: return u"You were mentioned"_s;
    case NotificationType::privateMessage:
        return nestedString(meta, {u"sender"_s, u"name"_s}).value_or(u"New Message"_s);
    case NotificationType::messageReplied:
        return nameThen(u"replied_by"_s, u" replied"_s, u"New Reply"_s);
    case NotificationType::messageCommented:
        return nameThen(u"commented_by"_s, u" commented"_s, u"New Comment"_s);
    case NotificationType::messageReacted: {
        const std::optional<QString> name = nestedString(meta, {u"reacted_by"_s, u"name"_s});
        const std::optional<QString> reaction = stringFromMap(meta, u"react_type"_s);
        // With "Ann" and "like" this gives "Ann reacted like". A reaction without a name is not
        // shown, because the sentence would lack its subject.
        if (name && reaction)
            return *name + u" reacted "_s + *reaction;
        return name ? *name + u" reacted"_s : u"New Reaction"_s;
    }
    case NotificationType::messageBuzzed: return u"You were buzzed"_s;
    case NotificationType::companyMemberJoined: return u"New Company Member"_s;
    case NotificationType::conversationMemberJoined: return u"New Conversation Member"_s;
    case NotificationType::conversationInvitation: return u"Conversation Invitation"_s;
    case NotificationType::conversationInvitationAccepted: return u"Invitation Accepted"_s;
    case NotificationType::conversationExternalInvitation: return u"External Invitation"_s;
    case NotificationType::directChatExternalInvitation: return u"Direct Chat Invitation"_s;
    case NotificationType::calendarReminder: return metaTitleOr(u"Calendar Reminder"_s);
    case NotificationType::companyMemory: return metaTitleOr(u"New Announcement"_s);
    case NotificationType::workRequestAwaitingDecision:
    case NotificationType::workRequestStatusChanged:
    case NotificationType::workRequestDecided: return metaTitleOr(u"Ticket"_s);
    case NotificationType::workRequestTaskAssigned: return metaTitleOr(u"New Task Assigned"_s);
    }
    // Reached only by a value outside the enumerators, since the switch returns for each listed
    // type.
    return NotificationModel::humanizeEventName(rawEvent);
}

// "in <conversation>: <preview>" and its shorter forms.
QString conversationPreview(const QJsonObject &meta, const QString &verb)
{
    // The verb matters only when there is a conversation but no preview. For "Design" and "hi" the
    // result is "in Design: hi"; without the preview it is "Replied in Design"; with neither it is
    // empty.
    const std::optional<QString> conversation = nestedString(meta, {u"conversation"_s, u"name"_s});
    const std::optional<QString> preview = stringFromMap(meta, u"preview"_s);
    if (conversation && preview)
        return u"in "_s + *conversation + u": "_s + readablePreview(*preview);
    if (preview)
        return readablePreview(*preview);
    if (conversation)
        return verb + u' ' + *conversation;
    return {};
}

// "<a><both><b>", "<a><onlyA>", "<onlyB><b>" or `neither`.
QString pairText(const std::optional<QString> &a, const std::optional<QString> &b,
                 const QString &both, const QString &onlyA, const QString &onlyB,
                 const QString &neither)
{
    if (a && b)
        return *a + both + *b;
    if (a)
        return *a + onlyA;
    if (b)
        return onlyB + *b;
    return neither;
}

// Subtitles for the work request types. The tracking code alone is the fallback wherever the
// specific detail is missing, and it is empty if that is missing too.
QString deriveTicketSubtitle(NotificationType type, const QJsonObject &meta)
{
    const QString tracking = stringFromMap(meta, u"tracking_code"_s).value_or(QString());
    switch (type) {
    case NotificationType::workRequestAwaitingDecision: {
        const std::optional<QString> step = stringFromMap(meta, u"step_name"_s);
        return withTrackingCode(meta, step ? *step + u" is waiting for your decision"_s
                                           : u"Waiting for your decision"_s);
    }
    case NotificationType::workRequestStatusChanged: {
        const std::optional<QString> status = stringFromMap(meta, u"board_status"_s);
        return status ? withTrackingCode(meta, u"Moved to "_s + titleCaseSnake(*status)) : tracking;
    }
    case NotificationType::workRequestDecided: {
        static const QHash<QString, QString> verdicts{{u"approve"_s, u"Approved"_s},
                                                      {u"revise"_s, u"Sent back for revision"_s},
                                                      {u"reject"_s, u"Rejected"_s},
                                                      {u"accept"_s, u"Accepted"_s}};
        // The verb is lowered before the lookup, so "Approve" matches. An unknown or missing verb
        // gives an empty verdict, and the tracking code is shown instead.
        const QString verdict =
            verdicts.value(stringFromMap(meta, u"verb"_s).value_or(QString()).toLower());
        if (verdict.isEmpty())
            return tracking;
        const std::optional<QString> remark = stringFromMap(meta, u"remark"_s);
        // A remark takes the place the tracking code has in the other branches: "Rejected · too
        // late".
        return remark ? verdict + u" · "_s + *remark : verdict;
    }
    // Of the types deriveSubtitle sends here, this serves workRequestTaskAssigned, which shows
    // just the code.
    default: return tracking;
    }
}

// Builds the second line used when the JSON carries none; an empty result means there is nothing
// useful to add. Some types read names from nested objects and others from flat keys such as
// "user_name", so the two forms are not interchangeable here.
QString deriveSubtitle(NotificationType type, const QJsonObject &meta)
{
    const auto key = [&meta](const char16_t *name) {
        return stringFromMap(meta, QStringView(name).toString());
    };
    // This is the nested "conversation" object's name. The membership and invitation branches read
    // the flat "conversation_name" instead.
    const std::optional<QString> conversationName =
        nestedString(meta, {u"conversation"_s, u"name"_s});
    switch (type) {
    case NotificationType::defaultType:
    case NotificationType::comment:
    case NotificationType::taskAssigned: return {};
    case NotificationType::mention: {
        const std::optional<QString> by = nestedString(meta, {u"mentioned_by"_s, u"name"_s});
        // Without the person's name no sentence can be formed, so the message preview stands in.
        if (!by)
            return strippedPreview(meta);
        return conversationName ? *by + u" mentioned you in "_s + *conversationName
                                : *by + u" mentioned you"_s;
    }
    case NotificationType::privateMessage: return strippedPreview(meta);
    case NotificationType::messageReplied: return conversationPreview(meta, u"Replied in"_s);
    case NotificationType::messageCommented: return conversationPreview(meta, u"Commented in"_s);
    case NotificationType::messageReacted: return conversationPreview(meta, u"Reacted in"_s);
    case NotificationType::messageBuzzed: {
        std::optional<QString> buzzer = nestedString(meta, {u"buzzed_by"_s, u"name"_s});
        if (!buzzer)
            buzzer = nestedString(meta, {u"sender"_s, u"name"_s});
        if (!buzzer)
            return conversationName.value_or(QString());
        // A conversation that bears the buzzer's own name is left out, which avoids "Ann buzzed
        // you in Ann".
        if (conversationName && *conversationName != *buzzer)
            return *buzzer + u" buzzed you in "_s + *conversationName;
        return *buzzer + u" buzzed you"_s;
    }
    case NotificationType::companyMemberJoined: {
        const std::optional<QString> user = key(u"user_name");
        return user ? *user + u" joined your company"_s : u"A new member joined your company"_s;
    }
    case NotificationType::conversationMemberJoined:
        return pairText(key(u"user_name"), key(u"conversation_name"), u" joined "_s,
                        u" joined the conversation"_s, u"A new member joined "_s,
                        u"A new member joined the conversation"_s);
    case NotificationType::conversationInvitation:
    case NotificationType::conversationExternalInvitation:
        return pairText(key(u"inviter_name"), key(u"conversation_name"), u" invited you to "_s,
                        u" invited you"_s, u"Invited to "_s, {});
    case NotificationType::conversationInvitationAccepted: {
        const std::optional<QString> user = key(u"user_name");
        const std::optional<QString> conversation = key(u"conversation_name");
        // With no conversation name, the external flag picks the wording. The nested flag is asked
        // first, then the one directly in meta; if neither is readable it counts as not external.
        if (user && !conversation) {
            std::optional<bool> external =
                nestedBool(meta, {u"conversation"_s, u"is_external_enabled"_s});
            if (!external)
                external = nestedBool(meta, {u"is_external_enabled"_s});
            return *user + (external.value_or(false) ? u" accepted your direct chat invitation"_s
                                                     : u" joined the conversation"_s);
        }
        // A user without a conversation has already returned, so the empty "only a" suffix is not
        // used. What remains is "Ann joined Design", "Joined Design" or an empty text.
        return pairText(user, conversation, u" joined "_s, {}, u"Joined "_s, {});
    }
    case NotificationType::directChatExternalInvitation: {
        const std::optional<QString> inviter = key(u"inviter_name");
        const std::optional<QString> company = key(u"company_name");
        // The company is an optional insert: "Ann from Acme invited you to a direct chat", or the
        // same without "from Acme".
        if (inviter)
            return *inviter + (company ? u" from "_s + *company : QString()) +
                   u" invited you to a direct chat"_s;
        return company ? u"Direct chat invitation from "_s + *company : QString();
    }
    case NotificationType::calendarReminder: {
        const std::optional<QString> startsText = key(u"starts_at");
        // A start text that does not parse is treated like a missing one, so the subtitle falls
        // back to the location alone or to nothing.
        const std::optional<QDateTime> starts =
            startsText ? parseIso(*startsText) : std::optional<QDateTime>();
        const std::optional<QString> time =
            starts ? std::optional<QString>(UtilDateTimeParser::formatEventReminderTime(*starts))
                   : std::nullopt;
        // A location alone is shown bare, a time alone after "Starts at ", and both are joined by
        // the dot.
        return pairText(key(u"location"), time, u" · "_s, {}, u"Starts at "_s, {});
    }
    case NotificationType::companyMemory: {
        const std::optional<QString> author = nestedString(meta, {u"author"_s, u"name"_s});
        return author ? u"Shared by "_s + *author : QString();
    }
    case NotificationType::workRequestAwaitingDecision:
    case NotificationType::workRequestStatusChanged:
    case NotificationType::workRequestDecided:
    case NotificationType::workRequestTaskAssigned: return deriveTicketSubtitle(type, meta);
    }
    return {};
}

// The first non-empty picture wins, so the order is the priority: the conversation's own picture
// comes before that of the person who acted, then inviter, user and author, and last a bare
// "profile" in meta.
std::optional<QString> readAvatarUrl(const QJsonObject &meta)
{
    for (const char16_t *holder : {u"conversation", u"mentioned_by", u"replied_by", u"commented_by",
                                   u"reacted_by", u"sender", u"buzzed_by"}) {
        if (std::optional<QString> url =
                nestedString(meta, {QStringView(holder).toString(), u"profile"_s}))
            return url;
    }
    if (std::optional<QString> url = stringFromMap(meta, u"inviter_profile"_s))
        return url;
    if (std::optional<QString> url = nestedString(meta, {u"user"_s, u"profile"_s}))
        return url;
    if (std::optional<QString> url = stringFromMap(meta, u"user_profile"_s))
        return url;
    if (std::optional<QString> url = nestedString(meta, {u"author"_s, u"profile"_s}))
        return url;
    return stringFromMap(meta, u"profile"_s);
}

// These types point at a message through "message_id". Other types, mention and privateMessage
// among them, rely on the "mentionable" pair in fromJson.
bool targetsMessage(NotificationType type)
{
    return type == NotificationType::messageReplied || type == NotificationType::messageCommented ||
           type == NotificationType::messageReacted || type == NotificationType::messageBuzzed;
}

// Never fails: an empty or unknown code becomes defaultType, whose title is made from the raw
// code. The code must already be lower case, as readRawEvent returns it; json serves only for the
// key count in the log.
NotificationType resolveType(const QString &rawEvent, const QJsonObject &json)
{
    if (rawEvent.isEmpty()) {
        devLog(lcNotificationModel(), kModelLogName,
               u"Missing notification event field, falling back to defaultType (keys=%1)"_s.arg(
                   json.size()));
        return NotificationType::defaultType;
    }
    if (std::optional<NotificationType> type = notificationTypeOfCode(rawEvent))
        return *type;
    // The code is the service's own vocabulary, not user text: safe to name.
    devLog(lcNotificationModel(), kModelLogName,
           u"Unmapped notification event "_s + rawEvent.left(64));
    return NotificationType::defaultType;
}

} // namespace

// The value must be a real enumerator, because the index is not checked against the table's size.
QString notificationTypeName(NotificationType type)
{
    return QStringView(kTypes[size_t(type)].name).toString();
}

// For defaultType the code is an empty string, since no event stands for it.
QString notificationTypeEventCode(NotificationType type)
{
    return QStringView(kTypes[size_t(type)].code).toString();
}

std::optional<NotificationType> notificationTypeOfCode(const QString &lowerCode)
{
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, NotificationType> byCode = [] {
        QHash<QString, NotificationType> map;
        for (const TypeRow &row : kTypes) {
            // The default row has an empty code; leaving it out makes an empty lookup return
            // nothing instead of matching defaultType.
            if (row.type != NotificationType::defaultType)
                map.insert(QStringView(row.code).toString(), row.type);
        }
        return map;
    }();
    const auto found = byCode.constFind(lowerCode);
    if (found == byCode.constEnd())
        return std::nullopt;
    return *found;
}

// The first key that is present and not null decides, even if its value is empty or an object, in
// which case the result is empty and later keys are not tried. {"event": null, "type":
// "Comment_Created"} gives "comment_created".
QString NotificationModel::readRawEvent(const QJsonObject &json)
{
    for (const QString &key : {u"event"_s, u"type"_s, u"notification_type"_s, u"kind"_s}) {
        const QJsonValue value = json.value(key);
        if (value.isNull() || value.isUndefined())
            continue;
        return scalarText(value).value_or(QString()).toLower();
    }
    return {};
}

// "task_due_soon" becomes "Task due soon": only the first letter is raised, unlike titleCaseSnake.
// A code that is empty or made of underscores alone gives "Notification".
QString NotificationModel::humanizeEventName(const QString &code)
{
    QString text = code;
    text.replace(u'_', u' ');
    text = text.trimmed();
    if (text.isEmpty())
        return u"Notification"_s;
    return text.left(1).toUpper() + text.mid(1);
}

// Accepts any object without failing; missing parts stay empty or take a fallback. readAt is the
// creation time to use when the JSON has no readable one.
NotificationModel NotificationModel::fromJson(const QJsonObject &json, const QDateTime &readAt)
{
    NotificationItem item;
    item.rawEvent = readRawEvent(json);
    item.type = resolveType(item.rawEvent, json);
    const QJsonValue metaValue = json.value(u"meta"_s);
    // A missing or malformed meta becomes an empty object, so the lookups below simply find
    // nothing.
    const QJsonObject meta = metaValue.isObject() ? metaValue.toObject() : QJsonObject();

    // For these types the message id takes precedence over the generic pair, so the item points at
    // the message itself.
    if (targetsMessage(item.type)) {
        if (std::optional<QString> messageId = nestedString(meta, {u"message_id"_s})) {
            item.mentionableType = u"message"_s;
            item.mentionableId = messageId;
        }
    }
    // Type and id are filled together from the same source, so an id from one is never combined
    // with a type from the other.
    if (!item.mentionableId) {
        item.mentionableId = stringFromMap(meta, u"mentionable_id"_s);
        item.mentionableType = normalizeMentionableType(stringFromMap(meta, u"mentionable_type"_s));
    }

    // With no usable key the id is an empty string; the item is still returned.
    item.id = readString(json, {u"id"_s, u"notification_id"_s, u"uuid"_s}, {});
    // A title sent by the service wins over the derived one. The derived text is computed in
    // either case, as it is passed as an argument.
    item.title = readString(json, {u"title"_s, u"name"_s, u"subject"_s},
                            deriveTitle(item.type, item.rawEvent, meta));
    item.subtitle = readString(json, {u"subtitle"_s, u"message"_s, u"body"_s, u"description"_s},
                               deriveSubtitle(item.type, meta));
    item.createdAt =
        readDate(json, {u"created_at"_s, u"createdAt"_s, u"timestamp"_s, u"date"_s}, readAt);
    for (const QString &key : {u"badge_label"_s, u"badgeLabel"_s, u"badge"_s, u"status"_s}) {
        // The assignment is also the test: the loop stops at the first label found, and if none is
        // found the field ends empty.
        if ((item.badgeLabel = stringFromMap(json, key)))
            break;
    }
    // An explicit readable flag outranks the read time, so the time decides only when none of the
    // four spellings gives an answer.
    item.isRead =
        readBool(json, {u"is_read"_s, u"isRead"_s, u"read"_s, u"seen"_s}, readAtIsRead(json));
    item.avatarUrl = readAvatarUrl(meta);
    item.conversationSlug = nestedString(meta, {u"conversation"_s, u"slug"_s});
    item.memoryId = nestedString(meta, {u"memory_id"_s});
    item.eventId = nestedString(meta, {u"event_id"_s});
    // Unlike the subtitle, which only parses text, this also accepts a start time given as epoch
    // milliseconds.
    item.startsAt = readOptionalDate(meta, u"starts_at"_s);
    item.workRequestId = nestedString(meta, {u"work_request_id"_s});
    item.taskId = nestedString(meta, {u"task_id"_s});
    item.actionUrl = stringFromMap(json, u"action_url"_s);
    item.conversationName = stringFromMap(meta, u"conversation_name"_s);
    item.inviterName = stringFromMap(meta, u"inviter_name"_s);
    item.companyName = stringFromMap(meta, u"company_name"_s);
    item.isExternalEnabled = nestedBool(meta, {u"conversation"_s, u"is_external_enabled"_s});
    // The conversation's own flag comes first. With neither readable the field stays unset, so
    // unknown remains distinct from false here, whereas the subtitle treats it as false.
    if (!item.isExternalEnabled)
        item.isExternalEnabled = nestedBool(meta, {u"is_external_enabled"_s});
    return NotificationModel{std::move(item)};
}

} // namespace tavrin
