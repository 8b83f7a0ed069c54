#pragma once

#include "core/state/state_provider.h"
#include "core/time/instant.h"
#include "core/types/presence_status.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrin {

/// A peer's presence as the service answers an active-now check.
struct ActiveNowStatus {
    QString userId;
    PresenceStatus presenceStatus = PresenceStatus::Offline;
    std::optional<Instant> lastActiveAt;

    bool operator==(const ActiveNowStatus &) const = default;

    /// "user_id" ("" when absent), "presence_status" (unknown keys are
    /// offline) and "last_active_at" (a time when it parses).
    [[nodiscard]] static ActiveNowStatus fromJson(const QJsonObject &json);
};

[[nodiscard]] QString presenceStatusKey(PresenceStatus status);

/// The latest presence of each peer asked about, by user id. The active-now
/// router is its only writer. Lives as long as the session container.
inline const StateProvider<QHash<QString, ActiveNowStatus>> activeNowStatusProvider{
    [](Ref &) { return QHash<QString, ActiveNowStatus>(); }, {.name = "activeNowStatusProvider"}};

} // namespace tavrin
