// Files coming into the composer: drops, picks and pasted images.

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/storage/private_files.h"
#include "core/storage/private_temporary_folder.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/composer_logging.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"
#include "utils/files/clipboard_image_util.h"
#include "utils/images/image_downscale_util.h"
#include "utils/numbers/util_file_size_formatter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Runs on a worker thread, so it takes the image by value and touches no widget. An empty result
// means that encoding failed, which pasteImage reports as an unreadable image.
QByteArray composerIntakePngBytes(QImage image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

// A new owner-only file of the composer's folder holding `bytes`: `name`, or
// "stem-2.ext" and on when two pastes share their instant.
std::optional<QString> writeComposerTempFile(const QString &name, const QByteArray &bytes)
{
    const QString folder = composerTempFolder();
    if (folder.isEmpty())
        return std::nullopt;
    // Only the last dot splits the name: "a.b.png" has the base "a.b" and the suffix ".png", so
    // its second try is "a.b-2.png". A name without a suffix gets no trailing dot.
    const QFileInfo named(name);
    const QString suffix = named.suffix().isEmpty() ? QString() : u'.' + named.suffix();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString candidate =
            attempt == 1 ? name
                         : named.completeBaseName() + u'-' + QString::number(attempt) + suffix;
        QFile file(QDir(folder).filePath(candidate));
        // NewOnly checks and creates in one step, so an existing file makes the open fail instead
        // of being overwritten. The permissions are given with the creation, not set afterwards.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile)) {
            // A taken name is worth another number; a failure without such a file, as in an
            // unwritable folder, ends the search.
            if (file.exists())
                continue;
            return std::nullopt;
        }
        // QFile buffers its writes, so a full disk may show only at the flush. The incomplete file
        // is removed before giving up.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.remove();
            return std::nullopt;
        }
        return file.fileName();
    }
    return std::nullopt;
}

} // namespace

QString composerTempFolder()
{
    // The user's own folder, made afresh when it went: never a fixed name in
    // the shared temporary folder that another user could read or make first.
    return privateTemporaryFolder(u"composer"_s);
}

// addInOrder deletes an original on the strength of this answer, so a wrong true would cost the
// user a file. Only the direct parent folder is compared: a file in a subfolder does not match.
bool isComposerTempFile(const QString &path)
{
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    const QString own = composerTempFolder();
    if (!own.isEmpty() && dir == QFileInfo(own).absoluteFilePath())
        return true;
    // Sticker copies are written to the temporary folder by the upload list.
    return dir == QFileInfo(QDir::tempPath()).absoluteFilePath() &&
           info.fileName().startsWith(u"sticker_"_s);
}

int emptyComposerTempFolder()
{
    return emptyPrivateFolder(composerTempFolder());
}

void MessageInputWidget::Impl::watchHandoff()
{
    // Closed before the slug is checked, so a composer left without a room also stops receiving
    // the former room's images.
    handoffSub.close();
    if (config.slug.isEmpty())
        return;
    // Firing at once picks up images handed over before anyone listened. Emptying the list in
    // takeHandedImages is a change of the same provider, hence the check for an empty list.
    handoffSub = container.listen(
        composerImageHandoffProvider(config.slug),
        [this](const QList<ComposerHandedImage> &images) {
            if (!images.isEmpty())
                takeHandedImages();
        },
        FireImmediately::Yes);
}

void MessageInputWidget::Impl::takeHandedImages()
{
    // An open edit has a list of its own: the images wait for the draft's.
    if (edit || config.slug.isEmpty())
        return;
    auto &waiting = container.read(composerImageHandoffProvider(config.slug).notifier());
    // Copied here because the provider's list is emptied just below.
    QList<ComposerHandedImage> images = waiting.state();
    if (images.isEmpty())
        return;
    // Taken at once: the same images never arrive twice.
    waiting.setState(QList<ComposerHandedImage>());
    const int max = config.attachmentPolicy.effectiveMaxFiles();
    // With 3 free slots and 5 images, the first 3 go on to the markup step.
    const int free = attachmentState().remainingSlotsFor(max);
    if (free <= 0) {
        showComposerError(texts().composerMaxImages(max));
        return;
    }
    // The list's key is taken now, before anything can suspend, so the task can tell later whether
    // the composer has moved to another list.
    startDetached(attachHandedImages(alive, attachmentKey(), images.mid(0, free)), q, [] {});
}

QCoro::Task<> MessageInputWidget::Impl::attachHandedImages(QPointer<MessageInputWidget> composer,
                                                           AttachmentListKey key,
                                                           QList<ComposerHandedImage> images)
{
    if (!composer)
        co_return;
    const ComposerImageMarkup markup = composer->d->container.read(composerImageMarkupProvider);
    QList<ComposerHandedImage> edited = images;
    // Markup is optional: without it the images go on as they were handed over. With it, the list
    // that comes back replaces the original one.
    if (markup) {
        auto editing = markup(composer, images);
        edited = co_await std::move(editing);
    }
    // The wait for the markup has no set end. The composer may be gone by then, or show another
    // list than the one these images were meant for.
    if (!composer || composer->d->attachmentKey() != key)
        co_return;
    QList<AcceptedFile> files;
    for (const ComposerHandedImage &image : std::as_const(edited))
        files.append(
            AcceptedFile{image.fileName, image.path, image.size, FileSource::Gallery, true});
    devLog(lcComposer(), u"Composer", u"handed images=%1"_s.arg(files.size()));
    auto adding = addInOrder(composer, std::move(key), std::move(files));
    co_await std::move(adding);
}

// Sorts the paths into accepted files, refusals with a reason, and files left out for want of a
// slot. Accepted files start uploading whatever happens to the others, and all refusals share one
// toast. Folders and vanished files are passed over without a message.
void MessageInputWidget::Impl::addPaths(const QStringList &paths, FileSource imageSource,
                                        FileSource fileSource)
{
    const InputAttachmentPolicy &policy = config.attachmentPolicy;
    const AppLocalizations &l10n = texts();
    const int free = attachmentState().remainingSlotsFor(policy.effectiveMaxFiles());
    QStringList refusals;
    QList<AcceptedFile> accepted;
    int taken = 0;
    int leftOut = 0;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        // The platform's own rule for a file's name: never a split at "\".
        const QString name = info.fileName();
        if (!policy.acceptsFileName(name)) {
            refusals.append(l10n.composerTypeNotAllowed(name));
            continue;
        }
        const qint64 size = info.size();
        if (size > kMaxUploadBytes || policy.exceedsMaxSize(size)) {
            // The message names the policy's limit when that one is broken, else the general one.
            // The dereference relies on exceedsMaxSize being true only when maxFileSize is set.
            const qint64 limit =
                policy.exceedsMaxSize(size) ? *policy.maxFileSize : kMaxUploadBytes;
            refusals.append(l10n.composerFileTooLarge(name, UtilFileSizeFormatter::format(limit)));
            continue;
        }
        // Slots are counted after the type and size checks, so a refused file uses none. With 2
        // free slots, one refused file and three good ones, two are taken and one is left out.
        if (taken >= free) {
            ++leftOut;
            continue;
        }
        ++taken;
        // The extension alone decides whether a file counts as an image, and with it the source it
        // is given and whether addInOrder tries to shrink it.
        const bool image = InputAttachmentPolicy::isImageExtension(uploadExtensionOf(name));
        accepted.append(AcceptedFile{name, info.absoluteFilePath(), size,
                                     image ? imageSource : fileSource, image});
    }
    if (!accepted.isEmpty())
        startDetached(addInOrder(alive, attachmentKey(), std::move(accepted)), q, [] {});
    if (leftOut > 0)
        refusals.append(l10n.composerFilesLeftOut(policy.effectiveMaxFiles(), leftOut));
    if (!refusals.isEmpty())
        showComposerError(refusals.join(u'\n'));
}

void MessageInputWidget::Impl::consumePendingShare()
{
    if (config.slug.isEmpty())
        return;
    const ComposerPendingShare take = container.read(composerPendingShareProvider);
    // The function in the provider may be empty, which is treated like a share with nothing for
    // this room.
    const std::optional<ComposerSharedContent> shared = take ? take(config.slug) : std::nullopt;
    if (!shared)
        return;
    QStringList present;
    int vanished = 0;
    for (const QString &path : shared->filePaths) {
        // Checked here although addPaths would skip such files too, because the log counts the
        // vanished ones.
        if (QFileInfo(path).isFile())
            present.append(path);
        else
            ++vanished;
    }
    // Counts only: a shared file's path may name its owner.
    devLog(lcComposer(), u"Composer",
           u"shared content files=%1 vanished=%2 text=%3"_s.arg(present.size())
               .arg(vanished)
               .arg(shared->text.trimmed().isEmpty() ? 0 : 1));
    if (!present.isEmpty())
        addPaths(present, FileSource::File, FileSource::File);
    // A text of white space alone leaves the draft untouched; other text is inserted as it came,
    // untrimmed.
    if (!shared->text.trimmed().isEmpty()) {
        // The shared text takes the place of the restored draft's. It is text
        // another application gave, typed as it were: never a stored body, so
        // "@[name](id)" in it stays text and a JSON text opens no editor.
        clearTextControllers();
        seeding = true;
        field->insertOutsideText(shared->text);
        // Refreshed by hand while seeding is still set, so the icon and the rendering below work
        // from the new text.
        hasText = activeHasText();
        seeding = false;
        updateExpandIcon();
        render();
    }
}

void MessageInputWidget::Impl::attachPastedImage(const QImage &image)
{
    if (!config.attachmentPolicy.allowImages)
        return;
    // Checked before the encoding starts, so a full list costs no work and leaves no file in the
    // composer's folder.
    if (attachmentState().remainingSlotsFor(config.attachmentPolicy.effectiveMaxFiles()) <= 0) {
        showComposerError(texts().composerMaxImages(config.attachmentPolicy.effectiveMaxFiles()));
        return;
    }
    // The key belongs to the list open at the moment of pasting; addInOrder compares it once the
    // image is written.
    startDetached(pasteImage(alive, attachmentKey(), image), q, [] {});
}

QCoro::Task<> MessageInputWidget::Impl::addInOrder(QPointer<MessageInputWidget> composer,
                                                   AttachmentListKey key, QList<AcceptedFile> files)
{
    // One file after the other, so the list keeps the order they came in
    // although images wait for their smaller copy first.
    for (AcceptedFile file : files) {
        // The folder is empty for other files, and for images when none could be had. The resizing
        // is then skipped and the file goes on as it is.
        const QString folder = file.image ? composerTempFolder() : QString();
        if (!folder.isEmpty()) {
            ImageDownscaleUtil downscale(composer->d->clock, folder);
            auto resized = downscale.forUpload(file.path, file.size);
            const DownscaledImage copy = co_await std::move(resized);
            // A pasted original is the composer's own: only the copy is sent.
            if (copy.resized && isComposerTempFile(file.path))
                QFile::remove(file.path);
            // With the composer gone nothing will send the new copy, so it is removed here instead
            // of staying on disk.
            if (!composer) {
                if (copy.resized)
                    QFile::remove(copy.path);
                co_return;
            }
            // Path and size are taken over as a pair, since both are passed to the upload and must
            // describe the same file.
            file.path = copy.path;
            file.size = copy.sizeBytes;
        }
        // Fetched anew for each file, after the check above: a reference held across the wait
        // could outlive the composer.
        Impl &self = *composer->d;
        // An edit that began or ended meanwhile owns another list.
        if (self.attachmentKey() != key)
            co_return;
        // The upload is started but not awaited, so a slow one does not hold up the preparation of
        // the next file.
        startDetached(self.attachments().addFileAndUpload(file.name, file.path, file.size,
                                                          file.source, self.config.uploadType,
                                                          self.uploadPayload()),
                      composer.data(), [] {});
    }
}

QCoro::Task<> MessageInputWidget::Impl::pasteImage(QPointer<MessageInputWidget> composer,
                                                   AttachmentListKey key, QImage image)
{
    // PNG encoding of a large image would block the UI thread, so it runs in the thread pool while
    // this task waits.
    auto encoding = QtConcurrent::run(composerIntakePngBytes, std::move(image));
    const QByteArray bytes = co_await std::move(encoding);
    if (!composer)
        co_return;
    Impl &self = *composer->d;
    if (bytes.isEmpty()) {
        showComposerError(self.texts().composerUnreadableImage());
        co_return;
    }
    const PastedImageNaming naming =
        ClipboardImageUtil::buildPastedImageNaming(u"png", self.clock.now());
    // The name on disk may gain a number when it is taken, while the list shows displayName, which
    // stays the same.
    const std::optional<QString> path = writeComposerTempFile(naming.fileName, bytes);
    if (!path) {
        showComposerError(self.texts().composerUnreadableImage());
        co_return;
    }
    // Marked as an image, so it goes through the resizing; once a smaller copy exists, the file
    // written here is deleted.
    auto adding = addInOrder(
        composer, key,
        {AcceptedFile{naming.displayName, *path, bytes.size(), FileSource::Gallery, true}});
    co_await std::move(adding);
}

void MessageInputWidget::Impl::attachSticker(const Sticker &sticker)
{
    if (!config.attachmentPolicy.allowImages)
        return;
    const InputAttachmentPolicy policy = config.attachmentPolicy;
    // The policy is captured by value, so the check needs neither the composer nor its config when
    // it runs.
    std::function<bool(qint64)> tooLarge = [policy](qint64 size) {
        return size > kMaxUploadBytes || policy.exceedsMaxSize(size);
    };
    startDetached(addSticker(alive, sticker, std::move(tooLarge)), q, [] {});
}

QCoro::Task<> MessageInputWidget::Impl::addSticker(QPointer<MessageInputWidget> composer,
                                                   Sticker sticker,
                                                   std::function<bool(qint64)> tooLarge)
{
    Impl &start = *composer->d;
    // This copy outlasts the wait, so the messages below quote the limits that applied when the
    // sticker was picked.
    const InputAttachmentPolicy policy = start.config.attachmentPolicy;
    auto adding = start.attachments().addStickerAndUpload(
        sticker.assetPath, sticker.id, std::move(tooLarge), policy.effectiveMaxFiles(),
        start.uploadPayload(), start.config.uploadType);
    // The composer may be destroyed during this wait, so `start` must not be used after it; the
    // texts below are reached through the checked pointer.
    const std::optional<StickerRejected> rejected = co_await std::move(adding);
    if (!composer || !rejected)
        co_return;
    const AppLocalizations &l10n = composer->d->texts();
    switch (rejected->reason) {
    case StickerAttachRejection::unreadable:
        showComposerError(l10n.composerStickerUnreadable());
        break;
    case StickerAttachRejection::noSlots:
        showComposerError(l10n.composerMaxImages(policy.effectiveMaxFiles()));
        break;
    case StickerAttachRejection::tooLarge:
        showComposerError(l10n.composerFileTooLarge(
            rejected->displayName,
            UtilFileSizeFormatter::format(policy.maxFileSize.value_or(kMaxUploadBytes))));
        break;
    }
}

} // namespace tavrin
