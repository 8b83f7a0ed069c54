#pragma once

#include "core/socket/socket_check_coordinator.h"
#include "core/socket/socket_check_result.h"
#include "core/state/ref.h"
#include "core/state/state_provider.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// What a cached list gives its check coordinator. Each list's area
/// overrides its port provider; the empty default has no cursor and no HTTP
/// path, so its checks end quietly.
struct ListCheckPort {
    /// The cursor time of the company's cached list (as stored); nullopt
    /// when nothing is cached.
    std::function<QCoro::Task<std::optional<QString>>(QString companyId)> cachedSince;
    /// The list's own HTTP check and sync, run only on a list that exists
    /// (nothing is created for it).
    std::function<void()> recheck;
};

/// How one single-list coordinator differs from the others.
struct ListCheckSpec {
    QString tag;
    QString event;
    /// The name the whisper's failures are logged under.
    QString feature;
    /// Without a company the check stops.
    bool needsCompany = false;
    /// The whisper carries "company_id".
    bool sendsCompany = false;
    SocketCheckStep::Kind noCursor = SocketCheckStep::Kind::NoCursor;
};

/// Whispers a check to the user's channel; Sent, or NotSent with the reason.
[[nodiscard]] SocketCheckStep sendCheckStep(Ref &ref, const QString &userId, const QString &event,
                                            const QJsonObject &data, const QString &feature);

/// `recheck`, run on the next turn of the event loop while `ref`'s build
/// still lives; nothing without one.
[[nodiscard]] std::function<void()> guardedRecheck(std::function<void()> recheck, Ref ref);

/// A coordinator over `hooks` that stops waiting on each new answer of
/// `results` and cancels its wait when the build is disposed.
[[nodiscard]] std::shared_ptr<SocketCheckCoordinator>
attachCheckCoordinator(Ref &ref, const StateProvider<std::optional<SocketCheckAnswer>> &results,
                       SocketCheckCoordinator::Hooks hooks);

/// The coordinator of one cached list: sends `spec.event` with the list's
/// "since" once the session has a user (and a company when it needs one).
[[nodiscard]] std::shared_ptr<SocketCheckCoordinator>
listCheckCoordinator(Ref &ref, const StateProvider<std::optional<SocketCheckAnswer>> &results,
                     ListCheckSpec spec, ListCheckPort port);

} // namespace tavrin
