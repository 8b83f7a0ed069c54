#pragma once

#include "shared/navigation/modal_route.h"

#include <QColor>

#include <optional>

namespace tavrin {

class SheetInsets;
class SheetPanel;

enum class SheetEdge : quint8 { Right, Bottom };

/// A panel sliding over the page from the right edge (full height, a given
/// width) or from the bottom edge (full width, a height factor, with a drag
/// handle), over a dismissible barrier.
class SideSheetRoute final : public ModalRoute {
    Q_OBJECT
public:
    struct Options {
        SheetEdge edge = SheetEdge::Right;
        /// Right: the panel's width in logical pixels.
        qreal width = 0;
        /// Bottom: the share of the window height.
        qreal heightFactor = 0.85;
        qreal radius = 5;
        std::optional<QColor> sheetColor;
        QColor barrier;
        bool dismissible = true;
        /// Bottom: draw the drag handle above the content.
        bool handle = true;
    };

    SideSheetRoute(QWidget *content, Options options, QWidget *parent = nullptr);
    ~SideSheetRoute() override;

    [[nodiscard]] SheetEdge edge() const { return m_options.edge; }
    [[nodiscard]] SheetPanel *sheetPanel() const { return m_panel; }
    [[nodiscard]] SheetInsets *insets() const { return m_insets; }
    /// The panel's resting rectangle for the current size.
    [[nodiscard]] QRect restingRect() const;

    /// The material elevation of sheets: the depth of their shadow.
    static constexpr qreal kElevation = 15;

protected:
    void layoutPanel() override;
    void paintEvent(QPaintEvent *event) override;
    [[nodiscard]] QWidget *panel() const override;

private:
    Options m_options;
    SheetPanel *m_panel;
    SheetInsets *m_insets;
    std::optional<int> m_openHeight;
};

/// The bottom sheet's height: the factor of the window height plus the
/// keyboard inset, never above 0.92 of the window height.
[[nodiscard]] qreal bottomSheetHeight(qreal heightFactor, qreal windowHeight, qreal keyboardInset);

} // namespace tavrin
