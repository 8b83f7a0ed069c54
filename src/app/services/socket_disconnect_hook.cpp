/*
 * Builds a callable that asks `current` for the client when it runs, not when it is built, awaits
 * that client's disconnect and turns a thrown std::exception into a failed result.
 */
#include "app/services/socket_disconnect_hook.h"

#include "core/socket/reverb_service.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace tavrin {

std::function<QCoro::Task<VoidResult>()>
socketDisconnectHook(std::function<ReverbService *()> current)
{
    return [current = std::move(current)]() -> QCoro::Task<VoidResult> {
        // An empty `current` ends like a null client: success, with nothing closed.
        ReverbService *socket = current ? current() : nullptr;
        if (!socket)
            co_return VoidResult::success();
        try {
            auto closing = socket->disconnect();
            co_await std::move(closing);
        } catch (const std::exception &error) {
            co_return VoidResult(Failure{QString::fromUtf8(error.what())});
        }
        co_return VoidResult::success();
    };
}

} // namespace tavrin
