#include "app/start_up.h"

#include "app/logging.h"
#include "core/logging/dev_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tavrin {

void applyWindowLimits(QWidget &window)
{
    window.setMinimumSize(kMinWindowSize);
    window.setMaximumSize(kMaxWindowSize);
}

std::optional<QString> preferencesStoreProblem(const QString &iniPath)
{
    const QFileInfo info(iniPath);
    if (!QDir().mkpath(info.absolutePath()))
        return u"cannot create the folder %1"_s.arg(info.absolutePath());
    if (info.exists() && !info.isFile())
        return u"%1 is not a file"_s.arg(iniPath);
    QFile file(iniPath);
    // Append does not change an existing file and creates a missing one.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return u"cannot open %1: %2"_s.arg(iniPath, file.errorString());
    return std::nullopt;
}

QString preferencesIniPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"preferences.ini"_s);
}

void initializeMediaBackend()
{
    // TODO(#10): libmpv's render API once video playback is built.
    devLog(lcAppStart(), u"MediaBackend", u"no video back end in this build"_s);
}

} // namespace tavrin
