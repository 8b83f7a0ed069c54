#pragma once

#include "shared/document_views/docx_block_layout.h"

#include <QAbstractScrollArea>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavrin {

/// The blocks of a document as one painted, lazily laid-out column (no
/// widget per block). Scrolling keeps an anchor (a block and how far the
/// viewport's top is into it), so it can jump to a block index with an
/// alignment and tell where the blocks on screen lie, whatever the heights of
/// the blocks not laid out yet.
class DocxBlockList final : public QAbstractScrollArea {
    Q_OBJECT
public:
    /// A block on screen: its leading and trailing edges as fractions of the
    /// viewport's height.
    struct ItemPosition {
        int index;
        qreal leading;
        qreal trailing;
    };

    explicit DocxBlockList(std::shared_ptr<const DocxDocument> document, QWidget *parent = nullptr);
    ~DocxBlockList() override;

    void setZoom(double zoom);
    [[nodiscard]] double zoom() const { return m_zoom; }
    /// Places block `index` with its top at `alignment` × the viewport height.
    void jumpTo(int index, qreal alignment);
    [[nodiscard]] std::vector<ItemPosition> itemPositions();
    /// Keeps the block under `focal` (viewport coordinates; none: the top) in
    /// place across a zoom change, then applies the zoom.
    void zoomAround(double zoom, std::optional<QPointF> focal);

    /// Called with a link's target when a link is clicked.
    void setLinkHandler(std::function<void(QString)> handler);
    [[nodiscard]] int laidOutCount() const { return int(m_layoutCount); }
    [[nodiscard]] const DocxBlockLayout *layoutAt(int index);
    [[nodiscard]] const QList<std::optional<QString>> &markers() const { return m_markers; }
    /// The selected text (one block's text or one table cell's at a time).
    [[nodiscard]] QString selectedText();
    [[nodiscard]] const DocxSelection &selection() const { return m_selection; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    [[nodiscard]] qreal blockExtent(int index); ///< height and the gap after it
    [[nodiscard]] qreal pageWidth() const;
    [[nodiscard]] std::optional<QString> linkAt(QPointF viewportPoint);
    /// The block under a viewport point and its top edge there.
    [[nodiscard]] std::optional<std::pair<int, qreal>> blockAt(QPointF viewportPoint);
    [[nodiscard]] std::optional<qreal> blockTop(int index);
    void copySelection();
    void scrollByPixels(qreal dy);
    void clampAnchor();
    void syncScrollBar();
    void invalidateLayouts();

    std::shared_ptr<const DocxDocument> m_document;
    QList<std::optional<QString>> m_markers;
    std::vector<std::unique_ptr<DocxBlockLayout>> m_layouts;
    size_t m_layoutCount = 0;
    QHash<int, qreal> m_tableOffsets;
    double m_zoom = 1.0;
    qreal m_layoutWidth = -1;
    int m_anchor = 0;
    /// How far the viewport's top lies below the anchor block's top (may be
    /// negative above the first block: the top padding).
    qreal m_anchorOffset = 0;
    bool m_syncingScrollBar = false;
    DocxSelection m_selection;
    bool m_selecting = false;
    std::function<void(QString)> m_linkHandler;
};

} // namespace tavrin
