#pragma once

#include "error_reporter/model/report_event.h"

#include <QString>
#include <QStringList>

namespace tavrin {

/// The program's stack traces: captured with Boost.Stacktrace (the
/// "stacktrace" back end, loaded by the first capture) and printed one
/// frame a line, innermost first, as
///   "#<n> <function> at <file>:<line> in <shared object>"
/// where " at <file>:<line>" and " in <shared object>" are left out when unknown
/// and an unknown function is "??". The parser reads exactly that format back.
class StackTraceParser final {
public:
    StackTraceParser() = delete;

    /// The current thread's stack, less the `skip` innermost frames; empty
    /// when the stack-trace back end is missing.
    [[nodiscard]] static QString capture(int skip = 0);

    /// Frames outermost first. A text that is not in the format above becomes
    /// raw-only frames (one per non-empty line), never a failure.
    [[nodiscard]] static ReportStackTrace parse(const QStringList &notInAppPrefixes,
                                                const QStringList &inAppPrefixes,
                                                const QString &stackTrace);

    /// The raw-only frames of a text: one per non-empty line, outermost first.
    [[nodiscard]] static ReportStackTrace rawOnly(const QString &stackTrace);
};

} // namespace tavrin
