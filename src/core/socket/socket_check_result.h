#pragma once

#include "core/time/instant.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrin {

/// The answer to a list's check, as the service sends it on the socket or over HTTP.
struct SocketCheckResult {
    std::optional<Instant> latestUpdatedAt;     ///< nullopt when absent or unparsable
    std::optional<QString> latestUpdatedAtText; ///< the service's own text of it
    bool reset = false;
    std::optional<bool> needToSync;

    bool operator==(const SocketCheckResult &) const = default;
};

/// A check answer as published for the list: `gen` grows by one per answer,
/// so two equal answers are still two changes.
struct SocketCheckAnswer {
    quint64 gen = 0;
    SocketCheckResult result;

    bool operator==(const SocketCheckAnswer &) const = default;
};

/// The echo of our own whisper carries only the cursor: no gate fields.
[[nodiscard]] bool isCheckEcho(const QJsonObject &answer);

/// Reads "latest_updated_at", "reset" (false when absent) and "need_to_sync"
/// (of the "data" object when there is one). nullopt when a member has the
/// wrong type.
[[nodiscard]] std::optional<SocketCheckResult> readSocketCheckResult(const QJsonObject &answer);

} // namespace tavrin
