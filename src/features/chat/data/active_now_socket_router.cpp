/*
 * Handles the answers to active-now checks that arrive over the socket. A payload is unwrapped,
 * filtered for echoes and missing user ids, parsed, and then merged into the map held by
 * activeNowStatusProvider, keyed by user id. Payloads that cannot be used leave that map as it
 * was.
 */
#include "features/chat/data/active_now_socket_router.h"

#include "core/socket/routing/active_now_status.h"
#include "core/socket/socket_payload.h"
#include "core/state/provider_container.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void onActiveNowAnswer(const std::shared_ptr<SocketRouterScope> &scope, const QJsonValue &payload)
{
    const std::optional<QJsonObject> answer = unwrapSocketData(payload);
    if (!answer)
        return;
    // Both fields must be missing for the message to count as an echo; an answer with just
    // "last_active_at" is still processed.
    if (!answer->contains(u"presence_status"_s) && !answer->contains(u"last_active_at"_s)) {
        scope->log(u"Ignoring active-now echo (no presence fields)"_s);
        return;
    }
    const ActiveNowStatus status = ActiveNowStatus::fromJson(*answer);
    // An empty id would store the status under a key that belongs to no user.
    if (status.userId.isEmpty()) {
        scope->log(u"Ignoring active-now reply with empty user_id"_s);
        return;
    }
    scope->log(u"user="_s + status.userId + u" presence="_s +
               presenceStatusKey(status.presenceStatus) + u" lastActiveAt="_s +
               (status.lastActiveAt ? status.lastActiveAt->toIsoString() : u"null"_s));
    auto &holder = scope->container().read(activeNowStatusProvider.notifier());
    // Works on a copy and sets it as a whole, so the change goes through setState(). Inserting
    // replaces that user's earlier status and keeps the entries of the others.
    QHash<QString, ActiveNowStatus> next = holder.state();
    next.insert(status.userId, status);
    holder.setState(std::move(next));
}

} // namespace

const SocketRouterFamily activeNowSocketProvider{
    socketRouterBuilder(u"ActiveNowSocket"_s,
                        [](const std::shared_ptr<SocketRouterScope> &scope) {
                            return SocketEventMap{
                                {u"client-active-now-check"_s,
                                 scope->handler([scope](const QJsonValue &payload) {
                                     onActiveNowAnswer(scope, payload);
                                 })}};
                        }),
    {.name = "activeNowSocketProvider"}};

} // namespace tavrin
