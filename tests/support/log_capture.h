#pragma once

#include <QString>
#include <QStringList>

namespace tavrin::test {

/// Records every Qt log message while alive (all categories enabled), then
/// restores the previous handler and filter rules.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &needle) const;
    /// The lines that hold any of `secrets` (tokens, e-mail addresses, phone
    /// numbers): what a secret test expects to be empty.
    QStringList linesWithAny(const QStringList &secrets) const;
    void clear();
};

} // namespace tavrin::test
