#include "shared/files/image_pick_util.h"

#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"
#include "shared/files/logging.h"
#include "utils/images/image_downscale_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kImagePickComponent = u"ImagePickUtil";

// The dialog is shown while the picking coroutine waits; deleted later so a
// signal still being delivered never reaches a dead object.
struct PickDialogDeleter {
    void operator()(QFileDialog *dialog) const { dialog->deleteLater(); }
};

QPointer<QFileDialog> &currentPickDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

// The bytes to write as the smaller copy, none to hand on the picked file, or
// an error when the file cannot be read. Pure: runs on a worker.
struct FittedPick {
    bool readable = false;
    std::optional<QByteArray> smaller;
};

FittedPick fitPickedFile(QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString extension = ImageDownscaleUtil::extensionOf(path);
    FittedPick fitted{true, std::nullopt};
    // Only JPEG and PNG are re-encoded; GIF (animation), WebP and BMP pass as picked.
    if (extension == u"jpg"_s || extension == u"jpeg"_s || extension == u"png"_s) {
        fitted.smaller = ImageDownscaleUtil::resizeToLongEdge(
            file.readAll(), extension, ImagePickUtil::kMaxEdge, ImagePickUtil::kJpegQuality);
    }
    return fitted;
}

bool writeCopy(const QString &target, const QByteArray &bytes)
{
    QFile file(target);
    if (!openPrivateFile(file, QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

QCoro::Task<std::optional<QString>> fitPickedInto(QString path, QString tempFolder)
{
    const FittedPick fitted = co_await QtConcurrent::run(fitPickedFile, path);
    if (!fitted.readable) {
        devWarn(lcImagePick(), kImagePickComponent, u"picked file cannot be read"_s);
        co_return std::nullopt;
    }
    if (!fitted.smaller)
        co_return path;
    const QString extension =
        ImageDownscaleUtil::extensionOf(path) == u"png"_s ? u"png"_s : u"jpg"_s;
    (void)makePrivateFolder(tempFolder);
    const QString target =
        QDir(tempFolder)
            .filePath(u"picked_"_s + QString::number(QDateTime::currentMSecsSinceEpoch()) + u"_"_s +
                      QFileInfo(path).completeBaseName().left(64) + u'.' + extension);
    if (!writeCopy(target, *fitted.smaller)) {
        // The picked file is still usable, only larger than wished.
        devWarn(lcImagePick(), kImagePickComponent,
                u"writing the smaller copy failed; using the picked file"_s);
        co_return path;
    }
    co_return target;
}

QCoro::Task<std::optional<QString>> pickImage(QWidget *parent, QString tempFolder)
{
    // No QObject parent: the dialog must outlive a screen closed under it, or
    // this wait would never end. It stays tied to the window for the system.
    std::unique_ptr<QFileDialog, PickDialogDeleter> dialog(new QFileDialog(nullptr));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(u"*.jpg *.jpeg *.png *.gif *.webp *.bmp"_s);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog->setWindowModality(Qt::ApplicationModal);
    if (parent && parent->window()->windowHandle()) {
        dialog->winId();
        if (QWindow *handle = dialog->windowHandle())
            handle->setTransientParent(parent->window()->windowHandle());
    }
    currentPickDialog() = dialog.get();
    dialog->open();
    const int outcome = co_await qCoro(dialog.get(), &QFileDialog::finished);
    const QStringList picked = dialog->selectedFiles();
    if (outcome != QDialog::Accepted || picked.isEmpty())
        co_return std::nullopt;
    co_return co_await fitPickedInto(picked.constFirst(), std::move(tempFolder));
}

} // namespace

ImagePickUtil::ImagePickUtil(QString tempFolder)
    : m_tempFolder(tempFolder.isEmpty() ? privateTemporaryFolder() : std::move(tempFolder))
{
}

QFileDialog *ImagePickUtil::openDialog()
{
    return currentPickDialog().data();
}

QCoro::Task<std::optional<QString>> ImagePickUtil::pickSingleImage(QWidget *parent)
{
    // The coroutine takes its own copy: this object may be gone when the dialog closes.
    return pickImage(parent, m_tempFolder);
}

QCoro::Task<std::optional<QString>> ImagePickUtil::fitPicked(QString path) const
{
    return fitPickedInto(std::move(path), m_tempFolder);
}

} // namespace tavrin
