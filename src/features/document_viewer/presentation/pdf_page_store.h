#pragma once

#include "features/document_viewer/presentation/pdf_page_rasterizer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

namespace tavrin {

/// The reader's pages, kept decoded only around what is shown: the pages in
/// view and `kKeptAround` on either side, the thumbnails of the rail's rows in
/// view and `kThumbnailsKeptAround` on either side. Everything else is
/// dropped and rendered again when it comes back, so the memory held does not
/// grow with the page count. Pages in view are rendered first. UI thread.
class PdfPageStore final : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeptAround = 2;
    static constexpr int kThumbnailsKeptAround = 12;

    explicit PdfPageStore(QObject *parent = nullptr);
    ~PdfPageStore() override;

    /// Opens the file once, rendering at `dpi` within the page caps.
    void open(QString filePath, double dpi);
    [[nodiscard]] int pageCount() const { return int(m_sizes.size()); }
    /// Each page's rendered size in pixels (its aspect is the page's); empty
    /// until the file opened.
    [[nodiscard]] const QList<QSize> &pageSizes() const { return m_sizes; }
    /// The decoded page; null while it is not.
    [[nodiscard]] QImage page(int index) const { return m_pages.value(index); }
    /// The page scaled to the rail's width; null while it is not.
    [[nodiscard]] QImage thumbnail(int index) const { return m_thumbnails.value(index); }

    /// The pages in view, first to last.
    void showPages(int first, int last);
    /// The rail's rows in view, first to last, and the thumbnails' width in pixels.
    void showThumbnails(int first, int last, int width);

    [[nodiscard]] int decodedPages() const { return int(m_pages.size()); }
    [[nodiscard]] qint64 bytesHeld() const;

signals:
    void opened(int pageCount);
    void pageReady(int index);
    void thumbnailReady(int index);
    void failed(PdfOpenFailure reason, QString detail);

private:
    struct Window {
        int first = 0;
        int last = -1;
        int around = 0;
        [[nodiscard]] bool keeps(int index) const
        {
            return last >= first && index >= first - around && index <= last + around;
        }
    };

    void onOpened(const QList<QSizeF> &points);
    void onPage(PdfPageRequest request, const QImage &image);
    [[nodiscard]] QSize thumbnailSize(int index) const;
    void dropOutside();
    void askForMissing();

    PdfPageRasterizer *m_rasterizer;
    double m_dpi = 72;
    QList<QSize> m_sizes;
    QHash<int, QImage> m_pages;
    QHash<int, QImage> m_thumbnails;
    Window m_shown{0, 0, kKeptAround};
    Window m_rail{0, -1, kThumbnailsKeptAround};
    int m_thumbnailWidth = 0;
};

} // namespace tavrin
