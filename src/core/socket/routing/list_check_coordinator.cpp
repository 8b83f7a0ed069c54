/*
 * Asks over the user's channel whether a cached list has changed since its stored cursor time.
 * listCheckCoordinator turns a spec and a port into hooks; its run hook starts runListCheck, which
 * reads the session, awaits the cursor and sends the whisper through sendCheckStep. The returned
 * step says whether the whisper went out, the check stopped or no cursor was found. The answer
 * comes back separately, through the results provider that attachCheckCoordinator listens to.
 */
#include "core/socket/routing/list_check_coordinator.h"

#include "core/socket/check_whisper.h"
#include "core/socket/reverb_providers.h"
#include "core/socket/routing/socket_session.h"
#include "core/state/provider_container.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using ListCheckKind = SocketCheckStep::Kind;

// Ref, spec and port are taken by value because the coroutine can suspend while it waits for the
// cursor, and references to the caller's objects might dangle by then.
QCoro::Task<SocketCheckStep> runListCheck(Ref ref, ListCheckSpec spec, ListCheckPort port)
{
    const AliveToken alive = ref.aliveToken();
    const SocketSession session = ref.read(socketSessionProvider);
    if (!session.userId)
        co_return SocketCheckStep{ListCheckKind::Stop, {}};
    // An empty company id counts as no company.
    if (spec.needsCompany && (!session.companyId || session.companyId->isEmpty()))
        co_return SocketCheckStep{ListCheckKind::Stop, {}};
    const QString company = session.companyId.value_or(QString());
    std::optional<QString> since;
    // A port without cachedSince leaves `since` empty, so it ends with spec.noCursor just like a
    // list with nothing cached.
    if (port.cachedSince)
        since = co_await port.cachedSince(company);
    // The build may have been disposed during the await, so this test must come before `ref` is
    // used again.
    if (!alive)
        co_return SocketCheckStep{ListCheckKind::Stop, {}};
    if (!since)
        co_return SocketCheckStep{spec.noCursor, {}};
    QJsonObject data;
    if (spec.sendsCompany)
        data.insert(u"company_id"_s, company);
    data.insert(u"since"_s, *since);
    co_return sendCheckStep(ref, *session.userId, spec.event, data, spec.feature);
}

} // namespace

SocketCheckStep sendCheckStep(Ref &ref, const QString &userId, const QString &event,
                              const QJsonObject &data, const QString &feature)
{
    // Reads the service only when the container already holds it, so that a check does not create
    // one; otherwise a null pointer is passed on.
    ReverbService *service = ref.container().exists(reverbServiceProvider)
                                 ? ref.read(reverbServiceProvider).get()
                                 : nullptr;
    const VoidResult sent = sendCheckWhisper(service, userId, event, data, feature);
    if (sent.isSuccess())
        return SocketCheckStep{ListCheckKind::Sent, {}};
    return SocketCheckStep{ListCheckKind::NotSent, sent.error().value_or(QString())};
}

std::function<void()> guardedRecheck(std::function<void()> recheck, Ref ref)
{
    return [recheck = std::move(recheck), ref] {
        if (!recheck)
            return;
        // On the next turn of the event loop: the list that asked may still be
        // in its provider's build (a load that painted from the device at once
        // asks for its check there), and rechecks reach only lists that exist.
        QTimer::singleShot(0, [recheck, ref] {
            // Tested inside the timer, since the build can be disposed between the request and the
            // next turn.
            if (ref.isAlive())
                recheck();
        });
    };
}

std::shared_ptr<SocketCheckCoordinator>
attachCheckCoordinator(Ref &ref, const StateProvider<std::optional<SocketCheckAnswer>> &results,
                       SocketCheckCoordinator::Hooks hooks)
{
    auto coordinator = std::make_shared<SocketCheckCoordinator>(std::move(hooks), ref.clock());
    // The listener holds the coordinator weakly, while the dispose callback below keeps it alive
    // until the build ends.
    ref.listen(results, [weak = std::weak_ptr<SocketCheckCoordinator>(coordinator)](
                            const std::optional<SocketCheckAnswer> &answer) {
        if (const auto live = weak.lock(); live && answer)
            live->onResultReceived(answer->gen);
    });
    ref.onDispose([coordinator] { coordinator->dispose(); });
    return coordinator;
}

std::shared_ptr<SocketCheckCoordinator>
listCheckCoordinator(Ref &ref, const StateProvider<std::optional<SocketCheckAnswer>> &results,
                     ListCheckSpec spec, ListCheckPort port)
{
    SocketCheckCoordinator::Hooks hooks;
    hooks.tag = spec.tag;
    hooks.logRequests = spec.noCursor == ListCheckKind::NoCursor;
    hooks.bump = guardedRecheck(port.recheck, ref);
    // The key argument is ignored because this coordinator serves a single list.
    hooks.run = [ref, spec, port](std::optional<QString>) { return runListCheck(ref, spec, port); };
    return attachCheckCoordinator(ref, results, std::move(hooks));
}

} // namespace tavrin
