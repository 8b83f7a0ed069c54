#pragma once

#include <QHashFunctions>
#include <QString>

#include <utility>

namespace tavrin {

/// A tab of the main layout, by the key it was registered under. The key
/// names the tab's page ("tabPage_" + key) and shows in logs; the shell knows
/// no tab by name, it reads the tab rows (AreaRegistry::Tab).
class AppTab final {
public:
    AppTab() = default;
    explicit AppTab(QString key)
        : m_key(std::move(key))
    {
    }

    [[nodiscard]] const QString &key() const { return m_key; }
    /// No tab: a registry without tab rows has no home tab.
    [[nodiscard]] bool isNull() const { return m_key.isEmpty(); }

    bool operator==(const AppTab &) const = default;

private:
    QString m_key;
};

inline size_t qHash(const AppTab &tab, size_t seed = 0) noexcept
{
    return qHash(tab.key(), seed);
}

} // namespace tavrin
