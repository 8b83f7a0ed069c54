/*
 * Holds the current name and photo of one group and carries out changes to them. A change marks
 * itself as running in the state, awaits the repository or upload client, and writes its outcome
 * back only if the notifier still exists. A photo takes two requests, the upload and then the link
 * of the file's id to the conversation, and succeeds only after both. Renaming and uploading have
 * separate busy flags, so they may overlap. A successful change ends by refreshing the
 * conversation lists.
 */
#include "features/member/domain/group_info_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/socket/routing/chat_list_signals.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/member/domain/logging.h"
#include "features/uploads/domain/qx_upload_probe.h"
#include "features/uploads/domain/upload_providers.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kGroupInfoLogName = u"GroupInfoNotifier"_s;

} // namespace

GroupInfoNotifier::GroupInfoNotifier(QString slug,
                                     std::function<std::shared_ptr<QxUploadProbe>()> uploads,
                                     std::shared_ptr<ConversationRepository> conversations,
                                     std::function<void()> refreshLists)
    : StateNotifier(GroupInfoState{})
    , m_slug(std::move(slug))
    , m_uploads(std::move(uploads))
    , m_conversations(std::move(conversations))
    , m_refreshLists(std::move(refreshLists))
{
}

GroupInfoNotifier::~GroupInfoNotifier() = default;

void GroupInfoNotifier::initialize(std::optional<QString> name, std::optional<QString> photo)
{
    // One set field is enough to refuse both arguments. If both were none the first time, a later
    // call can still fill them.
    if (state().currentName || state().currentPhotoUrl)
        return;
    GroupInfoState next = state();
    next.currentName = std::move(name);
    next.currentPhotoUrl = std::move(photo);
    next.photoError.reset();
    next.nameError.reset();
    setState(std::move(next));
}

QCoro::Task<Result<UploadedFile>> GroupInfoNotifier::uploadPhoto(QString filePath,
                                                                 QString conversationId)
{
    // No co_await lies between this test and the setState that raises the flag, so a second call
    // on the same thread sees it. The refusal goes to the caller only; the state keeps no error.
    if (state().isUploadingPhoto)
        co_return Failure{u"upload already in progress"_s};
    // Taken before the first co_await: the notifier can be destroyed while suspended, and the
    // token must be tested before any member is touched again.
    const AliveToken groupAlive = m_alive.token();
    devLog(lcMemberState(), kGroupInfoLogName, u"uploading photo for slug="_s + m_slug);
    GroupInfoState uploading = state();
    uploading.isUploadingPhoto = true;
    uploading.photoError.reset();
    uploading.nameError.reset();
    uploading.lastPhotoUploadSuccess = false;
    setState(std::move(uploading));
    std::shared_ptr<QxUploadProbe> uploads = m_uploads();
    // Local owners keep the upload client and the repository alive across the awaits, even if the
    // notifier goes.
    std::shared_ptr<ConversationRepository> conversations = m_conversations;
    auto upload = uploads->run(filePath, FileUploadType::conversationProfile,
                               QJsonObject{{u"conversation_id"_s, conversationId}});
    Result<UploadedFile> uploaded = co_await std::move(upload);
    // Without the notifier there is no m_slug to link with, so the file stays unlinked and the
    // caller still gets the upload's result.
    if (!groupAlive)
        co_return uploaded;
    if (const Failure *failure = uploaded.failure()) {
        devLog(lcMemberState(), kGroupInfoLogName,
               u"photo upload failed - "_s + failureLogText(*failure));
        // failPhoto also lowers the busy flag; otherwise each later upload would be refused.
        failPhoto(failure->message);
        co_return uploaded;
    }
    const UploadedFile file = *uploaded.data();
    // The name is passed as none here, as updateName passes none for the photo, so one change does
    // not carry the other.
    auto link = conversations->updateConversation(m_slug, std::nullopt, file.id);
    Result<Conversation> linked = co_await std::move(link);
    if (!groupAlive)
        co_return uploaded;
    if (const Failure *failure = linked.failure()) {
        devLog(lcMemberState(), kGroupInfoLogName,
               u"link upload_id failed - "_s + failureLogText(*failure));
        failPhoto(failure->message);
        // The upload itself succeeded, but the group does not have the photo, so the caller gets a
        // failure.
        co_return Failure{failure->message};
    }
    devLog(lcMemberState(), kGroupInfoLogName, u"photo upload + link success"_s);
    // The state is read afresh after the awaits: a rename may have finished meanwhile, and writing
    // back an older copy would undo its currentName.
    GroupInfoState done = state();
    done.isUploadingPhoto = false;
    done.photoError.reset();
    done.nameError.reset();
    done.lastPhotoUploadSuccess = true;
    // The photo comes from the conversation the link request returned, not from the uploaded file.
    done.currentPhotoUrl = linked.data()->photo;
    setState(std::move(done));
    m_refreshLists();
    co_return uploaded;
}

// Leaves currentPhotoUrl alone, so the previous photo stays in place after a failure.
void GroupInfoNotifier::failPhoto(const QString &text)
{
    GroupInfoState failed = state();
    failed.isUploadingPhoto = false;
    failed.photoError = text;
    failed.nameError.reset();
    failed.lastPhotoUploadSuccess = false;
    setState(std::move(failed));
}

QCoro::Task<> GroupInfoNotifier::updateName(QString name)
{
    // Returns without touching the state, so the running rename keeps its flag and its outcome.
    if (state().isUpdatingName)
        co_return;
    const AliveToken groupAlive = m_alive.token();
    // The name itself is what the user typed: it stays out of the log.
    devLog(lcMemberState(), kGroupInfoLogName, u"renaming slug="_s + m_slug);
    GroupInfoState renaming = state();
    renaming.isUpdatingName = true;
    renaming.nameError.reset();
    renaming.photoError.reset();
    renaming.lastNameUpdateSuccess = false;
    setState(std::move(renaming));
    std::shared_ptr<ConversationRepository> conversations = m_conversations;
    auto update = conversations->updateConversation(m_slug, name, std::nullopt);
    Result<Conversation> renamed = co_await std::move(update);
    if (!groupAlive)
        co_return;
    // Read again for the same reason as in uploadPhoto: a photo change may have moved the state on
    // during the await.
    GroupInfoState next = state();
    next.isUpdatingName = false;
    next.photoError.reset();
    if (const Failure *failure = renamed.failure()) {
        devLog(lcMemberState(), kGroupInfoLogName,
               u"rename failed - "_s + failureLogText(*failure));
        // currentName is not changed on this path, so the old name remains beside the error.
        next.nameError = failure->message;
        next.lastNameUpdateSuccess = false;
        setState(std::move(next));
        co_return;
    }
    devLog(lcMemberState(), kGroupInfoLogName, u"rename success"_s);
    next.nameError.reset();
    next.lastNameUpdateSuccess = true;
    // The name is taken as it was sent, not from the conversation in the answer.
    next.currentName = name;
    setState(std::move(next));
    m_refreshLists();
}

const NotifierProviderFamily<GroupInfoNotifier, QString> groupInfoProvider{
    [](Ref &ref, const QString &slug) {
        // The callbacks run long after this builder returns, so they capture the container and not
        // ref. The container must outlive the notifier.
        ProviderContainer *container = &ref.container();
        return std::make_unique<GroupInfoNotifier>(
            slug, [container] { return container->read(qxUploadProbeProvider); },
            ref.read(conversationRepositoryProvider),
            [container] { bumpConversationListSilentRefresh(*container); });
    },
    ProviderOptions{.name = "groupInfoProvider"}};

} // namespace tavrin
