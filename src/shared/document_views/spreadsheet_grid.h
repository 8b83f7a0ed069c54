#pragma once

#include "utils/office_documents/spreadsheet_workbook.h"

#include <QHash>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QTableView;
QT_END_NAMESPACE

namespace tavrin {

class SheetTableModel;
class SheetTableView;

/// The letters of a column index: 0 is A, 25 Z, 26 AA, 701 ZZ, 702 AAA.
[[nodiscard]] QString spreadsheetColumnLetters(int column);

/// One sheet as a read-only grid: a frozen "#" column of row numbers kept in
/// step with the cells, letter headers, columns resized by dragging their
/// header edges (widths kept at zoom 1) and rows 34 × zoom high. A zoom change
/// keeps the cell under the focal point in place.
class SpreadsheetGrid final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 34;
    static constexpr qreal kHeaderHeight = 32;
    static constexpr qreal kColumnWidth = 140;
    static constexpr qreal kRowNumberWidth = 56;
    static constexpr qreal kMinColumnWidth = 48;
    static constexpr qreal kCellFontSize = 13;
    static constexpr qreal kHeaderFontSize = 12;

    explicit SpreadsheetGrid(SpreadsheetSheet sheet, double zoom, QWidget *parent = nullptr);
    ~SpreadsheetGrid() override;

    /// Applies a zoom, keeping the point under `focal` (grid coordinates;
    /// none: the top left) where it is.
    void zoomAround(double previous, double next, std::optional<QPointF> focal);
    [[nodiscard]] double zoom() const { return m_zoom; }

    [[nodiscard]] QTableView *cells() const;
    [[nodiscard]] QTableView *rowNumbers() const;
    /// The widths the user gave, at zoom 1, by column name ("#", "A", ...).
    [[nodiscard]] const QHash<QString, qreal> &storedWidths() const { return m_widths; }
    /// The scroll offsets (horizontal, vertical) the last zoom change aimed at.
    [[nodiscard]] QPointF lastZoomTarget() const { return m_lastTarget; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoom();
    void placeRowNumbers();
    void columnResized(int column, int newWidth);
    [[nodiscard]] qreal widthOf(int column) const;

    SpreadsheetSheet m_sheet;
    double m_zoom;
    SheetTableModel *m_model;
    SheetTableView *m_table;
    SheetTableView *m_frozen;
    QHash<QString, qreal> m_widths;
    bool m_applying = false;
    QPointF m_lastTarget;
    int m_finishGeneration = 0;
};

} // namespace tavrin
