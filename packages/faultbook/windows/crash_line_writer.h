#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrin::faultbook {

/// Builds the lines of a crash file in a fixed buffer and hands each finished
/// line to its sink: no heap, no locks, no formatting library, so that it can
/// run inside a crash. A line keeps at most 4095 bytes before its line feed.
class CrashLineWriter final {
public:
    using Sink = void (*)(void *context, const char *data, std::size_t size);

    static constexpr std::size_t kLineBufferBytes = 4096;

    void reset(Sink sink, void *context);

    CrashLineWriter &text(const char *text);
    CrashLineWriter &text(const char *text, std::size_t length);
    CrashLineWriter &decimal(std::uint64_t value);
    /// "0x" and lower-case digits without leading zeros ("0x0" for zero).
    CrashLineWriter &hex(std::uint64_t value);
    /// Adds the line feed, hands the line to the sink and starts a new one.
    void endLine();

    /// One backtrace line: "index: " + [module file name + "+" + offset + " "] +
    /// "[" + address + "]"; `modulePath` may be null when no module holds it.
    void frameLine(std::size_t index, std::uint64_t address, const char *modulePath,
                   std::uint64_t moduleBase);

private:
    char m_line[kLineBufferBytes];
    std::size_t m_length;
    Sink m_sink;
    void *m_context;
};

/// The access kind of an access violation from its first parameter, with the
/// trailing blank: "reading ", "writing ", "executing " or "touching ".
const char *accessKindText(std::uint64_t firstParameter);

/// The symbolic name of a structured-exception code, "SEH_EXCEPTION" when unknown.
const char *sehExceptionName(std::uint32_t code);

/// The name of a fatal signal ("SIGSEGV"), "SIGNAL" when unknown.
const char *signalName(int signalNumber);

} // namespace tavrin::faultbook
