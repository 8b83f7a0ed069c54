#pragma once

#include <QString>

#include <deque>
#include <exception>
#include <utility>

namespace tavrin {

class Clock;

/// The identity of an error object: the address of the exception object that
/// `error` holds (0 for an empty pointer). Equal error texts of different
/// objects differ.
[[nodiscard]] quintptr errorIdentity(const std::exception_ptr &error);

/// Stops one error object from being captured twice by different hooks: a key
/// (error identity, first stack line) is accepted once per 2 seconds, at most
/// 32 keys are held. Runs on the injected clock; UI thread only.
class RecentCaptureCache final {
public:
    static constexpr qint64 kWindowMicros = 2'000'000;
    static constexpr int kMaxEntries = 32;

    explicit RecentCaptureCache(const Clock &clock);

    /// True when the pair is new (and records it), false when seen within the window.
    [[nodiscard]] bool observeOrReject(const QString &stackTrace, quintptr identity);
    [[nodiscard]] bool observeOrReject(const QString &stackTrace, const std::exception_ptr &error)
    {
        return observeOrReject(stackTrace, errorIdentity(error));
    }

private:
    struct Entry {
        quintptr identity;
        QString firstLine;
        qint64 acceptedAt;
    };

    const Clock &m_clock;
    std::deque<Entry> m_entries;
};

} // namespace tavrin
