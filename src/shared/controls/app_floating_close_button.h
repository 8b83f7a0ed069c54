#pragma once

#include "shared/controls/kit_tap_target.h"

namespace tavrin {

/// The close cross that floats over pictures and previews: a disc of the
/// surface colour at 55 % with 8 px around the cross (white in the dark
/// theme, its own colours in the light theme).
class AppFloatingCloseButton final : public KitTapTarget {
    Q_OBJECT
public:
    explicit AppFloatingCloseButton(std::function<void()> action, QWidget *parent = nullptr);
    ~AppFloatingCloseButton() override;

    [[nodiscard]] QColor discColor() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrin
