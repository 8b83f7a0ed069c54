/*
 * Keeps the stored role of the current company in step with the service. A "RolePermissionUpdated"
 * event starts a detached refresh, which fetches the role through the feature socket target and
 * then writes it back through the same target.
 */
#include "features/roles/data/role_permission_socket_router.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/feature_socket_target.h"
#include "core/state/provider_container.h"

#include <QCoreApplication>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Holds the scope by shared pointer, so it outlives the suspension.
QCoro::Task<> refreshSocketRole(std::shared_ptr<SocketRouterScope> scope)
{
    scope->log(u"RolePermissionUpdated received — invalidating currentRoleProvider"_s);
    std::shared_ptr<FeatureSocketTarget> target =
        scope->container().read(featureSocketTargetProvider);
    try {
        const std::optional<SocketRole> role = co_await target->refetchCurrentRole();
        // The router may have ended during the fetch; its result must then not be stored.
        if (!scope->isLive())
            co_return;
        // No role is not taken as a removal, so the stored one stays.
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

const SocketRouterFamily rolePermissionSocketProvider{
    socketRouterBuilder(
        u"RolePermSocket"_s,
        [](const std::shared_ptr<SocketRouterScope> &scope) {
            // The event's payload is ignored; it only triggers the fetch.
            return SocketEventMap{
                {u"RolePermissionUpdated"_s, scope->handler([scope](const QJsonValue &) {
                     startDetached(refreshSocketRole(scope), QCoreApplication::instance(), [] {});
                 })}};
        }),
    {.name = "rolePermissionSocketProvider"}};

} // namespace tavrin
