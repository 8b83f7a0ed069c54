/*
 * Runs the member picker that opens on "@": it holds the conversation's candidates, filters them
 * by the typed query and keeps them fresh. Typing enters through updateQuery(), which loads the
 * list from the cache or the service when it isn't held yet. A freshness check goes out over the
 * socket; its answer comes back through applyMentionableUsersCheckResult(), and httpRefresh()
 * steps in when sending fails or no answer comes. Both paths end in repaint(), which reads the
 * cache again. After a co_await the coroutines test an alive token before touching members, since
 * the notifier may be gone by then.
 */
#include "features/chat/presentation/mention_input_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/message_use_cases.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/room_providers.h"
#include "utils/mention/mention_trigger.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kMentionInputName = u"MentionInputNotifier";

} // namespace

MentionInputNotifier::MentionInputNotifier(Options options)
    : StateNotifier<MentionPickerState>(MentionPickerState{})
    , m_repository(std::move(options.repository))
    , m_slug(std::move(options.slug))
    , m_viewerId(std::move(options.viewerId))
    , m_markCheckPending(std::move(options.markCheckPending))
    , m_clock(options.clock ? *options.clock : systemClock())
{
}

// Coroutines still suspended see a dead token when they resume and return early. The timer's
// callback holds this, so it must be cancelled.
MentionInputNotifier::~MentionInputNotifier()
{
    m_alive.invalidate();
    m_fallback.cancel();
}

QCoro::Task<> MentionInputNotifier::updateQuery(int triggerIndex, QString query)
{
    // Read before the state changes, since setState() below marks the picker open.
    const bool opening = !state().isOpen;
    MentionPickerState s = state();
    s.isOpen = true;
    s.triggerIndex = triggerIndex;
    s.query = query;
    s.selectedIndex = 0;
    setState(std::move(s));
    const AliveToken alive = m_alive.token();
    if (opening) {
        auto checking = requestMentionableUsersCheck();
        co_await std::move(checking);
        if (!alive)
            co_return;
    }
    if (!m_candidates) {
        auto loading = loadCandidates();
        co_await std::move(loading);
        if (!alive)
            co_return;
    }
    // The query may have changed while this waited, so applyFilter() takes it from the state, not
    // from the parameter.
    applyFilter();
}

void MentionInputNotifier::close()
{
    // m_candidates stays, so the next opening can filter without loading.
    setState(MentionPickerState{});
}

void MentionInputNotifier::applyFilter()
{
    // The picker may have been closed while a load was running, and its list must then stay empty.
    if (!state().isOpen)
        return;
    MentionPickerState s = state();
    s.filtered.clear();
    for (const MentionableUser &m : m_candidates.value_or(QList<MentionableUser>())) {
        if (mentionCandidateMatches(m.name, m.email, s.query))
            s.filtered.append(m);
    }
    // Keeps the selection inside a shorter list: index 5 with three matches becomes 2, and with
    // none it becomes 0.
    s.selectedIndex = std::min<int>(s.selectedIndex, std::max<int>(0, int(s.filtered.size()) - 1));
    setState(std::move(s));
}

QCoro::Task<> MentionInputNotifier::loadCandidates()
{
    const AliveToken alive = m_alive.token();
    // The frame holds its own share of the repository, which keeps it alive if the notifier goes
    // away during a wait.
    std::shared_ptr<MentionableUsersRepository> repository = m_repository;
    MentionPickerState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    setState(std::move(loading));
    auto reading = repository->getCachedMentionableUsersCursor(m_slug);
    const std::optional<MentionableUsersCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    Result<QList<MentionableUser>> loaded = Failure{QString()};
    if (!cursor) {
        // Nothing cached: the whole list from the service, stored as it comes.
        GetMentionableUsersUseCase useCase(repository);
        auto fetching = useCase.call(m_slug);
        loaded = co_await std::move(fetching);
    } else {
        auto cached = repository->getCachedMentionableUsers(m_slug);
        loaded = Result<QList<MentionableUser>>::success(co_await std::move(cached));
    }
    if (!alive)
        co_return;
    // Taken anew after the waits: the user may have typed on or closed the picker meanwhile.
    MentionPickerState s = state();
    s.isLoading = false;
    // m_candidates stays unset on failure, so the next updateQuery() tries the load again.
    if (const Failure *failure = loaded.failure()) {
        devLog(lcChatRoom(), kMentionInputName, u"Failed to load suggestions"_s);
        s.error = failure->message;
        setState(std::move(s));
        co_return;
    }
    m_candidates = *loaded.data();
    setState(std::move(s));
    // A cached list may be old, so it is checked; one just fetched is not.
    if (cursor) {
        auto checking = requestMentionableUsersCheck();
        co_await std::move(checking);
    }
}

QCoro::Task<> MentionInputNotifier::requestMentionableUsersCheck()
{
    // One check at a time: none while another is being sent, while its answer is awaited, or
    // within 30 s of the last. At 29 s the call returns; at 30 s it goes on.
    if (m_checkInFlight || m_fallback.isActive() ||
        (m_lastCheckAt && m_clock.now() - *m_lastCheckAt < kCheckThrottle))
        co_return;
    const AliveToken alive = m_alive.token();
    // Set before the first co_await, so a second call during the wait turns back above.
    m_checkInFlight = true;
    std::shared_ptr<MentionableUsersRepository> repository = m_repository;
    auto reading = repository->getCachedMentionableUsersCursor(m_slug);
    const std::optional<MentionableUsersCursor> cursor = co_await std::move(reading);
    if (!alive)
        co_return;
    if (!cursor) {
        m_checkInFlight = false;
        co_return; // nothing cached to check: the first opening loads the list
    }
    // Stamped before sending, so a failed send counts towards the 30 s too. The exit above leaves
    // no stamp, so an empty cache doesn't hold back the next check.
    m_lastCheckAt = m_clock.now();
    auto whispering = repository->sendMentionableUsersCheck(m_slug, cursor->updatedSince,
                                                            m_viewerId.value_or(""_L1));
    const Result<bool> sent = co_await std::move(whispering);
    if (!alive)
        co_return;
    m_checkInFlight = false;
    if (const Failure *failure = sent.failure()) {
        devLog(lcChatRoom(), kMentionInputName,
               u"mentionable-check whisper not sent \u2014 HTTP fallback ("_s +
                   failureLogText(*failure) + u')');
        auto refreshing = httpRefresh();
        co_await std::move(refreshing);
        co_return;
    }
    if (m_markCheckPending)
        m_markCheckPending(m_slug);
    // The answer or httpRefresh() cancels this timer. Until then it also holds back further
    // checks.
    m_fallback = m_clock.startTimer(kCheckAnswerWait, [this] {
        devLog(lcChatRoom(), kMentionInputName, u"no socket reply in 5s \u2014 HTTP fallback"_s);
        startDetached(httpRefresh());
    });
}

QCoro::Task<> MentionInputNotifier::httpRefresh()
{
    m_fallback.cancel();
    const AliveToken alive = m_alive.token();
    GetMentionableUsersUseCase useCase(m_repository);
    // The result is not read: repaint() shows what the cache holds, whether or not the fetch
    // worked.
    auto fetching = useCase.call(m_slug);
    (void)co_await std::move(fetching);
    if (!alive)
        co_return;
    auto repainting = repaint();
    co_await std::move(repainting);
}

QCoro::Task<>
MentionInputNotifier::applyMentionableUsersCheckResult(MentionableUsersCheckResult answer)
{
    m_fallback.cancel();
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MentionableUsersRepository> repository = m_repository;
    auto applying = repository->applyMentionableUsersCheckResult(m_slug, std::move(answer));
    (void)co_await std::move(applying);
    if (!alive)
        co_return;
    auto repainting = repaint();
    co_await std::move(repainting);
}

QCoro::Task<> MentionInputNotifier::repaint()
{
    // A picker never opened stays untouched: its first opening reads the cache.
    if (!m_candidates && !state().isLoading)
        co_return;
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MentionableUsersRepository> repository = m_repository;
    auto reading = repository->getCachedMentionableUsers(m_slug);
    QList<MentionableUser> fresh = co_await std::move(reading);
    if (!alive)
        co_return;
    m_candidates = std::move(fresh);
    applyFilter();
}

std::optional<MentionInsertion> MentionInputNotifier::buildInsertion(const QString &text,
                                                                     const MentionableUser &member)
{
    const int trigger = state().triggerIndex;
    if (trigger < 0)
        return std::nullopt;
    // With the text "Hi @an", trigger 3 and query "an", end is 3 + 1 + 2 = 6; the name "Anna"
    // gives "Hi @Anna " with the cursor at 9. The clamp covers a text that is shorter than the
    // state expects.
    const int end = std::clamp(trigger + 1 + int(state().query.size()), 0, int(text.size()));
    const QString insertion = u'@' + member.name + u' ';
    MentionInsertion out{text.left(std::min(trigger, int(text.size()))) + insertion + text.mid(end),
                         trigger + int(insertion.size())};
    // Must come last, since closing resets the trigger and query used above.
    close();
    return out;
}

const NotifierProvider<MentionInputNotifier>::family<MentionInputKey> mentionInputNotifierProvider{
    [](Ref &ref, const MentionInputKey &key) {
        MentionInputNotifier::Options options;
        options.repository = ref.watch(messageRepositoryProvider);
        options.slug = key.slug;
        options.viewerId = ref.read(roomViewerProvider).id;
        ProviderContainer *container = &ref.container();
        options.markCheckPending = [container](const QString &asker) {
            container->read(pendingMentionableCheckSlugProvider.notifier())
                .setState(std::optional<QString>(asker));
        };
        options.clock = &ref.clock();
        auto notifier = std::make_unique<MentionInputNotifier>(std::move(options));
        MentionInputNotifier *picker = notifier.get();
        const QString slug = key.slug;
        ref.listen(mentionableUsersSocketCheckResultProvider,
                   [picker, slug](const std::optional<SlugCheckAnswer> &answer) {
                       // The provider isn't keyed by conversation, so answers for other slugs
                       // arrive here too.
                       if (!answer || answer->slug != slug)
                           return;
                       MentionableUsersCheckResult result;
                       result.latestUpdatedAt = answer->result.latestUpdatedAtText;
                       result.reset = answer->result.reset;
                       result.needToSync = answer->result.needToSync;
                       startDetached(picker->applyMentionableUsersCheckResult(result));
                   });
        // Checks a cached list before "@" is typed; with nothing cached it ends without sending.
        startDetached(picker->requestMentionableUsersCheck());
        return notifier;
    },
    {.autoDispose = true, .name = "mentionInputNotifierProvider"}};

} // namespace tavrin
