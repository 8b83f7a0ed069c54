#pragma once

#include "core/state/subscription.h"
#include "features/organization_chart/domain/org_layout.h"
#include "features/organization_chart/presentation/department_node_card.h"
#include "shared/states/view_binding.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

class CommonPopupMenuButton;
class DepartmentAddButton;
class ProviderContainer;
struct DepartmentFormArgs;

/// The pannable, zoomable surface of the organisation chart: the layout's
/// connectors and cards, the add button under the selected card, and the
/// actions of the cards' menus. Drag to pan, wheel to zoom around the
/// pointer; Ctrl+Plus, Ctrl+Minus and Ctrl+0 zoom in, out and reset. The
/// arrows walk the tree from the selected card (up to the parent, down to the
/// first child, sideways to the siblings) and pan when nothing is selected;
/// Enter opens the selected card's menu, Delete deletes it (when permitted)
/// and Escape clears the selection. Cards are painted (only the
/// ones in view), so a large organisation stays smooth.
class OrganizationChartCanvas final : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMinScale = 0.4;
    static constexpr qreal kMaxScale = 2.5;
    static constexpr qreal kZoomStep = 1.2;
    static constexpr qreal kBoundaryMargin = 400;

    explicit OrganizationChartCanvas(ProviderContainer &container, QWidget *parent = nullptr);
    ~OrganizationChartCanvas() override;

    [[nodiscard]] qreal scale() const { return m_scale; }
    /// Where the surface's top-left corner is in the canvas.
    [[nodiscard]] QPointF offset() const { return m_offset; }
    /// The scale as a whole percentage.
    [[nodiscard]] int zoomPercent() const;
    void zoomIn();
    void zoomOut();
    /// Scales by `factor` (clamped) around the surface's top-left corner.
    void zoomBy(qreal factor);
    /// 100 %, the surface at the canvas's top-left.
    void resetView();
    /// Moves the surface by `delta` within the boundary margin.
    void panBy(QPointF delta);

    [[nodiscard]] const OrgLayout &layout() const { return m_layout; }
    /// A placed card's rectangle in canvas coordinates.
    [[nodiscard]] std::optional<QRectF> cardRect(const QString &id) const;
    /// The menu button of the card, in canvas coordinates.
    [[nodiscard]] std::optional<QRectF> cardMenuRect(const QString &id) const;
    /// Visible only while a placed department is selected and the role may create.
    [[nodiscard]] DepartmentAddButton *addButton() const { return m_addButton; }
    /// The menu of the last card whose three dots were pressed.
    [[nodiscard]] CommonPopupMenuButton *cardMenu() const { return m_cardMenu; }
    /// The ids drawn as cards, in the order they are drawn.
    [[nodiscard]] QStringList drawnIds() const;

    /// What a card's menu does.
    void viewDetails(const QString &id);
    void edit(const QString &id);
    /// Asks with the descendant count, then deletes.
    void confirmDelete(const QString &id);

signals:
    void transformChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct PlacedCard {
        DepartmentCardModel model;
        QRectF rect; ///< surface coordinates
    };
    void render();
    void setTransform(qreal scale, QPointF offset, bool clamp);
    [[nodiscard]] QPointF clampedOffset(qreal scale, QPointF offset) const;
    [[nodiscard]] QPointF toCanvas(QPointF surface) const;
    [[nodiscard]] QPointF toSurface(QPointF canvas) const;
    void placeAddButton();
    void tap(QPointF canvasPoint);
    /// Moves the selection along the tree for an arrow key; false when there
    /// is no selection to move (the key then pans).
    bool moveSelection(int key);
    void openCardMenu(const QString &id);
    void openForm(DepartmentFormArgs args);
    [[nodiscard]] QImage photoFor(const std::optional<QString> &profile);
    QCoro::Task<> deleteDepartment(QString id);

    ProviderContainer &m_container;
    qreal m_scale = 1;
    QPointF m_offset;
    QList<Department> m_departments;
    OrgLayout m_layout;
    QList<PlacedCard> m_cards;
    QHash<QString, qsizetype> m_cardIndex;
    std::optional<QString> m_selected;
    DepartmentAddButton *m_addButton;
    QPointer<CommonPopupMenuButton> m_cardMenu;
    std::optional<QPointF> m_pressAt;
    QPointF m_lastDrag;
    bool m_dragging = false;
    class PhotoCache;
    std::unique_ptr<PhotoCache> m_photos;
    ViewBinding m_binding;
};

} // namespace tavrin
