/*
 * Shows a list of entries as a popup in the window's overlay and runs the action of the one
 * chosen. popUp builds the menu and gives it to the overlay host with two callbacks, one computing
 * its rectangle and one closing it. Rows are made in the order of the entries, so a single index
 * serves layout, hit testing, hover and choose. Choosing and dismissal both end in close().
 */
#include "features/document_viewer/presentation/pdf_reader_menu.h"

#include "shared/document_views/reader_menu_row.h"
#include "shared/overlay/overlay_host.h"
#include "shared/theme/theme_controller.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace tavrin {

namespace {

// The surface's inner margin above the first and below the last entry.
constexpr int kPdfMenuPadding = 4;
constexpr int kPdfMenuLabelSlack = 8;

} // namespace

PdfReaderMenu::PdfReaderMenu(QList<Entry> entries, QWidget *parent)
    : QWidget(parent)
    , m_entries(std::move(entries))
{
    setObjectName(QStringLiteral("pdfReaderMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Hover has to be noticed with no button pressed.
    setMouseTracking(true);
    for (const Entry &entry : std::as_const(m_entries)) {
        auto *row = new ReaderMenuRow(entry.icon, entry.label, entry.busy, this);
        row->setObjectName(entry.objectName);
        row->setEnabled(entry.enabled);
        // The menu takes the pointer: the rows only draw.
        row->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_rows.append(row);
    }
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

PdfReaderMenu *PdfReaderMenu::popUp(QList<Entry> entries, QWidget *anchor, QPoint at, Corner corner)
{
    OverlayHost *host = anchor ? OverlayHost::of(anchor) : nullptr;
    // Checked before the menu is created, so nothing is left to delete when there is no overlay.
    if (!host)
        return nullptr;
    auto *menu = new PdfReaderMenu(std::move(entries));
    menu->m_host = host;
    // mapTo requires the host's widget to be an ancestor of the anchor.
    const QPoint point = anchor->mapTo(host->hostWidget(), at);
    const bool rightAligned = corner == Corner::TopRight;
    // The host holds the callbacks below, which must cope with a menu that has already been
    // deleted.
    QPointer<PdfReaderMenu> self(menu);
    host->addFloating(
        menu, OverlayLayer::Popover,
        [self, point, rightAligned](QSize overlay) {
            if (!self)
                return QRect();
            const QSize size(std::min(self->sizeHint().width(), overlay.width()),
                             self->sizeHint().height());
            const int left = rightAligned ? point.x() - size.width() : point.x();
            // Moved in at the edges: in an overlay 400 wide, a menu 200 wide with its right corner
            // at x = 150 would start at -50 and is put at 0. The inner max keeps the upper bound
            // from falling below 0, which std::clamp does not allow.
            const int x = std::clamp(left, 0, std::max(0, overlay.width() - size.width()));
            const int y = std::clamp(point.y(), 0, std::max(0, overlay.height() - size.height()));
            return QRect(QPoint(x, y), size);
        },
        [self] {
            if (self)
                self->close();
        });
    menu->show();
    menu->raise();
    return menu;
}

ReaderMenuRow *PdfReaderMenu::row(const QString &objectName) const
{
    for (ReaderMenuRow *row : m_rows)
        if (row->objectName() == objectName)
            return row;
    return nullptr;
}

void PdfReaderMenu::choose(int index)
{
    // entryAt returns -1 for a point outside the entries, so such a release ends here.
    if (index < 0 || index >= m_entries.size() || !m_entries.at(index).enabled)
        return;
    // The action may open a sheet over the window: the menu goes first.
    const std::function<void()> action = m_entries.at(index).action;
    // The action was copied out above, so running it does not depend on the menu or its entries
    // surviving this call.
    close();
    if (action)
        action();
}

void PdfReaderMenu::close()
{
    // A menu the host does not hold, or whose host is gone, deletes itself once control is back in
    // the event loop.
    if (m_host && m_host->contains(this))
        m_host->remove(this);
    else
        deleteLater();
}

QSize PdfReaderMenu::sizeHint() const
{
    int width = kMinMenuWidth;
    // A little slack: shaped scripts measure a pixel or two short of what
    // the elision needs.
    for (const ReaderMenuRow *row : m_rows)
        width =
            std::max(width, row->sizeHint().width() + 2 * theme().spacing.lg + kPdfMenuLabelSlack);
    // Three entries give 3 * 48 + 2 * 4 = 152.
    return QSize(width, int(m_entries.size()) * kEntryHeight + 2 * kPdfMenuPadding);
}

QRect PdfReaderMenu::entryRect(int index) const
{
    return QRect(0, kPdfMenuPadding + index * kEntryHeight, width(), kEntryHeight);
}

int PdfReaderMenu::entryAt(QPoint at) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (entryRect(i).contains(at))
            return i;
    return -1;
}

void PdfReaderMenu::resizeEvent(QResizeEvent *)
{
    // The same inset is counted twice in sizeHint; change both together or labels lose room.
    const int inset = theme().spacing.lg;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setGeometry(entryRect(i).adjusted(inset, 0, -inset, 0));
}

void PdfReaderMenu::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const ReaderMenuSurface surface = readerMenuSurface(t);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = surface.shape(QRectF(rect()));
    p.fillPath(shape, surface.background);
    // m_hovered comes from entryAt and the entries are fixed after construction, so the index is
    // valid here.
    if (m_hovered >= 0 && m_entries.at(m_hovered).enabled) {
        p.save();
        p.setClipPath(shape);
        p.fillRect(entryRect(m_hovered), t.colors.mutedSurface);
        p.restore();
    }
    // Drawn last, so the hover fill does not cover the outline.
    p.setPen(QPen(surface.outline, 1));
    p.drawPath(shape);
}

void PdfReaderMenu::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = entryAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void PdfReaderMenu::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void PdfReaderMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // choose may close the menu, so nothing here touches it afterwards.
    if (event->button() == Qt::LeftButton)
        choose(entryAt(event->position().toPoint()));
}

} // namespace tavrin

#include "moc_pdf_reader_menu.cpp"
