/*
 * Reads service JSON into memory entities and writes a create request back as JSON text. Reading
 * is strict for the plain text members and force_read, where a wrong type rejects the whole
 * object, and lenient for lists, tags, attachments, author and times, where bad parts are dropped
 * or defaulted. Writing collects members in order, takes the audience either from the stored one
 * or from the chosen mode, and prints the text itself. The wire names used on both paths have to
 * agree.
 */
#include "features/memories/domain/core_memory.h"

#include "core/sync/delta_cursor.h"
#include "core/types/json_text.h"
#include "features/chat/domain/json_tree.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <array>
#include <tuple>

#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// A text member: absent or null gives the fallback, a string its value,
/// anything else fails the whole reading.
bool readText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// Keeps the strings and skips the rest, so ["a", 5, "b"] gives "a" and "b"; a value that is not an
// array gives an empty list.
QStringList stringElements(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &element : value.toArray()) {
        if (element.isString())
            out.append(element.toString());
    }
    return out;
}

// Never fails the reading: a value that is not text, or is empty, counts as no time, and the
// caller picks the fallback.
std::optional<Instant> readTime(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return DeltaCursor::parseTime(value.toString());
}

QList<Attachment> readAttachments(const QJsonValue &value)
{
    QList<Attachment> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        // AttachmentModel reads from a JsonTree, so the element is printed and parsed again to
        // cross from Qt's JSON types.
        const std::optional<JsonTree> tree =
            JsonTree::parse(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
        if (!tree)
            continue;
        // A damaged attachment is left out rather than shown half read.
        Result<AttachmentModel> attachment = AttachmentModel::fromJson(tree->root());
        if (attachment.isSuccess())
            out.append(static_cast<Attachment>(*attachment.data()));
    }
    return out;
}

QList<CoreMemoryTag> readTags(const QJsonValue &value)
{
    QList<CoreMemoryTag> out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject tag = element.toObject();
        CoreMemoryTag read;
        read.id = scalarJsonText(tag.value(u"id"_s));
        // A tag without an id is dropped, since tagIds would otherwise hand out an empty one.
        if (read.id.isEmpty())
            continue;
        // A missing or non-text name becomes empty and the tag stays.
        read.name = tag.value(u"name"_s).toString();
        if (tag.value(u"color"_s).isString())
            read.color = tag.value(u"color"_s).toString();
        out.append(std::move(read));
    }
    return out;
}

// Has no failure path: anything but an object gives a default author, and a numeric id or name is
// read as empty text.
CoreMemoryAuthor readAuthor(const QJsonValue &value)
{
    CoreMemoryAuthor author;
    if (!value.isObject())
        return author;
    const QJsonObject object = value.toObject();
    author.id = object.value(u"id"_s).isString() ? object.value(u"id"_s).toString() : QString();
    author.name =
        object.value(u"name"_s).isString() ? object.value(u"name"_s).toString() : QString();
    if (object.value(u"profile"_s).isString())
        author.profile = object.value(u"profile"_s).toString();
    return author;
}

/// One JSON value as compact text (a bare string, number, list...).
QByteArray valueText(const QJsonValue &value)
{
    // QJsonDocument takes only an array or object at the top, so the value is wrapped in an array
    // and the brackets are cut off: ["a"] is 5 bytes, and the 3 from index 1 are "a" with its
    // quotes.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

using BodyMembers = std::vector<std::pair<const char *, QJsonValue>>;

/// A stored audience as it was: a known mode with its own list, an unknown
/// one with every list that holds anything (the service decides).
void appendKeptAudience(BodyMembers &members, const CoreMemoryKeptAudience &kept)
{
    // Ties each mode to its member name and list. The mode strings must match those of
    // coreMemoryAudienceModeWire.
    const std::array<std::tuple<const char *, const char *, const QStringList *>, 3> lists{{
        {"selected_roles", "audience_system_roles", &kept.systemRoles},
        {"selected_users", "audience_user_ids", &kept.userIds},
        {"selected_departments", "audience_department_ids", &kept.departmentIds},
    }};
    // "all" is known too but has no list, so it is tested apart from the table; otherwise leftover
    // lists would be sent with it.
    const bool known =
        kept.mode == u"all"_s || std::any_of(lists.begin(), lists.end(), [&kept](const auto &list) {
            return kept.mode == QLatin1StringView(std::get<0>(list));
        });
    // Mode "selected_users" writes audience_user_ids alone, even when empty. An unrecognised mode
    // with one role and no users or departments writes only audience_system_roles.
    for (const auto &[mode, key, ids] : lists) {
        const bool own = kept.mode == QLatin1StringView(mode);
        if (own || (!known && !ids->isEmpty()))
            members.emplace_back(key, QJsonArray::fromStringList(*ids));
    }
}

/// The list of the chosen mode only.
void appendChosenAudience(BodyMembers &members, const CreateCoreMemoryRequest &request)
{
    // The chosen mode's list is written even when empty, and lists filled for other modes are left
    // out.
    switch (request.audienceMode) {
    case CoreMemoryAudienceMode::all: break;
    case CoreMemoryAudienceMode::selectedRoles: {
        QJsonArray roles;
        for (CoreMemoryAudienceRole role : request.audienceSystemRoles)
            roles.append(coreMemoryAudienceRoleWire(role));
        members.emplace_back("audience_system_roles", roles);
        break;
    }
    case CoreMemoryAudienceMode::selectedUsers:
        members.emplace_back("audience_user_ids",
                             QJsonArray::fromStringList(request.audienceUserIds));
        break;
    case CoreMemoryAudienceMode::selectedDepartments:
        members.emplace_back("audience_department_ids",
                             QJsonArray::fromStringList(request.audienceDepartmentIds));
        break;
    }
}

} // namespace

QStringList CoreMemory::tagIds() const
{
    QStringList ids;
    for (const CoreMemoryTag &tag : tags)
        ids.append(tag.id);
    return ids;
}

// Gives nullopt only when a strictly read member has the wrong type; a missing one, even the id,
// gets a default. So callers that need an id must test for it, as the cache does.
std::optional<CoreMemoryModel> CoreMemoryModel::fromJson(const QJsonObject &object, Instant now)
{
    // Accepts both a wrapped answer and a bare object, so a raw map stored by the cache reads
    // through the same path.
    const QJsonValue envelope = object.value(u"data"_s);
    const QJsonObject source = envelope.isObject() ? envelope.toObject() : object;
    CoreMemoryModel model;
    // Keeps members that are not read below as well, so the cached text loses none of them.
    model.rawMap = source;
    CoreMemory &memory = model.memory;

    std::optional<QString> id;
    std::optional<QString> type;
    std::optional<QString> content;
    std::optional<QString> mode;
    std::optional<QString> status;
    // The title is read straight into the entity and keeps absent apart from empty; the other
    // texts turn absent into an empty string.
    if (!readText(source, u"id"_s, id) || !readText(source, u"type"_s, type) ||
        !readText(source, u"title"_s, memory.title) || !readText(source, u"content"_s, content) ||
        !readText(source, u"audience_mode"_s, mode) || !readText(source, u"status"_s, status))
        return std::nullopt;
    // Absent and null mean false, but "true" or 1 is not a boolean and rejects the memory.
    const QJsonValue forceRead = source.value(u"force_read"_s);
    if (!forceRead.isUndefined() && !forceRead.isNull() && !forceRead.isBool())
        return std::nullopt;
    memory.id = id.value_or(QString());
    memory.type = type.value_or(QString());
    memory.content = content.value_or(QString());
    memory.audienceMode = mode.value_or(QString());
    memory.status = status.value_or(QString());
    memory.forceRead = forceRead.toBool(false);

    memory.uploadIds = stringElements(source.value(u"upload_ids"_s));
    const QJsonValue meta = source.value(u"audience_meta"_s);
    if (meta.isObject()) {
        const QJsonObject audience = meta.toObject();
        memory.audienceSystemRoles = stringElements(audience.value(u"system_roles"_s));
        memory.audienceUserIds = stringElements(audience.value(u"user_ids"_s));
        memory.audienceDepartmentIds = stringElements(audience.value(u"department_ids"_s));
    }
    memory.attachments = readAttachments(source.value(u"attachments"_s));
    memory.tags = readTags(source.value(u"tags"_s));
    memory.author = readAuthor(source.value(u"author"_s));
    memory.scheduledAt = readTime(source.value(u"scheduled_at"_s));
    memory.sentAt = readTime(source.value(u"sent_at"_s));
    // These two always get a value, with now as the fallback, while the scheduled and sent times
    // above may stay empty.
    memory.createdAt = readTime(source.value(u"created_at"_s)).value_or(now);
    memory.updatedAt = readTime(source.value(u"updated_at"_s)).value_or(now);
    return model;
}

QString coreMemoryTypeWire(CoreMemoryType type)
{
    return type == CoreMemoryType::announcement ? u"announcement"_s : u"memory"_s;
}

QString coreMemoryAudienceModeWire(CoreMemoryAudienceMode mode)
{
    switch (mode) {
    case CoreMemoryAudienceMode::all: return u"all"_s;
    case CoreMemoryAudienceMode::selectedRoles: return u"selected_roles"_s;
    case CoreMemoryAudienceMode::selectedUsers: return u"selected_users"_s;
    case CoreMemoryAudienceMode::selectedDepartments: return u"selected_departments"_s;
    }
    // Reached only by a value outside the enum, since the cases above return.
    return u"all"_s;
}

QString coreMemoryAudienceRoleWire(CoreMemoryAudienceRole role)
{
    switch (role) {
    case CoreMemoryAudienceRole::owner: return u"owner"_s;
    case CoreMemoryAudienceRole::bod: return u"bod"_s;
    case CoreMemoryAudienceRole::management: return u"management"_s;
    case CoreMemoryAudienceRole::supervisor: return u"supervisor"_s;
    case CoreMemoryAudienceRole::staff: return u"staff"_s;
    }
    return u"staff"_s;
}

// Converts to UTC before printing, so 10:30 at two hours ahead ends in "T08:30:00.000Z". The
// pattern prints no zone, hence the Z added by hand; without the conversion it would label local
// time as UTC.
QString coreMemoryReleaseTimeText(Instant instant)
{
    return instant.toDateTime().toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u'Z';
}

// Members come out in the order they are added below, where a QJsonObject would sort them by key.
QByteArray CreateCoreMemoryRequest::toJsonText() const
{
    // A kept audience sends its mode text untouched, so a mode this enum does not know survives an
    // edit.
    BodyMembers members{{"type", coreMemoryTypeWire(type)},
                        {"title", title},
                        {"content", content},
                        {"audience_mode", keptAudience ? keptAudience->mode
                                                       : coreMemoryAudienceModeWire(audienceMode)}};
    if (keptAudience)
        appendKeptAudience(members, *keptAudience);
    else
        appendChosenAudience(members, *this);
    if (!uploadIds.isEmpty())
        members.emplace_back("upload_ids", QJsonArray::fromStringList(uploadIds));
    if (scheduledAt)
        members.emplace_back("scheduled_at", coreMemoryReleaseTimeText(*scheduledAt));
    // Announcements send both members even when false or empty; other types send neither.
    if (type == CoreMemoryType::announcement) {
        members.emplace_back("force_read", forceRead);
        members.emplace_back("tag_ids", QJsonArray::fromStringList(tagIds));
    }
    // Sent only when true; otherwise the member is absent rather than false.
    if (saveAsDraft)
        members.emplace_back("save_as_draft", true);

    QByteArray text = "{";
    for (const auto &[key, value] : members) {
        // The text is just the opening brace before the first member, size 1, so no comma precedes
        // it.
        if (text.size() > 1)
            text += ',';
        text += '"';
        // Keys are written without escaping and must stay plain literals; values are escaped by
        // valueText.
        text += key;
        text += "\":";
        text += valueText(value);
    }
    text += '}';
    return text;
}

} // namespace tavrin
