#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace tavrin {

/// A small map that keeps its keys in insertion order: the report's JSON and
/// its stored rows list tags and contexts in the order they were set.
template <class V>
class OrderedMap final {
public:
    using Entry = std::pair<QString, V>;

    /// Replaces the value of an existing key in place (its position stays).
    void set(const QString &key, V value)
    {
        for (Entry &entry : m_entries) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        m_entries.emplace_back(key, std::move(value));
    }
    void remove(const QString &key)
    {
        std::erase_if(m_entries, [&key](const Entry &entry) { return entry.first == key; });
    }
    [[nodiscard]] const V *find(const QString &key) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    [[nodiscard]] qsizetype size() const { return qsizetype(m_entries.size()); }
    [[nodiscard]] auto begin() const { return m_entries.begin(); }
    [[nodiscard]] auto end() const { return m_entries.end(); }

    bool operator==(const OrderedMap &) const = default;

private:
    std::vector<Entry> m_entries;
};

} // namespace tavrin
