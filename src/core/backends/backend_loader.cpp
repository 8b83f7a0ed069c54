/*
 * Loads back ends as Qt plugins, at most once per library path, and hands out their root objects.
 * The chosen folder, the outcomes and the loaders live in one process-wide registry behind a
 * mutex. Failures are remembered like successes, so a library installed after a failed request is
 * not picked up under that path.
 */
#include "core/backends/backend_loader.h"

#include "core/logging/dev_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPluginLoader>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

Q_LOGGING_CATEGORY(lcBackends, "tavrin.backends", QtInfoMsg)

struct BackendRegistry {
    QMutex lock;
    QString folder;
    // By the library's path: a folder without the file stays missing even
    // once another folder's copy is loaded.
    QHash<QString, std::variant<QObject *, BackendProblem>> loaded;
    std::vector<std::unique_ptr<QPluginLoader>> loaders;
};

BackendRegistry &backendRegistry()
{
    static BackendRegistry registry;
    return registry;
}

QString defaultBackendFolder()
{
    const QString besideExecutable = QCoreApplication::applicationDirPath() + u"/backends"_s;
    // Checked on each call while no folder is set; without this directory the path fixed at build
    // time is used.
    if (QFileInfo(besideExecutable).isDir())
        return besideExecutable;
    return QStringLiteral(TAVRIN_BUILD_BACKEND_DIR);
}

} // namespace

QString backendFolder()
{
    BackendRegistry &registry = backendRegistry();
    const QMutexLocker locked(&registry.lock);
    return registry.folder.isEmpty() ? defaultBackendFolder() : registry.folder;
}

void setBackendFolder(QString folder)
{
    BackendRegistry &registry = backendRegistry();
    const QMutexLocker locked(&registry.lock);
    registry.folder = std::move(folder);
}

std::variant<QObject *, BackendProblem> loadBackend(const QString &name)
{
    // Built before the lock below is taken: backendFolder() locks the same non-recursive mutex and
    // would deadlock under it. The name "abc" gives libtavrin_abc_backend.so.
    const QString path = QDir(backendFolder()).filePath(u"libtavrin_%1_backend.so"_s.arg(name));
    BackendRegistry &registry = backendRegistry();
    // Held through the whole load, so two threads asking for one path cannot both load it. Code
    // that runs during the load must not call back into this registry.
    const QMutexLocker locked(&registry.lock);
    if (auto known = registry.loaded.constFind(path); known != registry.loaded.cend())
        return *known;
    std::variant<QObject *, BackendProblem> result = BackendProblem{};
    if (!QFileInfo(path).isFile()) {
        result = BackendProblem{u"%1 back end not installed (no %2)"_s.arg(name, path)};
    } else {
        auto loader = std::make_unique<QPluginLoader>(path);
        // Keeps the library mapped, since callers hold plain pointers to an object whose code
        // lives in it.
        loader->setLoadHints(QLibrary::PreventUnloadHint);
        if (QObject *instance = loader->instance()) {
            // Made on whichever thread loaded it first (a render thread that
            // ends): it belongs to the UI thread, as the process's objects do.
            if (QCoreApplication *app = QCoreApplication::instance())
                instance->moveToThread(app->thread());
            result = instance;
            registry.loaders.push_back(std::move(loader));
        } else {
            result =
                BackendProblem{u"%1 back end does not load: %2"_s.arg(name, loader->errorString())};
        }
    }
    if (const auto *problem = std::get_if<BackendProblem>(&result))
        devWarn(lcBackends(), u"BackendLoader", problem->detail);
    else
        devLog(lcBackends(), u"BackendLoader", u"loaded the %1 back end"_s.arg(name));
    registry.loaded.insert(path, result);
    return result;
}

} // namespace tavrin
