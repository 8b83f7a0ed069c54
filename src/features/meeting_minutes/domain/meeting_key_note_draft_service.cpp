/*
 * Keeps a draft of key note text per user and minute in the session's preferences. save(), load()
 * and clear() do nothing for an empty user id and address the entry through keyFor(); load() may
 * fall back on an entry stored without a user and move it under the user's key. Writes are started
 * and not awaited, so callers do not see their outcome; a failure goes to the log.
 */
#include "features/meeting_minutes/domain/meeting_key_note_draft_service.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/session_environment.h"
#include "features/auth/domain/unowned_work_rule.h"
#include "features/meeting_minutes/domain/logging.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kKeyNoteDraftLogName = u"MeetingKeyNoteDraftPersistenceService";
const QString kKeyNoteDraftPrefix = u"meeting_key_note_draft_"_s;

} // namespace

MeetingKeyNoteDraftPersistenceService::MeetingKeyNoteDraftPersistenceService(SharedPrefUtils &prefs)
    : m_prefs(prefs)
{
}

QString MeetingKeyNoteDraftPersistenceService::keyFor(const QString &userId,
                                                      const QString &minuteId)
{
    // User "u1" and minute "m7" give meeting_key_note_draft_user_u1_m7, while the entry without a
    // user is meeting_key_note_draft_m7. Changing either form would leave stored drafts
    // unreachable.
    return kKeyNoteDraftPrefix + u"user_"_s + userId + u'_' + minuteId;
}

QString MeetingKeyNoteDraftPersistenceService::unownedKeyFor(const QString &minuteId)
{
    return kKeyNoteDraftPrefix + minuteId;
}

void MeetingKeyNoteDraftPersistenceService::save(const QString &text, const QString &minuteId,
                                                 const QString &userId)
{
    if (userId.isEmpty())
        return;
    write(keyFor(userId, minuteId), text, u"draft save"_s);
}

std::optional<QString> MeetingKeyNoteDraftPersistenceService::load(const QString &minuteId,
                                                                   const QString &userId)
{
    if (userId.isEmpty())
        return std::nullopt;
    const QString key = keyFor(userId, minuteId);
    std::optional<QString> stored = m_prefs.getString(key);
    // An entry under the user's own key wins even if its text is empty; the old key is then not
    // tried.
    if (!stored) {
        const QString oldKey = unownedKeyFor(minuteId);
        stored = m_prefs.getString(oldKey);
        if (!stored)
            return std::nullopt;
        // Without the right to adopt, the old entry stays in place untouched.
        if (!mayAdoptUnownedWork(m_prefs, userId))
            return std::nullopt;
        // The move is only started here; load() returns the text it has already read without
        // waiting for it.
        write(key, *stored, u"draft adopt"_s);
        remove(oldKey, u"draft adopt clear"_s);
        devLog(lcMeetingMinuteState(), kKeyNoteDraftLogName,
               u"adopted an unowned draft of "_s + minuteId);
    }
    if (stored->isEmpty())
        return std::nullopt;
    return stored;
}

void MeetingKeyNoteDraftPersistenceService::clear(const QString &minuteId, const QString &userId)
{
    if (userId.isEmpty())
        return;
    remove(keyFor(userId, minuteId), u"draft clear"_s);
}

void MeetingKeyNoteDraftPersistenceService::write(const QString &key, const QString &value,
                                                  const QString &label)
{
    // Built up front and captured by value, because the callback may run after this call and its
    // label are gone.
    const QString failed = label + u" failed"_s;
    startDetached(m_prefs.saveString(key, value), QCoreApplication::instance(), [failed](bool ok) {
        if (!ok)
            devWarn(lcMeetingMinuteState(), kKeyNoteDraftLogName, failed);
    });
}

void MeetingKeyNoteDraftPersistenceService::remove(const QString &key, const QString &label)
{
    const QString failed = label + u" failed"_s;
    startDetached(m_prefs.remove(key), QCoreApplication::instance(), [failed](bool ok) {
        if (!ok)
            devWarn(lcMeetingMinuteState(), kKeyNoteDraftLogName, failed);
    });
}

const Provider<std::shared_ptr<MeetingKeyNoteDraftPersistenceService>>
    meetingKeyNoteDraftServiceProvider{
        [](Ref &ref) {
            // The service keeps a reference, so the session's preferences must be present here and
            // must outlive it.
            SharedPrefUtils *prefs = ref.watch(sessionPrefsProvider);
            Q_ASSERT(prefs);
            return std::make_shared<MeetingKeyNoteDraftPersistenceService>(*prefs);
        },
        {.name = "meetingKeyNoteDraftServiceProvider"}};

} // namespace tavrin
