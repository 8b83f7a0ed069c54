#pragma once

#include <QLabel>

namespace tavrin {

/// A one-line label that fits the room it is given: its text, cut at the
/// right with an ellipsis when it is wider, in the label's alignment. It asks
/// for no width of its own, and keeps the whole text as its text() (for a
/// tooltip and for assistive technology).
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrin
