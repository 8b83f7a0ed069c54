#pragma once

#include "core/types/result.h"
#include "features/chat/domain/json_tree.h"

#include <QString>

#include <optional>

namespace tavrin {

/// The pinned-messages check answer. Lenient: a member of the wrong kind reads
/// as absent, never as a failure.
struct PinnedMessagesCheckResult {
    std::optional<QString> latestUpdatedAt;
    bool reset = false;
    std::optional<bool> needToSync;

    /// Without a cursor there is always something to load; else the verdict
    /// when given; else the texts differ (not parsed: the cursor is the
    /// service's own text).
    [[nodiscard]] bool hasChangesSince(const std::optional<QString> &cursor) const;
    [[nodiscard]] static PinnedMessagesCheckResult fromJson(JsonNode answer);

    bool operator==(const PinnedMessagesCheckResult &) const = default;
};

/// The mention-candidates check answer; strict by type.
struct MentionableUsersCheckResult {
    std::optional<QString> latestUpdatedAt;
    bool reset = false;
    std::optional<bool> needToSync;

    /// A reset; else the verdict when given; else the texts differ.
    [[nodiscard]] bool hasChangesSince(const std::optional<QString> &cursor) const;
    [[nodiscard]] static Result<MentionableUsersCheckResult> fromJson(JsonNode answer);

    bool operator==(const MentionableUsersCheckResult &) const = default;
};

} // namespace tavrin
