/*
 * Shows page thumbnails in a scrolling column of equally high rows, so a vertical position and a
 * page index convert by dividing or multiplying by kRowExtent. The column widget paints the rows
 * and takes the clicks, reading its state from the rail and its images from the store. The rail
 * handles scrolling and reports the rows in view to the store, which uses them to decide what to
 * render and keep. It reports nothing while hidden, so showEvent does so when it appears.
 */
#include "features/document_viewer/presentation/pdf_thumbnail_rail.h"

#include "features/document_viewer/presentation/document_viewer_metrics.h"
#include "features/document_viewer/presentation/pdf_page_store.h"
#include "l10n/app_localizations.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
// The box is in logical pixels; its width times the device pixel ratio is also the width asked of
// the store.
constexpr int kThumbBoxWidth = 128;
constexpr int kThumbBoxHeight = 166;
} // namespace

// Keeps no state of its own beyond the reference to its rail, so whoever changes the rail's
// current or exporting page must also call update() on this widget.
class PdfThumbnailColumn final : public QWidget {
public:
    explicit PdfThumbnailColumn(PdfThumbnailRail &rail)
        : QWidget(nullptr)
        , m_rail(rail)
    {
        setObjectName(QStringLiteral("pdfThumbnailColumn"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const AppTheme &t = theme();
        const auto &colors = appColors(t);
        const int count = m_rail.m_pages->pageCount();
        // Only the rows touching the dirty area are painted. With no pages, last is -1 and the
        // loop does not run.
        const int first = std::max(0, event->rect().top() / PdfThumbnailRail::kRowExtent);
        const int last = std::min(count - 1, event->rect().bottom() / PdfThumbnailRail::kRowExtent);
        for (int i = first; i <= last; ++i) {
            const int top = i * PdfThumbnailRail::kRowExtent + 6;
            const QRect box((width() - kThumbBoxWidth) / 2, top, kThumbBoxWidth, kThumbBoxHeight);
            painter.fillRect(box, AppColors::white());
            const QImage thumb = m_rail.m_pages->thumbnail(i);
            if (!thumb.isNull()) {
                // The whole page fits in the box with its aspect kept. With a spacing of 4 the
                // room is 124 x 162, and a 128 x 181 thumbnail becomes about 114.6 x 162.
                const QSizeF fit =
                    QSizeF(thumb.size())
                        .scaled(QSizeF(box.size()) - QSizeF(t.spacing.xs, t.spacing.xs),
                                Qt::KeepAspectRatio);
                const QRectF target(box.center().x() + 0.5 - fit.width() / 2,
                                    box.center().y() + 0.5 - fit.height() / 2, fit.width(),
                                    fit.height());
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(target, thumb);
            }
            const bool current = i == m_rail.m_current;
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setBrush(Qt::NoBrush);
            if (current) {
                // A pen is centred on its line, so the rectangle moves in by half the pen's width,
                // 1 here and 0.5 below, to keep the whole stroke inside the box.
                painter.setPen(QPen(colors.brand, 2));
                painter.drawRect(QRectF(box).adjusted(1, 1, -1, -1));
            } else {
                painter.setPen(QPen(colors.border, 1));
                painter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
            }
            // Comes after the thumbnail so that it darkens it. An empty optional equals no index,
            // so without an export no row is tinted.
            if (m_rail.m_exporting == i)
                painter.fillRect(box, AppColors::withAlpha(AppColors::black(), 0.15));
            QFont font = t.font(t.text.bodySmall);
            font.setWeight(current ? QFont::DemiBold : QFont::Normal);
            painter.setFont(font);
            painter.setPen(colors.primaryText);
            painter.drawText(QRect(0, box.bottom() + 5, width(), 18), Qt::AlignCenter,
                             QString::number(i + 1));
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // The whole row reacts, its page number and gaps included, not just the box.
        const int index = int(event->position().y()) / PdfThumbnailRail::kRowExtent;
        if (index < 0 || index >= m_rail.m_pages->pageCount())
            return;
        // Actions left empty are skipped. The menu opens with the rail as its anchor, so the point
        // is mapped from the column, which scrolls, to the rail.
        if (event->button() == Qt::LeftButton && m_rail.m_actions.jumpTo)
            m_rail.m_actions.jumpTo(index);
        else if (event->button() == Qt::RightButton && m_rail.offersPageMenu())
            m_rail.openPageMenu(index, mapTo(&m_rail, event->position().toPoint()));
    }

private:
    PdfThumbnailRail &m_rail;
};

PdfThumbnailRail::PdfThumbnailRail(PdfPageStore *pages, Actions actions, QWidget *parent)
    : QScrollArea(parent)
    , m_pages(pages)
    , m_actions(std::move(actions))
    , m_column(new PdfThumbnailColumn(*this))
    , m_reveal(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("pdfThumbnailRail"));
    setFixedWidth(kRailWidth);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setWidget makes the scroll area the column's owner, which is why the column is created
    // without a parent.
    setWidget(m_column);
    setWidgetResizable(false);
    m_reveal->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_reveal, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { verticalScrollBar()->setValue(v.toInt()); });
    // Dragging, the wheel and the reveal animation all change this value, so each of them makes
    // the store follow.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showRowsInView(); });
    // Gives the column its size if the store is already open; the rows are not reported yet, as
    // the rail is not visible.
    pagesChanged();
}

PdfThumbnailRail::~PdfThumbnailRail() = default;

void PdfThumbnailRail::pagesChanged()
{
    // The scroll area does not resize its widget, so this height is what sets the scroll range.
    m_column->setFixedSize(kRailWidth - documentViewerMetrics(theme()).rule,
                           m_pages->pageCount() * kRowExtent);
    m_column->update();
    showRowsInView();
}

void PdfThumbnailRail::thumbnailArrived(int index)
{
    m_column->update(QRect(0, index * kRowExtent, m_column->width(), kRowExtent));
}

void PdfThumbnailRail::showRowsInView()
{
    if (!isVisible() || m_pages->pageCount() == 0)
        return;
    const int top = verticalScrollBar()->value();
    const int first = std::max(0, top / kRowExtent);
    // The last visible pixel is at top + height - 1. With rows of 200 and a viewport of 600 at the
    // top that is 599, so row 2; without the -1, row 3 would count as visible. A viewport of no
    // height is taken as 1 high, so last does not fall below first.
    const int last = std::min(m_pages->pageCount() - 1,
                              (top + std::max(viewport()->height(), 1) - 1) / kRowExtent);
    // Rounded because the ratio may be fractional: 1.25 gives 160.
    m_pages->showThumbnails(first, last, int(std::lround(devicePixelRatioF() * kThumbBoxWidth)));
}

void PdfThumbnailRail::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    showRowsInView();
}

void PdfThumbnailRail::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    showRowsInView();
}

void PdfThumbnailRail::setCurrentPage(int index)
{
    // Repeated calls for the same page neither restart the animation nor pull back a rail the user
    // has scrolled.
    if (index == m_current)
        return;
    m_current = index;
    m_column->update();
    revealCurrent();
}

void PdfThumbnailRail::setExportingPage(std::optional<int> index)
{
    m_exporting = index;
    // The row losing the tint and the one gaining it can be far apart, so the whole column is
    // repainted.
    m_column->update();
}

void PdfThumbnailRail::revealCurrent()
{
    QScrollBar *bar = verticalScrollBar();
    // Puts the row in the middle of the viewport: with rows of 200 and a height of 600, page 5
    // gives 1000 - 200 = 800, leaving 200 above and below it. Near either end the clamp wins and
    // the row sits off centre.
    const int target = std::clamp(m_current * kRowExtent - (viewport()->height() - kRowExtent) / 2,
                                  bar->minimum(), bar->maximum());
    m_reveal->stop();
    m_reveal->setDuration(theme().motion.ms(std::chrono::milliseconds(250)));
    // Starting from the bar's present value lets a reveal that interrupts another go on from where
    // that one stopped.
    m_reveal->setStartValue(bar->value());
    m_reveal->setEndValue(target);
    // Without a duration there is nothing to animate, so the bar is set directly.
    if (m_reveal->duration() == 0)
        bar->setValue(target);
    else
        m_reveal->start();
}

PdfReaderMenu *PdfThumbnailRail::openPageMenu(int index, QPoint at)
{
    if (!m_actions.exportPage)
        return nullptr;
    const AppLocalizations *l10n = &AppLocalizations::of(this);
    QPointer<PdfThumbnailRail> rail(this);
    const std::function<void(int)> exportPage = m_actions.exportPage;
    // An export under way disables the entry for all pages, but the spinner marks only its own:
    // while page index 3 exports, the menu of 5 is disabled without a spinner and that of 3 shows
    // one.
    PdfReaderMenu::Entry entry{QStringLiteral("pdfPageMenuExport"),
                               QStringLiteral("assets/svgs/image_folder_icon.svg"),
                               l10n ? l10n->pdfExportPagePng() : QString(),
                               !m_exporting,
                               m_exporting == index,
                               [rail, exportPage, index] {
                                   // The rail may have been closed while the menu was open.
                                   if (rail && rail->isVisible())
                                       exportPage(index);
                               }};
    return PdfReaderMenu::popUp({std::move(entry)}, this, at);
}

} // namespace tavrin

#include "moc_pdf_thumbnail_rail.cpp"
