#pragma once

#include "features/document_viewer/presentation/pdf_page_metrics.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <optional>

namespace tavrin {

class PdfPageStore;
class SignatureNotifier;
class SignatureOverlay;
struct SignatureState;

/// Gaussian blur (three box passes) of `image` with `sigma` in its own pixels.
[[nodiscard]] QImage blurredImage(const QImage &image, double sigma);

/// The page column of the PDF reader: each page sheet centred in its band
/// (white until the store has the page), the tiled watermark over each page,
/// the placed signature's overlay on its page and, for a spotlight-only file,
/// every page blurred except the lens.
class PdfPagesCanvas final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLensRadius = 72;
    static constexpr double kSpotlightSigma = 6;

    PdfPagesCanvas(SignatureNotifier &signatures, std::optional<QString> watermarkName,
                   bool spotlightOnly, QWidget *parent = nullptr);
    ~PdfPagesCanvas() override;

    void setPages(const PdfPageStore *pages);
    void setMetrics(PdfPageMetrics metrics);
    [[nodiscard]] const PdfPageMetrics &metrics() const { return m_metrics; }
    void pagesChanged();
    /// A page the store decoded: its sheet is painted again.
    void pageArrived(int index);
    /// Blurred copies are kept only for the pages the store keeps.
    void keepBlurredOnly(int first, int last);
    /// The sheet of page `index` in this widget.
    [[nodiscard]] QRectF pageRect(int index) const;
    void signatureChanged(const SignatureState &state);
    [[nodiscard]] SignatureOverlay *signatureOverlay() const { return m_overlay; }

    /// The spotlight's lens centre in this widget, none while hidden.
    [[nodiscard]] std::optional<QPointF> lensCentre() const { return m_lens; }
    void moveLens(std::optional<QPointF> centre);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QImage &blurredPage(int index, const QImage &page, QSize devicePixels);
    void placeOverlay();

    SignatureNotifier &m_signatures;
    std::optional<QString> m_watermarkName;
    bool m_spotlightOnly;
    const PdfPageStore *m_pages = nullptr;
    PdfPageMetrics m_metrics;
    SignatureOverlay *m_overlay;
    std::optional<QPointF> m_lens;
    // Each page is blurred once for the size it is shown at.
    QHash<int, QImage> m_blurred;
};

} // namespace tavrin
