#pragma once

#include <deque>
#include <vector>

namespace tavrin {

/// A first-in first-out store of at most `capacity` items; the oldest goes first.
template <class T>
class RingBuffer final {
public:
    explicit RingBuffer(int capacity)
        : m_capacity(capacity < 0 ? 0 : capacity)
    {
    }

    void add(T item)
    {
        if (m_capacity == 0)
            return;
        if (int(m_items.size()) >= m_capacity)
            m_items.pop_front();
        m_items.push_back(std::move(item));
    }
    [[nodiscard]] int length() const { return int(m_items.size()); }
    [[nodiscard]] int capacity() const { return m_capacity; }
    /// A copy, oldest first.
    [[nodiscard]] std::vector<T> toList() const { return {m_items.begin(), m_items.end()}; }

private:
    int m_capacity;
    std::deque<T> m_items;
};

} // namespace tavrin
