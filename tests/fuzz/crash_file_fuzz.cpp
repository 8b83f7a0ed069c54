// libFuzzer target: the crash-file parser and the event text made from it.
#include "error_reporter/integrations/native_crash_report.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<tavrin::NativeCrashReport> report =
            tavrin::NativeCrashReport::parse(text)) {
        (void)report->describe();
        (void)report->timestamp();
        (void)report->backtrace();
    }
    return 0;
}
