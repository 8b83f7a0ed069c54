#include "app/start_up.h"

#include "app/logging.h"
#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStandardPaths>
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

namespace {

void restrictFolderToOwner(const QString &folder, QStringView component)
{
    const int changed = restrictTreeToOwner(folder);
    if (changed > 0)
        devLog(lcAppStart(), component,
               u"made %1 entries of the folder the owner's alone"_s.arg(changed));
}

} // namespace

void restrictDataFolderToOwner(const QString &folder)
{
    restrictFolderToOwner(folder, u"DataFolder");
}

void restrictCacheFolderToOwner(const QString &folder)
{
    restrictFolderToOwner(folder, u"CacheFolder");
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
    // The library itself loads on first use (probeMediaBackend, the players):
    // linking it would pull a few hundred shared libraries into every start.
    useMediaBackendLocale();
}

namespace {

// The part of libmpv's client interface the program calls, resolved at run time.
struct MpvApi {
    decltype(&mpv_create) create = nullptr;
    decltype(&mpv_set_option_string) setOptionString = nullptr;
    decltype(&mpv_initialize) initialize = nullptr;
    decltype(&mpv_terminate_destroy) terminateDestroy = nullptr;
    decltype(&mpv_client_api_version) apiVersion = nullptr;
    decltype(&mpv_error_string) errorString = nullptr;

    [[nodiscard]] bool complete() const
    {
        return create && setOptionString && initialize && terminateDestroy && apiVersion &&
               errorString;
    }
};

const MpvApi *loadMpv()
{
    // Loaded once per process and never unloaded: players may live until the end.
    // The handle is the process's own; QLibrary leaves the library loaded when it goes.
    static QLibrary library(u"mpv"_s, 2);
    static const std::optional<MpvApi> api = []() -> std::optional<MpvApi> {
        if (!library.load()) {
            devWarn(lcAppStart(), u"MediaBackend", u"libmpv not found: "_s + library.errorString());
            return std::nullopt;
        }
        MpvApi loaded;
        loaded.create = reinterpret_cast<decltype(&mpv_create)>(library.resolve("mpv_create"));
        loaded.setOptionString = reinterpret_cast<decltype(&mpv_set_option_string)>(
            library.resolve("mpv_set_option_string"));
        loaded.initialize =
            reinterpret_cast<decltype(&mpv_initialize)>(library.resolve("mpv_initialize"));
        loaded.terminateDestroy = reinterpret_cast<decltype(&mpv_terminate_destroy)>(
            library.resolve("mpv_terminate_destroy"));
        loaded.apiVersion = reinterpret_cast<decltype(&mpv_client_api_version)>(
            library.resolve("mpv_client_api_version"));
        loaded.errorString =
            reinterpret_cast<decltype(&mpv_error_string)>(library.resolve("mpv_error_string"));
        if (!loaded.complete()) {
            devWarn(lcAppStart(), u"MediaBackend", u"libmpv lacks the client functions"_s);
            return std::nullopt;
        }
        return loaded;
    }();
    return api ? &*api : nullptr;
}

} // namespace

bool probeMediaBackend()
{
    const MpvApi *mpv = loadMpv();
    if (!mpv)
        return false;
    mpv_handle *probe = mpv->create();
    if (!probe) {
        devWarn(lcAppStart(), u"MediaBackend", u"libmpv could not create a player"_s);
        return false;
    }
    mpv->setOptionString(probe, "vo", "null");
    mpv->setOptionString(probe, "ao", "null");
    mpv->setOptionString(probe, "config", "no");
    mpv->setOptionString(probe, "terminal", "no");
    const int status = mpv->initialize(probe);
    mpv->terminateDestroy(probe);
    const unsigned long api = mpv->apiVersion();
    if (status < 0) {
        devWarn(lcAppStart(), u"MediaBackend",
                u"libmpv did not start: "_s + QString::fromUtf8(mpv->errorString(status)));
        return false;
    }
    devLog(lcAppStart(), u"MediaBackend", u"libmpv %1.%2 ready"_s.arg(api >> 16).arg(api & 0xffff));
    return true;
}

} // namespace tavrin
