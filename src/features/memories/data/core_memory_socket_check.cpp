/*
 * Asks over the socket whether a company's cached memory lists have fallen behind. A run reads the
 * session, fetches the time of each list through the port, picks one and sends it as "since". A
 * missing user, company or usable time ends the run early with its own kind of step. The provider
 * at the end wires this run into a coordinator.
 */
#include "features/memories/data/core_memory_socket_check.h"

#include "core/socket/routing/check_result_providers.h"
#include "core/socket/routing/list_check_coordinator.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"
#include "core/sync/delta_cursor.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using MemoryCheckKind = SocketCheckStep::Kind;

QCoro::Task<SocketCheckStep> runCoreMemoryCheck(Ref ref, CoreMemoryCheckPort port)
{
    // Taken before the first await, because the owner of ref may be gone when a lookup resumes; it
    // is tested after each one, before ref is used again.
    const AliveToken alive = ref.aliveToken();
    const SocketSession session = ref.read(socketSessionProvider);
    if (!session.userId)
        co_return SocketCheckStep{MemoryCheckKind::Stop, {}};
    // A user without a company has no lists to look up, yet gets Bump where a missing user gets
    // Stop.
    if (!session.companyId || session.companyId->isEmpty())
        co_return SocketCheckStep{MemoryCheckKind::Bump, {}};
    std::optional<QString> feed;
    std::optional<QString> pending;
    // The default port has no lookup, so both times stay empty and the run ends as NoCursor.
    if (port.cachedSince) {
        feed = co_await port.cachedSince(*session.companyId, u"feed"_s);
        if (!alive)
            co_return SocketCheckStep{MemoryCheckKind::Stop, {}};
        pending = co_await port.cachedSince(*session.companyId, u"pending"_s);
        if (!alive)
            co_return SocketCheckStep{MemoryCheckKind::Stop, {}};
    }
    const std::optional<QString> since = coreMemoryCheckSince(feed, pending);
    if (!since)
        co_return SocketCheckStep{MemoryCheckKind::NoCursor, {}};
    co_return sendCheckStep(ref, *session.userId, u"client-core-company-memory-check"_s,
                            QJsonObject{{u"since"_s, *since}}, u"Core-memory"_s);
}

} // namespace

// Compares parsed times but returns the chosen cursor's original text, so the whisper carries it
// as stored.
std::optional<QString> coreMemoryCheckSince(const std::optional<QString> &feed,
                                            const std::optional<QString> &pending)
{
    const std::optional<Instant> feedTime = feed ? DeltaCursor::parseTime(*feed) : std::nullopt;
    const std::optional<Instant> pendingTime =
        pending ? DeltaCursor::parseTime(*pending) : std::nullopt;
    if (!feedTime)
        return pendingTime ? pending : std::nullopt;
    if (!pendingTime)
        return feed;
    // Feed 09:00 and pending 10:00 give the feed's cursor.
    return *feedTime < *pendingTime ? feed : pending;
}

const Provider<std::shared_ptr<SocketCheckCoordinator>> coreMemorySocketCheckProvider{
    [](Ref &ref) {
        const CoreMemoryCheckPort port = ref.read(coreMemoryCheckPortProvider);
        SocketCheckCoordinator::Hooks hooks;
        hooks.tag = u"CoreMemorySocketCheck"_s;
        hooks.logRequests = true;
        hooks.bump = guardedRecheck(port.recheck, ref);
        // The argument is ignored because the cursors are read anew on each run. Ref and port are
        // captured by value, so the closure can outlive this builder.
        hooks.run = [ref, port](std::optional<QString>) { return runCoreMemoryCheck(ref, port); };
        return attachCheckCoordinator(ref, coreMemorySocketCheckResultProvider, std::move(hooks));
    },
    {.name = "coreMemorySocketCheckProvider"}};

} // namespace tavrin
