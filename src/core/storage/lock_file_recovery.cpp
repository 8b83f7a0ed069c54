#include "core/storage/lock_file_recovery.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

#ifdef Q_OS_UNIX
// Whether the lock's text names an owner that may still run: a process of this
// machine that exists, or any process of another machine (its files may be
// shared). An empty or unreadable text names nobody.
bool namesPossibleOwner(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3)
        return false;
    bool ok = false;
    const qint64 pid = lines.at(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    const QByteArray host = lines.at(2).trimmed();
    if (!host.isEmpty() && host != QSysInfo::machineHostName().toUtf8())
        return true;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
#endif

} // namespace

bool removeDeadLockFile(const QString &lockPath)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(lockPath);
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool removed = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QByteArray text(512, Qt::Uninitialized);
        const ssize_t read = ::read(fd, text.data(), static_cast<size_t>(text.size()));
        text.truncate(read > 0 ? read : 0);
        // Still the file we hold, not one a new owner made meanwhile.
        struct stat held {};
        struct stat named {};
        const bool same = ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
                          held.st_dev == named.st_dev && held.st_ino == named.st_ino;
        if (same && !namesPossibleOwner(text))
            removed = ::unlink(path.constData()) == 0;
    }
    ::close(fd);
    return removed;
#else
    // Elsewhere the system drops the lock with its owner; QLockFile sees that.
    Q_UNUSED(lockPath);
    return false;
#endif
}

QStringList leftoverSaveCopies(const QString &filePath)
{
    const QFileInfo file(filePath);
    const QRegularExpression copyName(u"\\A"_s + QRegularExpression::escape(file.fileName()) +
                                      u"\\.[A-Za-z0-9]{6}\\z"_s);
    QStringList copies = file.absoluteDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    copies.removeIf([&copyName](const QString &name) { return !copyName.match(name).hasMatch(); });
    return copies;
}

int removeLeftoverSaveCopies(const QString &filePath)
{
    QDir folder = QFileInfo(filePath).absoluteDir();
    int removed = 0;
    const QStringList copies = leftoverSaveCopies(filePath);
    for (const QString &name : copies) {
        if (folder.remove(name))
            ++removed;
    }
    return removed;
}

} // namespace tavrin
