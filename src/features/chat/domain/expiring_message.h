#pragma once

#include "core/time/instant.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

namespace tavrin {

/// A disappearing message's clock, started on this device.
struct ExpiringMessage {
    QString messageId;
    QString conversationSlug;
    qint64 windowSeconds = 0;
    Instant startedAt;
    bool isFired = false;

    [[nodiscard]] Instant expiresAt() const
    {
        return startedAt + std::chrono::seconds(windowSeconds);
    }
    /// Due at the expiry instant itself; a fired clock or an empty window never is.
    [[nodiscard]] bool isDueAt(Instant now) const;
    /// Never negative.
    [[nodiscard]] std::chrono::microseconds remainingAt(Instant now) const;
    /// Whole milliseconds left over the window, clamped to 0..1; 0 for an empty window.
    [[nodiscard]] double remainingFractionAt(Instant now) const;
    [[nodiscard]] ExpiringMessage fired() const;

    bool operator==(const ExpiringMessage &) const = default;
};

struct MessageExpiryState {
    QHash<QString, ExpiringMessage> clocks;

    [[nodiscard]] std::optional<ExpiringMessage> clockFor(const QString &messageId) const;
};

/// The auto-delete window chosen for an outgoing message: none is off, 1 is
/// "delete after seen", anything else a window in seconds.
struct MessageExpiry {
    static constexpr qint64 kDeleteAfterSeen = 1;

    std::optional<qint64> seconds;

    bool operator==(const MessageExpiry &) const = default;
};

} // namespace tavrin
