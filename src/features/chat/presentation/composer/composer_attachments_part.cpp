/*
 * Brings files, pasted images, stickers and handed-over images into the composer's upload list and
 * mirrors that list in the preview widgets. The entry points check what they can at once, then
 * start a detached coroutine for the slow work, such as PNG encoding, markup and downscaling,
 * which ends in a call to the upload notifier. The file coroutines carry the list key they started
 * with and compare it after waiting, because an edit that opens or closes changes the key. List
 * changes come back through the subscription made in watch(), which reports failures, deletes
 * temporary files that left the list and then runs the owner's callback.
 */
#include "features/chat/presentation/composer/composer_attachments_part.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/storage/private_files.h"
#include "core/time/clock.h"
#include "features/chat/presentation/composer/composer_chrome.h"
#include "features/chat/presentation/composer/composer_file_chips.h"
#include "features/chat/presentation/composer/composer_logging.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/composer_temp_files.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "features/chat/presentation/composer/spotlight_lock_toggle.h"
#include "features/member/domain/confidentiality_activation.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/rich_text/composer_attachments.h"
#include "utils/files/clipboard_image_util.h"
#include "utils/images/image_downscale_util.h"
#include "utils/numbers/util_file_size_formatter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Runs on a pool thread for pasteImage(), so it works on its own copy of the image and touches no
// member. An empty result is the signal that encoding failed.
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
    const QFileInfo named(name);
    // For "a.b.png" the suffix is ".png" and the complete base name "a.b", so the second attempt
    // is "a.b-2.png". A name without an extension just gets "-2".
    const QString suffix = named.suffix().isEmpty() ? QString() : u'.' + named.suffix();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString candidate =
            attempt == 1 ? name
                         : named.completeBaseName() + u'-' + QString::number(attempt) + suffix;
        QFile file(QDir(folder).filePath(candidate));
        // NewOnly makes the check for an existing file and the creation one step, so a file
        // already there is not overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile)) {
            // Only a taken name is worth another number. Other failures, such as a folder that
            // cannot be written, would repeat for each candidate, so they end the search.
            if (file.exists())
                continue;
            return std::nullopt;
        }
        // The flush pushes QFile's buffer out while the result can still be checked, so a full
        // disk can show here. A partly written file is removed instead of being handed on as an
        // image.
        if (file.write(bytes) != bytes.size() || !file.flush()) {
            file.remove();
            return std::nullopt;
        }
        return file.fileName();
    }
    return std::nullopt;
}

/// The kit's view of one upload record.
ComposerAttachment composerAttachmentView(const UploadedFile &file)
{
    ComposerAttachment view;
    view.id = file.id;
    view.path = file.filePath;
    // A record without a display name shows the last component of its path.
    view.name = file.fileName.value_or(QFileInfo(file.filePath).fileName());
    view.size = file.fileSize;
    switch (file.uploadStatus) {
    case UploadStatus::Pending: view.state = UploadState::Pending; break;
    case UploadStatus::Uploading: view.state = UploadState::Uploading; break;
    case UploadStatus::Completed: view.state = UploadState::Completed; break;
    case UploadStatus::Failed: view.state = UploadState::Failed; break;
    }
    view.progress = file.uploadProgress;
    return view;
}

} // namespace

ComposerAttachmentsPart::ComposerAttachmentsPart(ProviderContainer &container, Clock &clock,
                                                 ComposerPartHost &host, QWidget &owner,
                                                 std::function<void()> changed)
    : m_container(container)
    , m_clock(clock)
    , m_host(host)
    , m_owner(owner)
    , m_changed(std::move(changed))
{
}

// Suspended coroutines hold tokens of m_alive. Invalidating it makes them stop on resuming, before
// they use a member of the destroyed part.
ComposerAttachmentsPart::~ComposerAttachmentsPart()
{
    m_alive.invalidate();
}

// With scope "chat" the key's scope is "chat" for the draft and "chat_edit" while editing; the
// slug stays the same. The answer can change during any wait, so a coroutine must keep the key it
// began with and compare it later.
AttachmentListKey ComposerAttachmentsPart::key() const
{
    const MessageInputConfig &config = m_host.config();
    return AttachmentListKey{m_host.isEditing() ? config.scope + u"_edit"_s : config.scope,
                             config.slug};
}

AttachmentUploadNotifier &ComposerAttachmentsPart::list() const
{
    return m_container.read(attachmentUploadNotifierProvider(key()).notifier());
}

AttachmentUploadState ComposerAttachmentsPart::state() const
{
    return m_container.read(attachmentUploadNotifierProvider(key()));
}

void ComposerAttachmentsPart::watch()
{
    m_listSub = m_container.listen(
        attachmentUploadNotifierProvider(key()), [this](const AttachmentUploadState &state) {
            // The state keeps carrying its last failure through later changes such as progress, so
            // the sequence number tells a new failure from one already handled.
            if (state.lastFailure && state.lastFailure->seq != m_lastFailureSeq) {
                // The same code twice in a row is shown once.
                if (state.lastFailure->code != m_lastFailureCode)
                    showComposerError(AppLocalizationsExt::resolve_api_error(
                        m_host.texts(), state.lastFailure->code));
                m_lastFailureSeq = state.lastFailure->seq;
                m_lastFailureCode = state.lastFailure->code;
            }
            dropLeftTempFiles(state);
            m_changed();
        });
    // Takes the list as it stands for the baseline. A failure already in it is not told again, and
    // the paths of the list followed before are forgotten. Without that, the first change of an
    // edit's list would find the draft's paths missing and delete the draft's temporary files.
    const AttachmentUploadState now = state();
    m_lastFailureSeq = now.lastFailure ? now.lastFailure->seq : 0;
    m_lastFailureCode = now.lastFailure ? now.lastFailure->code : QString();
    m_listedPaths.clear();
    for (const UploadedFile &file : now.files)
        m_listedPaths.append(file.filePath);
}

// Must run before renderPreviews() and addSpotlightLocks(), which use both widgets without a null
// check. The callbacks call list() when tapped, not now, so after a switch they act on the list
// then in use.
void ComposerAttachmentsPart::buildPreviews(QVBoxLayout *column)
{
    m_imageStrip = new ComposerImagePreview([this](QString id) { list().removeFile(id); },
                                            [this] { list().removeImages(); }, [] {}, &m_owner);
    m_imageStrip->setObjectName(u"composerImageStrip"_s);
    m_imageStrip->hide();
    column->addWidget(m_imageStrip);
    m_fileCards = new ComposerFilePreview(
        [this](QString id) { list().removeFile(id); },
        [this](QString id) {
            startDetached(list().retryUpload(std::move(id), m_host.config().uploadType,
                                             m_host.uploadPayload()),
                          &m_owner, [] {});
        },
        &m_owner);
    m_fileCards->setObjectName(u"composerFileCards"_s);
    m_fileCards->hide();
    column->addWidget(m_fileCards);
}

QWidget *ComposerAttachmentsPart::fileCards() const
{
    return m_fileCards;
}

void ComposerAttachmentsPart::renderPreviews(const AttachmentUploadState &state, bool narrow,
                                             ComposerFileChips &chips)
{
    // The comparison covers the list but not `narrow`, so a change of form needs forgetRendered()
    // first or the old form stays.
    if (m_rendered && *m_rendered == state)
        return;
    m_rendered = state;
    QList<ComposerAttachment> images;
    QList<ComposerAttachment> files;
    QList<UploadedFile> fileRecords;
    for (const UploadedFile &file : state.files) {
        (file.fileType == FileType::Image ? images : files).append(composerAttachmentView(file));
        // Filled in the same order as `files`, because addSpotlightLocks() matches cards to
        // records by index.
        if (file.fileType != FileType::Image)
            fileRecords.append(file);
    }
    m_imageStrip->setImages(images);
    m_imageStrip->setVisible(!narrow && !images.isEmpty());
    m_fileCards->setFiles(files);
    // Comes after setFiles(), since the toggles are placed on the cards that belong to the new
    // files.
    addSpotlightLocks(state, fileRecords);
    m_fileCards->setVisible(!narrow && !files.isEmpty());
    if (narrow) {
        QList<ComposerAttachment> all;
        for (const UploadedFile &file : state.files)
            all.append(composerAttachmentView(file));
        // The narrow form shows images and other files together in list order, where the wide form
        // splits them.
        chips.setFiles(all);
    }
    chips.setVisible(narrow && !state.files.isEmpty());
}

void ComposerAttachmentsPart::addSpotlightLocks(const AttachmentUploadState &state,
                                                const QList<UploadedFile> &fileRecords)
{
    const QString &slug = m_host.config().slug;
    // Without a slug there is no conversation to ask about, so the provider is not read and no
    // toggles appear.
    const bool confidential =
        !slug.isEmpty() && m_container.read(memberConversationConfidentialProvider(slug));
    if (!confidential)
        return;
    const QList<QWidget *> cards = m_fileCards->cards();
    // Card i stands for record i; both sizes bound the loop so that a mismatch cannot read past
    // either list.
    for (int i = 0; i < cards.size() && i < fileRecords.size(); ++i) {
        if (!composerOffersSpotlightLock(confidential, fileRecords.at(i)))
            continue;
        const QString id = fileRecords.at(i).id;
        // The toggle's card is rebuilt by the change: it happens after the tap.
        auto *lock = new SpotlightLockToggle(
            state.isLocked(id),
            [this, id] {
                // The owner is the timer's context, so the call is dropped if the owner is
                // destroyed first. The id is captured by value because the toggle may be gone by
                // then.
                QTimer::singleShot(0, &m_owner, [this, id] { list().toggleSpotlightLock(id); });
            },
            cards.at(i));
        lock->show();
    }
}

// Compares the paths last seen with the present ones: if {A, B} becomes {A}, B has left. It is
// deleted only if it is one of the composer's temporary files, so a file the user picked from disk
// stays where it is.
void ComposerAttachmentsPart::dropLeftTempFiles(const AttachmentUploadState &state)
{
    QStringList paths;
    for (const UploadedFile &file : state.files)
        paths.append(file.filePath);
    for (const QString &path : std::as_const(m_listedPaths)) {
        if (!paths.contains(path) && isComposerTempFile(path))
            QFile::remove(path);
    }
    m_listedPaths = paths;
}

void ComposerAttachmentsPart::watchHandoff()
{
    // Closed before the slug is checked, so that a switch to a composer without a conversation
    // also stops following the previous one.
    m_handoffSub.close();
    const QString slug = m_host.config().slug;
    if (slug.isEmpty())
        return;
    // Firing immediately picks up images that were handed over before this composer began to
    // listen.
    m_handoffSub = m_container.listen(
        composerImageHandoffProvider(slug),
        [this](const QList<ComposerHandedImage> &images) {
            // takeHandedImages() empties this same state, so an empty list must do nothing here.
            if (!images.isEmpty())
                takeHandedImages();
        },
        FireImmediately::Yes);
}

void ComposerAttachmentsPart::takeHandedImages()
{
    // An open edit has a list of its own: the images wait for the draft's.
    const MessageInputConfig &config = m_host.config();
    if (m_host.isEditing() || config.slug.isEmpty())
        return;
    auto &waiting = m_container.read(composerImageHandoffProvider(config.slug).notifier());
    // A copy, because the waiting list is emptied below while these images are still needed.
    QList<ComposerHandedImage> images = waiting.state();
    if (images.isEmpty())
        return;
    // Taken at once: the same images never arrive twice.
    waiting.setState(QList<ComposerHandedImage>());
    const int max = config.attachmentPolicy.effectiveMaxFiles();
    // The images already count as taken here, so they do not come back when slots free up later.
    // With five handed over and three slots free, the first three go on.
    const int free = state().remainingSlotsFor(max);
    if (free <= 0) {
        showComposerError(m_host.texts().composerMaxImages(max));
        return;
    }
    startDetached(attachHandedImages(key(), images.mid(0, free)), &m_owner, [] {});
}

QCoro::Task<> ComposerAttachmentsPart::attachHandedImages(AttachmentListKey listKey,
                                                          QList<ComposerHandedImage> images)
{
    // Taken before the first wait; afterwards the part may no longer exist to give one.
    const AliveToken composerAlive = m_alive.token();
    const ComposerImageMarkup markup = m_container.read(composerImageMarkupProvider);
    QList<ComposerHandedImage> edited = images;
    if (markup) {
        auto editing = markup(&m_owner, images);
        edited = co_await std::move(editing);
    }
    // The order matters: key() reads members, so it may only run once the token has shown that the
    // part is alive.
    if (!composerAlive || key() != listKey)
        co_return;
    QList<AcceptedFile> files;
    for (const ComposerHandedImage &image : std::as_const(edited))
        files.append(
            AcceptedFile{image.fileName, image.path, image.size, FileSource::Gallery, true});
    devLog(lcComposer(), u"Composer", u"handed images=%1"_s.arg(files.size()));
    auto adding = addInOrder(std::move(listKey), std::move(files));
    co_await std::move(adding);
}

// Checks run in the order type, size, slots, so a refused file uses up no slot. With two free
// slots, three good files and one of a wrong type, two are added, one is counted as left out, and
// a single message carries both lines.
void ComposerAttachmentsPart::addPaths(const QStringList &paths, FileSource imageSource,
                                       FileSource fileSource)
{
    const InputAttachmentPolicy &policy = m_host.config().attachmentPolicy;
    const AppLocalizations &l10n = m_host.texts();
    // Read once for the whole batch. Accepted files reach the list only after the loop, so `taken`
    // has to count them meanwhile.
    const int free = state().remainingSlotsFor(policy.effectiveMaxFiles());
    QStringList refusals;
    QList<AcceptedFile> accepted;
    int taken = 0;
    int leftOut = 0;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Folders and paths that no longer exist are passed over without a message.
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
            // Names the limit that applies: the policy's own when the file exceeds it, otherwise
            // the general one. The dereference relies on exceedsMaxSize() being true only when the
            // policy sets a maximum.
            const qint64 limit =
                policy.exceedsMaxSize(size) ? *policy.maxFileSize : kMaxUploadBytes;
            refusals.append(l10n.composerFileTooLarge(name, UtilFileSizeFormatter::format(limit)));
            continue;
        }
        if (taken >= free) {
            ++leftOut;
            continue;
        }
        ++taken;
        // The extension alone decides this. It selects the reported source and whether
        // addInOrder() tries to make a smaller copy.
        const bool image = InputAttachmentPolicy::isImageExtension(uploadExtensionOf(name));
        accepted.append(AcceptedFile{name, info.absoluteFilePath(), size,
                                     image ? imageSource : fileSource, image});
    }
    if (!accepted.isEmpty())
        startDetached(addInOrder(key(), std::move(accepted)), &m_owner, [] {});
    if (leftOut > 0)
        refusals.append(l10n.composerFilesLeftOut(policy.effectiveMaxFiles(), leftOut));
    if (!refusals.isEmpty())
        showComposerError(refusals.join(u'\n'));
}

// Policy and free slots are checked before the image is encoded, so a paste that cannot be added
// costs no work and leaves no temporary file.
void ComposerAttachmentsPart::attachPastedImage(const QImage &image)
{
    const InputAttachmentPolicy &policy = m_host.config().attachmentPolicy;
    if (!policy.allowImages)
        return;
    if (state().remainingSlotsFor(policy.effectiveMaxFiles()) <= 0) {
        showComposerError(m_host.texts().composerMaxImages(policy.effectiveMaxFiles()));
        return;
    }
    startDetached(pasteImage(key(), image), &m_owner, [] {});
}

QCoro::Task<> ComposerAttachmentsPart::addInOrder(AttachmentListKey listKey,
                                                  QList<AcceptedFile> files)
{
    const AliveToken composerAlive = m_alive.token();
    // One file after the other, so the list keeps the order they came in
    // although images wait for their smaller copy first.
    for (AcceptedFile file : files) {
        // An empty folder name skips downscaling, either because the file is no image or because
        // there is no temporary folder; the original is then uploaded as it is.
        const QString folder = file.image ? composerTempFolder() : QString();
        if (!folder.isEmpty()) {
            ImageDownscaleUtil downscale(m_clock, folder);
            auto resized = downscale.forUpload(file.path, file.size);
            const DownscaledImage copy = co_await std::move(resized);
            // A pasted original is the composer's own: only the copy is sent.
            if (copy.resized && isComposerTempFile(file.path))
                QFile::remove(file.path);
            // Nothing else knows about the new copy yet, so if the composer is gone it has to be
            // deleted here.
            if (!composerAlive) {
                if (copy.resized)
                    QFile::remove(copy.path);
                co_return;
            }
            // Path and size now describe what is uploaded, while the display name stays that of
            // the original.
            file.path = copy.path;
            file.size = copy.sizeBytes;
        }
        // An edit that began or ended meanwhile owns another list.
        if (key() != listKey)
            co_return;
        // Started without waiting, so a long upload does not hold back the files behind it.
        startDetached(list().addFileAndUpload(file.name, file.path, file.size, file.source,
                                              m_host.config().uploadType, m_host.uploadPayload()),
                      &m_owner, [] {});
    }
}

// Encodes off the UI thread, writes the bytes to a temporary file and passes it to addInOrder() as
// an image. The file is needed because the list works with paths, and it is written only after the
// alive check, so a closed composer leaves none behind.
QCoro::Task<> ComposerAttachmentsPart::pasteImage(AttachmentListKey listKey, QImage image)
{
    const AliveToken composerAlive = m_alive.token();
    auto encoding = QtConcurrent::run(composerIntakePngBytes, std::move(image));
    const QByteArray bytes = co_await std::move(encoding);
    if (!composerAlive)
        co_return;
    if (bytes.isEmpty()) {
        showComposerError(m_host.texts().composerUnreadableImage());
        co_return;
    }
    const PastedImageNaming naming =
        ClipboardImageUtil::buildPastedImageNaming(u"png", m_clock.now());
    const std::optional<QString> path = writeComposerTempFile(naming.fileName, bytes);
    if (!path) {
        showComposerError(m_host.texts().composerUnreadableImage());
        co_return;
    }
    // The display name goes to the list, while the path keeps the file name used on disk, which
    // may carry a number. addInOrder() compares the key, so this method does not.
    auto adding = addInOrder(
        std::move(listKey),
        {AcceptedFile{naming.displayName, *path, bytes.size(), FileSource::Gallery, true}});
    co_await std::move(adding);
}

void ComposerAttachmentsPart::attachSticker(const Sticker &sticker)
{
    const InputAttachmentPolicy policy = m_host.config().attachmentPolicy;
    if (!policy.allowImages)
        return;
    // The policy is captured by value because the check runs later, when the host's configuration
    // may have changed.
    std::function<bool(qint64)> tooLarge = [policy](qint64 size) {
        return size > kMaxUploadBytes || policy.exceedsMaxSize(size);
    };
    startDetached(addSticker(sticker, std::move(tooLarge)), &m_owner, [] {});
}

// Unlike the other ways in, the slot and size checks are left to the notifier, which receives the
// maximum and the size test and answers with a rejection. No rejection means there is nothing to
// tell.
QCoro::Task<> ComposerAttachmentsPart::addSticker(Sticker sticker,
                                                  std::function<bool(qint64)> tooLarge)
{
    const AliveToken composerAlive = m_alive.token();
    const InputAttachmentPolicy policy = m_host.config().attachmentPolicy;
    auto adding = list().addStickerAndUpload(sticker.assetPath, sticker.id, std::move(tooLarge),
                                             policy.effectiveMaxFiles(), m_host.uploadPayload(),
                                             m_host.config().uploadType);
    const std::optional<StickerRejected> rejected = co_await std::move(adding);
    if (!composerAlive || !rejected)
        co_return;
    const AppLocalizations &l10n = m_host.texts();
    switch (rejected->reason) {
    case StickerAttachRejection::unreadable:
        showComposerError(l10n.composerStickerUnreadable());
        break;
    case StickerAttachRejection::noSlots:
        showComposerError(l10n.composerMaxImages(policy.effectiveMaxFiles()));
        break;
    case StickerAttachRejection::tooLarge:
        // Shows the policy's maximum if it has one and the general limit otherwise.
        showComposerError(l10n.composerFileTooLarge(
            rejected->displayName,
            UtilFileSizeFormatter::format(policy.maxFileSize.value_or(kMaxUploadBytes))));
        break;
    }
}

// Stops only the callbacks. Coroutines already under way go on until the destructor invalidates
// their token.
void ComposerAttachmentsPart::close()
{
    m_handoffSub.close();
    m_listSub.close();
}

} // namespace tavrin
