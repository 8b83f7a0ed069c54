/*
 * Keeps the queue of items the user must acknowledge and steps through it one at a time. A load
 * replaces the queue, and an acknowledgement marks the current item on the service and moves the
 * index on. Both copy the state, change the copy and set it back, and both read the state afresh
 * after waiting, because the other may have changed it meanwhile.
 */
#include "features/memories/domain/pending_forced_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/memories/domain/logging.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kForcedLogName = u"PendingForcedNotifier"_s;

} // namespace

PendingForcedNotifier::PendingForcedNotifier(std::shared_ptr<CoreMemoryRepository> repository,
                                             std::function<bool()> hasCompany)
    : StateNotifier(PendingForcedState{})
    , m_repository(std::move(repository))
    , m_hasCompany(std::move(hasCompany))
{
}

PendingForcedNotifier::~PendingForcedNotifier() = default;

QCoro::Task<> PendingForcedNotifier::loadIfNeeded()
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    // An empty hasCompany counts as having a company; calling it unchecked would throw.
    if (m_hasCompany && !m_hasCompany()) {
        devLog(lcCoreMemoryState(), kForcedLogName, u"Skip loadIfNeeded — user has no company"_s);
        co_return;
    }
    if (state().loading) {
        // Three triggers during one fetch still cause only one more round.
        m_fetchAgain = true;
        co_return;
    }
    const AliveToken alive = m_alive.token();
    do {
        // Cleared before the request starts, so a trigger arriving during the wait sets it again
        // and repeats the loop.
        m_fetchAgain = false;
        PendingForcedState loading = state();
        loading.loading = true;
        loading.error.reset();
        setState(std::move(loading));
        auto fetch = repository->getPendingForcedMemories();
        Result<QList<CoreMemory>> answer = co_await std::move(fetch);
        // The notifier may be gone after the wait, so no member is touched before this check.
        if (!alive)
            co_return;
        PendingForcedState next = state();
        next.loading = false;
        next.fetched = true;
        // A failure leaves the queue and index as they were.
        if (const Failure *failure = answer.failure()) {
            devLog(lcCoreMemoryState(), kForcedLogName,
                   u"Failed to fetch pending forced: "_s + failureLogText(*failure));
            next.error = failure->message;
        } else {
            next.queue = std::move(*answer.data());
            next.currentIndex = 0;
        }
        setState(std::move(next));
    } while (m_fetchAgain);
}

QCoro::Task<bool> PendingForcedNotifier::acknowledgeCurrent()
{
    // Held here: the repository must outlive a call the notifier stopped waiting for.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    const CoreMemory *current = state().current();
    if (!current || state().marking)
        co_return false;
    const AliveToken alive = m_alive.token();
    // Copied because `current` points into the state's queue, which setState replaces.
    const QString id = current->id;
    PendingForcedState marking = state();
    marking.marking = true;
    marking.error.reset();
    setState(std::move(marking));
    auto mark = repository->markCoreMemorySeen(id);
    Result<std::monostate> answer = co_await std::move(mark);
    if (!alive)
        co_return false;
    PendingForcedState next = state();
    next.marking = false;
    if (const Failure *failure = answer.failure()) {
        next.error = failure->message;
        setState(std::move(next));
        co_return false;
    }
    // A fetch that ended meanwhile may have moved the queue: advance past this id only.
    if (const CoreMemory *shown = next.current(); shown && shown->id == id)
        ++next.currentIndex;
    setState(std::move(next));
    co_return true;
}

} // namespace tavrin
