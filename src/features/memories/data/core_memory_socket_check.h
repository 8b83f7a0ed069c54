#pragma once

#include "core/socket/socket_check_coordinator.h"
#include "core/state/provider.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// Company memories keep two lists, "feed" and "pending", each with its time.
struct CoreMemoryCheckPort {
    std::function<QCoro::Task<std::optional<QString>>(QString companyId, QString list)> cachedSince;
    /// Rechecks the memory list and the pending list, each when it exists.
    std::function<void()> recheck;
};

/// What the cached memory lists give their check; the empty default checks nothing.
inline const Provider<CoreMemoryCheckPort> coreMemoryCheckPortProvider{
    [](Ref &) { return CoreMemoryCheckPort(); }, {.name = "coreMemoryCheckPortProvider"}};

/// The earlier of the two memory lists' times (the pending one on a tie); the
/// one that parses when only one does; nullopt when neither parses. One
/// whisper answers for both lists, so it must ask about the list that is
/// further behind: a "nothing since" for the newer cursor would let the
/// older list miss its changes, while an extra sync of the newer one is
/// harmless.
[[nodiscard]] std::optional<QString> coreMemoryCheckSince(const std::optional<QString> &feed,
                                                          const std::optional<QString> &pending);

/// The socket leg of the memory lists' check, created on first read.
extern const Provider<std::shared_ptr<SocketCheckCoordinator>> coreMemorySocketCheckProvider;

} // namespace tavrin
