#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrin {

/// Which corners of a sheet are rounded.
enum class SheetCorners : quint8 { Left, Top, All };

/// The surface of a sheet or dialog: a rounded box in the sheet colour that
/// takes every press on it (so that presses never reach the barrier below).
/// Lay the content out inside it.
class SheetPanel final : public QWidget {
    Q_OBJECT
public:
    SheetPanel(qreal radius, SheetCorners corners, std::optional<QColor> color,
               QWidget *parent = nullptr);
    ~SheetPanel() override;

    /// Draws the drag handle of bottom sheets at the top.
    void setHandleVisible(bool visible);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    qreal m_radius;
    SheetCorners m_corners;
    std::optional<QColor> m_color;
    bool m_handle = false;
};

} // namespace tavrin
