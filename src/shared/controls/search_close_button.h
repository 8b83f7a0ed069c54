#pragma once

#include "shared/controls/kit_tap_target.h"

namespace tavrin {

/// The 48 × 48 close cross of search bars (its own colours, 18 px), inside a
/// hover tooltip "Close".
class SearchCloseButton final : public KitTapTarget {
    Q_OBJECT
public:
    explicit SearchCloseButton(std::function<void()> action, QWidget *parent = nullptr);
    ~SearchCloseButton() override;

    static constexpr int kSide = 48;
    [[nodiscard]] QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrin
