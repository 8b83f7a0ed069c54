/*
 * Saves bytes or an already written file into a per-type folder without replacing what is there.
 * The public calls read the clock, then startSaveJob packs plain values into a SaveJob and
 * runSaveJob does the disk work on a worker thread. There, the index rises until a name is free,
 * and writeBytes or moveFile fills it. An error travels as a SaveError: its description goes to
 * the log, its kind to the caller, and failureMessage turns the kind into text for the user.
 */
#include "utils/files/save_file_util.h"

#include "core/logging/dev_log.h"
#include "l10n/app_localizations.h"
#include "utils/files/save_file_names.h"
#include "utils/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <filesystem>
#include <system_error>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kSaveFileComponent = u"SaveFileUtil";

// Everything is held by value, so the worker shares nothing with the SaveFileUtil that started it,
// which may be gone before the job ends.
struct SaveJob {
    QString folder;
    QString extension;
    QString identifier;
    QDateTime localTime;
    std::variant<QByteArray, QString> source; // bytes, or the path of a file to move
};

// A failure with what the log line needs to say about it.
struct SaveError {
    SaveFileFailure failure;
    QString description;
};

// A read-only file system counts as a permission problem too, so the user gets the same message
// for it.
bool isPermissionError(const std::error_code &error)
{
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::read_only_file_system;
}

SaveError fileSystemError(const QString &what, const std::error_code &error)
{
    return SaveError{isPermissionError(error) ? SaveFileFailure::PermissionDenied
                                              : SaveFileFailure::WriteFailed,
                     what + u" (filesystem error, code "_s + QString::number(error.value()) +
                         u": "_s + QString::fromStdString(error.message()) + u')'};
}

// No value means success; the same holds for moveFile.
std::optional<SaveError> writeBytes(const QString &target, const QByteArray &bytes)
{
    QFile file(target);
    // NewOnly: a file that appeared since the name was chosen is never overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // The error text alone does not tell a refused folder from other causes, so the folder's
        // own write permission picks the kind.
        const bool folderWritable = QFileInfo(QFileInfo(target).absolutePath()).isWritable();
        return SaveError{folderWritable ? SaveFileFailure::WriteFailed
                                        : SaveFileFailure::PermissionDenied,
                         u"open failed (file error: "_s + file.errorString() + u')'};
    }
    // The flush is part of the test because write() may only fill a buffer; a full disk can show
    // up as late as here.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        // Read before close() and remove(), which can reset or replace the error.
        const QString reason = file.errorString();
        file.close();
        file.remove(); // a partial file must not pass for the saved one
        return SaveError{SaveFileFailure::WriteFailed,
                         u"write failed (file error: "_s + reason + u')'};
    }
    file.close();
    return std::nullopt;
}

// Never replaces a file: another save may have taken the name since it was
// chosen (a plain rename would overwrite it). `nameTaken` says so, for the
// caller to try the next name.
std::optional<SaveError> moveFile(const QString &target, const QString &sourcePath, bool &nameTaken)
{
    nameTaken = false;
    // Built from UTF-16, so names outside ASCII do not depend on the platform's narrow encoding.
    const std::filesystem::path from(sourcePath.toStdU16String());
    const std::filesystem::path to(target.toStdU16String());
    std::error_code error;
    // A hard link gives the file its new name in one step and fails if that name exists, with no
    // gap between check and creation. No data is copied; removing the old name below completes the
    // move.
    std::filesystem::create_hard_link(from, to, error);
    if (error == std::errc::file_exists) {
        nameTaken = true;
        return fileSystemError(u"name taken"_s, error);
    }
    if (error) {
        // Across file systems (or without hard links): copy, never over a file.
        std::error_code copyError;
        // Without options, copy_file reports an existing target as an error instead of replacing
        // it. A link that failed for another reason, such as a missing source, ends up here too
        // and is reported as a failed copy.
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, copyError);
        if (copyError == std::errc::file_exists) {
            nameTaken = true;
            return fileSystemError(u"name taken"_s, copyError);
        }
        if (copyError)
            return fileSystemError(u"copy failed"_s, copyError);
    }
    // The target is complete by now, so a source that cannot be removed is only logged and the
    // save still succeeds.
    std::error_code removeError;
    std::filesystem::remove(from, removeError);
    if (removeError) {
        devWarn(lcSaveFileUtil(), kSaveFileComponent,
                u"source cleanup failed: "_s + sourcePath + u" ("_s +
                    QString::fromStdString(removeError.message()) + u')');
    }
    return std::nullopt;
}

// Runs on a worker thread: values in, a value out.
SaveFileResult runSaveJob(const SaveJob &job)
{
    std::error_code error;
    const std::filesystem::path folder(job.folder.toStdU16String());
    // Folders that already exist are no error.
    std::filesystem::create_directories(folder, error);
    std::optional<SaveError> failed;
    QString target;
    if (error) {
        failed = fileSystemError(u"could not create "_s + job.folder, error);
    } else {
        // Index 0 gives the plain name, 1 adds " (1)". With both of these on disk, the save lands
        // on " (2)".
        for (int index = 0;; ++index) {
            target = QDir(job.folder)
                         .absoluteFilePath(SaveFileNames::buildSaveFileName(
                             job.extension, job.identifier, job.localTime, index));
            // This only skips names known to be taken. The guard against a file that appears a
            // moment later is the exclusive creation in writeBytes and moveFile.
            if (QFileInfo::exists(target))
                continue;
            if (const auto *bytes = std::get_if<QByteArray>(&job.source)) {
                failed = writeBytes(target, *bytes);
                break;
            }
            bool nameTaken = false;
            failed = moveFile(target, std::get<QString>(job.source), nameTaken);
            // Leaves on success and on a real error. After a taken name, `failed` still holds that
            // error, but the loop ends only right after a new assignment, so the old one is never
            // reported.
            if (!nameTaken)
                break;
        }
    }
    if (failed) {
        devWarn(lcSaveFileUtil(), kSaveFileComponent, u"Save failed: "_s + failed->description);
        return SaveFileResult{std::nullopt, failed->failure, false};
    }
    devLog(lcSaveFileUtil(), kSaveFileComponent, u"write complete, file="_s + target);
    return SaveFileResult{target, std::nullopt, true};
}

// Starts the save on a worker. Not a coroutine itself: file-local types must not
// sit in a coroutine frame (GCC's -Wsubobject-linkage).
QFuture<SaveFileResult> startSaveJob(const QString &baseFolder, QDateTime localTime,
                                     QString extension, QString identifier,
                                     std::variant<QByteArray, QString> source)
{
    // Resolved here only to choose the folder: "JPG" becomes "jpg" and goes to "Images". The job
    // keeps the extension as given, and buildSaveFileName resolves it again by the same rule.
    const QString subFolder =
        SaveFileNames::subFolderFor(SaveFileNames::resolveSaveExtension(extension));
    const QString folder =
        QDir(baseFolder).filePath(SaveFileUtil::kDownloadsFolderName.toString() + u'/' + subFolder);
    SaveJob job{folder, std::move(extension), std::move(identifier), std::move(localTime),
                std::move(source)};
    return QtConcurrent::run(&runSaveJob, std::move(job));
}

} // namespace

QString failureMessage(const AppLocalizations &l10n, SaveFileFailure failure)
{
    switch (failure) {
    case SaveFileFailure::PermissionDenied: return l10n.saveFilePermissionDenied();
    case SaveFileFailure::WriteFailed: return l10n.saveFileWriteFailed();
    }
    // Reached only by a value outside the listed ones. Without a default case, compilers can warn
    // when a new kind has no message.
    return QString();
}

// The clock is kept as a pointer, so it must outlive this object.
SaveFileUtil::SaveFileUtil(QString baseFolder, Clock &clock, QTimeZone local)
    : m_baseFolder(std::move(baseFolder))
    , m_clock(&clock)
    , m_local(std::move(local))
{
}

// Can still be empty if the system names neither folder.
QString SaveFileUtil::defaultBaseFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty())
        return downloads;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Does not look at the disk. The name a save really gets can have a later time or a higher index.
QString SaveFileUtil::buildSaveFileName(QStringView extension, QStringView identifier,
                                        int index) const
{
    const QDateTime localTime = m_clock->now().toDateTime().toTimeZone(m_local);
    return SaveFileNames::buildSaveFileName(extension, identifier, localTime, index);
}

QCoro::Task<SaveFileResult> SaveFileUtil::saveBytes(QByteArray bytes, QString extension,
                                                    QString identifier) const
{
    // The time stamp is read here, on the UI thread that owns the clock, once per save.
    co_return co_await startSaveJob(m_baseFolder, m_clock->now().toDateTime().toTimeZone(m_local),
                                    std::move(extension), std::move(identifier), std::move(bytes));
}

QCoro::Task<bool> SaveFileUtil::saveFileSilently(QByteArray bytes, QString fileExtension,
                                                 QString identifier) const
{
    // The kind of failure is dropped here; the log line from the worker still tells the cause.
    const SaveFileResult result =
        co_await saveBytes(std::move(bytes), std::move(fileExtension), std::move(identifier));
    co_return result.path.has_value();
}

// On success the source file is moved away. On failure it stays, because it is removed only after
// the target is complete.
QCoro::Task<SaveFileResult> SaveFileUtil::saveStreamedFile(QString extension, QString identifier,
                                                           QString sourcePath) const
{
    co_return co_await startSaveJob(m_baseFolder, m_clock->now().toDateTime().toTimeZone(m_local),
                                    std::move(extension), std::move(identifier),
                                    std::move(sourcePath));
}

std::optional<QString> SaveFileUtil::publicTwinOf(QStringView path)
{
    // Only mobile app-private folders have a public twin; ordinary desktop paths none.
    if (!path.contains(u"/Android/data/"))
        return std::nullopt;
    const QFileInfo file(path.toString());
    // Only the last folder name carries over: ".../Android/data/app/files/Images/a.png" maps to
    // "Images/a.png" under the download folder. The result is a computed path; whether such a file
    // exists is not checked.
    const QString parentName = file.dir().dirName();
    return QDir(defaultBaseFolder())
        .filePath(kDownloadsFolderName.toString() + u'/' + parentName + u'/' + file.fileName());
}

bool SaveFileUtil::isAppPrivatePath(QStringView path)
{
    Q_UNUSED(path);
    return false;
}

} // namespace tavrin
