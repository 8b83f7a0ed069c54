/*
 * Translates between the memory editor's state and the service's items and requests. On the way
 * in, a stored audience becomes one of the editor's picks or is kept as stored, and attachments
 * become completed uploads. While the user edits, the getters weigh attachments, audience and
 * baseline to tell which actions are open. On the way out, coreMemoryRequestFrom turns the same
 * state into one request, with the draft flag and release time passed in beside it.
 */
#include "features/memories/domain/create_core_memory_state.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

/// The same ids in any order.
bool sameIds(const QStringList &a, const QStringList &b)
{
    // With equal sizes, checking one direction is enough as long as neither list repeats an id:
    // {1,2} matches {2,1}, while {1,2} against {1} already fails on size.
    return a.size() == b.size() &&
           std::all_of(b.cbegin(), b.cend(), [&a](const QString &id) { return a.contains(id); });
}

bool isOpenUpload(const UploadedFile &file)
{
    return file.uploadStatus == UploadStatus::Pending ||
           file.uploadStatus == UploadStatus::Uploading;
}

std::optional<CoreMemoryAudiencePick> pickOfRole(CoreMemoryAudienceRole role)
{
    // Owner and staff are valid roles without a menu choice; returning none makes the reader keep
    // such an audience as stored.
    switch (role) {
    case CoreMemoryAudienceRole::bod: return CoreMemoryAudiencePick::bod;
    case CoreMemoryAudienceRole::management: return CoreMemoryAudiencePick::management;
    case CoreMemoryAudienceRole::supervisor: return CoreMemoryAudiencePick::supervisor;
    case CoreMemoryAudienceRole::owner:
    case CoreMemoryAudienceRole::staff: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QList<CoreMemoryAudiencePick> coreMemoryAudiencePicksFor(CoreMemoryType type)
{
    QList<CoreMemoryAudiencePick> picks{
        CoreMemoryAudiencePick::all,        CoreMemoryAudiencePick::onlyMe,
        CoreMemoryAudiencePick::bod,        CoreMemoryAudiencePick::management,
        CoreMemoryAudiencePick::supervisor, CoreMemoryAudiencePick::department,
        CoreMemoryAudiencePick::custom};
    if (type == CoreMemoryType::announcement)
        picks.removeAll(CoreMemoryAudiencePick::onlyMe);
    return picks;
}

std::optional<CoreMemoryAudienceRole> coreMemoryAudienceRoleFromApi(const QString &text)
{
    // Compares with the same words coreMemoryAudienceRoleWire gives for each role, so reading
    // cannot drift from them. The match is exact, including letter case.
    for (CoreMemoryAudienceRole role :
         {CoreMemoryAudienceRole::owner, CoreMemoryAudienceRole::bod,
          CoreMemoryAudienceRole::management, CoreMemoryAudienceRole::supervisor,
          CoreMemoryAudienceRole::staff}) {
        if (coreMemoryAudienceRoleWire(role) == text)
            return role;
    }
    return std::nullopt;
}

CoreMemoryAudienceReading coreMemoryAudienceFromItem(const CoreMemory &item,
                                                     const QString &authorId)
{
    // The result names only the pick; the member and department ids stay in the item for the
    // caller to take.
    const QString &mode = item.audienceMode;
    if (mode == u"all"_s)
        return {};
    if (mode == u"selected_users"_s) {
        // The list must equal the author's id alone: {author, other} reads as Custom. An empty
        // author id is ruled out first, so an unknown user never turns a list into Only Me.
        const bool onlyAuthor =
            !authorId.isEmpty() && item.audienceUserIds == QStringList{authorId};
        return {onlyAuthor ? CoreMemoryAudiencePick::onlyMe : CoreMemoryAudiencePick::custom, {}};
    }
    if (mode == u"selected_departments"_s)
        return {CoreMemoryAudiencePick::department, {}};
    // One pick can stand for one role only. Two roles, or a single role without a pick, fall
    // through to the kept audience below.
    if (mode == u"selected_roles"_s && item.audienceSystemRoles.size() == 1) {
        if (const auto role = coreMemoryAudienceRoleFromApi(item.audienceSystemRoles.first())) {
            if (const auto pick = pickOfRole(*role))
                return {*pick, {}};
        }
    }
    // All is just a placeholder here; the kept part carries the real mode and its three lists, so
    // saving an unrelated edit need not alter who sees the item.
    return {CoreMemoryAudiencePick::all,
            CoreMemoryKeptAudience{mode, item.audienceSystemRoles, item.audienceUserIds,
                                   item.audienceDepartmentIds}};
}

CoreMemoryAudienceProblem CreateCoreMemoryState::audienceProblem() const
{
    // Checked first because a kept audience brings its own ids, and the editor's lists say nothing
    // about it.
    if (keptAudience)
        return CoreMemoryAudienceProblem::none;
    if (audience == CoreMemoryAudiencePick::department && audienceDepartmentIds.isEmpty())
        return CoreMemoryAudienceProblem::noDepartment;
    if (audience == CoreMemoryAudiencePick::custom && audienceUserIds.isEmpty())
        return CoreMemoryAudienceProblem::noMember;
    return CoreMemoryAudienceProblem::none;
}

bool CreateCoreMemoryState::hasPendingUploads() const
{
    return std::any_of(attachments.cbegin(), attachments.cend(), isOpenUpload);
}

bool CreateCoreMemoryState::hasFailedUploads() const
{
    return std::any_of(attachments.cbegin(), attachments.cend(), [](const UploadedFile &file) {
        return file.uploadStatus == UploadStatus::Failed;
    });
}

bool CreateCoreMemoryState::canSendNow() const
{
    // A failed upload blocks sending just as a running one does, until it is retried or removed.
    // The title is not required.
    return !submitting && !hasPendingUploads() && !hasFailedUploads() && hasContent &&
           canSubmitAudience();
}

bool CreateCoreMemoryState::canRecord() const
{
    // A new item has no baseline and may be recorded at once; an edited one needs a change.
    // Sending now skips this test, so an untouched draft can still go out.
    return canSendNow() && (!baseline || hasChanges());
}

bool CreateCoreMemoryState::hasChanges() const
{
    if (!baseline)
        return false;
    // Files uploaded here never enter initialUploadIds, so comparing the snapshots' upload ids
    // would miss them. The item's own files are Completed too, but have no entry in
    // uploadedFileIds.
    const bool uploadedHere =
        std::any_of(attachments.cbegin(), attachments.cend(), [this](const UploadedFile &file) {
            return file.uploadStatus == UploadStatus::Completed &&
                   uploadedFileIds.contains(file.id);
        });
    // Id lists are compared without order: taking a department off and adding it again moves it to
    // the end, yet counts as no change.
    const CoreMemoryEditBaseline now = snapshot();
    return uploadedHere || !sameIds(now.uploadIds, baseline->uploadIds) ||
           now.title != baseline->title || now.content != baseline->content ||
           now.type != baseline->type || now.audience != baseline->audience ||
           now.keptAudience != baseline->keptAudience || now.scheduledAt != baseline->scheduledAt ||
           now.forceToRead != baseline->forceToRead ||
           !sameIds(now.audienceDepartmentIds, baseline->audienceDepartmentIds) ||
           !sameIds(now.audienceUserIds, baseline->audienceUserIds) ||
           !sameIds(now.tagIds, baseline->tagIds);
}

bool CreateCoreMemoryState::isDraftEditable() const
{
    // No status means a new item, which is editable like a stored draft.
    return !editingStatus || *editingStatus == u"draft"_s;
}

QList<UploadedFile> CreateCoreMemoryState::imageAttachments() const
{
    QList<UploadedFile> out;
    std::copy_if(attachments.cbegin(), attachments.cend(), std::back_inserter(out),
                 [](const UploadedFile &file) { return file.fileType == FileType::Image; });
    return out;
}

QList<UploadedFile> CreateCoreMemoryState::fileAttachments() const
{
    QList<UploadedFile> out;
    std::copy_if(attachments.cbegin(), attachments.cend(), std::back_inserter(out),
                 [](const UploadedFile &file) { return file.fileType != FileType::Image; });
    return out;
}

CoreMemoryEditBaseline CreateCoreMemoryState::snapshot() const
{
    // Filled by position, so the order must follow the struct's fields: swapping two of the string
    // lists would still compile. The upload ids are the loaded ones, not those of the current
    // attachments.
    return CoreMemoryEditBaseline{title,
                                  content,
                                  type,
                                  audience,
                                  keptAudience,
                                  audienceUserIds,
                                  audienceDepartmentIds,
                                  initialUploadIds,
                                  scheduledAt,
                                  forceToRead,
                                  tagIds};
}

UploadedFile coreMemoryUploadedFileFromAttachment(const Attachment &attachment, Instant now)
{
    // A name from the service is a name, never a path to follow.
    const QString name = QFileInfo(attachment.fileName.value_or(QString())).fileName();
    // The last dot counts: "plan.v2.PDF" gives "pdf", while "README" gives an empty extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    UploadedFile file;
    file.id = attachment.id;
    file.filePath = attachment.fileUrl;
    file.uploadUrl = attachment.fileUrl;
    file.fileName = name;
    // No size is read from the attachment, so 0 does not mean an empty file.
    file.fileSize = 0;
    file.mimeType = UploadedFile::getMimeTypeFromExtension(extension);
    file.source = FileSource::File;
    // The service's word wins for images and audio, so an image without an extension still lands
    // among the image attachments; other kinds are judged by extension.
    switch (attachment.type) {
    case AttachmentType::Image: file.fileType = FileType::Image; break;
    case AttachmentType::Audio: file.fileType = FileType::Audio; break;
    default: file.fileType = UploadedFile::getFileTypeFromExtension(extension); break;
    }
    // Completed keeps a loaded file from counting as pending or failed, which would block sending.
    file.uploadStatus = UploadStatus::Completed;
    file.uploadProgress = 1.0;
    file.createdAt = now;
    return file;
}

CreateCoreMemoryRequest coreMemoryRequestFrom(const CreateCoreMemoryState &state,
                                              const QString &authorId, bool saveAsDraft,
                                              std::optional<Instant> scheduledAt)
{
    CreateCoreMemoryRequest request;
    request.type = state.type;
    request.title = state.title.trimmed();
    request.content = state.content;
    request.keptAudience = state.keptAudience;
    // Only the list that belongs to the pick is copied, so ids left in the state from an earlier
    // choice are not sent.
    switch (state.audience) {
    case CoreMemoryAudiencePick::all: request.audienceMode = CoreMemoryAudienceMode::all; break;
    case CoreMemoryAudiencePick::onlyMe:
        // The author alone: a role would show the item to every holder of it.
        request.audienceMode = CoreMemoryAudienceMode::selectedUsers;
        request.audienceUserIds = {authorId};
        break;
    case CoreMemoryAudiencePick::bod:
        request.audienceMode = CoreMemoryAudienceMode::selectedRoles;
        request.audienceSystemRoles = {CoreMemoryAudienceRole::bod};
        break;
    case CoreMemoryAudiencePick::management:
        request.audienceMode = CoreMemoryAudienceMode::selectedRoles;
        request.audienceSystemRoles = {CoreMemoryAudienceRole::management};
        break;
    case CoreMemoryAudiencePick::supervisor:
        request.audienceMode = CoreMemoryAudienceMode::selectedRoles;
        request.audienceSystemRoles = {CoreMemoryAudienceRole::supervisor};
        break;
    case CoreMemoryAudiencePick::department:
        request.audienceMode = CoreMemoryAudienceMode::selectedDepartments;
        request.audienceDepartmentIds = state.audienceDepartmentIds;
        break;
    case CoreMemoryAudiencePick::custom:
        request.audienceMode = CoreMemoryAudienceMode::selectedUsers;
        request.audienceUserIds = state.audienceUserIds;
        break;
    }
    // With loaded ids {7, 9}, a completed new file mapped to 12 and a failed one, the result is
    // {7, 9, 12}. The item's own attachments add nothing in the loop, as their ids are not keys of
    // uploadedFileIds.
    QStringList uploadIds = state.initialUploadIds;
    for (const UploadedFile &file : state.attachments) {
        if (file.uploadStatus == UploadStatus::Completed && state.uploadedFileIds.contains(file.id))
            uploadIds.append(state.uploadedFileIds.value(file.id));
    }
    uploadIds.removeDuplicates();
    request.uploadIds = uploadIds;
    // Tags picked before a switch to another kind may remain in the state; they are left out here.
    if (state.type == CoreMemoryType::announcement)
        request.tagIds = state.tagIds;
    request.forceRead = state.forceToRead;
    // Taken from the argument, not from the state, so a caller can send without a release time
    // while the state still holds one.
    request.scheduledAt = scheduledAt;
    request.saveAsDraft = saveAsDraft;
    return request;
}

} // namespace tavrin
