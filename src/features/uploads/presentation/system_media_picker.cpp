#include "features/uploads/presentation/system_media_picker.h"

#include "features/uploads/domain/upload_providers.h"
#include "shared/files/image_pick_util.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QPointer<QFileDialog> &currentMediaDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

// The chosen paths; empty when cancelled. The dialog has no QObject parent, so
// a window closed under it cannot leave this wait unanswered.
QCoro::Task<QStringList> chooseManyMedia(bool images)
{
    auto *dialog = new QFileDialog(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (images)
        dialog->setNameFilter(u"*.jpg *.jpeg *.png *.gif *.webp *.bmp *.heic"_s);
    dialog->setDirectory(QStandardPaths::writableLocation(
        images ? QStandardPaths::PicturesLocation : QStandardPaths::DocumentsLocation));
    dialog->setWindowModality(Qt::ApplicationModal);
    if (QWidget *window = QApplication::activeWindow(); window && window->windowHandle()) {
        dialog->winId();
        if (QWindow *handle = dialog->windowHandle())
            handle->setTransientParent(window->windowHandle());
    }
    currentMediaDialog() = dialog;
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int outcome = co_await qCoro(dialog, &QFileDialog::finished);
    if (!guard || outcome != QDialog::Accepted)
        co_return QStringList();
    co_return guard->selectedFiles();
}

QCoro::Task<Result<QStringList>> pickSystemImages(bool multiple)
{
    if (multiple) {
        auto choosing = chooseManyMedia(true);
        QStringList chosen = co_await std::move(choosing);
        co_return Success{std::move(chosen)};
    }
    ImagePickUtil picker;
    auto picking = picker.pickSingleImage(QApplication::activeWindow());
    const std::optional<QString> picked = co_await std::move(picking);
    co_return Success{picked ? QStringList{*picked} : QStringList()};
}

QCoro::Task<Result<QList<PickerEntry>>> pickSystemFiles()
{
    auto choosing = chooseManyMedia(false);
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
    co_return Success{std::optional<QString>()};
}

QCoro::Task<Result<QList<PickerEntry>>> SystemMediaPicker::pickFiles()
{
    return pickSystemFiles();
}

QFileDialog *SystemMediaPicker::openDialog()
{
    return currentMediaDialog().data();
}

Override systemMediaPickerOverride()
{
    return mediaPickerProvider.overrideWith([](Ref &) -> std::shared_ptr<MediaPicker> {
        return std::make_shared<SystemMediaPicker>();
    });
}

} // namespace tavrin
