#pragma once

#include <QFileDevice>
#include <QString>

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

/// Makes `folder` and every folder and file below it owner-only, as earlier
/// versions left them readable by others; links are not followed. Gives how
/// many entries it changed.
int restrictTreeToOwner(const QString &folder);

} // namespace tavrin
