#pragma once

#include <QFont>

namespace tavrin {

/// One style of the type scale: size in logical pixels before the text scale,
/// weight, and line height as a multiple of the size.
struct TextStyle {
    qreal size = 14;
    QFont::Weight weight = QFont::Normal;
    qreal lineHeight = 1.43;

    [[nodiscard]] TextStyle withSize(qreal newSize) const { return {newSize, weight, lineHeight}; }
    [[nodiscard]] TextStyle withWeight(QFont::Weight w) const { return {size, w, lineHeight}; }
    bool operator==(const TextStyle &) const = default;
};

} // namespace tavrin
