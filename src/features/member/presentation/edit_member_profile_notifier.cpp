/*
 * Holds the edits to one member's name, photo and role until they are saved. Seeding sets
 * baselines and current values alike, staging changes only the current values, and submit sends
 * what differs and then moves the baselines up to it. A photo is picked, checked on disk and
 * uploaded first; submit passes on only its upload id. Both coroutines test an alive token after
 * each wait, since the notifier can be disposed meanwhile.
 */
#include "features/member/presentation/edit_member_profile_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/member/domain/logging.h"
#include "features/member/domain/member_providers.h"
#include "features/member/presentation/member_photo_port.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kEditProfileLogName = u"EditMemberProfileNotifier"_s;

void editProfileLog(const QString &line)
{
    devLog(lcMemberState(), kEditProfileLogName, line);
}

QString editProfileFlag(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

} // namespace

EditMemberProfileNotifier::EditMemberProfileNotifier(std::shared_ptr<MemberRepository> repository,
                                                     std::shared_ptr<MemberPhotoPort> photos)
    : StateNotifier(EditMemberProfileState{})
    , m_repository(std::move(repository))
    , m_photos(std::move(photos))
{
}

EditMemberProfileNotifier::~EditMemberProfileNotifier() = default;

// Replaces the whole state, so an earlier error, preview or upload id is gone too. Baseline and
// current value start equal, which makes hasChanges false and keeps submit from sending anything
// until an edit is staged.
void EditMemberProfileNotifier::seed(QString name, std::optional<QString> roleId)
{
    EditMemberProfileState next;
    next.baselineName = name;
    next.name = std::move(name);
    next.baselineRoleId = roleId;
    next.selectedRoleId = std::move(roleId);
    m_savedAnything = false;
    setState(std::move(next));
}

void EditMemberProfileNotifier::stageName(QString name)
{
    EditMemberProfileState next = state();
    next.name = std::move(name);
    next.error.reset();
    setState(std::move(next));
}

void EditMemberProfileNotifier::selectRole(QString roleId)
{
    EditMemberProfileState next = state();
    next.selectedRoleId = std::move(roleId);
    next.error.reset();
    setState(std::move(next));
}

// An unset role is not a change to hasRoleChange: with baseline r1 and nothing selected, submit
// leaves the member's role as it is.
void EditMemberProfileNotifier::clearSelectedRole()
{
    EditMemberProfileState next = state();
    next.selectedRoleId.reset();
    setState(std::move(next));
}

// endSave is true just for failures inside submit. A photo failure passes false, because a save
// may be running while the picker is open and its isLoading must stay set.
void EditMemberProfileNotifier::setEditError(QString error, bool endSave)
{
    EditMemberProfileState next = state();
    if (endSave)
        next.isLoading = false;
    next.error = std::move(error);
    setState(std::move(next));
}

void EditMemberProfileNotifier::clearError()
{
    EditMemberProfileState next = state();
    next.error.reset();
    setState(std::move(next));
}

QCoro::Task<> EditMemberProfileNotifier::pickAndUploadPhoto(QString failureText, QString userId,
                                                            QWidget *dialogParent)
{
    // This flag covers the picking as well; isUploadingPhoto is set only once a file is being
    // uploaded.
    if (m_photoBusy)
        co_return;
    const AliveToken editorAlive = m_alive.token();
    m_photoBusy = true;
    auto picking = m_photos->pickPhoto(dialogParent);
    Result<std::optional<QString>> picked = co_await std::move(picking);
    // m_photoBusy is gone together with the notifier, so nothing is reset here. While the notifier
    // lives, every exit must clear the flag, or no further photo could be picked.
    if (!editorAlive)
        co_return;
    if (const Failure *failure = picked.failure()) {
        editProfileLog(u"photo pick failed: userId="_s + userId + u" error="_s +
                       failureLogText(*failure));
        setEditError(failureText, false);
        m_photoBusy = false;
        co_return;
    }
    // Success without a path means there is no photo to upload: no error is set and a photo staged
    // earlier stays.
    if (!*picked.data()) {
        m_photoBusy = false;
        co_return;
    }
    const QString path = **picked.data();
    if (!QFileInfo::exists(path)) {
        editProfileLog(u"picked photo missing on disk: userId="_s + userId + u" file="_s +
                       QFileInfo(path).fileName());
        setEditError(failureText, false);
        m_photoBusy = false;
        co_return;
    }
    EditMemberProfileState uploading = state();
    uploading.previewPath = path;
    // Drops an earlier upload that was not saved yet. If u1 was pending and this upload fails,
    // submit has no photo change left to send.
    uploading.pendingUploadId.reset();
    uploading.error.reset();
    uploading.isUploadingPhoto = true;
    setState(std::move(uploading));
    editProfileLog(u"photo upload start: userId="_s + userId);
    auto upload = m_photos->uploadPhoto(path, userId);
    Result<QString> uploaded = co_await std::move(upload);
    if (!editorAlive)
        co_return;
    m_photoBusy = false;
    // Read anew because a name or role may have been staged during the upload, and an older copy
    // would overwrite it.
    EditMemberProfileState next = state();
    next.isUploadingPhoto = false;
    if (const Failure *failure = uploaded.failure()) {
        editProfileLog(u"photo upload failed: userId="_s + userId + u" error="_s +
                       failureLogText(*failure));
        next.previewPath.reset();
        next.error = failure->message;
    } else {
        editProfileLog(u"photo upload ok: userId="_s + userId + u" uploadId="_s + *uploaded.data());
        next.pendingUploadId = *uploaded.data();
    }
    setState(std::move(next));
}

QCoro::Task<bool> EditMemberProfileNotifier::submit(QString userId)
{
    // canSubmit is false while isLoading is set, so a second call during a save returns false and
    // sends nothing.
    if (!state().canSubmit())
        co_return false;
    const AliveToken editorAlive = m_alive.token();
    EditMemberProfileState saving = state();
    saving.isLoading = true;
    saving.error.reset();
    setState(saving);
    if (saving.hasNameChange() || saving.hasAvatarChange()) {
        editProfileLog(u"updateMemberProfile start: userId="_s + userId + u" nameChanged="_s +
                       editProfileFlag(saving.hasNameChange()) + u" photoChanged="_s +
                       editProfileFlag(saving.hasAvatarChange()));
        // Name and photo share one call, so the name goes along even when just the photo changed.
        const QString trimmed = saving.name.trimmed();
        auto update = m_repository->updateMemberProfile(trimmed, saving.pendingUploadId, userId);
        Result<std::optional<QString>> answer = co_await std::move(update);
        if (!editorAlive)
            co_return false;
        if (const Failure *failure = answer.failure()) {
            editProfileLog(u"updateMemberProfile failed: userId="_s + userId + u" error="_s +
                           failureLogText(*failure));
            setEditError(failure->message, true);
            co_return false;
        }
        editProfileLog(u"updateMemberProfile ok: userId="_s + userId);
        // Set before the role is tried, so savedAnything stays true if that second call fails.
        m_savedAnything = true;
        EditMemberProfileState next = state();
        // With baseline "Ann" and name " Anna ", "Anna" is sent and becomes both values.
        // hasNameChange then turns false, and a retry after a failed role change skips this call.
        next.baselineName = trimmed;
        next.name = trimmed;
        next.pendingUploadId.reset();
        setState(std::move(next));
    }
    if (state().hasRoleChange()) {
        // hasRoleChange guarantees a value here. The id is copied because the selection may change
        // during the call: if r2 is sent and r3 picked meanwhile, the baseline becomes r2 and r3
        // still counts as a change.
        const QString roleId = *state().selectedRoleId;
        editProfileLog(u"updateMemberRole start: userId="_s + userId + u" roleId="_s + roleId);
        auto update = m_repository->updateMemberRole(roleId, userId);
        Result<std::optional<QString>> answer = co_await std::move(update);
        if (!editorAlive)
            co_return false;
        if (const Failure *failure = answer.failure()) {
            editProfileLog(u"updateMemberRole failed: userId="_s + userId + u" error="_s +
                           failureLogText(*failure));
            setEditError(failure->message, true);
            co_return false;
        }
        editProfileLog(u"updateMemberRole ok: userId="_s + userId);
        m_savedAnything = true;
        EditMemberProfileState next = state();
        next.baselineRoleId = roleId;
        setState(std::move(next));
    }
    // isLoading stays set across both calls and is cleared here or, after a failure, by
    // setEditError.
    EditMemberProfileState done = state();
    done.isLoading = false;
    setState(std::move(done));
    co_return true;
}

const NotifierProvider<EditMemberProfileNotifier> editMemberProfileProvider{
    [](Ref &ref) {
        return std::make_unique<EditMemberProfileNotifier>(ref.read(memberRepositoryProvider),
                                                           ref.read(memberPhotoPortProvider));
    },
    ProviderOptions{.autoDispose = true, .name = "editMemberProfileProvider"}};

} // namespace tavrin
