/*
 * Holds what the report editor must remember: the chosen files, their upload ids and the flags for
 * saving, sending and editing. A setter copies the state, changes the copy and publishes it
 * through setState. Files enter through addFile, addInitialAttachment or addRestoredFiles; upload
 * results are then applied by local id, and uploadIdsToSend turns the completed files into the ids
 * to send. The draft's body and files go to and from the persistence service under the slug, and
 * are saved only when a persist method is called.
 */
#include "features/chat/presentation/report/sub_report_side_sheet_notifier.h"

#include <QChar>

namespace tavrin {

// The ids come in the order of selectedFiles. With file a completed and mapped to 7, b not
// completed, and c completed but not mapped, the result is [7].
QStringList SubReportSideSheetState::uploadIdsToSend() const
{
    QStringList ids;
    for (const UploadedFile &file : selectedFiles) {
        if (file.uploadStatus != UploadStatus::Completed)
            continue;
        if (const auto mapped = uploadedFileIds.constFind(file.id);
            mapped != uploadedFileIds.constEnd())
            ids.append(*mapped);
    }
    return ids;
}

// Counts the steps from white space into a word, so repeated spaces and spaces at the ends add
// nothing: " a  bc " counts at `a` and at `b` and gives 2. Punctuation is not white space, so a
// dash standing alone is a word.
qsizetype reportWordCount(const QString &plainText)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : plainText) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

ReportEditorFlags reportEditorFlags(const QString &plainText, qsizetype fileCount)
{
    ReportEditorFlags flags;
    flags.textIsEmpty = plainText.trimmed().isEmpty();
    // White space with one file attached gives textIsEmpty true but isEmpty false.
    flags.isEmpty = flags.textIsEmpty && fileCount == 0;
    flags.overWordLimit = reportWordCount(plainText) > kReportRewriteWordLimit;
    return flags;
}

SubReportSideSheetNotifier::SubReportSideSheetNotifier(
    QString slug, std::shared_ptr<SubReportDraftPersistenceService> persistence)
    : StateNotifier(SubReportSideSheetState{})
    , m_slug(std::move(slug))
    , m_persistence(std::move(persistence))
{
}

// Gives the first match or -1, which callers must test before they index the list.
qsizetype SubReportSideSheetNotifier::indexOfFile(const QString &id) const
{
    const QList<UploadedFile> &files = state().selectedFiles;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].id == id)
            return i;
    }
    return -1;
}

void SubReportSideSheetNotifier::setEditorFlags(bool isEmpty, bool overWordLimit, bool textIsEmpty)
{
    auto next = state();
    next.isEmpty = isEmpty;
    next.overWordLimit = overWordLimit;
    next.textIsEmpty = textIsEmpty;
    setState(std::move(next));
}

// Leaves textIsEmpty and overWordLimit at their last values, unlike setEditorFlags, which replaces
// all three.
void SubReportSideSheetNotifier::setIsEmpty(bool value)
{
    auto next = state();
    next.isEmpty = value;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::addFile(UploadedFile file)
{
    auto next = state();
    next.selectedFiles.append(std::move(file));
    setState(std::move(next));
}

void SubReportSideSheetNotifier::removeFileAt(qsizetype index)
{
    // removeAt needs an index inside the list, so a stale or negative one ends here without a
    // state change.
    if (index < 0 || index >= state().selectedFiles.size())
        return;
    auto next = state();
    next.selectedFiles.removeAt(index);
    setState(std::move(next));
}

void SubReportSideSheetNotifier::removeFileById(const QString &id)
{
    auto next = state();
    next.selectedFiles.removeIf([&id](const UploadedFile &file) { return file.id == id; });
    setState(std::move(next));
}

void SubReportSideSheetNotifier::removeImageFiles()
{
    auto next = state();
    // Goes by file type alone, so images that were restored or attached from the start leave too.
    // Their entries in uploadedFileIds and initialAttachmentIds stay.
    next.selectedFiles.removeIf(
        [](const UploadedFile &file) { return file.fileType == FileType::Image; });
    setState(std::move(next));
}

void SubReportSideSheetNotifier::updateFileStatus(const QString &id, UploadStatus status,
                                                  std::optional<QString> errorText)
{
    const qsizetype at = indexOfFile(id);
    if (at < 0)
        return;
    auto next = state();
    // `at` was found in state() and `next` is a copy of it, so the index fits here too. Writing
    // through it detaches the copy's list and leaves the published one unchanged.
    next.selectedFiles[at].uploadStatus = status;
    // Replaced on each call: a status given without an error text clears the earlier error.
    next.selectedFiles[at].errorMessage = std::move(errorText);
    setState(std::move(next));
}

void SubReportSideSheetNotifier::updateFileProgress(const QString &id, double progress)
{
    const qsizetype at = indexOfFile(id);
    if (at < 0)
        return;
    auto next = state();
    next.selectedFiles[at].uploadProgress = progress;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::applyFileApiResponse(const QString &localId,
                                                      const UploadedFile &uploaded)
{
    const qsizetype at = indexOfFile(localId);
    if (at < 0)
        return;
    auto next = state();
    UploadedFile &file = next.selectedFiles[at];
    // The changes carry no id, so the file keeps its local one, and later updates and
    // uploadIdsToSend still find it by that.
    file = file.copyWith(UploadedFileChanges{.fileSize = uploaded.fileSize,
                                             .mimeType = uploaded.mimeType,
                                             .uploadStatus = UploadStatus::Completed,
                                             .uploadProgress = 1.0,
                                             .uploadUrl = uploaded.uploadUrl,
                                             .thumbnailUrl = uploaded.thumbnailUrl,
                                             .metadata = uploaded.metadata});
    next.uploadedFileIds.insert(localId, uploaded.id);
    setState(std::move(next));
}

void SubReportSideSheetNotifier::addInitialAttachment(UploadedFile file)
{
    auto next = state();
    // Both inserts read file.id, so they must come before the move below. Mapping the id to itself
    // lets uploadIdsToSend handle the attachment like a finished upload.
    next.uploadedFileIds.insert(file.id, file.id);
    next.initialAttachmentIds.insert(file.id);
    next.selectedFiles.append(std::move(file));
    setState(std::move(next));
}

QList<UploadedFile> SubReportSideSheetNotifier::restoreDraftFiles()
{
    SubReportDraftPersistenceService::RestoredFiles restored =
        m_persistence->loadDraftFiles(m_slug);
    // Without files no new state is published, and upload ids that came along are not taken over.
    if (restored.files.isEmpty())
        return {};
    // The list is passed as a copy because it is also returned to the caller.
    addRestoredFiles(restored.uploadIds, restored.files);
    return restored.files;
}

// Files are appended without comparing ids, so call this once per set of files. An upload id
// already stored under the same key is replaced.
void SubReportSideSheetNotifier::addRestoredFiles(const QHash<QString, QString> &uploadIds,
                                                  QList<UploadedFile> files)
{
    auto next = state();
    next.selectedFiles.append(std::move(files));
    for (auto it = uploadIds.constBegin(); it != uploadIds.constEnd(); ++it)
        next.uploadedFileIds.insert(it.key(), it.value());
    setState(std::move(next));
}

void SubReportSideSheetNotifier::persistDraftBody(const QString &body)
{
    m_persistence->saveDraftBody(m_slug, body);
}

std::optional<QString> SubReportSideSheetNotifier::loadDraftBody() const
{
    return m_persistence->loadDraftBody(m_slug);
}

void SubReportSideSheetNotifier::persistDraftFiles(bool skip)
{
    // Skipping writes nothing, so whatever was stored before is left as it is.
    if (skip)
        return;
    // The whole id map is handed over, including entries of files removed from the list.
    m_persistence->saveDraftFiles(state().uploadedFileIds, m_slug, state().selectedFiles);
}

void SubReportSideSheetNotifier::clearPersistedDraft()
{
    m_persistence->clearDraft(m_slug);
}

void SubReportSideSheetNotifier::startSavingDraft()
{
    auto next = state();
    next.savingDraft = true;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::startSendingScheduled()
{
    auto next = state();
    next.sendingScheduled = true;
    setState(std::move(next));
}

// Ends both startSavingDraft and startSendingScheduled, so the caller need not know which one ran.
// isSending is separate and ends with stopSending.
void SubReportSideSheetNotifier::stopSaving()
{
    auto next = state();
    next.savingDraft = false;
    next.sendingScheduled = false;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::startSending()
{
    auto next = state();
    next.isSending = true;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::stopSending()
{
    auto next = state();
    next.isSending = false;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::setScheduledAt(Instant at)
{
    auto next = state();
    next.scheduledAt = at;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::setEditAwaitingFullContent(bool value)
{
    auto next = state();
    next.editAwaitingFullContent = value;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::setSeedFailed(bool value)
{
    auto next = state();
    next.seedFailed = value;
    setState(std::move(next));
}

// Works one way: nothing here sets the flag back to false, so it holds for the rest of the
// notifier's life.
void SubReportSideSheetNotifier::markContentReplaced()
{
    auto next = state();
    next.contentReplacedInEditMode = true;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::setIsInsertingMention(bool value)
{
    auto next = state();
    next.isInsertingMention = value;
    setState(std::move(next));
}

void SubReportSideSheetNotifier::toggleEmojiPicker()
{
    auto next = state();
    next.showEmojiPicker = !next.showEmojiPicker;
    setState(std::move(next));
}

} // namespace tavrin
