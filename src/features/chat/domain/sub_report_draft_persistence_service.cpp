/*
 * Keeps a report draft's text and file list in a string preferences store, under two keys per
 * slug. The files are written as one compact JSON array with enumerations stored by name, and
 * loading reads the members back entry by entry. Writes are started and left to run, so callers
 * learn nothing of their outcome. The entry readers report bad data by throwing, and
 * loadDraftFiles catches that and returns an empty result instead of a partial list.
 */
#include "features/chat/domain/sub_report_draft_persistence_service.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/time/clock.h"
#include "features/auth/domain/session_environment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <QCoroTask>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

Q_LOGGING_CATEGORY(lcReportDraftFiles, "tavrin.chat.report_draft_files", QtInfoMsg)

constexpr QStringView kReportDraftComponent = u"SubReportDraftPersistenceService";

// The stored names of the record's enumerations, in enumerator order.
constexpr std::array<QStringView, 4> kReportDraftSources{u"camera", u"gallery", u"file",
                                                         u"document"};

// The enumerator's value is the index, so the table must keep the order and the length of
// FileSource; an enumerator without a name would read past its end.
QString reportDraftSourceName(FileSource source)
{
    return kReportDraftSources[static_cast<std::size_t>(source)].toString();
}

// An unknown or missing name becomes File, so such an entry still restores instead of spoiling the
// list.
FileSource reportDraftSourceFrom(const QString &name)
{
    for (std::size_t i = 0; i < kReportDraftSources.size(); ++i) {
        if (kReportDraftSources[i] == name)
            return static_cast<FileSource>(i);
    }
    return FileSource::File;
}

// Compares with fileTypeName, the function that wrote the name, so both directions stay in step. A
// new FileType has to join this list, or it comes back as Other.
FileType reportDraftTypeFrom(const QString &name)
{
    for (FileType type :
         {FileType::Image, FileType::Document, FileType::Audio, FileType::Video, FileType::Other}) {
        if (fileTypeName(type) == name)
            return type;
    }
    return FileType::Other;
}

QJsonValue reportDraftOptional(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// A member that must be a text or null; another kind ends the restore.
std::optional<QString> reportDraftOptionalText(const QJsonObject &entry, const QString &key)
{
    const QJsonValue value = entry.value(key);
    // A missing member reads the same as an explicit null, so an entry stored without the key
    // still restores.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw std::runtime_error("member of the wrong kind");
    return value.toString();
}

void reportDraftIssueWrite(QCoro::Task<bool> write)
{
    // The store keeps its own order; nobody waits for the file.
    startDetached(std::move(write), QCoreApplication::instance(), [](bool) {});
}

UploadedFile reportDraftFileFrom(const QJsonObject &entry, Instant now)
{
    UploadedFile file;
    const QJsonValue id = entry.value(u"id"_s);
    // The id is the one member an entry cannot do without, since it is also the key into the
    // upload id map. The throw costs the whole list, not just this file.
    if (!id.isString())
        throw std::runtime_error("file without a text id");
    file.id = id.toString();
    file.filePath = entry.value(u"filePath"_s).toString();
    file.source = reportDraftSourceFrom(entry.value(u"source"_s).toString());
    file.fileType = reportDraftTypeFrom(entry.value(u"type"_s).toString());
    // Only a finished upload is trusted: anything else is sent again.
    const bool completed = entry.value(u"uploadStatus"_s).toString(u"pending"_s) == u"completed"_s;
    file.uploadStatus = completed ? UploadStatus::Completed : UploadStatus::Pending;
    // Progress follows from the status and the stored number is not read: a file saved as
    // uploading at 0.6 comes back pending at 0.0.
    file.uploadProgress = completed ? 1.0 : 0.0;
    file.fileName = reportDraftOptionalText(entry, u"fileName"_s);
    file.mimeType = reportDraftOptionalText(entry, u"mimeType"_s);
    file.uploadUrl = reportDraftOptionalText(entry, u"uploadUrl"_s);
    file.thumbnailUrl = reportDraftOptionalText(entry, u"thumbnailUrl"_s);
    const QJsonValue size = entry.value(u"fileSize"_s);
    // toInteger gives 0 for a number that is not whole, so 2048 passes this comparison while 12.5
    // is compared with 0 and leaves the size unset. A size that was unknown when saved was written
    // as 0 and returns as 0.
    if (size.isDouble() && size.toDouble() == double(size.toInteger()))
        file.fileSize = size.toInteger();
    const QJsonValue created = entry.value(u"createdAt"_s);
    const std::optional<Instant> at =
        created.isString() ? Instant::parse(created.toString()) : std::nullopt;
    // An absent or unreadable time becomes the moment of loading, so a bad date never rejects an
    // entry.
    file.createdAt = at.value_or(now);
    return file;
}

} // namespace

SubReportDraftPersistenceService::SubReportDraftPersistenceService(SharedPrefUtils &prefs,
                                                                   Clock &clock)
    : m_prefs(prefs)
    , m_clock(clock)
{
}

QString SubReportDraftPersistenceService::bodyKey(const QString &slug)
{
    return u"sub_report_draft_"_s + slug;
}

QString SubReportDraftPersistenceService::filesKey(const QString &slug)
{
    return u"sub_report_draft_files_"_s + slug;
}

// An empty body is handed to the store like any other text; removing the key is left to
// clearDraft.
void SubReportDraftPersistenceService::saveDraftBody(const QString &slug, const QString &body)
{
    reportDraftIssueWrite(m_prefs.saveString(bodyKey(slug), body));
}

std::optional<QString> SubReportDraftPersistenceService::loadDraftBody(const QString &slug) const
{
    return m_prefs.getString(bodyKey(slug));
}

// Replaces the stored list as a whole: a file missing from `files` vanishes from the draft, and an
// empty list is stored as "[]" rather than removed.
void SubReportDraftPersistenceService::saveDraftFiles(const UploadIdMap &uploadIds,
                                                      const QString &slug,
                                                      const QList<UploadedFile> &files)
{
    QJsonArray list;
    for (const UploadedFile &file : files) {
        QJsonObject entry{
            {u"id"_s, file.id},
            {u"filePath"_s, file.filePath},
            {u"fileName"_s, reportDraftOptional(file.fileName)},
            {u"fileSize"_s, file.fileSize.value_or(0)},
            {u"mimeType"_s, reportDraftOptional(file.mimeType)},
            {u"source"_s, reportDraftSourceName(file.source)},
            {u"type"_s, fileTypeName(file.fileType)},
            {u"uploadStatus"_s, uploadStatusName(file.uploadStatus)},
            {u"uploadProgress"_s, file.uploadProgress},
            {u"uploadUrl"_s, reportDraftOptional(file.uploadUrl)},
            {u"thumbnailUrl"_s, reportDraftOptional(file.thumbnailUrl)},
            {u"createdAt"_s, file.createdAt.toIsoString()},
        };
        // Without a mapping the member is left out altogether, and loading then finds no upload id
        // for the file even when it is completed.
        if (const auto mapped = uploadIds.constFind(file.id); mapped != uploadIds.constEnd())
            entry.insert(u"apiFileId"_s, *mapped);
        list.append(entry);
    }
    reportDraftIssueWrite(m_prefs.saveString(
        filesKey(slug), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))));
    devLog(lcReportDraftFiles(), kReportDraftComponent,
           u"saved %1 draft files for slug=%2"_s.arg(files.size()).arg(slug));
}

SubReportDraftPersistenceService::RestoredFiles
SubReportDraftPersistenceService::loadDraftFiles(const QString &slug) const
{
    const std::optional<QString> stored = m_prefs.getString(filesKey(slug));
    // Nothing stored is the ordinary case of no draft, so it returns without the warning that
    // damaged data gets.
    if (!stored)
        return {};
    try {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isArray())
            throw std::runtime_error("not a list");
        RestoredFiles restored;
        // Read once before the loop, so entries without a usable time share the same moment.
        const Instant now = m_clock.now();
        for (const QJsonValue &value : document.array()) {
            // Throws instead of skipping: one malformed entry discards the files already collected
            // as well.
            if (!value.isObject())
                throw std::runtime_error("entry is not a map");
            const QJsonObject entry = value.toObject();
            // Tested before the entry is parsed, so bad members of a file that is gone cannot end
            // the restore. A missing path reads as an empty text, for which exists() is false, and
            // is dropped too.
            if (!QFileInfo::exists(entry.value(u"filePath"_s).toString()))
                continue;
            UploadedFile file = reportDraftFileFrom(entry, now);
            const QJsonValue apiId = entry.value(u"apiFileId"_s);
            // The upload id of an unfinished file is ignored even if stored, because the pending
            // status means a new upload.
            if (file.uploadStatus == UploadStatus::Completed && apiId.isString())
                restored.uploadIds.insert(file.id, apiId.toString());
            restored.files.append(std::move(file));
        }
        return restored;
    } catch (const std::exception &e) {
        devWarn(lcReportDraftFiles(), kReportDraftComponent,
                u"Draft files load error: "_s + QString::fromUtf8(e.what()));
        return {};
    }
}

// Body and files live under separate keys, so clearing takes two independent writes.
void SubReportDraftPersistenceService::clearDraft(const QString &slug)
{
    reportDraftIssueWrite(m_prefs.remove(bodyKey(slug)));
    reportDraftIssueWrite(m_prefs.remove(filesKey(slug)));
}

const Provider<std::shared_ptr<SubReportDraftPersistenceService>>
    subReportDraftPersistenceServiceProvider{
        [](Ref &ref) {
            return std::make_shared<SubReportDraftPersistenceService>(
                *ref.watch(sessionPrefsProvider), ref.clock());
        },
        {.name = "subReportDraftPersistenceServiceProvider"}};

} // namespace tavrin
