#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace tavrin::test {

/// The mode bits of a path itself (a link is not followed); -1 when missing.
inline int fileModeOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

/// Files made while it lives follow `mask` (022 by default: others may
/// read, as on most desktops); the old mask comes back after.
class ScopedUmask final {
public:
    explicit ScopedUmask(mode_t mask = 022)
        : m_saved(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(m_saved); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_saved;
};

} // namespace tavrin::test
