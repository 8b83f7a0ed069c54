#pragma once

#include "core/time/instant.h"
#include "features/memories/domain/core_memory.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

/// The audience as the editor offers it.
enum class CoreMemoryAudiencePick : quint8 {
    all,
    onlyMe,
    bod,
    management,
    supervisor,
    department,
    custom
};

/// The editor's choices for a kind, in menu order; announcements are never
/// private to their author.
[[nodiscard]] QList<CoreMemoryAudiencePick> coreMemoryAudiencePicksFor(CoreMemoryType type);

/// A role word of an audience ("owner", "bod", ...); none for any other text.
[[nodiscard]] std::optional<CoreMemoryAudienceRole>
coreMemoryAudienceRoleFromApi(const QString &text);

/// How a stored audience reads in the editor: a choice, or kept as stored.
struct CoreMemoryAudienceReading {
    CoreMemoryAudiencePick pick = CoreMemoryAudiencePick::all;
    std::optional<CoreMemoryKeptAudience> kept;

    bool operator==(const CoreMemoryAudienceReading &) const = default;
};

/// Reads an item's audience: "all" is All; "selected_users" holding exactly
/// the author is Only Me, other members Custom; "selected_departments" is
/// Department; "selected_roles" with the one role bod, management or
/// supervisor is that choice. Everything else is kept as stored.
[[nodiscard]] CoreMemoryAudienceReading coreMemoryAudienceFromItem(const CoreMemory &item,
                                                                   const QString &authorId);

/// Why the chosen audience cannot be sent yet.
enum class CoreMemoryAudienceProblem : quint8 { none, noDepartment, noMember };

enum class CoreMemorySubmitKind : quint8 { draft, record, sendNow };

/// The values of an edited item as loaded, to tell whether anything changed.
struct CoreMemoryEditBaseline {
    QString title;
    QString content;
    CoreMemoryType type = CoreMemoryType::memory;
    CoreMemoryAudiencePick audience = CoreMemoryAudiencePick::all;
    std::optional<CoreMemoryKeptAudience> keptAudience;
    QStringList audienceUserIds;
    QStringList audienceDepartmentIds;
    QStringList uploadIds;
    std::optional<Instant> scheduledAt;
    bool forceToRead = false;
    QStringList tagIds;

    bool operator==(const CoreMemoryEditBaseline &) const = default;
};

/// What the memory editor holds: the item being written, the progress of a
/// submission and, for an item opened for editing, the values it was loaded
/// with. The getters decide which actions the sheet enables.
struct CreateCoreMemoryState {
    CoreMemoryType type = CoreMemoryType::memory;
    CoreMemoryAudiencePick audience = CoreMemoryAudiencePick::all;
    /// Set while an edited item's audience is sent back as stored.
    std::optional<CoreMemoryKeptAudience> keptAudience;
    QStringList audienceUserIds;
    QStringList audienceDepartmentIds;
    QString title;
    /// The body as delta JSON text.
    QString content;
    std::optional<Instant> scheduledAt;
    /// The edited item's files first, then those added here, in order.
    QList<UploadedFile> attachments;
    /// Local id → the service's upload id, for files uploaded in this editor.
    QHash<QString, QString> uploadedFileIds;
    QStringList initialUploadIds;
    QStringList tagIds;
    bool hasContent = false;
    std::optional<CoreMemorySubmitKind> submitting;
    bool successClose = false;
    std::optional<QString> error;
    bool forceToRead = false;
    std::optional<CoreMemoryEditBaseline> baseline;
    /// The edited item's status on the service; none for a new item.
    std::optional<QString> editingStatus;

    bool operator==(const CreateCoreMemoryState &) const = default;

    [[nodiscard]] CoreMemoryAudienceProblem audienceProblem() const;
    [[nodiscard]] bool canSubmitAudience() const
    {
        return audienceProblem() == CoreMemoryAudienceProblem::none;
    }
    [[nodiscard]] bool hasPendingUploads() const;
    [[nodiscard]] bool hasFailedUploads() const;
    [[nodiscard]] bool canSendNow() const;
    [[nodiscard]] bool canRecord() const;
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool isDraftEditable() const;
    [[nodiscard]] QList<UploadedFile> imageAttachments() const;
    [[nodiscard]] QList<UploadedFile> fileAttachments() const;

    [[nodiscard]] CoreMemoryEditBaseline snapshot() const;
};

/// An item's attachment as an already uploaded file of the editor, named by
/// its own file name only.
[[nodiscard]] UploadedFile coreMemoryUploadedFileFromAttachment(const Attachment &attachment,
                                                                Instant now);

/// The one body of a submission: the audience of the state (Only Me as the
/// author alone, a kept audience word for word), the trimmed title, tags and
/// force read for announcements, the item's uploads then the new ones.
[[nodiscard]] CreateCoreMemoryRequest coreMemoryRequestFrom(const CreateCoreMemoryState &state,
                                                            const QString &authorId,
                                                            bool saveAsDraft,
                                                            std::optional<Instant> scheduledAt);

} // namespace tavrin
