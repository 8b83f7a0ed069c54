/*
 * Recognises an error that was accepted a moment ago. errorIdentity() turns the exception object
 * into an address, and observeOrReject() looks for that address and the first stack line among the
 * entries still in the window.
 */
#include "error_reporter/client/recent_capture_cache.h"

#include "core/time/clock.h"

#include <algorithm>
#include <cstring>

namespace tavrin {

quintptr errorIdentity(const std::exception_ptr &error)
{
    if (!error)
        return 0;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &object) {
        // Rethrowing hands back the very object the pointer holds, not a copy.
        return reinterpret_cast<quintptr>(&object);
    } catch (...) {
    }
    // libstdc++'s exception_ptr is the object's address itself.
    if constexpr (sizeof(std::exception_ptr) == sizeof(void *)) {
        void *address = nullptr;
        std::memcpy(&address, &error, sizeof address);
        return reinterpret_cast<quintptr>(address);
    }
    return 0;
}

RecentCaptureCache::RecentCaptureCache(const Clock &clock)
    : m_clock(clock)
{
}

bool RecentCaptureCache::observeOrReject(const QString &stackTrace, quintptr identity)
{
    const qint64 now = m_clock.now().micros();
    // Entries are appended in order of acceptance, so the expired ones are at the front. One
    // accepted at 5,000,000 still rejects at 6,999,999 and is gone at 7,000,000.
    while (!m_entries.empty() && m_entries.front().acceptedAt <= now - kWindowMicros)
        m_entries.pop_front();
    const qsizetype newline = stackTrace.indexOf(u'\n');
    const QString firstLine = newline < 0 ? stackTrace : stackTrace.left(newline);
    const bool seen = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &entry) {
        return entry.identity == identity && entry.firstLine == firstLine;
    });
    // A rejected repeat does not renew the entry's time, so a steady stream of repeats is accepted
    // again once the window has passed.
    if (seen)
        return false;
    // When full, the oldest key gives way and may be accepted again early.
    if (int(m_entries.size()) >= kMaxEntries)
        m_entries.pop_front();
    m_entries.push_back(Entry{identity, firstLine, now});
    return true;
}

} // namespace tavrin
