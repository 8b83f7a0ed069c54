#pragma once

#include "shared/controls/kit_tap_target.h"

#include <optional>

namespace tavrin {

/// A tap area around a child view with brand-tinted feedback (15 % while
/// hovered, 10 % splash, 5 % highlight). Presses on passive children (labels,
/// icons) count as taps on the area.
class CommonInkWell final : public KitTapTarget {
    Q_OBJECT
public:
    CommonInkWell(QWidget *child, std::function<void()> action,
                  std::optional<qreal> radius = std::nullopt, QWidget *parent = nullptr);
    ~CommonInkWell() override;

    [[nodiscard]] QWidget *child() const { return m_child; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
    std::optional<qreal> m_radius;
};

} // namespace tavrin
