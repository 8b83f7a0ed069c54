#include "core/storage/private_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace tavrin {

namespace {

// Only the permission bits that say who may read, write or enter.
constexpr QFileDevice::Permissions kAccessBits{
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther};

bool restrictEntry(const QFileInfo &entry)
{
    if (entry.isSymLink())
        return false;
    const QFileDevice::Permissions wanted = entry.isDir() ? kOwnerOnlyFolder : kOwnerOnlyFile;
    if ((entry.permissions() & kAccessBits) == wanted)
        return false;
    return QFile::setPermissions(entry.absoluteFilePath(), wanted);
}

} // namespace

bool makePrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir();
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    const QString parent = QFileInfo(clean).absolutePath();
    if (!QDir().mkpath(parent))
        return false;
    // Made with its rights, so that it is never open to others for a moment.
    return QDir().mkdir(clean, kOwnerOnlyFolder) || QFileInfo(clean).isDir();
}

bool makePrivateFile(const QString &path)
{
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnlyFile))
        return true;
    // Another writer may have made it meanwhile.
    return QFileInfo::exists(path);
}

void restrictFileToOwner(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && info.isFile())
        restrictEntry(info);
}

bool openPrivateFile(QFile &file, QIODevice::OpenMode mode)
{
    if (!file.open(mode, kOwnerOnlyFile))
        return false;
    // An existing file keeps its rights when opened: narrow them.
    if ((file.permissions() & kAccessBits) != kOwnerOnlyFile)
        file.setPermissions(kOwnerOnlyFile);
    return true;
}

bool openPrivateSaveFile(QSaveFile &file)
{
    // The rights set here are the temporary file's, which the commit renames
    // into place; a replaced file's rights would otherwise be copied.
    return file.open(QIODevice::WriteOnly) && file.setPermissions(kOwnerOnlyFile);
}

QString privateCacheFolder(const QString &name)
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!makePrivateFolder(root) || name.isEmpty())
        return root;
    const QString folder = QDir(root).filePath(name);
    (void)makePrivateFolder(folder);
    return folder;
}

QString privateTemporaryFolder()
{
    // Lives until the process ends, then takes its files with it. Made again
    // when it went meanwhile: a cleaner of the shared folder removes what has
    // stood there for days, and a long session must not write into nothing.
    static QMutex guard;
    static std::unique_ptr<QTemporaryDir> shared;
    const QMutexLocker lock(&guard);
    if (!shared || !shared->isValid() || !QFileInfo(shared->path()).isDir()) {
        shared = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("tavrin-XXXXXX")));
    }
    return shared->isValid() ? shared->path() : privateCacheFolder(QStringLiteral("temporary"));
}

int restrictTreeToOwner(const QString &folder)
{
    const QFileInfo root(folder);
    if (!root.isDir() || root.isSymLink())
        return 0;
    int changed = restrictEntry(root) ? 1 : 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (restrictEntry(it.fileInfo()))
            ++changed;
    }
    return changed;
}

} // namespace tavrin
