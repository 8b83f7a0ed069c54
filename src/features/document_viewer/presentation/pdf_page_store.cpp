/*
 * Keeps decoded pages and thumbnails for two index windows, the pages shown and the rail's rows,
 * and asks the rasterizer for whatever those windows lack. A change of either window drops the
 * images outside it, then sends a fresh list that replaces the waiting one. Results come back
 * through onPage, which tests them against the windows again, since these may have moved during
 * the rendering. Until onOpened has filled the page sizes no request is sent, and windows set
 * earlier are just remembered.
 */
#include "features/document_viewer/presentation/pdf_page_store.h"

#include <algorithm>

namespace tavrin {

namespace {

// The order pages are wanted in: those in view, then their neighbours, the
// nearest first (after the last one before the one ahead).
QList<int> pdfStoreOrder(int first, int last, int around, int count)
{
    QList<int> order;
    if (last < first || count <= 0)
        return order;
    for (int i = std::max(first, 0); i <= std::min(last, count - 1); ++i)
        order.append(i);
    // For pages 3 to 4, around 2 and count 10 the order is 3, 4, 5, 2, 6, 1: each step adds one
    // page after the range, then one before it.
    for (int step = 1; step <= around; ++step) {
        if (last + step < count)
            order.append(last + step);
        if (first - step >= 0)
            order.append(first - step);
    }
    return order;
}

} // namespace

PdfPageStore::PdfPageStore(QObject *parent)
    : QObject(parent)
    , m_rasterizer(new PdfPageRasterizer(this))
{
    connect(m_rasterizer, &PdfPageRasterizer::opened, this, &PdfPageStore::onOpened);
    connect(m_rasterizer, &PdfPageRasterizer::pageReady, this, &PdfPageStore::onPage);
    connect(m_rasterizer, &PdfPageRasterizer::failed, this, &PdfPageStore::failed);
}

PdfPageStore::~PdfPageStore() = default;

void PdfPageStore::open(QString filePath, double dpi)
{
    // Stored before the start because onOpened sizes the pages with it.
    m_dpi = dpi;
    m_rasterizer->start(std::move(filePath));
}

qint64 PdfPageStore::bytesHeld() const
{
    qint64 bytes = 0;
    for (const QImage &image : m_pages)
        bytes += image.sizeInBytes();
    for (const QImage &image : m_thumbnails)
        bytes += image.sizeInBytes();
    return bytes;
}

void PdfPageStore::onOpened(const QList<QSizeF> &points)
{
    m_sizes.clear();
    m_sizes.reserve(points.size());
    for (const QSizeF &page : points)
        m_sizes.append(pdfPagePixels(page, m_dpi));
    // The first page is wanted before the view says what it shows.
    askForMissing();
    // Sent after the sizes are filled, so a receiver can read pageCount() and pageSizes() at once.
    emit opened(int(m_sizes.size()));
}

void PdfPageStore::showPages(int first, int last)
{
    m_shown.first = first;
    m_shown.last = last;
    dropOutside();
    askForMissing();
}

void PdfPageStore::showThumbnails(int first, int last, int width)
{
    // Thumbnails of the old width no longer match thumbnailSize, and askForMissing would skip them
    // as present.
    if (width != m_thumbnailWidth)
        m_thumbnails.clear();
    m_thumbnailWidth = width;
    m_rail.first = first;
    m_rail.last = last;
    dropOutside();
    // A decoded page gives its thumbnail at once.
    for (const int i : pdfStoreOrder(first, last, m_rail.around, pageCount())) {
        if (!m_thumbnails.contains(i) && m_pages.contains(i)) {
            m_thumbnails.insert(i, m_pages.value(i).scaled(thumbnailSize(i), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
            emit thumbnailReady(i);
        }
    }
    askForMissing();
}

QSize PdfPageStore::thumbnailSize(int index) const
{
    const QSize page = m_sizes.value(index);
    if (page.isEmpty() || m_thumbnailWidth <= 0)
        return {};
    // The page's aspect is kept, rounded down: 1600 x 2263 at width 128 gives 289664 / 1600 = 181.
    // A very flat page still gets height 1, since an empty size is not requested.
    return QSize(m_thumbnailWidth,
                 std::max(1, int(qint64(page.height()) * m_thumbnailWidth / page.width())));
}

void PdfPageStore::dropOutside()
{
    // A window whose last is below its first keeps no index, so its images all go.
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (m_shown.keeps(it.key()))
            ++it;
        else
            it = m_pages.erase(it);
    }
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
        if (m_rail.keeps(it.key()))
            ++it;
        else
            it = m_thumbnails.erase(it);
    }
}

void PdfPageStore::askForMissing()
{
    if (m_sizes.isEmpty())
        return;
    QList<PdfPageRequest> wanted;
    const QList<int> pages = pdfStoreOrder(m_shown.first, m_shown.last, 0, pageCount());
    const QList<int> rows = pdfStoreOrder(m_rail.first, m_rail.last, 0, pageCount());
    // The wider passes below run over the visible indexes again, and this check drops the repeats.
    // One page can still be listed twice, at its full size and at its thumbnail size.
    const auto want = [&](int index, QSize pixels) {
        const PdfPageRequest request{index, pixels};
        if (!pixels.isEmpty() && !wanted.contains(request))
            wanted.append(request);
    };
    for (const int i : pages) {
        if (!m_pages.contains(i))
            want(i, m_sizes.value(i));
    }
    // A row whose page is held needs no request: showThumbnails and onPage scale its thumbnail
    // from that page.
    for (const int i : rows) {
        if (!m_thumbnails.contains(i) && !m_pages.contains(i))
            want(i, thumbnailSize(i));
    }
    // Neighbours come after everything in view, so reading ahead does not delay what the user is
    // looking at.
    for (const int i : pdfStoreOrder(m_shown.first, m_shown.last, m_shown.around, pageCount())) {
        if (!m_pages.contains(i))
            want(i, m_sizes.value(i));
    }
    for (const int i : pdfStoreOrder(m_rail.first, m_rail.last, m_rail.around, pageCount())) {
        if (!m_thumbnails.contains(i) && !m_pages.contains(i))
            want(i, thumbnailSize(i));
    }
    // Sent even when empty, which clears requests for images no longer wanted.
    m_rasterizer->request(std::move(wanted));
}

void PdfPageStore::onPage(PdfPageRequest request, const QImage &image)
{
    const int i = request.index;
    // A null image leaves the page missing, so the next askForMissing lists it again if it is
    // still in a window.
    if (image.isNull() || i < 0 || i >= pageCount())
        return;
    bool kept = false;
    if (request.pixels == m_sizes.value(i) && m_shown.keeps(i)) {
        m_pages.insert(i, image);
        kept = true;
        emit pageReady(i);
    }
    // A full page that was just kept also serves its rail row, scaled down; an image rendered at
    // thumbnail size is stored as it is.
    const QSize thumb = thumbnailSize(i);
    if (m_rail.keeps(i) && !thumb.isEmpty() && !m_thumbnails.contains(i) &&
        (request.pixels == thumb || kept)) {
        m_thumbnails.insert(i, request.pixels == thumb ? image
                                                       : image.scaled(thumb, Qt::IgnoreAspectRatio,
                                                                      Qt::SmoothTransformation));
        emit thumbnailReady(i);
    }
}

} // namespace tavrin

#include "moc_pdf_page_store.cpp"
