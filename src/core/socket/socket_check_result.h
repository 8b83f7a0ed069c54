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

    /// checkAnswerHasChangesSince of this answer.
    [[nodiscard]] bool hasChangesSince(std::optional<Instant> since) const;

    bool operator==(const SocketCheckResult &) const = default;
};

/// Whether a list whose newest change is `since` (none: never synced) must
/// sync, from a check answer's fields: a reset or the service's own verdict
/// decide first, then the newest change it names (none known on the service:
/// nothing changed).
[[nodiscard]] bool checkAnswerHasChangesSince(bool reset, std::optional<bool> needToSync,
                                              std::optional<Instant> latestUpdatedAt,
                                              std::optional<Instant> since);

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
