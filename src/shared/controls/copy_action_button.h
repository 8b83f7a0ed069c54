#pragma once

#include "shared/controls/kit_tap_target.h"

namespace tavrin {

/// The copy icon of message bubbles, right-aligned in its row, inside a
/// hover tooltip. It copies nothing itself: the action does.
class CopyActionButton final : public KitTapTarget {
    Q_OBJECT
public:
    CopyActionButton(std::function<void()> action, const QString &tooltip,
                     QWidget *parent = nullptr);
    ~CopyActionButton() override;

    /// Where the icon's tap box sits (at the right edge).
    [[nodiscard]] QRect iconBox() const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace tavrin
