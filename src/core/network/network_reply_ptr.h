#pragma once

#include <QNetworkReply>

#include <memory>

namespace tavrin {

/// Ends a reply the caller owns: its signals cut first (no handler runs into a
/// finished coroutine), aborted when still running, deleted on the next turn.
struct NetworkReplyDeleter {
    void operator()(QNetworkReply *reply) const
    {
        if (!reply)
            return;
        reply->disconnect();
        if (!reply->isFinished())
            reply->abort();
        reply->deleteLater();
    }
};

using NetworkReplyPtr = std::unique_ptr<QNetworkReply, NetworkReplyDeleter>;

} // namespace tavrin
