/*
 * Runs the "#" picker: typed text narrows candidates held in memory, while a separate freshness
 * check keeps the device's copy behind them current. updateQuery publishes the open state, checks
 * on opening, loads if nothing is held, then filters. A check leaves as a whisper with a timer
 * behind it; the socket answer and the timer's HTTP refresh both end in a re-read of the copy and
 * a repaint. Methods that suspend take an alive token first and test it before touching members
 * again, since the picker can be destroyed meanwhile.
 */
#include "features/ai_settings/domain/keyword_mention_input_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/ai_settings/domain/keyword_logging.h"
#include "features/auth/domain/session_providers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPickerName = u"KeywordMentionInputNotifier";

void notePicker(const QString &text)
{
    devLog(lcAiKeywords(), kPickerName, text);
}

} // namespace

bool keywordMatches(const MentionableKeyword &keyword, const QString &query)
{
    const QString needle = query.toLower();
    return needle.isEmpty() || keyword.name.toLower().contains(needle);
}

// Without a clock in the options the system clock is used. The clock is held by reference, so a
// supplied one must outlive the picker.
KeywordMentionInputNotifier::KeywordMentionInputNotifier(Options options)
    : StateNotifier<KeywordPickerState>(KeywordPickerState{})
    , m_repository(std::move(options.repository))
    , m_slug(std::move(options.slug))
    , m_userId(std::move(options.userId))
    , m_markCheckPending(std::move(options.markCheckPending))
    , m_clock(options.clock ? *options.clock : systemClock())
{
}

KeywordMentionInputNotifier::~KeywordMentionInputNotifier()
{
    // Suspended coroutines see the dead token and stop before touching members. The timer's
    // callback holds a bare this pointer, so it must be cancelled too.
    m_alive.invalidate();
    m_fallback.cancel();
}

QCoro::Task<> KeywordMentionInputNotifier::updateQuery(int triggerIndex, QString query)
{
    // Read before the state is changed below; afterwards isOpen is true in every case and no
    // opening would be noticed.
    const bool opening = !state().isOpen;
    KeywordPickerState next = state();
    next.isOpen = true;
    // A repeated call with the same position and text keeps the highlighted row; a real change
    // returns it to the first.
    if (next.triggerIndex != triggerIndex || next.query != query)
        next.selectedIndex = 0;
    next.triggerIndex = triggerIndex;
    next.query = std::move(query);
    setState(std::move(next));
    const AliveToken alive = m_alive.token();
    // Only the opening asks for a check, so further typing in an open picker does not.
    if (opening) {
        auto checking = requestMentionableKeywordsCheck();
        co_await std::move(checking);
        if (!alive)
            co_return;
    }
    // While another call is loading, no second load starts; the running one filters at its end
    // with the query then in the state.
    if (!m_candidates && !state().isLoading) {
        auto loading = loadCandidates();
        co_await std::move(loading);
        if (!alive)
            co_return;
    }
    // The filter takes the query from the state, not from this call. If "a" is still waiting when
    // "ab" is typed, both calls filter by "ab".
    applyFilter();
}

void KeywordMentionInputNotifier::close()
{
    KeywordPickerState closed;
    // The loading flag survives closing because a load may still be running, and a reopened picker
    // must not start a second one.
    closed.isLoading = state().isLoading;
    setState(std::move(closed));
}

void KeywordMentionInputNotifier::moveSelection(int delta)
{
    const int count = int(state().filtered.size());
    if (!state().isOpen || count == 0)
        return;
    KeywordPickerState next = state();
    // Wraps at both ends. With 3 rows, row 0 and delta -1, the remainder is -1, plus 3 is 2, the
    // last row; row 2 and delta 1 gives 0. Adding count is needed because % keeps a negative sign
    // in C++.
    next.selectedIndex = ((next.selectedIndex + delta) % count + count) % count;
    setState(std::move(next));
}

void KeywordMentionInputNotifier::applyFilter()
{
    // A load or repaint can finish after closing; it must not put rows into the closed state.
    if (!state().isOpen)
        return;
    KeywordPickerState next = state();
    next.filtered.clear();
    for (const MentionableKeyword &keyword : m_candidates.value_or(QList<MentionableKeyword>())) {
        if (keywordMatches(keyword, next.query))
            next.filtered.append(keyword);
    }
    // Keeps the highlight inside a shrunken list: row 5 with 2 matches becomes row 1. With no
    // matches the upper bound is max(0, -1), so the row is 0.
    next.selectedIndex =
        std::clamp(next.selectedIndex, 0, std::max(0, int(next.filtered.size()) - 1));
    setState(std::move(next));
}

QCoro::Task<> KeywordMentionInputNotifier::loadCandidates()
{
    const AliveToken alive = m_alive.token();
    // The local shared pointer keeps the repository alive across the suspensions even if the
    // picker is destroyed.
    std::shared_ptr<AiMentionRepository> repository = m_repository;
    KeywordPickerState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(std::move(loading));
    auto reading = repository->getCachedMentionableKeywordsCursor(m_slug);
    const std::optional<MentionableKeywordsCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    // A placeholder so that the variable has a value; both branches below overwrite it.
    Result<QList<MentionableKeyword>> loaded = Failure{QString()};
    m_coldLoaded = !cursor;
    if (!cursor) {
        // Nothing cached yet: the whole list, which also starts the cursor.
        auto fetching = repository->getMentionableKeywords(m_slug);
        loaded = co_await std::move(fetching);
    } else {
        auto cached = repository->getCachedMentionableKeywords(m_slug);
        loaded = Result<QList<MentionableKeyword>>::success(co_await std::move(cached));
    }
    if (!alive)
        co_return;
    // The state is copied afresh after the waits, because the user may have typed or closed the
    // picker since the loading state was set.
    KeywordPickerState next = state();
    next.isLoading = false;
    // m_candidates stays unset on failure, so the next updateQuery tries the load again.
    if (const Failure *failure = loaded.failure()) {
        notePicker(u"Failed to load keywords for "_s + m_slug);
        next.error = failure->message;
        setState(std::move(next));
        co_return;
    }
    m_candidates = std::move(*loaded.data());
    setState(std::move(next));
    applyFilter();
    // Candidates from the device's copy may be stale and are shown first, then checked. A list
    // just fetched whole needs no check.
    if (!m_coldLoaded) {
        auto checking = requestMentionableKeywordsCheck();
        co_await std::move(checking);
    }
}

QCoro::Task<> KeywordMentionInputNotifier::requestMentionableKeywordsCheck()
{
    // Three reasons to skip: a check is being sent, a sent one still waits for its answer, or the
    // last began under 30 s ago. A call 29 s later returns here, one at 30 s passes.
    if (m_checkInFlight || m_fallback.isActive() ||
        (m_lastCheckAt && m_clock.now() - *m_lastCheckAt < kCheckThrottle))
        co_return;
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRepository> repository = m_repository;
    // Set before the first suspension, so a call arriving during the cursor read is turned away.
    m_checkInFlight = true;
    auto reading = repository->getCachedMentionableKeywordsCursor(m_slug);
    const std::optional<MentionableKeywordsCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    if (!cursor) {
        // Nothing cached to check: the first "#" loads the whole list.
        m_checkInFlight = false;
        co_return;
    }
    // Stamped before sending, so a whisper that fails also counts for the throttle. The return
    // above leaves it untouched, so an empty cache does not delay the next check.
    m_lastCheckAt = m_clock.now();
    auto whispering =
        repository->sendMentionableKeywordsCheck(cursor->updatedSince, m_slug, m_userId);
    const Result<bool> sent = co_await std::move(whispering);
    if (!alive)
        co_return;
    if (const Failure *failure = sent.failure()) {
        notePicker(u"mentionable-keywords check whisper not sent \u2014 HTTP fallback ("_s +
                   failureLogText(*failure) + u')');
        // The in-flight flag stays set until the HTTP refresh ends, which holds back other checks
        // meanwhile.
        auto refreshing = fallbackHttpRefresh();
        co_await std::move(refreshing);
        if (alive)
            m_checkInFlight = false;
        co_return;
    }
    if (m_markCheckPending)
        m_markCheckPending(m_slug);
    // From here the active timer holds back further checks in place of the flag, which can then be
    // cleared.
    m_fallback = m_clock.startTimer(kAnswerWait, [this] {
        notePicker(u"no socket reply in 5s \u2014 HTTP fallback"_s);
        startDetached(fallbackHttpRefresh());
    });
    m_checkInFlight = false;
}

QCoro::Task<> KeywordMentionInputNotifier::fallbackHttpRefresh()
{
    // The refresh replaces the wait for a socket answer. Its own result is dropped because the
    // repaint reads the device's copy, whatever the request gave.
    m_fallback.cancel();
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRepository> repository = m_repository;
    auto resolving = repository->getMentionableKeywords(m_slug);
    (void)co_await std::move(resolving);
    if (!alive)
        co_return;
    auto repainting = repaintIfLoaded();
    co_await std::move(repainting);
}

QCoro::Task<> KeywordMentionInputNotifier::applyMentionableKeywordsCheckResult(
    MentionableKeywordsCheckResult result)
{
    // Cancelled before the first suspension; otherwise the timer could start an HTTP refresh while
    // this answer is being applied.
    m_fallback.cancel();
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRepository> repository = m_repository;
    auto applying = repository->applyMentionableKeywordsCheckResult(result, m_slug);
    (void)co_await std::move(applying);
    if (!alive)
        co_return;
    auto repainting = repaintIfLoaded();
    co_await std::move(repainting);
}

QCoro::Task<> KeywordMentionInputNotifier::repaintIfLoaded()
{
    // A picker never opened stays as it is: its first opening reads the cache.
    if (!m_candidates && !state().isLoading)
        co_return;
    const AliveToken alive = m_alive.token();
    std::shared_ptr<AiMentionRepository> repository = m_repository;
    auto reading = repository->getCachedMentionableKeywords(m_slug);
    QList<MentionableKeyword> fresh = co_await std::move(reading);
    if (!alive)
        co_return;
    m_candidates = std::move(fresh);
    applyFilter();
}

const Provider<QString> keywordCheckUserIdProvider{
    [](Ref &ref) {
        const SessionState &session = ref.watch(sessionProvider);
        return session.user ? session.user->id : QString();
    },
    {.name = "keywordCheckUserIdProvider"}};

const NotifierProvider<KeywordMentionInputNotifier>::family<KeywordMentionInputKey>
    keywordMentionInputNotifierProvider{
        [](Ref &ref, const KeywordMentionInputKey &key) {
            KeywordMentionInputNotifier::Options options;
            options.repository = ref.watch(aiMentionRepositoryProvider);
            options.slug = key.slug;
            // Read once: the picker keeps this id for its whole life.
            options.userId = ref.read(keywordCheckUserIdProvider);
            // The callback runs after this builder has returned, so it captures the container and
            // not the ref parameter.
            ProviderContainer *container = &ref.container();
            options.markCheckPending = [container](const QString &asker) {
                container->read(pendingMentionableKeywordCheckSlugProvider.notifier())
                    .setState(std::optional<QString>(asker));
            };
            options.clock = &ref.clock();
            auto notifier = std::make_unique<KeywordMentionInputNotifier>(std::move(options));
            // Ownership moves to the caller on return, so the listener keeps a plain pointer.
            KeywordMentionInputNotifier *picker = notifier.get();
            const QString slug = key.slug;
            ref.listen(mentionableKeywordsSocketCheckResultProvider,
                       [picker, slug](const std::optional<SlugCheckAnswer> &answer) {
                           // Answers for other conversations arrive here as well and are dropped
                           // by slug.
                           if (!answer || answer->slug != slug)
                               return;
                           MentionableKeywordsCheckResult result;
                           // The time is passed as text because hasChangesSince compares it as
                           // text with the stored cursor.
                           result.latestUpdatedAt = answer->result.latestUpdatedAtText;
                           result.reset = answer->result.reset;
                           result.needToSync = answer->result.needToSync;
                           startDetached(picker->applyMentionableKeywordsCheckResult(result));
                       });
            startDetached(picker->requestMentionableKeywordsCheck());
            return notifier;
        },
        {.autoDispose = true, .name = "keywordMentionInputNotifierProvider"}};

} // namespace tavrin
