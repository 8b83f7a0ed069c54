/*
 * Stores unfinished memory and announcement text and its tags as JSON strings in the preferences
 * store, under keys built from user, company and kind. A load goes through readAdopting, which
 * tries the user's own key first and then the older key without a user, moving a permitted old
 * draft over; parsing comes after that. Saves and clears go through write and remove, which start
 * the store call detached and log a false result, so the caller gets no sign of a failure. The
 * service keeps no draft in memory, so the owner and kind are passed with each call.
 */
#include "features/memories/domain/core_memory_draft_persistence_service.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/unowned_work_rule.h"
#include "features/memories/domain/logging.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kDraftLogName = u"CoreMemoryDraftPersistenceService";

QString kindWord(CoreMemoryType type)
{
    return type == CoreMemoryType::announcement ? u"announcement"_s : u"memory"_s;
}

/// The keys before drafts carried their user.
QString unownedBodyKey(const QString &companyId, CoreMemoryType type)
{
    // Company "c1" and an announcement give "core_memory_draft_c1_announcement".
    return u"core_memory_draft_"_s + companyId + u'_' + kindWord(type);
}

QString unownedTagsKey(const QString &companyId, CoreMemoryType type)
{
    return u"core_memory_draft_tags_"_s + companyId + u'_' + kindWord(type);
}

// Empty text, malformed JSON and a top-level array all come back as nullopt, so callers have a
// single case to test.
std::optional<QJsonObject> objectOf(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

CoreMemoryDraftPersistenceService::CoreMemoryDraftPersistenceService(SharedPrefUtils &prefs)
    : m_prefs(prefs)
{
}

QString CoreMemoryDraftPersistenceService::bodyKey(const CoreMemoryDraftOwner &owner,
                                                   CoreMemoryType type)
{
    // User "u1", company "c1" and a memory give "core_memory_draft_user_u1_c1_memory"; without a
    // company the two underscores stand next to each other.
    return u"core_memory_draft_user_"_s + owner.userId + u'_' + owner.companyId + u'_' +
           kindWord(type);
}

QString CoreMemoryDraftPersistenceService::tagsKey(const CoreMemoryDraftOwner &owner,
                                                   CoreMemoryType type)
{
    return u"core_memory_draft_tags_user_"_s + owner.userId + u'_' + owner.companyId + u'_' +
           kindWord(type);
}

std::optional<QString> CoreMemoryDraftPersistenceService::readAdopting(const QString &key,
                                                                       const QString &oldKey,
                                                                       const QString &userId)
{
    // The user's own entry wins even when its text is empty, and the older key is then neither
    // read nor removed.
    if (std::optional<QString> stored = m_prefs.getString(key))
        return stored;
    const std::optional<QString> old = m_prefs.getString(oldKey);
    if (!old)
        return std::nullopt;
    // A refusal leaves the old entry where it is, so a user who may adopt it can still do so
    // later.
    if (!mayAdoptUnownedWork(m_prefs, userId))
        return std::nullopt;
    // Both store calls are only started here, which is why the caller gets the text already read
    // and not a second read of the new key.
    write(key, *old, u"draft adopt");
    remove(oldKey, u"draft adopt clear");
    devLog(lcCoreMemoryState(), kDraftLogName, u"adopted an unowned draft"_s);
    return old;
}

std::optional<CoreMemoryDraftBody>
CoreMemoryDraftPersistenceService::loadBody(const CoreMemoryDraftOwner &owner, CoreMemoryType type)
{
    const std::optional<QString> stored =
        readAdopting(bodyKey(owner, type), unownedBodyKey(owner.companyId, type), owner.userId);
    // Empty text counts as no draft and returns before parsing, so it logs no warning.
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = objectOf(*stored);
    // Without an object both values are null, which textOrAbsent accepts; the separate test of
    // `object` below is what catches unreadable text.
    const QJsonValue title = object ? object->value(u"title"_s) : QJsonValue();
    const QJsonValue body = object ? object->value(u"body"_s) : QJsonValue();
    // A missing or null member is allowed and becomes an empty string, so
    // {"title":null,"body":"x"} loads with an empty title, while a number under either key rejects
    // the whole draft.
    const auto textOrAbsent = [](const QJsonValue &value) {
        return value.isUndefined() || value.isNull() || value.isString();
    };
    if (!object || !textOrAbsent(title) || !textOrAbsent(body)) {
        devWarn(lcCoreMemoryState(), kDraftLogName, u"draft load failed"_s);
        return std::nullopt;
    }
    return CoreMemoryDraftBody{body.toString(), title.toString()};
}

void CoreMemoryDraftPersistenceService::saveBody(const QString &body,
                                                 const CoreMemoryDraftOwner &owner,
                                                 const QString &title, CoreMemoryType type)
{
    const QJsonObject object{{u"title"_s, title}, {u"body"_s, body}};
    write(bodyKey(owner, type),
          QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)), u"draft save");
}

void CoreMemoryDraftPersistenceService::clearBody(const CoreMemoryDraftOwner &owner,
                                                  CoreMemoryType type)
{
    remove(bodyKey(owner, type), u"draft clear");
}

CoreMemoryDraftTags
CoreMemoryDraftPersistenceService::loadTagNames(const CoreMemoryDraftOwner &owner,
                                                CoreMemoryType type)
{
    const std::optional<QString> stored =
        readAdopting(tagsKey(owner, type), unownedTagsKey(owner.companyId, type), owner.userId);
    if (!stored || stored->isEmpty())
        return {};
    const std::optional<QJsonObject> object = objectOf(*stored);
    if (!object) {
        devWarn(lcCoreMemoryState(), kDraftLogName, u"draft tags load failed"_s);
        return {};
    }
    CoreMemoryDraftTags tags;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (it.value().isString())
            tags.append({it.key(), it.value().toString()});
    }
    return tags;
}

void CoreMemoryDraftPersistenceService::saveTagNames(const CoreMemoryDraftOwner &owner,
                                                     CoreMemoryType type,
                                                     const CoreMemoryDraftTags &tags)
{
    if (tags.isEmpty()) {
        remove(tagsKey(owner, type), u"draft tags clear");
        return;
    }
    QJsonObject object;
    // Ids are the JSON keys, so a repeated id keeps the last name given.
    for (const auto &[id, name] : tags)
        object.insert(id, name);
    write(tagsKey(owner, type),
          QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)),
          u"draft tags save");
}

void CoreMemoryDraftPersistenceService::clear(const CoreMemoryDraftOwner &owner,
                                              CoreMemoryType type)
{
    clearBody(owner, type);
    remove(tagsKey(owner, type), u"draft tags clear");
}

void CoreMemoryDraftPersistenceService::write(const QString &key, const QString &value,
                                              QStringView label)
{
    // The callback runs after this call has returned, so it captures an owned string and neither
    // the view nor the service.
    const QString failed = label.toString() + u" failed"_s;
    startDetached(m_prefs.saveString(key, value), QCoreApplication::instance(), [failed](bool ok) {
        if (!ok)
            devWarn(lcCoreMemoryState(), kDraftLogName, failed);
    });
}

void CoreMemoryDraftPersistenceService::remove(const QString &key, QStringView label)
{
    const QString failed = label.toString() + u" failed"_s;
    startDetached(m_prefs.remove(key), QCoreApplication::instance(), [failed](bool ok) {
        if (!ok)
            devWarn(lcCoreMemoryState(), kDraftLogName, failed);
    });
}

} // namespace tavrin
