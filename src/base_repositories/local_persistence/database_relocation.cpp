/*
 * Decides which folder the database is opened from and, when needed, moves it there from the
 * documents folder. The move happens only if the target has no database yet and the old one
 * carries this program's own cache_entries definition. Files are copied under temporary names,
 * checked for changes made meanwhile, and renamed into place before the old ones are deleted. If
 * the copy fails, the leftovers are cleared and the old folder is used.
 */
#include "base_repositories/local_persistence/database_relocation.h"

#include "base_repositories/local_persistence/app_database_schema.h"
#include "base_repositories/local_persistence/file_cache_keys.h"
#include "base_repositories/local_persistence/logging.h"
#include "core/logging/dev_log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRelocationComponent = u"DatabaseRelocation";

QString databaseFile(const QString &folder, const QString &suffix = {})
{
    // The suffix goes straight after the file name, so "-wal" names the write-ahead log SQLite
    // keeps beside the database.
    return QDir(folder).filePath(QString::fromLatin1(DatabaseRelocation::kDatabaseFileName) +
                                 suffix);
}

Failure fileFailure(const QString &message)
{
    return Failure{message, {}};
}

// Removes a file when present; an existing file that cannot be removed is an error.
std::optional<Failure> removeIfExists(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.remove())
        return fileFailure(u"cannot delete "_s + path + u": "_s + file.errorString());
    return std::nullopt;
}

// The cache_entries table as this program has always created it: every version
// writes the same definition, and other software naming a file
// "app_database.sqlite" has no reason to.
QString ownCacheEntriesDefinition()
{
    QString sql = AppDatabaseSchema::createTableSql(u"cache_entries"_s);
    // SQLite stores a table's definition without IF NOT EXISTS and without the closing semicolon,
    // so both are removed to allow an exact comparison.
    sql.replace(u"CREATE TABLE IF NOT EXISTS "_s, u"CREATE TABLE "_s);
    if (sql.endsWith(u';'))
        sql.chop(1);
    return sql;
}

// Runs before a copy and again after a failed one. A stale "-wal" left in the target could
// otherwise be taken for the log of the new database. The database file itself is not in the list.
std::optional<Failure> deleteCopyLeftovers(const QString &folder)
{
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s, u".relocating"_s, u"-wal.relocating"_s}) {
        if (auto failure = removeIfExists(databaseFile(folder, suffix)))
            return failure;
    }
    return std::nullopt;
}

// Stops at the first file that cannot be removed, so the database stays if its log does. The
// failure is logged and reported but not returned, since the target is already complete by then.
void deleteLegacyDatabase(const QString &legacy, const std::function<void(const Failure &)> &report)
{
    // The log and shared-memory files go before the database itself.
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s, QString()}) {
        const QString path = databaseFile(legacy, suffix);
        if (auto failure = removeIfExists(path)) {
            devWarn(lcDatabaseRelocation(), kRelocationComponent,
                    u"failed to delete legacy "_s + path + u": "_s + failure->message);
            if (report)
                report(*failure);
            return;
        }
    }
}

// The final database name appears only in the last step. Since resolveDatabaseDirectory looks for
// that name, a copy interrupted earlier is tried again on the next call.
std::optional<Failure> copyDatabase(const QString &legacy, const QString &target,
                                    const std::function<void()> &afterCopy)
{
    if (!QDir().mkpath(target))
        return fileFailure(u"cannot create "_s + target);
    if (auto failure = deleteCopyLeftovers(target))
        return failure;
    const QStringList legacyFiles{databaseFile(legacy), databaseFile(legacy, u"-wal"_s)};
    // Taken before the first byte is copied. A missing log is stamped too, so one that appears
    // during the copy counts as a change.
    const QString before = DatabaseRelocation::fileStamp(legacyFiles);

    QFile database(databaseFile(legacy));
    // QFile::copy does not overwrite an existing file, which is why old leftovers had to be
    // deleted first.
    if (!database.copy(databaseFile(target, u".relocating"_s)))
        return fileFailure(u"cannot copy "_s + database.fileName() + u": "_s +
                           database.errorString());
    // The log may be absent, as SQLite normally removes it when the last connection closes. If
    // present, it can hold commits not yet in the database file.
    const bool hasLog = QFile::exists(legacyFiles.at(1));
    if (hasLog) {
        QFile log(legacyFiles.at(1));
        if (!log.copy(databaseFile(target, u"-wal.relocating"_s)))
            return fileFailure(u"cannot copy "_s + log.fileName() + u": "_s + log.errorString());
    }
    // Called between the copy and the second stamp, so a change it makes to the legacy files is
    // detected.
    if (afterCopy)
        afterCopy();
    if (DatabaseRelocation::fileStamp(legacyFiles) != before) {
        return fileFailure(
            u"legacy database changed during copy — another app instance is writing to "_s +
            databaseFile(legacy));
    }
    // The log is renamed first: a database without its log would lose the last commits.
    if (hasLog &&
        !QFile::rename(databaseFile(target, u"-wal.relocating"_s), databaseFile(target, u"-wal"_s)))
        return fileFailure(u"cannot rename the copied log in "_s + target);
    if (!QFile::rename(databaseFile(target, u".relocating"_s), databaseFile(target)))
        return fileFailure(u"cannot rename the copied database in "_s + target);
    return std::nullopt;
}

} // namespace

bool DatabaseRelocation::isOwnDatabase(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    // Immutable and read-only: looking creates no journal, lock or index file
    // beside somebody else's database.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded() +
                           "?mode=ro&immutable=1";
    // SQLite may hand back a handle even when opening fails, so the close below runs on both
    // paths; closing a null handle does nothing.
    sqlite3 *db = nullptr;
    bool own = false;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = "
                               "'cache_entries';",
                               -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
            // The whole text must match, so a difference of a single space makes the database
            // count as foreign.
            own = text && QString::fromUtf8(text) == ownCacheEntriesDefinition();
        }
        // The statement must be finalized before the close, or sqlite3_close reports busy and
        // leaves the connection open.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return own;
}

// Compares only the file name made from the key and the name of the parent folder. It does not
// check that the file exists.
bool DatabaseRelocation::isOwnCacheFile(const QString &path, const QString &cacheKey)
{
    const QFileInfo file(path);
    return file.fileName() == cacheFileName(cacheKey) &&
           file.dir().dirName() == QLatin1StringView(kCacheFolderName);
}

QString DatabaseRelocation::appDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::optional<QString> DatabaseRelocation::legacyAppDataDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents location there is no legacy folder, and resolveDatabaseDirectory then
    // returns the target.
    if (documents.isEmpty())
        return std::nullopt;
    return documents;
}

// Compares text only, so symbolic links are not resolved. On Windows "C:\Data\App\" and
// "c:/data/x/../app" are equal.
bool DatabaseRelocation::samePath(const QString &a, const QString &b)
{
    const QString left = QDir::cleanPath(QDir::fromNativeSeparators(a));
    const QString right = QDir::cleanPath(QDir::fromNativeSeparators(b));
#ifdef Q_OS_WIN
    return left.compare(right, Qt::CaseInsensitive) == 0;
#else
    return left == right;
#endif
}

// One "size:microseconds" part per file, in list order. A 4096-byte file written at microsecond 5,
// followed by a missing one, gives "4096:5|-1:0".
QString DatabaseRelocation::fileStamp(const QStringList &files)
{
    QStringList parts;
    for (const QString &file : files) {
        std::error_code error;
        const std::filesystem::path path(file.toStdU16String());
        const auto size = std::filesystem::file_size(path, error);
        // A real size cannot be -1, so an unreadable file never looks like an empty one.
        if (error) {
            parts.append(u"-1:0"_s);
            continue;
        }
        const auto written = std::filesystem::last_write_time(path, error);
        qint64 micros = 0;
        if (!error) {
            const auto system = std::chrono::file_clock::to_sys(written);
            micros =
                std::chrono::duration_cast<std::chrono::microseconds>(system.time_since_epoch())
                    .count();
        }
        parts.append(u"%1:%2"_s.arg(qint64(size)).arg(micros));
    }
    return parts.join(u'|');
}

QString DatabaseRelocation::resolveDatabaseDirectory(
    const QString &target, const std::optional<QString> &legacy,
    const std::function<void(const Failure &)> &report, const std::function<void()> &afterCopy)
{
    if (!legacy || samePath(*legacy, target))
        return target;
    // An existing target database wins, so a legacy one found later cannot replace it.
    if (QFile::exists(databaseFile(target)))
        return target;
    if (!QFile::exists(databaseFile(*legacy)))
        return target;
    // The legacy folder is the user's documents folder: a database there that this
    // program did not write stays where it is, untouched.
    if (!isOwnDatabase(databaseFile(*legacy))) {
        devLog(lcDatabaseRelocation(), kRelocationComponent,
               u"the legacy folder holds a database this program did not write; left in place"_s);
        return target;
    }
    if (auto failure = copyDatabase(*legacy, target, afterCopy)) {
        devWarn(lcDatabaseRelocation(), kRelocationComponent,
                u"relocation failed — opening legacy database at "_s + databaseFile(*legacy) +
                    u": "_s + failure->message);
        if (report)
            report(*failure);
        // A failed cleanup is only logged, because the legacy database is opened either way.
        if (auto cleanup = deleteCopyLeftovers(target)) {
            devWarn(lcDatabaseRelocation(), kRelocationComponent,
                    u"failed to clear copy leftovers in "_s + target + u": "_s + cleanup->message);
        }
        return *legacy;
    }
    devLog(lcDatabaseRelocation(), kRelocationComponent, u"database moved to "_s + target);
    // Deletion waits until the copy has its final name, so a complete database exists throughout.
    // The target is returned even if this fails.
    deleteLegacyDatabase(*legacy, report);
    return target;
}

} // namespace tavrin
