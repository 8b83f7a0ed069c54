#pragma once

#include "core/prefs/shared_pref_utils.h"
#include "support/run_task.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace tavrin::test {

/// A machine no earlier test has used: the preferences are one store per
/// process that outlives each program, so the keys an earlier test left (its
/// token in the credential store included) go before the data folder does.
inline void startFromAFreshMachine()
{
    SharedPrefUtils &prefs = sharedPrefs();
    if (prefs.isInitialised()) {
        const QStringList keys = prefs.keys();
        for (const QString &key : keys)
            (void)runTask(prefs.remove(key));
    }
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

} // namespace tavrin::test
