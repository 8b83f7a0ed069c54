/*
 * Keeps the clocks of one conversation's disappearing messages and deletes each message when its
 * time is up. The stored clocks are read on construction and published as state; start() adds one
 * once the service and the device have taken it. Both paths end in sweep(), which hands the due
 * clocks to fire() and lets rearm() set the one timer that calls sweep() again. m_firing and
 * m_rejected hold the ids that must not be fired a second time. A coroutine that touches members
 * after a wait checks its alive token first.
 */
#include "features/chat/presentation/message_expiry_notifier.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/presentation/logging.h"
#include "features/chat/presentation/room_providers.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kExpiryNotifierName = u"MessageExpiryNotifier";

// Work handed off keeps both stores until done: the notifier may go first.
QCoro::Task<> expiryTaskHolding(std::shared_ptr<MessageExpiryClocks> clocks,
                                std::shared_ptr<MessageChangesRepository> messages,
                                QCoro::Task<> task)
{
    // The coroutine's own parameters hold both stores across the wait; they are let go as soon as
    // the task has ended.
    co_await std::move(task);
    clocks.reset();
    messages.reset();
}

} // namespace

MessageExpiryNotifier::MessageExpiryNotifier(Options options)
    : StateNotifier<MessageExpiryState>(MessageExpiryState{})
    , m_clocks(std::move(options.clocks))
    , m_messages(std::move(options.messages))
    , m_slug(std::move(options.slug))
    , m_onDeleted(std::move(options.onDeleted))
    , m_clock(options.clock ? *options.clock : systemClock())
{
    startDetached(expiryTaskHolding(m_clocks, m_messages, hydrate()));
}

MessageExpiryNotifier::~MessageExpiryNotifier()
{
    // Tokens turn false first, so a coroutine resumed later stops before it touches a member. The
    // timer's callback holds a bare `this`, so it is cancelled too.
    m_alive.invalidate();
    m_timer.cancel();
}

QCoro::Task<> MessageExpiryNotifier::hydrate()
{
    const AliveToken alive = m_alive.token();
    auto reading = m_clocks->clocksForConversation(m_slug);
    const QList<ExpiringMessage> stored = co_await std::move(reading);
    if (!alive)
        co_return;
    MessageExpiryState s;
    for (const ExpiringMessage &clock : stored)
        s.clocks.insert(clock.messageId, clock);
    // Published before the sweep, because sweep() and rearm() read the clocks from the state.
    setState(std::move(s));
    // What ran out in an earlier session stays hidden.
    for (const ExpiringMessage &clock : stored) {
        if (clock.isFired && m_onDeleted)
            m_onDeleted(clock.messageId);
    }
    sweep();
}

QCoro::Task<bool> MessageExpiryNotifier::start(QString messageId, qint64 windowSeconds)
{
    if (state().clockFor(messageId))
        co_return true;
    const AliveToken alive = m_alive.token();
    // Local owners: the calls below may still run when the notifier, and its members with it, is
    // gone.
    std::shared_ptr<MessageChangesRepository> messages = m_messages;
    std::shared_ptr<MessageExpiryClocks> clocks = m_clocks;
    auto starting = messages->startAutoDelete(messageId);
    const VoidResult started = co_await std::move(starting);
    if (const Failure *failure = started.failure()) {
        devLog(lcChatRoom(), kExpiryNotifierName,
               u"Auto-delete start rejected for "_s + messageId + u": "_s +
                   failureLogText(*failure));
        co_return false;
    }
    if (!alive)
        co_return true;
    auto storing = clocks->startClock(messageId, m_slug, m_clock.now(), windowSeconds);
    const std::optional<ExpiringMessage> clock = co_await std::move(storing);
    if (!clock) {
        // No clock here would ever delete it: the message is not shown as
        // running out (a later opening starts it again).
        devLog(lcChatRoom(), kExpiryNotifierName, u"Auto-delete clock not kept for "_s + messageId);
        co_return false;
    }
    if (!alive)
        co_return true;
    // The state is read only now, after both waits, so clocks changed meanwhile by other tasks are
    // kept.
    MessageExpiryState s = state();
    s.clocks.insert(clock->messageId, *clock);
    setState(std::move(s));
    // A sweep and not just a new timer: a window that ran out during the waits fires at once.
    sweep();
    co_return true;
}

void MessageExpiryNotifier::sweep()
{
    const Instant now = m_clock.now();
    // Collected before firing, since fire() may change the state whose clocks are being walked.
    QList<ExpiringMessage> due;
    for (const ExpiringMessage &clock : state().clocks) {
        if (clock.isDueAt(now) && !m_rejected.contains(clock.messageId))
            due.append(clock);
    }
    // A QCoro task runs at once up to its first wait, so each id is in m_firing before rearm()
    // below looks for the next clock.
    for (const ExpiringMessage &clock : due)
        startDetached(expiryTaskHolding(m_clocks, m_messages, fire(clock)));
    rearm(now);
}

QCoro::Task<> MessageExpiryNotifier::fire(ExpiringMessage clock)
{
    const QString id = clock.messageId;
    if (m_firing.contains(id))
        co_return;
    m_firing.insert(id);
    // Gone from the room before the service answers.
    if (m_onDeleted)
        m_onDeleted(id);
    const AliveToken alive = m_alive.token();
    std::shared_ptr<MessageChangesRepository> messages = m_messages;
    std::shared_ptr<MessageExpiryClocks> clocks = m_clocks;
    auto deleting = messages->autoDelete(id);
    const VoidResult deleted = co_await std::move(deleting);
    if (deleted.isSuccess()) {
        // Done before the alive check and through the local owner: the device records a finished
        // deletion even when the room has closed meanwhile.
        auto marking = clocks->markFired(id);
        co_await std::move(marking);
    }
    if (!alive)
        co_return;
    // No wait lies between this and the insert into m_rejected or the fired state, so no sweep can
    // find the id unguarded.
    m_firing.remove(id);
    if (const Failure *failure = deleted.failure()) {
        // The message stays hidden and its clock stays unfired. The id only keeps this notifier
        // from trying again; a new one starts with an empty set.
        m_rejected.insert(id);
        devLog(lcChatRoom(), kExpiryNotifierName,
               u"Auto-delete rejected for "_s + id + u", will retry on reopen: "_s +
                   failureLogText(*failure));
        co_return;
    }
    MessageExpiryState s = state();
    s.clocks.insert(id, clock.fired());
    setState(std::move(s));
    devLog(lcChatRoom(), kExpiryNotifierName, u"Auto-deleted "_s + id);
}

void MessageExpiryNotifier::rearm(Instant now)
{
    m_timer.cancel();
    std::optional<Instant> earliest;
    for (const ExpiringMessage &clock : state().clocks) {
        // A refused or firing clock may already be past its time. Armed again, it would wake the
        // sweep every millisecond for nothing.
        if (clock.isFired || clock.windowSeconds < 1 || m_rejected.contains(clock.messageId) ||
            m_firing.contains(clock.messageId))
            continue;
        if (!earliest || clock.expiresAt() < *earliest)
            earliest = clock.expiresAt();
    }
    if (!earliest)
        return;
    // The cast cuts off the part below a millisecond: 1500 µs left gives 1 ms. If the clock is not
    // due yet by then, the sweep arms another timer: 500 µs give 0, raised to 1 ms. A time already
    // past is raised to 1 ms as well.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::microseconds(earliest->micros() - now.micros()));
    m_timer = m_clock.startTimer(std::max(wait, std::chrono::milliseconds(1)), [this] { sweep(); });
}

const NotifierProvider<MessageExpiryNotifier>::family<QString> messageExpiryNotifierProvider{
    [](Ref &ref, const QString &slug) {
        MessageExpiryNotifier::Options options;
        options.clocks = ref.watch(messageExpiryClocksProvider);
        options.messages = ref.watch(messageRepositoryProvider);
        options.slug = slug;
        ProviderContainer *container = &ref.container();
        // The room's notifier is looked up at each call and not held here.
        options.onDeleted = [container, slug](const QString &messageId) {
            container->read(messageListProvider(slug).notifier())
                .changes()
                .markMessageDeletedLocally(messageId);
        };
        options.clock = &ref.clock();
        return std::make_unique<MessageExpiryNotifier>(std::move(options));
    },
    {.autoDispose = true, .name = "messageExpiryNotifierProvider"}};

// The state starts at the present time, so a watcher has a value before the first tick. Each tick
// reads the clock again instead of adding a second, so late ticks add up to no drift. m_clock is
// set before the timer whose callback uses it.
ExpiryTickNotifier::ExpiryTickNotifier(Clock &clock)
    : StateNotifier<Instant>(clock.now())
    , m_clock(clock)
    , m_timer(clock.startRepeating(std::chrono::seconds(1), [this] { setState(m_clock.now()); }))
{
}

const NotifierProvider<ExpiryTickNotifier> expiryTickProvider{
    [](Ref &ref) { return std::make_unique<ExpiryTickNotifier>(ref.clock()); },
    {.autoDispose = true, .name = "expiryTickProvider"}};

} // namespace tavrin
