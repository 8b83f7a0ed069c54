#pragma once

#include "core/prefs/shared_pref_utils.h"
#include "support/run_task.h"

#include <QTemporaryDir>

#include <memory>

namespace tavrin::test {

/// The preferences file of a test's folder, opened (without a credential store).
inline std::unique_ptr<SharedPrefUtils> openTempPrefs(const QTemporaryDir &dir)
{
    auto prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
        dir.filePath(QStringLiteral("preferences.ini")), nullptr, dir.path(), nullptr});
    runTask(prefs->init());
    return prefs;
}

} // namespace tavrin::test
