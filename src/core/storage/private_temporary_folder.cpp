#include "core/storage/private_temporary_folder.h"

#include "core/storage/private_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

namespace {

// The entry itself, never what a link at its place points to.
bool statEntry(const QString &path, struct stat &info)
{
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isFolderOfThisUser(const struct stat &info)
{
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// `path` as a folder of this user that only they may enter: made when
// missing (mkdir never follows a link left at its place), tightened when it is
// theirs, refused when it is anything else.
bool ownOwnerOnlyFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (!statEntry(path, info) || !isFolderOfThisUser(info))
        return false;
    if ((info.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}

QString folderUnder(const QString &root, const QString &name)
{
    if (root.isEmpty())
        return {};
    const QString base = QDir::cleanPath(root);
    const QString folder = base + u'/' + name;
    if (!ownOwnerOnlyFolder(folder))
        return {};
    return folder;
}

} // namespace

PrivateTemporaryRoots PrivateTemporaryRoots::ofThisUser()
{
    PrivateTemporaryRoots roots;
    // Read directly: Qt's own fallback is a fixed name in the shared temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && statEntry(runtime, info) &&
        isFolderOfThisUser(info) && (info.st_mode & 077) == 0) {
        QString program = QCoreApplication::applicationName();
        program.replace(u'/', u'_');
        if (!program.isEmpty() && program != u"." && program != u"..")
            roots.runtime = QDir(runtime).filePath(program);
    }
    roots.cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return roots;
}

QString privateTemporaryFolder(const QString &name, const PrivateTemporaryRoots &roots)
{
    if (name.isEmpty() || name.contains(u'/') || name == u"." || name == u"..")
        return {};
    // The runtime folder's own entry for the program is made here too; the
    // cache folder's parents are the user's home.
    if (!roots.runtime.isEmpty() && ownOwnerOnlyFolder(QDir::cleanPath(roots.runtime))) {
        if (QString folder = folderUnder(roots.runtime, name); !folder.isEmpty())
            return folder;
    }
    // The cache folder lies in the user's home, where only they can place a
    // link: it may be one.
    if (!roots.cache.isEmpty() && makePrivateFolder(roots.cache)) {
        const QFileInfo cache(roots.cache);
        if (cache.isDir() && cache.ownerId() == ::geteuid())
            return folderUnder(roots.cache, name);
    }
    return {};
}

int emptyPrivateFolder(const QString &folder)
{
    struct stat info {};
    if (folder.isEmpty() || !statEntry(folder, info) || !S_ISDIR(info.st_mode))
        return 0;
    int left = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.absoluteFilePath()).removeRecursively()
                                 : QFile::remove(entry.absoluteFilePath());
        if (!removed)
            ++left;
    }
    return left;
}

} // namespace tavrin
