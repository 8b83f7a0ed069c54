#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

/// Removes the lock file at `lockPath` (as QLockFile writes it) when its owner
/// no longer runs. A running owner holds the file's kernel lock; a killed one
/// leaves a file nobody holds, sometimes empty when it died before writing its
/// name, which QLockFile alone would only call stale after its 30 s. A lock
/// held by a running process, or naming another machine, or naming a process
/// that still runs, stays. Gives whether it removed the file. Any thread.
bool removeDeadLockFile(const QString &lockPath);

/// The names of the temporary copies an atomic save of `filePath` leaves when
/// it is killed before its rename ("<name>.XXXXXX" beside it, six letters or
/// digits), or a running save has not renamed yet.
QStringList leftoverSaveCopies(const QString &filePath);

/// Removes those copies. Only while holding the file's lock: a running save
/// keeps its copy under it. Gives how many it removed.
int removeLeftoverSaveCopies(const QString &filePath);

} // namespace tavrin
