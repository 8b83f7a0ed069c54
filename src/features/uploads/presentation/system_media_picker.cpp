/*
 * Answers the picker interface with desktop dialogs and plugs it into mediaPickerProvider. The
 * work is done in free coroutines that never touch the SystemMediaPicker object, so an open dialog
 * does not depend on its lifetime. No branch here returns a failure: whatever the dialogs give,
 * even nothing, comes back as a success.
 */
#include "features/uploads/presentation/system_media_picker.h"

#include "features/uploads/domain/upload_providers.h"
#include "shared/files/image_pick_util.h"
#include "shared/rich_text/composer_attachments.h"

#include <QApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QCoro::Task<Result<QStringList>> pickSystemImages(bool multiple)
{
    if (multiple) {
        auto choosing = systemFileChooser(QApplication::activeWindow(), true);
        QStringList chosen = co_await std::move(choosing);
        co_return Success{std::move(chosen)};
    }
    // Lives in the coroutine frame, so it stays valid while the dialog is awaited.
    ImagePickUtil picker;
    auto picking = picker.pickSingleImage(QApplication::activeWindow());
    const std::optional<QString> picked = co_await std::move(picking);
    // One path becomes a list of one and no path an empty list, which the single-image use case
    // turns into an answer without a file.
    co_return Success{picked ? QStringList{*picked} : QStringList()};
}

QCoro::Task<Result<QList<PickerEntry>>> pickSystemFiles()
{
    auto choosing = systemFileChooser(QApplication::activeWindow(), false);
    const QStringList paths = co_await std::move(choosing);
    QList<PickerEntry> entries;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        entries.append(PickerEntry{path, info.fileName(), info.size()});
    }
    co_return Success{std::move(entries)};
}

} // namespace

SystemMediaPicker::SystemMediaPicker() = default;
SystemMediaPicker::~SystemMediaPicker() = default;

QCoro::Task<Result<QStringList>> SystemMediaPicker::pickImages(bool multiple)
{
    return pickSystemImages(multiple);
}

QCoro::Task<Result<std::optional<QString>>> SystemMediaPicker::capturePhoto()
{
    // Finishes without suspending; the camera use case reads the missing path as nothing picked,
    // not as an error.
    co_return Success{std::optional<QString>()};
}

QCoro::Task<Result<QList<PickerEntry>>> SystemMediaPicker::pickFiles()
{
    return pickSystemFiles();
}

Override systemMediaPickerOverride()
{
    return mediaPickerProvider.overrideWith([](Ref &) -> std::shared_ptr<MediaPicker> {
        return std::make_shared<SystemMediaPicker>();
    });
}

} // namespace tavrin
