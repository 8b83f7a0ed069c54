/*
 * Defines the per-user socket routers as provider families, each pairing an event map with an
 * optional reconnect callback. A shared builder creates a scope, lets the router's functions build
 * handlers around it, and hands everything to startSocketRouter. Handlers then either write
 * provider state directly or call the feature target read from the container. Two events start
 * coroutines that outlast the handler call, so these check that the scope is still live before
 * they log or apply anything after waiting.
 */
#include "core/socket/routing/feature_socket_routers.h"

#include "core/socket/routing/active_now_status.h"
#include "core/socket/routing/check_answer_routes.h"
#include "core/socket/routing/feature_socket_target.h"
#include "core/socket/routing/socket_router.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"
#include "core/types/api_envelope.h"

#include <QCoreApplication>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

using RouterBuild = std::function<SocketEventMap(const std::shared_ptr<SocketRouterScope> &)>;
using ReconnectBuild =
    std::function<std::function<void()>(const std::shared_ptr<SocketRouterScope> &)>;

// Wraps a router's two build functions into the builder that a provider family runs for a user id.
// The closure copies its arguments because it runs long after this call returns. A router without
// a reconnect step leaves the last argument empty, and startSocketRouter then receives an empty
// std::function.
FutureProvider<std::monostate>::family<QString>::Builder
routerBuilder(QString tag, RouterBuild events, ReconnectBuild reconnect = {})
{
    return [tag, events, reconnect](Ref ref, QString userId) {
        // Built before ref is moved from in the next statement; the event map and the reconnect
        // callback share this one scope.
        auto scope = std::make_shared<SocketRouterScope>(ref, tag);
        return startSocketRouter(std::move(ref), std::move(userId), scope, events(scope),
                                 reconnect ? reconnect(scope) : std::function<void()>());
    };
}

// Reads the target at each use instead of keeping it, so callers get whatever the container
// provides at that moment. The returned pointer keeps the target alive while the caller holds it,
// which matters across a co_await.
std::shared_ptr<FeatureSocketTarget> targetOf(const std::shared_ptr<SocketRouterScope> &scope)
{
    return scope->container().read(featureSocketTargetProvider);
}

// Makes a reconnect callback that calls the given member function on the feature target. The
// member pointer lets the note and meeting-minute routers share the same liveness check.
std::function<void()> recheckWhenShown(const std::shared_ptr<SocketRouterScope> &scope,
                                       void (FeatureSocketTarget::*recheck)())
{
    // Held weakly so that the callback does not keep the scope alive by itself; once the scope is
    // gone, calling it does nothing.
    std::weak_ptr<SocketRouterScope> weak = scope;
    return [weak, recheck] {
        const auto live = weak.lock();
        if (live && live->isLive())
            (targetOf(live).get()->*recheck)();
    };
}

// Takes the scope by value so that the coroutine frame owns it while suspended; a reference could
// dangle after the handler returns. Exceptions end here, since the caller attaches only an empty
// continuation.
QCoro::Task<> reloadForcedQueue(std::shared_ptr<SocketRouterScope> scope)
{
    std::shared_ptr<FeatureSocketTarget> target = targetOf(scope);
    try {
        co_await target->reloadForcedMemories();
    } catch (const std::exception &e) {
        // The scope may have ended during the wait, in which case the failure is dropped silently.
        if (scope->isLive())
            scope->warn(u"Error refetching forced queue: "_s + QString::fromUtf8(e.what()));
    }
}

SocketEventMap coreMemoryEvents(const std::shared_ptr<SocketRouterScope> &scope)
{
    // The payload is ignored: the event only says that the queue changed, and the target refetches
    // it. The handler returns without waiting for that to finish.
    SocketEventMap events{{u"NewCompanyMemory"_s, scope->handler([scope](const QJsonValue &) {
                               scope->log(u"NewCompanyMemory received — refetching queue"_s);
                               QCoro::connect(reloadForcedQueue(scope),
                                              QCoreApplication::instance(), [] {});
                           })}};
    // Adds the company-memory check answer to the same map, so one router serves both events.
    events += scope->guarded(coreMemoryCheckEvents(scope->container()));
    return events;
}

void onActiveNowAnswer(const std::shared_ptr<SocketRouterScope> &scope, const QJsonValue &payload)
{
    const std::optional<QJsonObject> answer = unwrapSocketData(payload);
    if (!answer)
        return;
    // An echo has neither field, so one of them is enough to go on. An answer holding only
    // "last_active_at" is accepted and stored as Offline, the parser's default.
    if (!answer->contains(u"presence_status"_s) && !answer->contains(u"last_active_at"_s)) {
        scope->log(u"Ignoring active-now echo (no presence fields)"_s);
        return;
    }
    const ActiveNowStatus status = ActiveNowStatus::fromJson(*answer);
    // The user id is the key of the presence map, so an answer without one has nowhere to go.
    if (status.userId.isEmpty()) {
        scope->log(u"Ignoring active-now reply with empty user_id"_s);
        return;
    }
    scope->log(u"user="_s + status.userId + u" presence="_s +
               presenceStatusKey(status.presenceStatus) + u" lastActiveAt="_s +
               (status.lastActiveAt ? status.lastActiveAt->toIsoString() : u"null"_s));
    auto &holder = scope->container().read(activeNowStatusProvider.notifier());
    // Changes a copy and sets it as a whole, so the entries of other peers survive: with users 3
    // and 7 stored, an answer for 7 replaces only that entry.
    QHash<QString, ActiveNowStatus> next = holder.state();
    next.insert(status.userId, status);
    holder.setState(std::move(next));
}

// Hands a pushed company to the feature target once an id can be read from it. Reading and
// applying share one try block, so a throw from either is logged as a warning and does not leave
// the handler.
void onNewCompany(const std::shared_ptr<SocketRouterScope> &scope, const QJsonValue &payload)
{
    scope->log(u"NewCompany received"_s);
    if (!payload.isObject()) {
        scope->warn(u"Unexpected payload type: "_s + ApiEnvelope::typeName(payload));
        return;
    }
    const QJsonObject company = *unwrapSocketData(payload);
    try {
        std::shared_ptr<FeatureSocketTarget> target = targetOf(scope);
        const QString id = target->readCompanyId(company);
        // Checked before the target applies anything, so a company without an id changes nothing.
        if (id.isEmpty()) {
            scope->log(u"Company id is null — skipping"_s);
            return;
        }
        target->onNewCompanyReceived(company);
        scope->log(u"Applied NewCompany "_s + id);
    } catch (const std::exception &e) {
        scope->warn(u"Error processing NewCompany payload: "_s + QString::fromUtf8(e.what()));
    }
}

// Refetches the role and then patches it into the current company. It owns the scope and holds the
// target for the whole wait, so both remain valid on resuming.
QCoro::Task<> refreshRole(std::shared_ptr<SocketRouterScope> scope)
{
    scope->log(u"RolePermissionUpdated received — invalidating currentRoleProvider"_s);
    std::shared_ptr<FeatureSocketTarget> target = targetOf(scope);
    try {
        const std::optional<SocketRole> role = co_await target->refetchCurrentRole();
        // Liveness has to be checked after the wait, not before: a role that arrives once the
        // router has ended must not be applied.
        if (!scope->isLive())
            co_return;
        // No role is not treated as an error; the company keeps the one it had.
        if (!role) {
            scope->log(u"refetch returned null — keeping previous company.role"_s);
            co_return;
        }
        target->updateCurrentCompanyRole(*role);
        scope->log(u"company.role patched to slug=\""_s + role->slug + u"\" systemType=\""_s +
                   role->systemType + u"\""_s);
    } catch (const std::exception &e) {
        if (scope->isLive())
            scope->warn(u"failed to patch company.role after refetch: "_s +
                        QString::fromUtf8(e.what()));
    }
}

} // namespace

// Publishes note check answers and, on reconnect, asks the target to recheck the note list.
const FutureProvider<std::monostate>::family<QString> noteSocketProvider{
    routerBuilder(
        u"NoteSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return scope->guarded(noteSocketEvents(scope->container()));
        },
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return recheckWhenShown(scope, &FeatureSocketTarget::recheckNoteListIfShown);
        }),
    {.name = "noteSocketProvider"}};

const FutureProvider<std::monostate>::family<QString> coreMemorySocketProvider{
    routerBuilder(u"CoreMemorySocket"_s, coreMemoryEvents), {.name = "coreMemorySocketProvider"}};

// Same shape as the note router, with the meeting-minute events and recheck.
const FutureProvider<std::monostate>::family<QString> meetingMinuteSocketProvider{
    routerBuilder(
        u"MeetingMinuteSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return scope->guarded(meetingMinuteSocketEvents(scope->container()));
        },
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return recheckWhenShown(scope, &FeatureSocketTarget::recheckMeetingMinuteListIfShown);
        }),
    {.name = "meetingMinuteSocketProvider"}};

// Has no reconnect step; presence changes only when an answer arrives.
const FutureProvider<std::monostate>::family<QString> activeNowSocketProvider{
    routerBuilder(u"ActiveNowSocket"_s,
                  [](const std::shared_ptr<SocketRouterScope> &scope) {
                      return SocketEventMap{{u"client-active-now-check"_s,
                                             scope->handler([scope](const QJsonValue &payload) {
                                                 onActiveNowAnswer(scope, payload);
                                             })}};
                  }),
    {.name = "activeNowSocketProvider"}};

// The current-company check is bound to a handler that does nothing, so its answers have no effect
// here. The reconnect callback is likewise a callable that does nothing, not an empty function.
const FutureProvider<std::monostate>::family<QString> companyListSocketProvider{
    routerBuilder(
        u"CompanyListSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return SocketEventMap{
                {u"NewCompany"_s, scope->handler([scope](const QJsonValue &payload) {
                     onNewCompany(scope, payload);
                 })},
                {u"client-has-current-company-check"_s, scope->handler([](const QJsonValue &) {})}};
        },
        [](const std::shared_ptr<SocketRouterScope> &) { return [] {}; }),
    {.name = "companyListSocketProvider"}};

// The pushed content is not read; the event only invalidates the profile through the target.
const FutureProvider<std::monostate>::family<QString> userProfileSocketProvider{
    routerBuilder(
        u"UserProfileSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return SocketEventMap{
                {u"UserProfileUpdated"_s, scope->handler([scope](const QJsonValue &) {
                     scope->log(
                         u"UserProfileUpdated received — invalidating fetchProfileProvider"_s);
                     targetOf(scope)->invalidateProfile();
                 })}};
        }),
    {.name = "userProfileSocketProvider"}};

const FutureProvider<std::monostate>::family<QString> rolePermissionSocketProvider{
    routerBuilder(u"RolePermSocket"_s,
                  [](const std::shared_ptr<SocketRouterScope> &scope) {
                      return SocketEventMap{
                          {u"RolePermissionUpdated"_s, scope->handler([scope](const QJsonValue &) {
                               // The coroutine handles its own result and errors, so the
                               // continuation is empty.
                               QCoro::connect(refreshRole(scope), QCoreApplication::instance(),
                                              [] {});
                           })}};
                  }),
    {.name = "rolePermissionSocketProvider"}};

// Works like the profile router: the event serves as a signal and its payload is ignored.
const FutureProvider<std::monostate>::family<QString> googleCalendarSocketProvider{
    routerBuilder(
        u"GoogleCalendarSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            return SocketEventMap{
                {u"GoogleCalendarConnected"_s, scope->handler([scope](const QJsonValue &) {
                     scope->log(
                         u"GoogleCalendarConnected received — invalidating googleCalendarProvider"_s);
                     targetOf(scope)->invalidateGoogleCalendar();
                 })}};
        }),
    {.name = "googleCalendarSocketProvider"}};

} // namespace tavrin
