#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>

QT_BEGIN_NAMESPACE
class QFile;
class QSaveFile;
QT_END_NAMESPACE

namespace tavrin {

/// Rights of what the program keeps in its data folder: the owner's alone.
inline constexpr QFileDevice::Permissions kOwnerOnlyFile{QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner};
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder{
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner};

/// Makes `folder` owner-only when it is missing (its missing parents as the
/// umask says). An existing folder keeps its rights: it may be the user's own
/// (a database left in the documents folder). False when it cannot be made.
[[nodiscard]] bool makePrivateFolder(const QString &folder);

/// Creates an empty owner-only file at `path` when none is there; an existing
/// file keeps its rights. False when it cannot be created.
[[nodiscard]] bool makePrivateFile(const QString &path);

/// Makes an existing file owner-only; a missing one is left missing.
void restrictFileToOwner(const QString &path);

/// Opens `file` with `mode`; a file it creates is owner-only from the start,
/// and an existing one is made owner-only.
[[nodiscard]] bool openPrivateFile(QFile &file, QIODevice::OpenMode mode = QIODevice::WriteOnly |
                                                                           QIODevice::Truncate);

/// Opens `file` for writing with the file it commits owner-only (the rights
/// of a file it replaces are not kept).
[[nodiscard]] bool openPrivateSaveFile(QSaveFile &file);

/// The program's folder in the per-user cache location, and "<it>/<name>" when
/// a name is given: both made owner-only when missing (a folder that cannot be
/// made shows when it is written to). Older versions left them to the umask;
/// restrictTreeToOwner at start tightens those.
[[nodiscard]] QString privateCacheFolder(const QString &name = QString());

/// A folder of this process alone in the system's shared temporary folder,
/// for files handed on at once (a sticker copy, a smaller copy of a picture):
/// made on first use under a name nobody can guess, owner-only from the start
/// (mkdtemp), made again when it went meanwhile, and removed with its files
/// when the process ends; the cache's "temporary" folder when the shared one
/// refuses. Never a fixed name in the
/// shared folder, which any account of the machine could have made first.
[[nodiscard]] QString privateTemporaryFolder();

/// Makes `folder` and every folder and file below it owner-only, as earlier
/// versions left them readable by others; links are not followed. Gives how
/// many entries it changed.
int restrictTreeToOwner(const QString &folder);

} // namespace tavrin
