/*
 * Answers timing questions about a disappearing message from a `now` the caller supplies, so
 * nothing here reads a clock or changes state; `fired` returns a copy, which must be stored back
 * before isDueAt stops reporting that message.
 */
#include "features/chat/domain/expiring_message.h"

#include <algorithm>

namespace tavrin {

bool ExpiringMessage::isDueAt(Instant now) const
{
    if (isFired || windowSeconds <= 0)
        return false;
    return !(expiresAt() > now);
}

std::chrono::microseconds ExpiringMessage::remainingAt(Instant now) const
{
    return std::max(expiresAt() - now, std::chrono::microseconds(0));
}

double ExpiringMessage::remainingFractionAt(Instant now) const
{
    if (windowSeconds <= 0)
        return 0.0;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(remainingAt(now));
    // With a 10 second window and 2.5 seconds left, 2500 / 10000 gives 0.25. The upper clamp
    // matters when `now` lies before startedAt.
    return std::clamp(double(millis.count()) / (double(windowSeconds) * 1000.0), 0.0, 1.0);
}

ExpiringMessage ExpiringMessage::fired() const
{
    ExpiringMessage out = *this;
    out.isFired = true;
    return out;
}

std::optional<ExpiringMessage> MessageExpiryState::clockFor(const QString &messageId) const
{
    const auto it = clocks.constFind(messageId);
    return it == clocks.cend() ? std::nullopt : std::optional<ExpiringMessage>(*it);
}

} // namespace tavrin
