#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

/// A wheel showing one item at a time in large figures, turned with the
/// mouse wheel, a vertical drag or the Up/Down keys; it stops at both ends.
class TimeWheel final : public QWidget {
    Q_OBJECT
public:
    TimeWheel(int count, std::function<QString(int index)> label, QWidget *parent = nullptr);
    ~TimeWheel() override;

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] QString currentLabel() const { return m_label(m_index); }
    /// Jumps to `index` (clamped) and reports it.
    void setIndex(int index);
    [[nodiscard]] QSize sizeHint() const override;

    static constexpr int kItemExtent = 70;

signals:
    void indexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_count;
    std::function<QString(int)> m_label;
    int m_index = 0;
    int m_wheelAccumulated = 0;
    qreal m_dragStartY = 0;
    int m_dragStartIndex = 0;
};

} // namespace tavrin
