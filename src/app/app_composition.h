#pragma once

#include "core/config/app_config.h"
#include "features/chat/data/loopback_page_host.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QMainWindow;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class NotificationSoundPlayer;

class ProviderContainer;

/// The program assembled: the process-wide services, the start-up steps in
/// their order, every provider the program sets in a session container, and
/// the main window. main() and the end-to-end tests build the same one.
/// One per process (the services it starts are the process's own). UI thread.
class AppComposition final {
public:
    struct Options {
        AppConfig config;
        /// Where the native plug-ins are loaded from; empty: none are.
        QString pluginDir;
        /// Plays the bundled sounds; null: through Qt Multimedia.
        std::shared_ptr<NotificationSoundPlayer> sounds;
        /// The clock of the liveness probes and the connection state's
        /// re-checks; null: the system's. Must outlive the composition.
        Clock *connectionClock = nullptr;
        /// Where the back ends (PDF, office, media) are loaded from on first
        /// use, for the composition's lifetime; empty: backendFolder()'s default.
        QString backendDir{};
        /// The clock of every session container (the timers and the time of
        /// its providers and pages); null: the system's. Must outlive the
        /// composition.
        Clock *sessionClock = nullptr;
        /// A page host of the tests on this machine that the link-page reader
        /// may reach; none in the program, whose reader refuses this machine.
        std::optional<LoopbackPageHost> linkPageHost{};
        /// The clock of the service clients' time-outs and retry back-offs;
        /// null: the system's. Must outlive the composition.
        Clock *httpClock = nullptr;
    };

    explicit AppComposition(Options options);
    ~AppComposition();
    AppComposition(const AppComposition &) = delete;
    AppComposition &operator=(const AppComposition &) = delete;

    /// Runs the start-up steps and shows the window. The process's exit status
    /// when start-up had to stop (3: the preferences store cannot be opened),
    /// none once the window is shown.
    [[nodiscard]] QCoro::Task<std::optional<int>> start();

    /// The main window once start() has shown it, else null.
    [[nodiscard]] QMainWindow *window() const;
    [[nodiscard]] const AppConfig &config() const;

    /// The providers this composition must set in every session container that
    /// `container` reads without a value: empty when nothing was left unset.
    [[nodiscard]] static QStringList unsetRequiredProviders(ProviderContainer &container);

private:
    struct Process;
    std::unique_ptr<Process> d;
};

} // namespace tavrin
