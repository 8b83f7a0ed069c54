#pragma once

#include <QObject>

namespace tavrin {

/// The selected tab of a tab bar and the pages it switches. Owned by the
/// screen; the bar and the pages follow it.
class TabController final : public QObject {
    Q_OBJECT
public:
    explicit TabController(int length, int initialIndex = 0, QObject *parent = nullptr);
    ~TabController() override;

    [[nodiscard]] int length() const { return m_length; }
    [[nodiscard]] int index() const { return m_index; }
    /// Selects `index` (ignored outside 0..length−1); emits once per change.
    void setIndex(int index);

signals:
    void indexChanged(int index);

private:
    int m_length;
    int m_index;
};

} // namespace tavrin
