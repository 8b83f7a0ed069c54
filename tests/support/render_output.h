#pragma once

#include <QDir>
#include <QString>

namespace tavrin::test {

/// The folder under the build tree where rendering tests leave their PNG files
/// for a person to look at: `$TAVRIN_TEST_OUTPUT/<area>` (made if missing).
inline QString renderOutputDir(const QString &area)
{
    const QString dir =
        qEnvironmentVariable("TAVRIN_TEST_OUTPUT", QDir::tempPath()) + QLatin1Char('/') + area;
    QDir().mkpath(dir);
    return dir;
}

} // namespace tavrin::test
