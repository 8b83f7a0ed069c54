/*
 * Finds out what a sign-out would delete, lets the areas' rows offer a stored transcript draft
 * again, and clears the local caches. The rows are asked one after another, their answers are
 * merged by flag, and query() reshapes the result for the sign-out confirmation. The coroutines
 * work on copies of the members or check an alive token, since their object may be gone when an
 * await resumes.
 */
#include "app/unsaved_work.h"

#include "app/logging.h"
#include "app/root/area_registry.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/auth/domain/preference_keys_cleaner.h"

#include <QPixmapCache>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString flagText(bool flag)
{
    return flag ? u"true"_s : u"false"_s;
}

// Pointers to members can only be compared, so a new flag needs its own branch here: anything
// unmatched reads as composerDrafts.
QString unsavedFlagName(bool LogoutUnsavedWork::*flag)
{
    if (flag == &LogoutUnsavedWork::transcriptDraft)
        return u"transcriptDraft"_s;
    if (flag == &LogoutUnsavedWork::outbox)
        return u"outbox"_s;
    return u"composerDrafts"_s;
}

} // namespace

QString UnsavedWorkRow::claim() const
{
    return u"unsaved work \""_s + unsavedFlagName(flag) + u"\""_s;
}

bool hasAnyDraftKey(const SharedPrefUtils &prefs)
{
    const QStringList keys = prefs.keys();
    return std::any_of(keys.begin(), keys.end(), &PreferenceKeysCleaner::isDraftKey);
}

GetUnsavedWorkUseCase::GetUnsavedWorkUseCase(std::vector<UnsavedWorkRow> sources, AreaStores stores,
                                             ProviderContainer *session)
    : m_sources(std::move(sources))
    , m_stores(stores)
    , m_session(session)
{
}

QCoro::Task<UnsavedWork> GetUnsavedWorkUseCase::call()
{
    LogoutUnsavedWork found;
    // Local copies keep the loop off the members once it has suspended.
    const std::vector<UnsavedWorkRow> sources = m_sources;
    ProviderContainer *session = m_session;
    const AreaStores stores = m_stores;
    for (const UnsavedWorkRow &source : sources) {
        bool held = false;
        // The session's answer wins over the stores'. Without a session a row falls back to find,
        // and a row with neither counts as holding nothing.
        if (source.findInSession && session) {
            auto asking = source.findInSession(*session);
            held = co_await std::move(asking);
        } else if (source.find) {
            auto asking = source.find(stores);
            held = co_await std::move(asking);
        }
        // Several rows may share a flag: true from one and false from the next stays true. The
        // flag is dereferenced unchecked, so each row must set it.
        found.*source.flag = found.*source.flag || held;
    }
    UnsavedWork work;
    work.draft = found.transcriptDraft;
    work.outbox = found.outbox;
    work.composer = found.composerDrafts;
    devLog(lcAppCleaners(), u"GetUnsavedWorkUseCase",
           u"recording=%1 draft=%2 outbox=%3 composer=%4"_s.arg(
               flagText(work.recording), flagText(work.draft), flagText(work.outbox),
               flagText(work.composer)));
    co_return work;
}

ClearCacheNotifier::ClearCacheNotifier(LocalDataCleanerList cleaners,
                                       std::function<void()> afterCleared)
    : StateNotifier<bool>(false)
    , m_cleaners(std::move(cleaners))
    , m_afterCleared(std::move(afterCleared))
{
}

QCoro::Task<> ClearCacheNotifier::clear()
{
    // The published state doubles as the guard against a second run.
    if (state())
        co_return;
    const AliveToken alive = m_alive.token();
    setState(true);
    const LocalDataCleanerList cleaners = m_cleaners;
    try {
        for (const std::shared_ptr<LocalDataCleaner> &cleaner : cleaners) {
            auto clearing = cleaner->clear();
            co_await std::move(clearing);
            // The notifier died during the await: no member may be touched, and the remaining
            // cleaners are not run.
            if (!alive)
                co_return;
        }
    } catch (...) {
        if (alive)
            setState(false);
        throw;
    }
    // TODO(#10): invalidate the file, attachment, note, collection, memory and
    // minute providers here once their features exist (through afterCleared).
    if (m_afterCleared)
        m_afterCleared();
    QPixmapCache::clear();
    // Lowered last, so listeners see false only after the reload callback and the pixmap cache are
    // done.
    setState(false);
}

StoreUnsavedWorkSource::StoreUnsavedWorkSource(const AreaRegistry &areas, AreaStores stores,
                                               ProviderContainer *session)
    : m_session(session)
    , m_useCase(areas.rows<UnsavedWorkRow>(), stores, session)
{
    // Offers are picked once, at construction; rows that registry gains later are not seen.
    for (const UnsavedWorkRow &row : areas.rows<UnsavedWorkRow>()) {
        if (row.offer && row.flag == &LogoutUnsavedWork::transcriptDraft)
            m_offers.push_back(row);
    }
}

QCoro::Task<LogoutUnsavedWork> StoreUnsavedWorkSource::query()
{
    auto asking = m_useCase.call();
    const UnsavedWork work = co_await std::move(asking);
    // Filled by position, so this relies on the member order transcriptDraft, outbox,
    // composerDrafts.
    co_return LogoutUnsavedWork{work.draft, work.outbox, work.composer};
}

void StoreUnsavedWorkSource::offerTranscriptDraft()
{
    if (!m_session || m_offers.empty()) {
        devLog(lcAppCleaners(), u"StoreUnsavedWorkSource",
               u"transcript draft kept; no recorder to reopen it"_s);
        return;
    }
    for (const UnsavedWorkRow &row : m_offers)
        row.offer(*m_session);
}

} // namespace tavrin
