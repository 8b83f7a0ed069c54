#pragma once

#include <QList>
#include <QPointF>
#include <QSize>
#include <QSizeF>

#include <utility>

namespace tavrin {

/// The layout of the reader's page column, computed afresh for every layout
/// from the page sizes, the viewport width and the zoom. Logical pixels of
/// the scrolled content.
struct PdfPageMetrics {
    static constexpr double kMaxPageWidth = 800;
    static constexpr double kPageMargin = 12;
    static constexpr double kSideGutter = 32;

    QList<QSize> pageImages;
    double viewportWidth = 0;
    double zoom = 1;

    [[nodiscard]] double pageWidth() const;
    [[nodiscard]] double pageHeight(int index) const;
    [[nodiscard]] double offsetOf(int index) const;
    [[nodiscard]] double contentHeight() const;
    [[nodiscard]] double contentWidth() const;
    [[nodiscard]] double pageLeft() const;
    [[nodiscard]] QSizeF pageSizeOf(int index) const;
    /// The current page at a vertical scroll offset.
    [[nodiscard]] int pageAt(double scrollOffset) const;
    [[nodiscard]] int rowAt(double y) const;
    /// A content point as (page, fraction of that page).
    [[nodiscard]] std::pair<int, QPointF> locate(QPointF point) const;
    [[nodiscard]] QPointF pointIn(int page, QPointF fraction) const;
};

} // namespace tavrin
