#pragma once

#include <QtGlobal>

namespace tavrin {

/// Drops stale replies: each request takes `start()`'s token and, after every wait,
/// applies its reply only while `isCurrent(token)` still holds.
class RequestSequence final {
public:
    /// The new request's token: 1 for the first request.
    quint64 start() { return ++m_counter; }
    bool isCurrent(quint64 token) const { return token == m_counter; }
    quint64 current() const { return m_counter; }

private:
    quint64 m_counter = 0;
};

} // namespace tavrin
