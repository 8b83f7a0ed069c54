#include "features/memories/domain/create_core_memory_notifier.h"

#include "core/logging/dev_log.h"
#include "core/time/clock.h"
#include "features/memories/domain/logging.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "features/uploads/domain/upload_file_use_case.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kEditorLogName = u"CreateCoreMemoryNotifier";

QString submitKindName(CoreMemorySubmitKind kind)
{
    switch (kind) {
    case CoreMemorySubmitKind::draft: return u"draft"_s;
    case CoreMemorySubmitKind::record: return u"record"_s;
    case CoreMemorySubmitKind::sendNow: return u"sendNow"_s;
    }
    return u"record"_s;
}

} // namespace

CreateCoreMemoryNotifier::CreateCoreMemoryNotifier(Options options)
    : StateNotifier(CreateCoreMemoryState{})
    , m_repository(std::move(options.repository))
    , m_uploads(options.uploads)
    , m_authorId(std::move(options.authorId))
    , m_clock(*options.clock)
    , m_onSubmitted(std::move(options.onSubmitted))
{
}

CreateCoreMemoryNotifier::~CreateCoreMemoryNotifier() = default;

void CreateCoreMemoryNotifier::updateDraft(QString content, bool hasContent, QString title)
{
    CreateCoreMemoryState next = state();
    next.content = std::move(content);
    next.hasContent = hasContent;
    next.title = std::move(title);
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::setTagIds(QStringList ids)
{
    CreateCoreMemoryState next = state();
    next.tagIds = std::move(ids);
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::setType(CoreMemoryType type)
{
    if (state().type == type)
        return;
    CreateCoreMemoryState next = state();
    next.type = type;
    next.forceToRead = false;
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::lockBaseline()
{
    CreateCoreMemoryState next = state();
    next.baseline = next.snapshot();
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::hydrateFromExisting(const CoreMemory &item)
{
    m_editingId = item.id;
    const Instant now = m_clock.now();
    m_existing.clear();
    QStringList attachmentIds;
    for (const Attachment &attachment : item.attachments) {
        m_existing.append(coreMemoryUploadedFileFromAttachment(attachment, now));
        attachmentIds.append(attachment.id);
    }
    const CoreMemoryAudienceReading audience = coreMemoryAudienceFromItem(item, m_authorId);

    CreateCoreMemoryState next = state();
    next.type =
        item.type == u"announcement"_s ? CoreMemoryType::announcement : CoreMemoryType::memory;
    next.audience = audience.pick;
    next.keptAudience = audience.kept;
    next.audienceUserIds =
        audience.pick == CoreMemoryAudiencePick::custom ? item.audienceUserIds : QStringList();
    next.audienceDepartmentIds = audience.pick == CoreMemoryAudiencePick::department
                                     ? item.audienceDepartmentIds
                                     : QStringList();
    next.initialUploadIds = item.uploadIds.isEmpty() ? attachmentIds : item.uploadIds;
    next.attachments = m_existing + m_added;
    next.title = item.title.value_or(QString());
    next.content = item.content;
    if (item.scheduledAt)
        next.scheduledAt = item.scheduledAt;
    next.forceToRead = item.forceRead;
    next.tagIds = item.tagIds();
    next.editingStatus = item.status;
    next.hasContent =
        !item.title.value_or(QString()).trimmed().isEmpty() || !item.content.trimmed().isEmpty();
    setState(std::move(next));
    devLog(lcCoreMemoryState(), kEditorLogName,
           u"hydrated id="_s + item.id + u" kept audience="_s +
               (audience.kept ? u"yes"_s : u"no"_s));
}

QCoro::Task<> CreateCoreMemoryNotifier::record()
{
    return submit(CoreMemorySubmitKind::record);
}

QCoro::Task<> CreateCoreMemoryNotifier::saveDraft()
{
    return submit(CoreMemorySubmitKind::draft);
}

QCoro::Task<> CreateCoreMemoryNotifier::sendNow()
{
    return submit(CoreMemorySubmitKind::sendNow);
}

QCoro::Task<> CreateCoreMemoryNotifier::submit(CoreMemorySubmitKind kind)
{
    const bool sending = kind == CoreMemorySubmitKind::sendNow;
    if (state().submitting || !(sending ? state().canSendNow() : state().canRecord()) ||
        (sending && !m_editingId))
        co_return;
    const AliveToken alive = m_alive.token();
    CreateCoreMemoryState next = state();
    next.submitting = kind;
    next.error.reset();
    setState(std::move(next));

    const CreateCoreMemoryRequest request =
        coreMemoryRequestFrom(state(), m_authorId, kind == CoreMemorySubmitKind::draft,
                              sending ? std::nullopt : state().scheduledAt);
    // The repository outlives a closed editor; its answer is then dropped.
    const std::shared_ptr<CoreMemoryRepository> repository = m_repository;
    std::optional<Result<CoreMemory>> answer;
    if (sending)
        answer = co_await repository->sendCoreMemory(*m_editingId, request);
    else if (m_editingId)
        answer = co_await repository->updateCoreMemory(*m_editingId, request);
    else
        answer = co_await repository->createCoreMemory(request);
    const Result<CoreMemory> &result = *answer;
    if (!alive)
        co_return;
    CreateCoreMemoryState done = state();
    done.submitting.reset();
    if (const CoreMemory *saved = result.data()) {
        devLog(lcCoreMemoryState(), kEditorLogName,
               u"submit ("_s + submitKindName(kind) + u") ok id="_s + saved->id + u", status="_s +
                   saved->status);
        if (m_onSubmitted)
            m_onSubmitted();
        done.successClose = true;
    } else {
        devWarn(lcCoreMemoryState(), kEditorLogName,
                u"submit ("_s + submitKindName(kind) + u") failed"_s);
        done.error = result.failure()->message;
    }
    setState(std::move(done));
}

CoreMemoryScheduleProblem CreateCoreMemoryNotifier::setScheduledAt(std::optional<Instant> at)
{
    if (at && *at < m_clock.now())
        return CoreMemoryScheduleProblem::inThePast;
    CreateCoreMemoryState next = state();
    next.scheduledAt = at;
    setState(std::move(next));
    return CoreMemoryScheduleProblem::none;
}

void CreateCoreMemoryNotifier::setAudience(CoreMemoryAudiencePick pick)
{
    if (state().audience == pick && !state().keptAudience)
        return;
    CreateCoreMemoryState next = state();
    next.audience = pick;
    next.keptAudience.reset();
    if (pick != CoreMemoryAudiencePick::custom)
        next.audienceUserIds.clear();
    if (pick != CoreMemoryAudiencePick::department)
        next.audienceDepartmentIds.clear();
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::setAudienceUserIds(QStringList ids)
{
    if (state().audience != CoreMemoryAudiencePick::custom || state().keptAudience)
        return;
    CreateCoreMemoryState next = state();
    next.audienceUserIds = std::move(ids);
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::setAudienceDepartmentIds(QStringList ids)
{
    if (state().audience != CoreMemoryAudiencePick::department || state().keptAudience)
        return;
    CreateCoreMemoryState next = state();
    next.audienceDepartmentIds = std::move(ids);
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::toggleForceToRead()
{
    CreateCoreMemoryState next = state();
    next.forceToRead = !next.forceToRead;
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::clearError()
{
    if (!state().error)
        return;
    CreateCoreMemoryState next = state();
    next.error.reset();
    setState(std::move(next));
}

QCoro::Task<> CreateCoreMemoryNotifier::addAttachment(QString name, QString path, qint64 size,
                                                      FileSource source)
{
    // A picker may hand over a whole path as the name; only its last part is shown or sent.
    const QString fileName = uploadFileNameOf(name.isEmpty() ? path : name);
    co_await m_uploads->addFileAndUpload(fileName, std::move(path), size, source,
                                         FileUploadType::coreMemory);
}

QCoro::Task<> CreateCoreMemoryNotifier::retryUpload(QString localId)
{
    co_await m_uploads->retryUpload(std::move(localId), FileUploadType::coreMemory);
}

void CreateCoreMemoryNotifier::removeAttachment(QString localId)
{
    const auto existing =
        std::find_if(m_existing.cbegin(), m_existing.cend(),
                     [&localId](const UploadedFile &f) { return f.id == localId; });
    if (existing == m_existing.cend()) {
        m_uploads->removeFile(localId);
        return;
    }
    m_existing.erase(existing);
    CreateCoreMemoryState next = state();
    next.initialUploadIds.removeAll(localId);
    next.attachments = m_existing + m_added;
    setState(std::move(next));
}

void CreateCoreMemoryNotifier::clearImageAttachments()
{
    QStringList removed;
    for (const UploadedFile &file : std::as_const(m_existing)) {
        if (file.fileType == FileType::Image)
            removed.append(file.id);
    }
    m_existing.removeIf([](const UploadedFile &f) { return f.fileType == FileType::Image; });
    CreateCoreMemoryState next = state();
    for (const QString &id : std::as_const(removed))
        next.initialUploadIds.removeAll(id);
    next.attachments = m_existing + m_added;
    setState(std::move(next));
    m_uploads->removeImages();
}

void CreateCoreMemoryNotifier::applyUploads(const AttachmentUploadState &uploads)
{
    m_added = uploads.files;
    CreateCoreMemoryState next = state();
    next.attachments = m_existing + m_added;
    next.uploadedFileIds = uploads.uploadedIds;
    // Only a new failure is news; an old one already had its say.
    if (uploads.lastFailure && uploads.lastFailure->seq != m_seenFailures) {
        m_seenFailures = uploads.lastFailure->seq;
        next.error = uploads.lastFailure->code;
    }
    setState(std::move(next));
}

} // namespace tavrin
