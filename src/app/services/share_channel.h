#pragma once

#include "core/state/provider.h"

#include <QString>
#include <QVariant>

#include <QCoroTask>

#include <functional>

namespace tavrin {

/// The answer to "getInitialShare".
struct ShareChannelReply {
    enum class Kind : quint8 {
        value,          ///< the host answered `value` (a map when content waits)
        notImplemented, ///< this host has no share channel
        failed,         ///< the call failed with `error`
    };
    Kind kind = Kind::value;
    QVariant value; ///< null when nothing is waiting
    QString error;
};

/// The program's side of the window host's share channel: "getInitialShare"
/// (program to host) and "onShare" (host to program), each carrying a map of
/// "filePaths", "text" and "mimeType". UI thread only.
class ShareChannel {
public:
    virtual ~ShareChannel();

    /// What was shared before the program asked, or null when nothing waits.
    [[nodiscard]] virtual QCoro::Task<ShareChannelReply> getInitialShare() = 0;
    /// Receives every "onShare" call (its arguments); an empty handler removes it.
    virtual void setShareHandler(std::function<void(const QVariant &arguments)> handler) = 0;
};

} // namespace tavrin
