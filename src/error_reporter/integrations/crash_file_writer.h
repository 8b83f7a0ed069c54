#pragma once

#include <QString>

namespace tavrin {

/// Writes one crash file at once, on the dying thread, in the format the
/// native crash handler uses ("kvx_crash=1", key=value lines, "backtrace:" and
/// the frames), so that the next start imports it like a native crash. For
/// the ends that C++ and Qt give no later chance to report: an uncaught
/// exception (std::terminate) and qFatal.
class CrashFileWriter final {
public:
    CrashFileWriter() = delete;

    /// The folder the next crash file goes to; empty: none is written.
    static void setFolder(const QString &folder);
    [[nodiscard]] static QString folder();

    /// Creates the folder when needed, user-only (0700). False when it cannot be.
    static bool ensureFolder(const QString &folder);

    /// Writes the file (kind "terminate" or "fatal"); false when nothing was written.
    static bool write(const char *kind, const QString &name, const QString &message,
                      const QString &frames);
};

} // namespace tavrin
