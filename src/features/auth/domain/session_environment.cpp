/*
 * Supplies the default parts of a session's surroundings and the loop that runs clean-up steps.
 * runCleaners awaits a teardown's cleaners one after another; the default teardown offers just
 * two, both PreferenceKeysCleaner objects over the same store. Their scopes split the keys into
 * drafts and session data, with a kept set that neither removes. The default error scope and push
 * source do nothing, so callers can use them without a null check.
 */
#include "features/auth/domain/session_environment.h"

#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/logging.h"
#include "features/auth/domain/preference_keys_cleaner.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

LocalDataCleaner::~LocalDataCleaner() = default;
SessionTeardown::~SessionTeardown() = default;
ErrorReportScope::~ErrorReportScope() = default;
PushTokenSource::~PushTokenSource() = default;

void ErrorReportScope::setUser(const QString &, const QString &, const QString &) {}
void ErrorReportScope::clearUser() {}
void ErrorReportScope::setTag(const QString &, const QString &) {}
void ErrorReportScope::removeTag(const QString &) {}
void ErrorReportScope::setStructuredTag(const QString &, const QJsonObject &) {}
void ErrorReportScope::removeStructuredTag(const QString &) {}

QCoro::Task<std::optional<QString>> PushTokenSource::registerDevice()
{
    co_return std::nullopt;
}

// Both parameters are taken by value so that they live in the coroutine frame; references could
// dangle once the caller moves on during an await.
QCoro::Task<> runCleaners(LocalDataCleanerList cleaners, QString component)
{
    for (const std::shared_ptr<LocalDataCleaner> &cleaner : cleaners) {
        // The call and the await are both inside the try, so a failure while starting the step or
        // while it runs is caught and the loop continues.
        try {
            auto clearing = cleaner->clear();
            co_await std::move(clearing);
        } catch (const std::exception &error) {
            devWarn(lcAuthSession(), component,
                    u"cleaner \"%1\" threw (continuing): %2"_s.arg(
                        cleaner->name(), QString::fromUtf8(error.what())));
        } catch (...) {
            devWarn(lcAuthSession(), component,
                    u"cleaner \"%1\" threw (continuing)"_s.arg(cleaner->name()));
        }
    }
}

SharedPrefUtils *processPreferences()
{
    return &sharedPrefs();
}

namespace {

// The cleaners keep a reference to the preferences, which must outlive this object and any list it
// has handed out.
class PreferencesOnlyTeardown final : public SessionTeardown {
public:
    explicit PreferencesOnlyTeardown(SharedPrefUtils &prefs)
        : m_session(
              std::make_shared<PreferenceKeysCleaner>(prefs, PreferenceKeysCleaner::Scope::session))
        , m_drafts(
              std::make_shared<PreferenceKeysCleaner>(prefs, PreferenceKeysCleaner::Scope::drafts))
    {
    }

    LocalDataCleanerList serverCacheCleaners() override { return {}; }
    LocalDataCleanerList localWorkCleaners() override { return {m_drafts}; }
    LocalDataCleanerList signOutCleaners() override { return {m_drafts, m_session}; }
    // Leaves out the drafts cleaner, so unsent drafts survive a forced logout, whereas
    // signOutCleaners removes them too.
    LocalDataCleanerList forcedLogoutCleaners() override { return {m_session}; }
    // Awaits the cleaner directly, not through runCleaners, so an exception reaches the caller.
    // The teardown must stay alive until the task ends.
    QCoro::Task<> clearSessionPreferences() override
    {
        auto clearing = m_session->clear();
        co_await std::move(clearing);
    }
    void resetSessionScope() override
    {
        devLog(lcAuthSession(), u"SessionTeardown",
               u"no session scope installed; nothing to reset"_s);
    }

private:
    std::shared_ptr<LocalDataCleaner> m_session;
    std::shared_ptr<LocalDataCleaner> m_drafts;
};

} // namespace

std::shared_ptr<SessionTeardown> makePreferencesOnlyTeardown(SharedPrefUtils &prefs)
{
    return std::make_shared<PreferencesOnlyTeardown>(prefs);
}

// Consulted for the session scope only. A new preference that must outlast a sign-out has to be
// added here, or the session cleaner removes it.
const QStringList &PreferenceKeysCleaner::keptKeys()
{
    static const QStringList keys{u"device_id"_s,     u"app_language"_s, u"stt_language"_s,
                                  u"is_first_time"_s, u"is_dark_mode"_s, u"last_session_user_id"_s};
    return keys;
}

bool PreferenceKeysCleaner::isDraftKey(const QString &key)
{
    // Matches at the start of the key only, so "meeting_key_note_draft_3" needs its own entry
    // although it contains "note_draft_".
    static const QStringList prefixes{u"note_draft_"_s, u"core_memory_draft_"_s,
                                      u"sub_report_draft_"_s, u"meeting_key_note_draft_"_s};
    for (const QString &prefix : prefixes) {
        if (key.startsWith(prefix))
            return true;
    }
    return false;
}

PreferenceKeysCleaner::PreferenceKeysCleaner(SharedPrefUtils &prefs, Scope scope)
    : m_prefs(prefs)
    , m_scope(scope)
{
}

QString PreferenceKeysCleaner::name() const
{
    switch (m_scope) {
    case Scope::session: return u"shared_preferences"_s;
    case Scope::drafts: return u"shared_preferences_drafts"_s;
    }
    return u"shared_preferences"_s;
}

QCoro::Task<> PreferenceKeysCleaner::clear()
{
    const bool drafts = m_scope == Scope::drafts;
    // The keys are collected before the first removal, so the store is not walked while it
    // changes. A key written during the awaits is not in the list and stays.
    QStringList owned;
    for (const QString &key : m_prefs.keys()) {
        const bool draft = isDraftKey(key);
        // With the keys "note_draft_1", "device_id" and "abc", the drafts scope takes the first,
        // the session scope takes "abc", and "device_id" stays in both cases.
        if (drafts ? draft : (!draft && !keptKeys().contains(key)))
            owned.append(key);
    }
    for (const QString &key : owned) {
        auto removal = m_prefs.remove(key);
        co_await std::move(removal);
    }
    devLog(lcAuthSession(), u"SharedPrefsCleaner",
           u"cleared %1 %2 key(s)"_s.arg(owned.size()).arg(drafts ? u"drafts"_s : u"session"_s));
}

} // namespace tavrin
