#pragma once

#include "core/state/state_notifier.h"
#include "core/time/instant.h"
#include "features/chat/domain/sub_report_draft_persistence_service.h"
#include "features/uploads/domain/uploaded_file.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin {

/// What the report editor keeps beyond one rebuild of its sheet: the files
/// with their upload progress, which upload id each one got, the attachments
/// the report already had, and the editor's flags.
struct SubReportSideSheetState {
    bool isEmpty = true;
    bool textIsEmpty = true;
    /// More than 800 words: too long for a rewrite.
    bool overWordLimit = false;
    bool savingDraft = false;
    bool sendingScheduled = false;
    bool isSending = false;
    bool editAwaitingFullContent = false;
    /// Filling the editor from an existing body dropped what it cannot show.
    bool seedFailed = false;
    bool contentReplacedInEditMode = false;
    /// Once picked, kept until the sheet closes.
    std::optional<Instant> scheduledAt;
    bool isInsertingMention = false;
    bool showEmojiPicker = false;
    QList<UploadedFile> selectedFiles;
    /// Local file id → the service's upload id. Removing a file keeps its entry:
    /// an edit tells removed initial attachments by the ids no file maps to.
    QHash<QString, QString> uploadedFileIds;
    QSet<QString> initialAttachmentIds;

    [[nodiscard]] bool isBusy() const { return savingDraft || sendingScheduled || isSending; }
    /// For every completed file, its upload id; a completed file without one adds nothing.
    [[nodiscard]] QStringList uploadIdsToSend() const;

    bool operator==(const SubReportSideSheetState &) const = default;
};

/// The flags the editor derives from its plain text on every change.
struct ReportEditorFlags {
    bool isEmpty = true;
    bool textIsEmpty = true;
    bool overWordLimit = false;

    bool operator==(const ReportEditorFlags &) const = default;
};

/// The words of a text: runs of non-white-space characters.
[[nodiscard]] qsizetype reportWordCount(const QString &plainText);
/// The limit of a rewrite: a text of more words is refused before it is sent.
inline constexpr qsizetype kReportRewriteWordLimit = 800;
[[nodiscard]] ReportEditorFlags reportEditorFlags(const QString &plainText, qsizetype fileCount);

/// The report editor's state for one conversation. UI thread.
class SubReportSideSheetNotifier final : public StateNotifier<SubReportSideSheetState> {
public:
    SubReportSideSheetNotifier(QString slug,
                               std::shared_ptr<SubReportDraftPersistenceService> persistence);

    [[nodiscard]] const QString &slug() const { return m_slug; }

    void setEditorFlags(bool isEmpty, bool overWordLimit, bool textIsEmpty);
    void setIsEmpty(bool value);

    void addFile(UploadedFile file);
    /// Nothing for a position outside the list.
    void removeFileAt(qsizetype index);
    /// Every file with that id.
    void removeFileById(const QString &id);
    void removeImageFiles();
    /// The first file with that id; nothing when there is none.
    void updateFileStatus(const QString &id, UploadStatus status,
                          std::optional<QString> errorText = std::nullopt);
    void updateFileProgress(const QString &id, double progress);
    /// Marks the first file of `localId` completed with what the upload
    /// answered (a value it lacks keeps the file's own) and maps it to
    /// `uploaded.id`; nothing at all when no file has that id.
    void applyFileApiResponse(const QString &localId, const UploadedFile &uploaded);
    /// An attachment the report already had: its id is already the upload id.
    void addInitialAttachment(UploadedFile file);

    /// The device copy's files that still exist, added to the sheet; the editor
    /// uploads again each one not completed.
    QList<UploadedFile> restoreDraftFiles();
    void addRestoredFiles(const QHash<QString, QString> &uploadIds, QList<UploadedFile> files);
    void persistDraftBody(const QString &body);
    [[nodiscard]] std::optional<QString> loadDraftBody() const;
    void persistDraftFiles(bool skip = false);
    void clearPersistedDraft();

    void startSavingDraft();
    void startSendingScheduled();
    void stopSaving();
    void startSending();
    void stopSending();
    void setScheduledAt(Instant at);
    void setEditAwaitingFullContent(bool value);
    void setSeedFailed(bool value);
    void markContentReplaced();
    void setIsInsertingMention(bool value);
    void toggleEmojiPicker();

private:
    [[nodiscard]] qsizetype indexOfFile(const QString &id) const;

    QString m_slug;
    std::shared_ptr<SubReportDraftPersistenceService> m_persistence;
};

} // namespace tavrin
