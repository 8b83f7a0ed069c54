#pragma once

#include "core/socket/socket_check_result.h"
#include "core/time/instant.h"
#include "core/types/page_meta.h"
#include "features/chat/domain/chat_message.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrin {

struct CoreMemoryAuthor {
    QString id;
    QString name;
    std::optional<QString> profile;

    bool operator==(const CoreMemoryAuthor &) const = default;
};

struct CoreMemoryTag {
    QString id;
    QString name;
    std::optional<QString> color;

    bool operator==(const CoreMemoryTag &) const = default;
};

/// One company memory or announcement as the service holds it. Audience
/// words and lists are kept exactly as read, so an edit can send them back
/// unchanged.
struct CoreMemory {
    QString id;
    QString type;
    std::optional<QString> title;
    QString content;
    QStringList uploadIds;
    QList<Attachment> attachments;
    QString audienceMode;
    QStringList audienceSystemRoles;
    QStringList audienceUserIds;
    QStringList audienceDepartmentIds;
    QString status;
    std::optional<Instant> scheduledAt;
    std::optional<Instant> sentAt;
    CoreMemoryAuthor author;
    Instant createdAt;
    Instant updatedAt;
    bool forceRead = false;
    QList<CoreMemoryTag> tags;

    [[nodiscard]] QStringList tagIds() const;

    bool operator==(const CoreMemory &) const = default;
};

/// A memory with the object it was read from, which the cache stores verbatim.
struct CoreMemoryModel {
    CoreMemory memory;
    QJsonObject rawMap;

    /// Reads a memory (from "data" when that is an object). Shapes it does not
    /// expect fall back to empty values; a text field or "force_read" of
    /// another JSON type is no memory at all (nullopt). Missing creation and
    /// change times become `now`.
    [[nodiscard]] static std::optional<CoreMemoryModel> fromJson(const QJsonObject &object,
                                                                 Instant now);
};

enum class CoreMemoryType : quint8 { memory, announcement };
enum class CoreMemoryAudienceMode : quint8 {
    all,
    selectedRoles,
    selectedUsers,
    selectedDepartments
};
enum class CoreMemoryAudienceRole : quint8 { owner, bod, management, supervisor, staff };

[[nodiscard]] QString coreMemoryTypeWire(CoreMemoryType type);
[[nodiscard]] QString coreMemoryAudienceModeWire(CoreMemoryAudienceMode mode);
[[nodiscard]] QString coreMemoryAudienceRoleWire(CoreMemoryAudienceRole role);

/// An item's audience exactly as stored, for one the editor's choices cannot
/// express (several roles, "staff" alone, the owner role, an unknown mode).
/// It is shown as it is and sent back word for word until the user picks
/// another audience, so an edit never widens who sees the item.
struct CoreMemoryKeptAudience {
    QString mode;
    QStringList systemRoles;
    QStringList userIds;
    QStringList departmentIds;

    bool operator==(const CoreMemoryKeptAudience &) const = default;
};

/// The one body of creating, updating and sending a memory or announcement.
struct CreateCoreMemoryRequest {
    CoreMemoryType type = CoreMemoryType::memory;
    QString title;
    QString content;
    CoreMemoryAudienceMode audienceMode = CoreMemoryAudienceMode::all;
    QList<CoreMemoryAudienceRole> audienceSystemRoles;
    QStringList audienceUserIds;
    QStringList audienceDepartmentIds;
    QStringList uploadIds;
    QStringList tagIds;
    std::optional<Instant> scheduledAt;
    bool forceRead = false;
    bool saveAsDraft = false;
    /// When set, wins over the mode and lists above: its mode and, for a
    /// mode the service may not know, every list that holds anything.
    std::optional<CoreMemoryKeptAudience> keptAudience;

    bool operator==(const CreateCoreMemoryRequest &) const = default;

    /// The JSON text, keys in the service's order: "type", "title",
    /// "content", "audience_mode", the one list of the chosen mode,
    /// "upload_ids" (when any), "scheduled_at" (UTC with milliseconds),
    /// "force_read" and "tag_ids" (announcements only), "save_as_draft"
    /// (only when true).
    [[nodiscard]] QByteArray toJsonText() const;
};

/// "2025-03-07T02:05:09.040Z": the release time as the service reads it.
[[nodiscard]] QString coreMemoryReleaseTimeText(Instant instant);

/// One page of a memory list.
struct CoreMemoryPage {
    std::vector<CoreMemoryModel> memories;
    PageMeta meta;

    [[nodiscard]] bool hasNext() const { return meta.hasMorePages(); }
};

/// The changes since a cursor, one page of them.
struct CoreMemorySyncResult {
    std::vector<CoreMemoryModel> memories;
    QStringList deletedIds;
    bool reset = false;
    /// The newest "updated_at" of the page, as the service wrote it.
    std::optional<QString> updatedAt;
};

} // namespace tavrin
