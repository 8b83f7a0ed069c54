#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

/// A check box row: a 24 × 24 box and an optional label, one tap area. A tap
/// calls the action without an argument; the caller flips the value and sets
/// it back (the box never changes its own value).
class CommonCheckBox final : public QWidget {
    Q_OBJECT
public:
    CommonCheckBox(bool checked, std::function<void()> action, QWidget *label = nullptr,
                   QWidget *parent = nullptr);
    ~CommonCheckBox() override;

    void setChecked(bool checked);
    [[nodiscard]] bool isChecked() const { return m_checked; }
    void setActiveColor(std::optional<QColor> color);
    /// Drawn at 50 % opacity; still takes taps.
    void setDimmed(bool dimmed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_checked;
    std::function<void()> m_action;
    std::optional<QColor> m_active;
    bool m_dimmed = false;
};

} // namespace tavrin
