#pragma once

#include <QString>

namespace tavrin {

/// Where the program may keep files that live no longer than a session.
struct PrivateTemporaryRoots {
    /// The user's runtime folder ($XDG_RUNTIME_DIR), used only while it is a
    /// folder of this user that nobody else may enter; empty: none.
    QString runtime;
    /// The program's per-user cache folder.
    QString cache;

    /// This user's: the runtime folder's entry for this program, then the cache folder.
    [[nodiscard]] static PrivateTemporaryRoots ofThisUser();
};

/// The folder `name` (one path segment) for files the program writes for a
/// moment (pasted images, voice clips): under the first usable root, made
/// owner-only (0700) with its parent. An entry already at one of those places
/// is used only when it is a real folder (never a link) of this user; it is
/// then made owner-only. Empty when no root gives one. Cheap enough to call
/// before each file.
[[nodiscard]] QString
privateTemporaryFolder(const QString &name,
                       const PrivateTemporaryRoots &roots = PrivateTemporaryRoots::ofThisUser());

/// Deletes every entry of `folder` (links themselves, never what they point
/// at) and keeps the folder. Gives how many entries could not be deleted.
int emptyPrivateFolder(const QString &folder);

} // namespace tavrin
