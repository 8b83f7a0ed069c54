/*
 * Turns the answers of the platform's choosers into PickedFile values. Each use case only forwards
 * its shared picker to a coroutine in the unnamed namespace, which awaits one MediaPicker call and
 * maps the answer. The coroutine takes the pointer by value, so its frame keeps the picker alive
 * even if the use case is destroyed while a dialog is open. A success with nothing in it means
 * nothing was picked; a failure is logged first and then returned in converted form.
 */
#include "features/uploads/domain/pick_media_use_cases.h"

#include "core/logging/dev_log.h"
#include "core/network/exception_handler.h"
#include "core/network/failure_log.h"
#include "features/uploads/domain/logging.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Logs the failure as it arrived before converting it, since callers get only what
// ExceptionHandler makes of it. `what` names the step that failed.
Failure pickFailure(const QString &what, const Failure &failure)
{
    devWarn(lcUploads(), u"PickMediaUseCase", what + u": "_s + failureLogText(failure));
    return Failure{ExceptionHandler::handleException(failure)};
}

QCoro::Task<Result<std::optional<PickedFile>>> pickOneImage(std::shared_ptr<MediaPicker> picker)
{
    auto picking = picker->pickImages(false);
    const Result<QStringList> picked = co_await std::move(picking);
    if (const Failure *failure = picked.failure())
        co_return pickFailure(u"Gallery pick failed"_s, *failure);
    // An empty list is a cancelled dialog and ends as a success without a file; the check also
    // keeps first() off an empty list.
    if (picked.data()->isEmpty())
        co_return Success{std::optional<PickedFile>()};
    co_return Success{std::optional<PickedFile>(pickedFileOf(picked.data()->first()))};
}

QCoro::Task<Result<std::optional<PickedFile>>> pickCameraImage(std::shared_ptr<MediaPicker> picker)
{
    auto capturing = picker->capturePhoto();
    const Result<std::optional<QString>> captured = co_await std::move(capturing);
    if (const Failure *failure = captured.failure())
        co_return pickFailure(u"Camera pick failed"_s, *failure);
    // data() points at the Result's value, which is itself an optional path, hence the double
    // dereference below.
    if (!*captured.data())
        co_return Success{std::optional<PickedFile>()};
    co_return Success{std::optional<PickedFile>(pickedFileOf(**captured.data()))};
}

QCoro::Task<Result<QList<PickedFile>>> pickManyImages(std::shared_ptr<MediaPicker> picker)
{
    auto picking = picker->pickImages(true);
    const Result<QStringList> picked = co_await std::move(picking);
    if (const Failure *failure = picked.failure())
        co_return pickFailure(u"Gallery pick failed"_s, *failure);
    QList<PickedFile> files;
    for (const QString &path : *picked.data())
        files.append(pickedFileOf(path));
    co_return Success{std::move(files)};
}

QCoro::Task<Result<QList<PickedFile>>> pickAnyFiles(std::shared_ptr<MediaPicker> picker)
{
    auto picking = picker->pickFiles();
    const Result<QList<PickerEntry>> picked = co_await std::move(picking);
    if (const Failure *failure = picked.failure())
        co_return pickFailure(u"File pick failed"_s, *failure);
    QList<PickedFile> files;
    for (const PickerEntry &entry : *picked.data()) {
        // Entries without a usable path are dropped without an error. Three entries of which one
        // lacks a path give two files, and if none has a path the answer looks the same as a
        // cancelled pick.
        if (entry.path && !entry.path->isEmpty())
            files.append(PickedFile{*entry.path, entry.name, entry.size});
    }
    co_return Success{std::move(files)};
}

} // namespace

MediaPicker::~MediaPicker() = default;

PickedFile pickedFileOf(const QString &path)
{
    // The file's own name, whichever separator the path uses: the folders
    // before it are never announced to the service.
    const QFileInfo info(path);
    // QFileInfo gives size 0 for a file that does not exist, so a vanished file still yields a
    // value here.
    return PickedFile{path, info.fileName(), info.size()};
}

PickSingleGalleryImageUseCase::PickSingleGalleryImageUseCase(std::shared_ptr<MediaPicker> picker)
    : m_picker(std::move(picker))
{
}

QCoro::Task<Result<std::optional<PickedFile>>> PickSingleGalleryImageUseCase::call() const
{
    return pickOneImage(m_picker);
}

PickCameraImageUseCase::PickCameraImageUseCase(std::shared_ptr<MediaPicker> picker)
    : m_picker(std::move(picker))
{
}

QCoro::Task<Result<std::optional<PickedFile>>> PickCameraImageUseCase::call() const
{
    return pickCameraImage(m_picker);
}

PickGalleryImagesUseCase::PickGalleryImagesUseCase(std::shared_ptr<MediaPicker> picker)
    : m_picker(std::move(picker))
{
}

QCoro::Task<Result<QList<PickedFile>>> PickGalleryImagesUseCase::call() const
{
    return pickManyImages(m_picker);
}

PickFilesUseCase::PickFilesUseCase(std::shared_ptr<MediaPicker> picker)
    : m_picker(std::move(picker))
{
}

QCoro::Task<Result<QList<PickedFile>>> PickFilesUseCase::call() const
{
    return pickAnyFiles(m_picker);
}

} // namespace tavrin
