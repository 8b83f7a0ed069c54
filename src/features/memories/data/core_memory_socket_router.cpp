/*
 * Maps socket events to work for company memories: a new-memory event starts a detached reload of
 * the forced queue, and the check answers are merged in beside it. The shared scope ties the
 * handlers together and tells whether the router is still live.
 */
#include "features/memories/data/core_memory_socket_router.h"

#include "core/async/detached_task.h"
#include "core/socket/routing/check_answer_routes.h"
#include "core/socket/routing/feature_socket_target.h"
#include "core/state/provider_container.h"

#include <QCoreApplication>

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Holding the scope by value keeps it alive across the await.
QCoro::Task<> reloadForcedMemoryQueue(std::shared_ptr<SocketRouterScope> scope)
{
    std::shared_ptr<FeatureSocketTarget> target =
        scope->container().read(featureSocketTargetProvider);
    // The task is detached with no caller to receive an exception, so standard ones end here as a
    // warning.
    try {
        co_await target->reloadForcedMemories();
    } catch (const std::exception &e) {
        // The scope may have ended during the reload, and then nothing is logged.
        if (scope->isLive())
            scope->warn(u"Error refetching forced queue: "_s + QString::fromUtf8(e.what()));
    }
}

SocketEventMap coreMemoryEvents(const std::shared_ptr<SocketRouterScope> &scope)
{
    SocketEventMap events{{u"NewCompanyMemory"_s, scope->handler([scope](const QJsonValue &) {
                               scope->log(u"NewCompanyMemory received — refetching queue"_s);
                               startDetached(reloadForcedMemoryQueue(scope),
                                             QCoreApplication::instance(), [] {});
                           })}};
    events += scope->guarded(coreMemoryCheckEvents(scope->container()));
    return events;
}

} // namespace

const SocketRouterFamily coreMemorySocketProvider{
    socketRouterBuilder(u"CoreMemorySocket"_s, coreMemoryEvents),
    {.name = "coreMemorySocketProvider"}};

} // namespace tavrin
