#include "app/start_up.h"

#include "app/logging.h"
#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWidget>

#include <mpv/client.h>

#include <clocale>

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
    if (!makePrivateFolder(info.absolutePath()))
        return u"cannot create the folder %1"_s.arg(info.absolutePath());
    if (info.exists() && !info.isFile())
        return u"%1 is not a file"_s.arg(iniPath);
    // Made owner-only before the first write: every later write keeps its rights.
    (void)makePrivateFile(iniPath);
    QFile file(iniPath);
    // Append does not change an existing file.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return u"cannot open %1: %2"_s.arg(iniPath, file.errorString());
    return std::nullopt;
}

void restrictDataFolderToOwner(const QString &folder)
{
    const int changed = restrictTreeToOwner(folder);
    if (changed > 0)
        devLog(lcAppStart(), u"DataFolder",
               u"made %1 entries of the data folder the owner's alone"_s.arg(changed));
}

QString preferencesIniPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"preferences.ini"_s);
}

void useMediaBackendLocale()
{
    // libmpv refuses to start under a numeric locale other than "C" (it parses
    // and prints numbers itself); Qt's own formatting goes through QLocale.
    std::setlocale(LC_NUMERIC, "C");
}

void initializeMediaBackend()
{
    useMediaBackendLocale();
    QThreadPool::globalInstance()->start([] { (void)probeMediaBackend(); });
}

bool probeMediaBackend()
{
    mpv_handle *probe = mpv_create();
    if (!probe) {
        devWarn(lcAppStart(), u"MediaBackend", u"libmpv could not create a player"_s);
        return false;
    }
    mpv_set_option_string(probe, "vo", "null");
    mpv_set_option_string(probe, "ao", "null");
    mpv_set_option_string(probe, "config", "no");
    mpv_set_option_string(probe, "terminal", "no");
    const int status = mpv_initialize(probe);
    mpv_terminate_destroy(probe);
    const unsigned long api = mpv_client_api_version();
    if (status < 0) {
        devWarn(lcAppStart(), u"MediaBackend",
                u"libmpv did not start: "_s + QString::fromUtf8(mpv_error_string(status)));
        return false;
    }
    devLog(lcAppStart(), u"MediaBackend", u"libmpv %1.%2 ready"_s.arg(api >> 16).arg(api & 0xffff));
    return true;
}

} // namespace tavrin
