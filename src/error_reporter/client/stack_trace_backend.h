#pragma once

#include <QString>
#include <QtPlugin>

namespace tavrin {

/// Boost.Stacktrace (with libbacktrace for files and lines) behind the
/// stack-trace back-end plug-in ("stacktrace", loadBackendAs<StackTraceBackend>),
/// so that a start that captures no error maps neither. Any thread.
class StackTraceBackend {
public:
    virtual ~StackTraceBackend() = default;
    /// The calling thread's stack, less the `skip` innermost frames of the
    /// function that calls this, in StackTraceParser's format.
    [[nodiscard]] virtual QString capture(int skip) const = 0;
};

/// The stack-trace back end's plug-in name.
inline constexpr auto kStackTraceBackendName = "stacktrace";

} // namespace tavrin

Q_DECLARE_INTERFACE(tavrin::StackTraceBackend, "tavrin.backend.stacktrace/1")
