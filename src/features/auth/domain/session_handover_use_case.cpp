/*
 * Runs the hand-over between the last signed-in user and the new one: the server cache cleaners
 * run first, the local work cleaners follow if the owner changed, and then the new owner is
 * stored. The stored id is what the next hand-over compares against.
 */
#include "features/auth/domain/session_handover_use_case.h"

#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

SessionHandoverUseCase::SessionHandoverUseCase(LocalDataCleanerList serverCacheCleaners,
                                               LocalDataCleanerList localWorkCleaners,
                                               SharedPrefUtils &prefs)
    : m_serverCacheCleaners(std::move(serverCacheCleaners))
    , m_localWorkCleaners(std::move(localWorkCleaners))
    , m_prefs(prefs)
{
}

QCoro::Task<> SessionHandoverUseCase::call(std::optional<QString> userId)
{
    // Everything used after a suspension is copied first: the container that
    // owns this use case may go while a cleaner runs.
    const LocalDataCleanerList serverCaches = m_serverCacheCleaners;
    const LocalDataCleanerList localWork = m_localWorkCleaners;
    SharedPrefUtils &prefs = m_prefs;
    const QString lastOwner = prefs.getString(u"last_session_user_id"_s).value_or(QString());
    // A missing or empty id counts as a changed owner, even when nothing is stored yet. With "7"
    // stored, only "7" keeps the local work.
    const bool unchanged = userId && !userId->isEmpty() && *userId == lastOwner;
    const QString component = u"SessionHandoverUseCase"_s;

    auto clearingCaches = runCleaners(serverCaches, component);
    co_await std::move(clearingCaches);
    if (!unchanged) {
        auto clearingWork = runCleaners(localWork, component);
        co_await std::move(clearingWork);
    }
    // Stored last: if the program ends while a cleaner runs, the old owner is still on record, so
    // the next sign-in of the new user still counts as a change. A missing id is stored as empty
    // text.
    auto recording = prefs.saveString(u"last_session_user_id"_s, userId.value_or(QString()));
    co_await std::move(recording);
    devLog(lcAuthSession(), component,
           u"handover done — owner "_s +
               (unchanged ? u"unchanged (unsent work kept)"_s : u"changed (unsent work wiped)"_s));
}

} // namespace tavrin
