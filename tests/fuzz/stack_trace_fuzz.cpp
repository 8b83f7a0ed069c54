// libFuzzer target: the stack-trace parser, with in-app and not-in-app prefixes.
#include "error_reporter/client/stack_trace_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Static, so both lists are built once and reused for every input.
    static const QStringList inApp{QStringLiteral("tavrin")};
    static const QStringList notInApp{QStringLiteral("/usr/lib"), QStringLiteral("Qt")};
    // Invalid UTF-8 is replaced, not rejected, so arbitrary bytes still reach the parser as text.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)tavrin::StackTraceParser::parse(notInApp, inApp, text);
    return 0;
}
