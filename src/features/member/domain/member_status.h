#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tavrin {

/// A member's state in the company, in the order the members page shows its tabs.
enum class MemberStatus : std::uint8_t { active, pending, banned };

/// "active", "pending", "banned".
[[nodiscard]] QString memberStatusWire(MemberStatus status);
[[nodiscard]] std::optional<MemberStatus> memberStatusFromWire(const QString &text);

} // namespace tavrin
