#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <variant>

namespace tavrin {

/// Why a back end could not be loaded: for the log, never shown as it is.
struct BackendProblem {
    QString detail;
};

/// Loads the program's back-end plug-in `name` (libtavrin_<name>_backend.so)
/// from the back-end folder on its first use and keeps it for the process
/// (never unloaded: objects it made may live until the end). The root object
/// of the plug-in, or why there is none. Any thread.
[[nodiscard]] std::variant<QObject *, BackendProblem> loadBackend(const QString &name);

/// The back end `name` as its interface, or why there is none (a plug-in of
/// another interface counts as missing).
template <class Interface>
[[nodiscard]] std::variant<Interface *, BackendProblem> loadBackendAs(const QString &name)
{
    auto loaded = loadBackend(name);
    if (auto *problem = std::get_if<BackendProblem>(&loaded))
        return *problem;
    if (auto *backend = qobject_cast<Interface *>(std::get<QObject *>(loaded)))
        return backend;
    return BackendProblem{name + QStringLiteral(" back end has another interface")};
}

/// Where back ends are looked for: the folder set below, else "backends"
/// beside the executable when it exists (an installed program), else the
/// build tree's folder (the program, tests and benchmarks run from the build).
[[nodiscard]] QString backendFolder();
/// Sets the folder (empty: back to the default); the composition sets the one
/// its options give. Loads made before keep their back end.
void setBackendFolder(QString folder);

} // namespace tavrin
