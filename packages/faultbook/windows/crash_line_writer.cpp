#include "faultbook/windows/crash_line_writer.h"

#include <csignal>

namespace tavrin::faultbook {

void CrashLineWriter::reset(Sink sink, void *context)
{
    m_length = 0;
    m_sink = sink;
    m_context = context;
}

CrashLineWriter &CrashLineWriter::text(const char *text)
{
    if (!text)
        return *this;
    for (; *text != '\0' && m_length < kLineBufferBytes - 1; ++text)
        m_line[m_length++] = *text;
    return *this;
}

CrashLineWriter &CrashLineWriter::text(const char *text, std::size_t length)
{
    for (std::size_t i = 0; i < length && m_length < kLineBufferBytes - 1; ++i)
        m_line[m_length++] = text[i];
    return *this;
}

CrashLineWriter &CrashLineWriter::decimal(std::uint64_t value)
{
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char ordered[20];
    for (std::size_t i = 0; i < count; ++i)
        ordered[i] = digits[count - 1 - i];
    return text(ordered, count);
}

CrashLineWriter &CrashLineWriter::hex(std::uint64_t value)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    char digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = kHexDigits[value & 0xf];
        value >>= 4;
    } while (value != 0);
    char ordered[18] = {'0', 'x'};
    for (std::size_t i = 0; i < count; ++i)
        ordered[2 + i] = digits[count - 1 - i];
    return text(ordered, count + 2);
}

void CrashLineWriter::endLine()
{
    if (m_length < kLineBufferBytes)
        m_line[m_length++] = '\n';
    if (m_sink)
        m_sink(m_context, m_line, m_length);
    m_length = 0;
}

void CrashLineWriter::frameLine(std::size_t index, std::uint64_t address, const char *modulePath,
                                std::uint64_t moduleBase)
{
    decimal(index).text(": ");
    if (modulePath && *modulePath != '\0') {
        const char *fileName = modulePath;
        for (const char *c = modulePath; *c != '\0'; ++c) {
            if (*c == '\\' || *c == '/')
                fileName = c + 1;
        }
        text(fileName).text("+").hex(address - moduleBase).text(" ");
    }
    text("[").hex(address).text("]");
    endLine();
}

const char *accessKindText(std::uint64_t firstParameter)
{
    switch (firstParameter) {
    case 0: return "reading ";
    case 1: return "writing ";
    case 8: return "executing ";
    default: return "touching ";
    }
}

const char *sehExceptionName(std::uint32_t code)
{
    switch (code) {
    case 0x80000002u: return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case 0xC0000005u: return "EXCEPTION_ACCESS_VIOLATION";
    case 0xC0000006u: return "EXCEPTION_IN_PAGE_ERROR";
    case 0xC000001Du: return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case 0xC0000025u: return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case 0xC0000026u: return "EXCEPTION_INVALID_DISPOSITION";
    case 0xC000008Cu: return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case 0xC000008Du: return "EXCEPTION_FLT_DENORMAL_OPERAND";
    case 0xC000008Eu: return "EXCEPTION_FLT_DIVIDE_BY_ZERO";
    case 0xC0000090u: return "EXCEPTION_FLT_INVALID_OPERATION";
    case 0xC0000091u: return "EXCEPTION_FLT_OVERFLOW";
    case 0xC0000092u: return "EXCEPTION_FLT_STACK_CHECK";
    case 0xC0000093u: return "EXCEPTION_FLT_UNDERFLOW";
    case 0xC0000094u: return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case 0xC0000095u: return "EXCEPTION_INT_OVERFLOW";
    case 0xC0000096u: return "EXCEPTION_PRIV_INSTRUCTION";
    case 0xC00000FDu: return "EXCEPTION_STACK_OVERFLOW";
    default: return "SEH_EXCEPTION";
    }
}

const char *signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
#ifdef SIGBUS
    case SIGBUS: return "SIGBUS";
#endif
#ifdef SIGTRAP
    case SIGTRAP: return "SIGTRAP";
#endif
#ifdef SIGSYS
    case SIGSYS: return "SIGSYS";
#endif
    default: return "SIGNAL";
    }
}

} // namespace tavrin::faultbook
