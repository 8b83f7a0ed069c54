#pragma once

#include <QLayout>
#include <QList>

namespace tavrin {

/// Lays its items out at their size hints in rows, wrapping onto the next
/// row when one is full: `gap` pixels between items and between rows, each
/// row placed by `alignment` (left, centre or right), its items centred
/// vertically in it or, with Qt::AlignTop, along its top.
class FlowLayout final : public QLayout {
public:
    FlowLayout(Qt::Alignment alignment, int gap, QWidget *parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    [[nodiscard]] int count() const override { return int(m_items.size()); }
    [[nodiscard]] QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    [[nodiscard]] QLayoutItem *takeAt(int index) override;
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return {}; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override { return minimumSize(); }
    [[nodiscard]] QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    /// Places the items in `rect` when `place` is set; gives the height taken.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    Qt::Alignment m_alignment;
    int m_gap;
};

} // namespace tavrin
