/*
 * Keeps the list of files a composer attaches and drives each one's upload, publishing the steps
 * as new states. addFileAndUpload() appends a Pending entry and hands its local id to uploadOne(),
 * which retryUpload() also uses; the outcome lands in the state as Completed with an upload id, or
 * goes through failFile(). Changes are made on a copy that setState() then puts in place. After
 * its wait, uploadOne() checks that the notifier still lives and then looks the file up again by
 * id, as it may have been removed.
 */
#include "features/uploads/domain/attachment_upload_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "core/time/clock.h"
#include "features/uploads/domain/logging.h"
#include "features/uploads/domain/upload_providers.h"
#include "utils/files/sticker_asset_util.h"

#include <QFile>
#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

void attachmentLog(const QString &text)
{
    devLog(lcUploads(), u"AttachmentUploadNotifier", text);
}

} // namespace

bool AttachmentUploadState::hasImage() const
{
    return std::any_of(files.cbegin(), files.cend(),
                       [](const UploadedFile &f) { return f.fileType == FileType::Image; });
}

bool AttachmentUploadState::hasFile() const
{
    return std::any_of(files.cbegin(), files.cend(),
                       [](const UploadedFile &f) { return f.fileType != FileType::Image; });
}

QList<UploadedFile> AttachmentUploadState::imageFiles() const
{
    QList<UploadedFile> out;
    for (const UploadedFile &f : files)
        if (f.fileType == FileType::Image)
            out.append(f);
    return out;
}

QList<UploadedFile> AttachmentUploadState::completedFiles() const
{
    QList<UploadedFile> out;
    for (const UploadedFile &f : files)
        if (f.uploadStatus == UploadStatus::Completed)
            out.append(f);
    return out;
}

QList<UploadedFile> AttachmentUploadState::pendingFiles() const
{
    QList<UploadedFile> out;
    for (const UploadedFile &f : files)
        if (f.uploadStatus == UploadStatus::Pending || f.uploadStatus == UploadStatus::Uploading)
            out.append(f);
    return out;
}

QList<UploadedFile> AttachmentUploadState::failedFiles() const
{
    QList<UploadedFile> out;
    for (const UploadedFile &f : files)
        if (f.uploadStatus == UploadStatus::Failed)
            out.append(f);
    return out;
}

// Walks `files` because the hash has no order of its own: with a and c completed and b failed, the
// ids of a and c come back in that order.
QStringList AttachmentUploadState::completedUploadIds() const
{
    QStringList out;
    for (const UploadedFile &f : files)
        if (f.uploadStatus == UploadStatus::Completed && uploadedIds.contains(f.id))
            out.append(uploadedIds.value(f.id));
    return out;
}

// A lock can be set before the upload ends, so a locked file shows up here only once it has
// completed and has an id.
QStringList AttachmentUploadState::spotlightUploadIds() const
{
    QStringList out;
    for (const UploadedFile &f : files)
        if (f.uploadStatus == UploadStatus::Completed && uploadedIds.contains(f.id) &&
            lockedFileIds.contains(f.id))
            out.append(uploadedIds.value(f.id));
    return out;
}

// Counts entries in whatever status, so a failed file holds its slot until removed. With a maximum
// of 5 and 7 files the answer is 0, not -2.
int AttachmentUploadState::remainingSlotsFor(int maximum) const
{
    return std::max(0, maximum - int(files.size()));
}

size_t qHash(const AttachmentListKey &key, size_t seed)
{
    return qHashMulti(seed, key.scope, key.slug);
}

AttachmentUploadNotifier::AttachmentUploadNotifier(UploadFunction upload, Clock &clock)
    : StateNotifier(AttachmentUploadState{})
    , m_upload(std::move(upload))
    , m_clock(clock)
{
}

AttachmentUploadNotifier::~AttachmentUploadNotifier() = default;

// The pointer leads into the current state's list; setState() makes it stale, so callers must
// fetch it again after an update.
const UploadedFile *AttachmentUploadNotifier::fileById(const QString &localId) const
{
    for (const UploadedFile &f : state().files)
        if (f.id == localId)
            return &f;
    return nullptr;
}

void AttachmentUploadNotifier::updateFile(const QString &localId,
                                          const UploadedFileChanges &changes)
{
    AttachmentUploadState next = state();
    for (UploadedFile &f : next.files)
        if (f.id == localId)
            f = f.copyWith(changes);
    setState(std::move(next));
}

QCoro::Task<> AttachmentUploadNotifier::addFileAndUpload(QString fileName, QString filePath,
                                                         qint64 size, FileSource source,
                                                         FileUploadType type,
                                                         std::optional<QJsonObject> payload)
{
    // The counter keeps ids apart when files arrive in the same millisecond: at clock value 1000
    // the first two are "1000_0" and "1000_1".
    const QString localId =
        QString::number(m_clock.now().millis()) + u'_' + QString::number(m_nextId++);
    // The whole name when it has no dot, as the kind tables expect.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "Photo.JPG" gives "jpg", "a.tar.gz" gives "gz", and a name ending in a dot gives an empty
    // extension.
    const QString extension = (dot < 0 ? fileName : fileName.mid(dot + 1)).toLower();
    UploadedFile file;
    file.id = localId;
    file.filePath = std::move(filePath);
    file.fileName = fileName;
    file.fileSize = size;
    file.mimeType = UploadedFile::getMimeTypeFromExtension(extension);
    file.source = source;
    file.fileType = UploadedFile::getFileTypeFromExtension(extension);
    file.uploadStatus = UploadStatus::Pending;
    file.createdAt = m_clock.now();
    // The entry must be in the state before uploadOne() starts, which finds the file by id and
    // returns at once if it is missing.
    AttachmentUploadState next = state();
    next.files.append(file);
    setState(std::move(next));
    attachmentLog(u"add ("_s + fileTypeName(file.fileType) + u", "_s + QString::number(size) +
                  u" bytes) id="_s + localId);
    auto uploading = uploadOne(localId, type, std::move(payload));
    co_await std::move(uploading);
}

QCoro::Task<> AttachmentUploadNotifier::uploadOne(QString localId, FileUploadType type,
                                                  std::optional<QJsonObject> payload)
{
    // Taken before the first wait, while `this` is still valid; afterwards the token must be asked
    // before any member is touched.
    const AliveToken alive = m_alive.token();
    const UploadedFile *file = fileById(localId);
    if (!file)
        co_return;
    updateFile(localId, UploadedFileChanges{.uploadStatus = UploadStatus::Uploading});
    file = fileById(localId);
    UploadFileRequest request;
    request.filePath = file->filePath;
    request.fileName = file->fileName.value_or(u"file"_s);
    request.payload = std::move(payload);
    request.typeOverride = type;
    // Progress after the notifier or the file went away changes nothing.
    request.onProgress = [this, alive, localId](double fraction) {
        if (alive && fileById(localId))
            updateFile(localId, UploadedFileChanges{.uploadProgress = fraction});
    };
    auto uploading = m_upload(std::move(request));
    const Result<UploadedFile> result = co_await std::move(uploading);
    // The token is tested first, so fileById() isn't called on a notifier that has gone.
    if (!alive || !fileById(localId))
        co_return;
    if (const UploadedFile *uploaded = result.data()) {
        UploadedFileChanges done;
        done.uploadStatus = UploadStatus::Completed;
        done.uploadProgress = 1.0;
        done.uploadUrl = uploaded->uploadUrl;
        done.thumbnailUrl = uploaded->thumbnailUrl;
        done.mimeType = uploaded->mimeType;
        done.fileSize = uploaded->fileSize;
        done.metadata = uploaded->metadata;
        // Status and upload id go in with one setState(), so no observer sees a Completed file
        // that has no id yet.
        AttachmentUploadState next = state();
        for (UploadedFile &f : next.files) {
            if (f.id == localId) {
                f = f.copyWith(done);
                // `done` sets no error text, so the one left by an earlier failed attempt is
                // cleared separately.
                f.errorMessage.reset();
            }
        }
        next.uploadedIds.insert(localId, uploaded->id);
        setState(std::move(next));
        attachmentLog(u"completed id="_s + localId + u" apiId="_s + uploaded->id);
        co_return;
    }
    failFile(localId, result.failure()->message);
}

void AttachmentUploadNotifier::failFile(const QString &localId, const QString &message)
{
    AttachmentUploadState next = state();
    for (UploadedFile &f : next.files) {
        if (f.id == localId)
            f = f.copyWith(
                UploadedFileChanges{.uploadStatus = UploadStatus::Failed, .errorMessage = message});
    }
    // Two failures with the same text get numbers such as 1 and 2 and so compare unequal. clear()
    // doesn't reset the counter, so the numbers go on rising.
    next.lastFailure = AttachmentUploadFailure{message, ++m_failureCount};
    setState(std::move(next));
    devWarn(lcUploads(), u"AttachmentUploadNotifier",
            u"failed id="_s + localId + u": "_s + failureLogText(Failure{message}));
}

QCoro::Task<> AttachmentUploadNotifier::retryUpload(QString localId, FileUploadType type,
                                                    std::optional<QJsonObject> payload)
{
    const UploadedFile *file = fileById(localId);
    // uploadOne() marks the file Uploading before it waits, so a second retry during the run ends
    // here and can't send the file twice.
    if (!file || file->uploadStatus != UploadStatus::Failed)
        co_return;
    updateFile(localId, UploadedFileChanges{.uploadProgress = 0.0});
    attachmentLog(u"retry id="_s + localId);
    auto uploading = uploadOne(localId, type, std::move(payload));
    co_await std::move(uploading);
}

QCoro::Task<std::optional<StickerRejected>> AttachmentUploadNotifier::addStickerAndUpload(
    QString assetPath, QString stickerId, std::function<bool(qint64)> tooLarge, int maxFiles,
    std::optional<QJsonObject> payload, FileUploadType type)
{
    const AliveToken alive = m_alive.token();
    const StickerAssetUtil stickers(m_clock);
    auto materializing = stickers.materializeToTempFile(assetPath, stickerId);
    const Result<StickerFile> sticker = co_await std::move(materializing);
    if (!alive)
        co_return std::nullopt;
    if (sticker.isFailure())
        co_return StickerRejected{stickerId, StickerAttachRejection::unreadable};
    std::optional<StickerAttachRejection> rejection;
    // Slots are counted after the copy because files may have been added while it ran. A full list
    // is reported ahead of an excessive size, and without a `tooLarge` function the size isn't
    // checked.
    if (state().remainingSlotsFor(maxFiles) == 0)
        rejection = StickerAttachRejection::noSlots;
    else if (tooLarge && tooLarge(sticker.data()->sizeBytes))
        rejection = StickerAttachRejection::tooLarge;
    if (rejection) {
        QFile::remove(sticker.data()->path);
        co_return StickerRejected{sticker.data()->name, *rejection};
    }
    auto adding =
        addFileAndUpload(sticker.data()->name, sticker.data()->path, sticker.data()->sizeBytes,
                         FileSource::Gallery, type, std::move(payload));
    co_await std::move(adding);
    // Also reached when the upload failed: that shows in the state, while the return value tells
    // of rejections alone.
    co_return std::nullopt;
}

// Doesn't stop an upload that is running; its later progress and result find no entry under this
// id and are dropped. The id also leaves the upload ids and the locks, so neither refers to a
// missing file.
void AttachmentUploadNotifier::removeFile(QString localId)
{
    AttachmentUploadState next = state();
    next.files.removeIf([&](const UploadedFile &f) { return f.id == localId; });
    next.uploadedIds.remove(localId);
    next.lockedFileIds.remove(localId);
    setState(std::move(next));
    attachmentLog(u"removed id="_s + localId);
}

void AttachmentUploadNotifier::removeImages()
{
    AttachmentUploadState next = state();
    int count = 0;
    for (const UploadedFile &f : state().files) {
        if (f.fileType != FileType::Image)
            continue;
        ++count;
        next.uploadedIds.remove(f.id);
        next.lockedFileIds.remove(f.id);
    }
    next.files.removeIf([](const UploadedFile &f) { return f.fileType == FileType::Image; });
    setState(std::move(next));
    attachmentLog(u"removed all images ("_s + QString::number(count) + u')');
}

void AttachmentUploadNotifier::toggleSpotlightLock(QString localId)
{
    if (!fileById(localId))
        return;
    AttachmentUploadState next = state();
    const bool locked = !next.lockedFileIds.contains(localId);
    if (locked)
        next.lockedFileIds.insert(localId);
    else
        next.lockedFileIds.remove(localId);
    setState(std::move(next));
    attachmentLog(u"spotlight lock "_s + (locked ? u"true"_s : u"false"_s) + u" id="_s + localId);
}

// Drops the last failure and the locks along with the files. Running uploads go on, but the id
// counter isn't reset, so a file added later can't share an id with one of them and receive its
// result.
void AttachmentUploadNotifier::clear()
{
    setState(AttachmentUploadState{});
    attachmentLog(u"cleared"_s);
}

const NotifierProviderFamily<AttachmentUploadNotifier, AttachmentListKey>
    attachmentUploadNotifierProvider{
        [](Ref &ref, const AttachmentListKey &) {
            // The upload function is taken once, when the list is made.
            std::shared_ptr<UploadFileUseCase> useCase = ref.read(uploadFileUseCaseProvider);
            // The shared pointer captured in the function keeps the use case alive as long as the
            // notifier holds that function.
            return std::make_unique<AttachmentUploadNotifier>(
                [useCase](UploadFileRequest request) { return useCase->call(std::move(request)); },
                ref.clock());
        },
        kAutoDispose};

} // namespace tavrin
