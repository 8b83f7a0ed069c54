/*
 * Opens, creates and upgrades the reporter's SQLite file on the worker thread that owns its
 * connection. The constructor hands open() to the worker as its opening step; open() prepares the
 * folder, brings over a legacy file, then builds the schema or wipes and rebuilds it when the
 * stored version differs. The tables and indexes come from ReportSchema, and only the install id
 * is carried through a rebuild. The path is written by open() and read by filePath() under one
 * mutex, because the two can run on different threads.
 */
#include "error_reporter/database/report_database.h"

#include "base_repositories/local_persistence/database_relocation.h"
#include "error_reporter/database/report_schema.h"
#include "error_reporter/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// The file and its write-ahead log files, moved together.
bool moveDatabaseFiles(const QString &from, const QString &to)
{
    // Neither rename() nor copy() overwrites an existing target, so a database already at the new
    // place is kept. The old file is removed only after a complete copy.
    if (!QFile::rename(from, to)) {
        if (!QFile::copy(from, to))
            return false;
        QFile::remove(from);
    }
    // SQLite looks for these files under the database's own name plus the suffix, so they have to
    // follow it to the new name; commits still in the -wal file would otherwise be left behind. A
    // file that does not exist is skipped, as after a clean close.
    for (const QString &suffix : {u"-wal"_s, u"-shm"_s}) {
        if (!QFile::exists(from + suffix))
            continue;
        if (!QFile::rename(from + suffix, to + suffix) && QFile::copy(from + suffix, to + suffix))
            QFile::remove(from + suffix);
    }
    return true;
}

VoidResult execAll(SqlConnection &db, const std::vector<QString> &statements)
{
    for (const QString &sql : statements) {
        if (VoidResult done = db.exec(sql); done.isFailure())
            return done;
    }
    return VoidResult::success();
}

VoidResult createSchema(SqlConnection &db)
{
    for (const ReportSchema::Table &table : ReportSchema::tables()) {
        if (VoidResult done = db.exec(table.createSql); done.isFailure())
            return done;
    }
    if (VoidResult done = execAll(db, ReportSchema::eventIndexes()); done.isFailure())
        return done;
    return execAll(db, ReportSchema::httpIndexes());
}

VoidResult seedMeta(SqlConnection &db, const std::optional<QString> &installId)
{
    // The singleton column is left out: as an integer primary key it gets 1 in the empty table,
    // which its CHECK demands. A second insert would get 2 and be refused, so the table keeps to
    // one row.
    auto inserted = db.execute(
        u"INSERT INTO report_meta (schema_version, install_id, app_session_id) VALUES (?, ?, ?);"_s,
        {sqlValue(ReportSchema::kVersion), sqlValue(installId.value_or(newUuid())),
         sqlValue(newUuid())});
    if (const Failure *f = inserted.failure())
        return *f;
    return VoidResult::success();
}

// Any failure of this read means that no install id is carried over.
std::optional<QString> readInstallId(SqlConnection &db)
{
    auto row = db.selectOne<QString>(u"SELECT install_id FROM report_meta LIMIT 1;"_s, {},
                                     [](const SqlRow &r) { return r.text(0); });
    // The order matters, since each test guards the next dereference: a failed query, then no row,
    // then an empty id.
    if (!row.isSuccess() || !*row.data() || (*row.data())->isEmpty())
        return std::nullopt;
    return **row.data();
}

VoidResult wipeAndRecreate(SqlConnection &db)
{
    // Read before the drops, which take report_meta with them.
    const std::optional<QString> installId = readInstallId(db);
    for (const ReportSchema::Table &table : ReportSchema::tables()) {
        if (VoidResult done = db.exec(u"DROP TABLE IF EXISTS \"%1\";"_s.arg(table.name));
            done.isFailure())
            return done;
    }
    if (VoidResult done = createSchema(db); done.isFailure())
        return done;
    return seedMeta(db, installId);
}

} // namespace

struct ReportDatabase::Path {
    mutable QMutex mutex;
    QString file;
};

ReportDatabase::Options ReportDatabase::defaultOptions()
{
    return Options{[] { return DatabaseRelocation::appDataDirectory(); },
                   []() -> std::optional<QString> {
                       const QString documents =
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                       if (documents.isEmpty())
                           return std::nullopt;
                       return documents;
                   }};
}

ReportDatabase::ReportDatabase(Options options)
    : m_options(std::move(options))
    , m_path(std::make_unique<Path>())
{
    m_worker = std::make_unique<SqlWorker>(u"ReportDatabase"_s,
                                           [this](SqlConnection &db) { return open(db); });
}

ReportDatabase::~ReportDatabase()
{
    close();
}

void ReportDatabase::close()
{
    m_worker.reset();
}

QString ReportDatabase::filePath() const
{
    QMutexLocker lock(&m_path->mutex);
    return m_path->file;
}

VoidResult ReportDatabase::open(SqlConnection &db)
{
    const QString folder = m_options.resolveFolder ? m_options.resolveFolder() : QString();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return Failure{u"cannot prepare the report database folder"_s, {}};
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString file = QDir(folder).filePath(QString::fromLatin1(kFileName));
    // The legacy folder is looked at only while no file exists at the new place, so a database in
    // use is not replaced by an old one.
    if (!QFileInfo::exists(file) && m_options.resolveLegacyFolder) {
        const std::optional<QString> legacy = m_options.resolveLegacyFolder();
        const QString legacyFile =
            legacy ? QDir(*legacy).filePath(QString::fromLatin1(kFileName)) : QString();
        if (legacy && !DatabaseRelocation::samePath(*legacy, folder) &&
            QFileInfo::exists(legacyFile)) {
            const bool moved = moveDatabaseFiles(legacyFile, file);
            reportLog(lcReportDb(), moved ? ReportLogLevel::Fine : ReportLogLevel::Warning,
                      moved ? u"report.db.moved from=documents"_s
                            : u"report.db.move.fail from=documents"_s);
        }
    }
    if (VoidResult opened = db.open(file); opened.isFailure())
        return opened;
    // Set after opening, since SQLite may only just have created the file.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    auto version = db.userVersion();
    if (const Failure *f = version.failure())
        return *f;
    // SQLite reports 0 for a new file, so 0 means no schema yet; any other value but 5 leads to
    // the wipe.
    int stored = *version.data();
    if (stored != kSchemaVersion) {
        // The version is written in the same transaction as the schema, so a
        // kill half-way leaves the old version and the next opening starts over.
        VoidResult migrated = db.transaction<std::monostate>([&]() -> VoidResult {
            // Another opener (the crash helper, or a reporter closing over the
            // same file) may have made the schema since the read above; with the
            // write lock held the version read now is the one to act on.
            auto current = db.userVersion();
            if (const Failure *f = current.failure())
                return *f;
            // Written back to the outer variable, which the session step below reads. If the first
            // read gave 0 and another opener finished meanwhile, this gives 5: nothing is created,
            // and the found schema gets a new session id.
            stored = *current.data();
            if (stored == kSchemaVersion)
                return VoidResult::success();
            if (stored != 0)
                reportLog(
                    lcReportDb(), ReportLogLevel::Warning,
                    u"report.db.reset.on_upgrade from=%1 to=%2"_s.arg(stored).arg(kSchemaVersion));
            VoidResult steps = stored == 0 ? createSchema(db) : wipeAndRecreate(db);
            if (steps.isFailure())
                return steps;
            // wipeAndRecreate() seeds its own row; a second insert here would break the one-row
            // rule.
            if (stored == 0) {
                if (VoidResult seeded = seedMeta(db, std::nullopt); seeded.isFailure())
                    return seeded;
            }
            return db.setUserVersion(kSchemaVersion);
        });
        if (migrated.isFailure())
            return migrated;
    }
    if (VoidResult done = db.exec(u"PRAGMA foreign_keys = ON;"_s); done.isFailure())
        return done;
    if (VoidResult done = db.enableWal(); done.isFailure())
        return done;
    if (VoidResult done = db.exec(u"PRAGMA synchronous = NORMAL;"_s); done.isFailure())
        return done;
    // A schema this opening made has its session already; one found renews it.
    if (stored != 0) {
        auto refreshed =
            db.execute(u"UPDATE report_meta SET app_session_id = ?;"_s, {sqlValue(newUuid())});
        if (const Failure *f = refreshed.failure())
            return *f;
    }
    // Set last, so a failed first opening leaves filePath() empty.
    QMutexLocker lock(&m_path->mutex);
    m_path->file = file;
    return VoidResult::success();
}

} // namespace tavrin
