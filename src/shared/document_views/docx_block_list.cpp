/*
 * Paints a document's blocks as one scrolling column and handles zoom, text selection and link
 * clicks. The scroll position is the pair m_anchor and m_anchorOffset; painting and hit testing
 * walk down from it, adding block extents until they pass the viewport's bottom. layoutAt builds a
 * layout when it is first asked for, and a change of zoom, theme or page width drops them all.
 * After a move, clampAnchor holds the anchor inside the document and syncScrollBar copies it to
 * the bar; a drag of the bar comes back through scrollContentsBy.
 */
#include "shared/document_views/docx_block_list.h"

#include "l10n/app_localizations.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Scroll bar units per block: the bar tells the block and how far into it.
constexpr int kDocxScrollUnitsPerBlock = 100;
constexpr qreal kDocxWheelPixelsPerNotch = 60;

} // namespace

// The document must not be null, since the initializers read its blocks. They use m_document, not
// the moved-from parameter, so m_document has to stay declared before m_markers and m_layouts.
DocxBlockList::DocxBlockList(std::shared_ptr<const DocxDocument> document, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(std::move(document))
    , m_markers(docxListMarkers(m_document->blocks))
    , m_layouts(size_t(m_document->blocks.size()))
{
    setObjectName(u"docxBlockList"_s);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Negative at block 0, so the page opens with its top padding in view.
    m_anchorOffset = -DocxViewMetrics::kPagePaddingY;
    // A layout is built with the theme's colours and fonts, so a repaint alone would still draw
    // the old ones.
    themeController().bind(this, [this](const AppTheme &t) {
        applyThinScrollBar(verticalScrollBar(), t);
        invalidateLayouts();
        viewport()->update();
    });
    syncScrollBar();
}

DocxBlockList::~DocxBlockList() = default;

void DocxBlockList::setLinkHandler(std::function<void(QString)> handler)
{
    m_linkHandler = std::move(handler);
}

qreal DocxBlockList::pageWidth() const
{
    return std::max<qreal>(1, viewport()->width() - 2 * DocxViewMetrics::kPagePaddingX);
}

void DocxBlockList::invalidateLayouts()
{
    for (auto &layout : m_layouts)
        layout.reset();
    m_layoutCount = 0;
}

const DocxBlockLayout *DocxBlockList::layoutAt(int index)
{
    if (index < 0 || size_t(index) >= m_layouts.size())
        return nullptr;
    // A new width is noticed here, on the next request. The starting m_layoutWidth of -1 matches
    // no page width, as those are at least 1. Dropping the layouts destroys them, so a pointer
    // from an earlier call must not be kept across a width, zoom or theme change.
    if (pageWidth() != m_layoutWidth) {
        invalidateLayouts();
        m_layoutWidth = pageWidth();
    }
    auto &slot = m_layouts[size_t(index)];
    if (!slot) {
        const AppTheme &t = theme();
        DocxLayoutContext context;
        context.zoom = m_zoom;
        context.width = pageWidth();
        context.devicePixelRatio = devicePixelRatioF();
        context.text = t.scheme.onSurface;
        context.link = t.isDark() ? AppColors::brandDark() : AppColors::brandLight();
        context.gridLine = t.isDark() ? t.scheme.surfaceContainerHighest : AppColors::neutralFill();
        context.fontFamilies = t.fontFamilies;
        slot = std::make_unique<DocxBlockLayout>(m_document->blocks.at(index), m_markers.at(index),
                                                 context);
        ++m_layoutCount;
    }
    return slot.get();
}

// An empty block takes no room, not even its gap, so the walks pass it without moving.
qreal DocxBlockList::blockExtent(int index)
{
    const DocxBlockLayout *layout = layoutAt(index);
    if (!layout || layout->height() <= 0)
        return 0;
    return layout->height() + DocxViewMetrics::kBlockGap * m_zoom;
}

void DocxBlockList::setZoom(double zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    invalidateLayouts();
    clampAnchor();
    syncScrollBar();
    viewport()->update();
}

// Moves the view by dy (positive is down), then steps the anchor until the offset falls inside its
// block. From an offset of 50, with extents of 100 and 80, a move of 150 gives 200, which passes
// both blocks and ends 20 into the third.
void DocxBlockList::scrollByPixels(qreal dy)
{
    const int count = int(m_layouts.size());
    m_anchorOffset += dy;
    while (m_anchor < count - 1 && m_anchorOffset >= blockExtent(m_anchor)) {
        m_anchorOffset -= blockExtent(m_anchor);
        ++m_anchor;
    }
    while (m_anchor > 0 && m_anchorOffset < 0) {
        --m_anchor;
        m_anchorOffset += blockExtent(m_anchor);
    }
    if (m_anchor == 0)
        m_anchorOffset = std::max(m_anchorOffset, -DocxViewMetrics::kPagePaddingY);
    clampAnchor();
    syncScrollBar();
    viewport()->update();
}

void DocxBlockList::clampAnchor()
{
    // The last block's end (with the bottom padding) never rises above the
    // viewport's bottom, unless the whole document is shorter than it.
    const qreal height = viewport()->height();
    const int count = int(m_layouts.size());
    qreal y = -m_anchorOffset;
    for (int i = m_anchor; i < count && y < height; ++i)
        y += blockExtent(i);
    const qreal bottom = y + DocxViewMetrics::kPagePaddingY;
    if (bottom >= height)
        return;
    // Moves the view up by the missing distance, block by block. With a rise of 150 and the anchor
    // 20 into block 4, 20 is used up and 130 remains; block 3, of extent 200, becomes the anchor
    // at its end, and the offset settles at 70.
    qreal rise = height - bottom;
    while (rise > 0) {
        const qreal top = m_anchor == 0 ? -DocxViewMetrics::kPagePaddingY : 0;
        const qreal room = m_anchorOffset - top;
        if (rise <= room) {
            m_anchorOffset -= rise;
            return;
        }
        rise -= room;
        // The start is reached, so a short document stays at the top with space below it.
        if (m_anchor == 0) {
            m_anchorOffset = top;
            return;
        }
        --m_anchor;
        m_anchorOffset = blockExtent(m_anchor);
    }
}

// An index out of range is clamped to the nearest block. At alignment 0.5 in a viewport 800 high
// the offset becomes -400; if the two blocks above, nearest first, have extents of 300 and 250,
// scrollByPixels ends 150 into the farther one. Close to either end of the document, clamping can
// place the block elsewhere.
void DocxBlockList::jumpTo(int index, qreal alignment)
{
    m_anchor = std::clamp(index, 0, std::max(0, int(m_layouts.size()) - 1));
    m_anchorOffset = 0;
    scrollByPixels(-alignment * viewport()->height());
}

std::vector<DocxBlockList::ItemPosition> DocxBlockList::itemPositions()
{
    std::vector<ItemPosition> out;
    const qreal height = viewport()->height();
    if (height <= 0)
        return out;
    qreal y = -m_anchorOffset;
    for (int i = m_anchor; i < int(m_layouts.size()) && y < height; ++i) {
        const qreal extent = blockExtent(i);
        // Leaves out an empty block at the very top. The fractions may fall outside 0 to 1: being
        // 200 into a block of extent 600, in a viewport 800 high, gives -0.25 and 0.5.
        if (y + extent > 0)
            out.push_back({i, y / height, (y + extent) / height});
        y += extent;
    }
    return out;
}

void DocxBlockList::zoomAround(double zoom, std::optional<QPointF> focal)
{
    const qreal height = viewport()->height();
    if (height <= 0) {
        setZoom(zoom);
        return;
    }
    const qreal f = focal ? focal->y() / height : 0;
    // Measured before setZoom, which drops the layouts these positions come from.
    const std::vector<ItemPosition> positions = itemPositions();
    if (positions.empty()) {
        setZoom(zoom);
        return;
    }
    auto chosen = std::find_if(positions.begin(), positions.end(), [f](const ItemPosition &p) {
        return p.leading <= f && f < p.trailing;
    });
    if (chosen == positions.end())
        chosen = positions.begin();
    const ItemPosition keep = *chosen;
    setZoom(zoom);
    // A block that began above the viewport has a negative leading edge, so its top is brought to
    // the viewport's top.
    jumpTo(keep.index, std::clamp(keep.leading, 0.0, 1.0));
}

// Being 50 into block 3, of extent 200, gives 325. The cap of 0.99 keeps a position at a block's
// end from reading as the next block. The flag stops setRange and setValue from coming back
// through scrollContentsBy, which would replace the exact offset with the bar's rounded one.
void DocxBlockList::syncScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    m_syncingScrollBar = true;
    const int count = int(m_layouts.size());
    bar->setRange(0, std::max(0, count * kDocxScrollUnitsPerBlock - 1));
    bar->setPageStep(kDocxScrollUnitsPerBlock);
    const qreal extent = blockExtent(m_anchor);
    const qreal into = extent > 0 ? std::clamp(m_anchorOffset / extent, 0.0, 0.99) : 0;
    bar->setValue(m_anchor * kDocxScrollUnitsPerBlock + int(into * kDocxScrollUnitsPerBlock));
    m_syncingScrollBar = false;
}

// Reverses syncScrollBar: 325 means block 3 and 25 hundredths of its extent, so 50 when that is
// 200.
void DocxBlockList::scrollContentsBy(int, int)
{
    if (m_syncingScrollBar)
        return;
    // The bar was dragged: it names a block and how far into it.
    const int value = verticalScrollBar()->value();
    m_anchor = value / kDocxScrollUnitsPerBlock;
    m_anchorOffset = blockExtent(m_anchor) * (value % kDocxScrollUnitsPerBlock) /
                     qreal(kDocxScrollUnitsPerBlock);
    if (m_anchor == 0 && value == 0)
        m_anchorOffset = -DocxViewMetrics::kPagePaddingY;
    clampAnchor();
    viewport()->update();
}

void DocxBlockList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    clampAnchor();
    syncScrollBar();
}

void DocxBlockList::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const qreal height = viewport()->height();
    qreal y = -m_anchorOffset;
    for (int i = m_anchor; i < int(m_layouts.size()) && y < height; ++i) {
        const DocxBlockLayout *layout = layoutAt(i);
        p.save();
        // A table scrolled sideways would otherwise paint over the page's side padding. The save
        // and restore keep the clip off later blocks.
        if (layout->isTable()) {
            p.setClipRect(
                QRectF(DocxViewMetrics::kPagePaddingX, y, pageWidth() + 1, layout->height()));
        }
        layout->paint(p, QPointF(DocxViewMetrics::kPagePaddingX, y), m_tableOffsets.value(i),
                      m_selection.block == i ? &m_selection : nullptr);
        p.restore();
        y += blockExtent(i);
    }
}

// The gap below a block counts as part of it, while the padding above the first block gives no
// hit.
std::optional<std::pair<int, qreal>> DocxBlockList::blockAt(QPointF point)
{
    qreal y = -m_anchorOffset;
    const qreal height = viewport()->height();
    for (int i = m_anchor; i < int(m_layouts.size()) && y < height; ++i) {
        const qreal extent = blockExtent(i);
        if (point.y() >= y && point.y() < y + extent)
            return std::make_pair(i, y);
        y += extent;
    }
    return std::nullopt;
}

std::optional<qreal> DocxBlockList::blockTop(int index)
{
    qreal y = -m_anchorOffset;
    const qreal height = viewport()->height();
    for (int i = m_anchor; i < int(m_layouts.size()) && y < height; ++i) {
        if (i == index)
            return y;
        y += blockExtent(i);
    }
    return std::nullopt;
}

std::optional<QString> DocxBlockList::linkAt(QPointF point)
{
    const std::optional<std::pair<int, qreal>> hit = blockAt(point);
    if (!hit)
        return std::nullopt;
    return layoutAt(hit->first)
        ->linkAt(point - QPointF(DocxViewMetrics::kPagePaddingX, hit->second),
                 m_tableOffsets.value(hit->first));
}

QString DocxBlockList::selectedText()
{
    if (m_selection.block < 0 || m_selection.isEmpty())
        return QString();
    const DocxBlockLayout *layout = layoutAt(m_selection.block);
    return layout ? layout->textOf(m_selection.piece, m_selection.anchor, m_selection.cursor)
                  : QString();
}

void DocxBlockList::copySelection()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void DocxBlockList::mousePressEvent(QMouseEvent *event)
{
    // Other buttons leave the selection alone, so a right click can open the copy menu for it.
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_selection = DocxSelection{};
    m_selecting = false;
    if (const std::optional<std::pair<int, qreal>> hit = blockAt(event->position())) {
        const QPointF local =
            event->position() - QPointF(DocxViewMetrics::kPagePaddingX, hit->second);
        if (const auto text =
                layoutAt(hit->first)->textAt(local, m_tableOffsets.value(hit->first))) {
            // Anchor and cursor start at the same position, so the selection is empty until a drag
            // moves the cursor. mouseReleaseEvent relies on this to tell a click from a drag.
            m_selection = DocxSelection{hit->first, text->first, text->second, text->second};
            m_selecting = true;
        }
    }
    viewport()->update();
    event->accept();
}

void DocxBlockList::wheelEvent(QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas win when the device sends them. Otherwise 120 units make one notch, so an angle
    // of -120 gives -60, and the sign change below scrolls 60 down.
    qreal dx = !pixels.isNull() ? pixels.x() : angle.x() / 120.0 * kDocxWheelPixelsPerNotch;
    qreal dy = !pixels.isNull() ? pixels.y() : angle.y() / 120.0 * kDocxWheelPixelsPerNotch;
    if (event->modifiers() & Qt::ShiftModifier)
        std::swap(dx, dy);
    if (dx != 0) {
        // A table wider than the page scrolls sideways on its own.
        qreal y = -m_anchorOffset;
        for (int i = m_anchor; i < int(m_layouts.size()) && y < viewport()->height(); ++i) {
            const qreal extent = blockExtent(i);
            const DocxBlockLayout *layout = layoutAt(i);
            if (layout->isTable() && event->position().y() >= y &&
                event->position().y() < y + extent) {
                // The limit is how much of the table lies beyond the page: 300 for 900 of content
                // on a page of 600. An offset of 280 with a dx of -60 then stops at 300, and a
                // table that fits stays at 0.
                const qreal limit = std::max<qreal>(0, layout->contentWidth() - pageWidth());
                m_tableOffsets[i] = std::clamp(m_tableOffsets.value(i) - dx, 0.0, limit);
                viewport()->update();
                break;
            }
            y += extent;
        }
    }
    if (dy != 0)
        scrollByPixels(-dy);
    event->accept();
}

void DocxBlockList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting && (event->buttons() & Qt::LeftButton)) {
        // A selection stays inside the block (or the cell) it began in.
        if (const std::optional<qreal> top = blockTop(m_selection.block)) {
            const QPointF local = event->position() - QPointF(DocxViewMetrics::kPagePaddingX, *top);
            m_selection.cursor =
                layoutAt(m_selection.block)
                    ->positionIn(m_selection.piece, local, m_tableOffsets.value(m_selection.block));
            viewport()->update();
        }
    }
    if (linkAt(event->position()))
        viewport()->setCursor(Qt::PointingHandCursor);
    else if (blockAt(event->position()))
        viewport()->setCursor(Qt::IBeamCursor);
    else
        viewport()->setCursor(Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void DocxBlockList::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    // A click (no text dragged over) on a link follows it.
    if (event->button() == Qt::LeftButton && m_selection.isEmpty() && m_linkHandler) {
        if (std::optional<QString> target = linkAt(event->position()))
            m_linkHandler(*target);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void DocxBlockList::contextMenuEvent(QContextMenuEvent *event)
{
    if (selectedText().isEmpty())
        return;
    const AppLocalizations &l10n = AppLocalizations::of(this);
    // Shown without a nested event loop; it deletes itself when closed.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(l10n.documentCopy(), this, [this] { copySelection(); });
    copy->setShortcut(QKeySequence::Copy);
    menu->popup(event->globalPos());
}

void DocxBlockList::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    // A tenth of the view stays visible across a page step: 720 of 800.
    const qreal page = viewport()->height() * 0.9;
    switch (event->key()) {
    case Qt::Key_Down: scrollByPixels(kDocxWheelPixelsPerNotch); break;
    case Qt::Key_Up: scrollByPixels(-kDocxWheelPixelsPerNotch); break;
    case Qt::Key_PageDown: scrollByPixels(page); break;
    case Qt::Key_PageUp: scrollByPixels(-page); break;
    // Far more than a document's height, so the walk ends at block 0 whatever the extents are, and
    // the offset is then limited to the top padding.
    case Qt::Key_Home: scrollByPixels(-std::numeric_limits<qreal>::max() / 4); break;
    // Asks for the last block's top at the viewport's top; clampAnchor then lowers a short last
    // block to the bottom.
    case Qt::Key_End: jumpTo(int(m_layouts.size()) - 1, 0); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

} // namespace tavrin

#include "moc_docx_block_list.cpp"
