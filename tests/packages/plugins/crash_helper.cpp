// Helper process for the crash tests: loads the error-report library through
// its export, arms the crash handler over the channel and then faults as told.
//   tavrin_crash_helper LIBRARY MODE FOLDER [SECOND_FOLDER]
// Modes: write-null, read-null, abort, two-threads, after-host (the host is
// gone before the fault). With "chain-" before the mode, an earlier handler
// is installed first; it exits with 77 when the crash is passed on to it.

#include "plugin_interface/method_channel.h"
#include "plugin_interface/plugin_host.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int kHelperPassedOnExitCode = 77;
std::atomic<int> g_helperReady{0};

void earlierHandler(int)
{
    _exit(kHelperPassedOnExitCode);
}

bool arm(tavrin::PluginHost &host, const char *folder)
{
    bool armed = false;
    tavrin::MethodChannel(host.messenger(), "faultbook")
        .invokeMethod("installCrashHandler", std::string(folder),
                      [&](tavrin::MethodResponse response) {
                          armed = response.value == tavrin::EncodableValue(true);
                      });
    return armed;
}

// Through a volatile pointer variable, so that the optimiser cannot see the
// null and drop or replace the access; not instrumented, so that a sanitizer
// build faults for real instead of reporting first.
volatile int *volatile g_helperNullTarget = nullptr;

__attribute__((noinline, no_sanitize("undefined", "address"))) void writeNull()
{
    *g_helperNullTarget = 1;
}

__attribute__((noinline, no_sanitize("undefined", "address"))) int readNull()
{
    return *g_helperNullTarget;
}

void *crashingThread(void *)
{
    g_helperReady.fetch_add(1);
    while (g_helperReady.load() < 2) {}
    writeNull();
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    std::string mode = argv[2];
    // Without "chain-" the default action stands before the library's handler,
    // even where a sanitizer installed its own.
    struct sigaction earlier {};
    earlier.sa_handler = SIG_DFL;
    if (mode.rfind("chain-", 0) == 0) {
        mode = mode.substr(6);
        earlier.sa_handler = &earlierHandler;
    }
    sigemptyset(&earlier.sa_mask);
    for (int signalNumber : {SIGSEGV, SIGABRT})
        sigaction(signalNumber, &earlier, nullptr);
    auto host = std::make_unique<tavrin::PluginHost>();
    if (host->loadPlugin(argv[1], "FaultbookPluginCApiRegisterWithRegistrar"))
        return 3;
    if (argc > 4 && !arm(*host, argv[4]))
        return 4;
    if (!arm(*host, argv[3]))
        return 5;
    if (mode == "write-null") {
        writeNull();
    } else if (mode == "read-null") {
        return readNull();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "after-host") {
        host.reset();
        writeNull();
    } else if (mode == "two-threads") {
        pthread_t first;
        pthread_t second;
        pthread_create(&first, nullptr, &crashingThread, nullptr);
        pthread_create(&second, nullptr, &crashingThread, nullptr);
        pthread_join(first, nullptr);
        pthread_join(second, nullptr);
    }
    return 6;
}
