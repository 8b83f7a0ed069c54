/*
 * Paints a gradient with an error picture and, where there is room, two lines of text under it.
 * The constructor binds the texts and the theme, and both callbacks only store what they need and
 * ask for a repaint. paintEvent measures everything anew each time: it lays the content out at
 * full size, then lets one painter transform shrink and centre it, so picture and text keep their
 * proportions.
 */
#include "shared/images/image_load_error_view.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kErrorPictureHeight = 120;

} // namespace

ImageLoadErrorView::ImageLoadErrorView(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_compact(compact)
{
    setObjectName(u"imageLoadErrorView"_s);
    // The two lines get their text only here, so a change of language has to pass through this
    // callback. The accessible name holds both lines even when the message is not drawn, so a
    // compact view still says what happened.
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_line1 = l10n.imageLoadErrorSorry();
        m_line2 = l10n.imageLoadErrorTryAgain();
        setAccessibleName(m_line1 + u' ' + m_line2);
        update();
    });
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

ImageLoadErrorView::~ImageLoadErrorView() = default;

bool ImageLoadErrorView::showsMessage() const
{
    return !m_compact && height() >= kMessageMinHeight;
}

QSize ImageLoadErrorView::sizeHint() const
{
    return {240, m_compact ? 144 : 200};
}

void ImageLoadErrorView::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, t.scheme.surface);
    fill.setColorAt(1, t.colors.tintedSurface);
    painter.fillRect(rect(), fill);

    const QFont font = t.font(t.text.caption.withWeight(QFont::DemiBold));
    const QFontMetricsF metrics(font);
    const bool message = showsMessage();
    // The longer line sets the width; without a message both text sizes are 0 and the content is
    // just the square picture.
    const qreal textWidth =
        message ? qMax(metrics.horizontalAdvance(m_line1), metrics.horizontalAdvance(m_line2)) : 0;
    const qreal textHeight = message ? 2 * metrics.height() : 0;
    const qreal pictureWidth = kErrorPictureHeight; // the picture is square
    const QSizeF content(qMax(pictureWidth, textWidth),
                         kErrorPictureHeight +
                             (message ? qreal(theme().spacing.md) + textHeight : 0));
    const QRectF room =
        QRectF(rect()).adjusted(qreal(theme().spacing.md), qreal(theme().spacing.md),
                                -qreal(theme().spacing.md), -qreal(theme().spacing.md));
    // A widget no larger than its margins has nothing to scale into.
    if (room.isEmpty())
        return;
    // Capped at 1, so the content never grows. With 12 px margins, a compact 84x84 view leaves
    // 60x60 for the 120x120 picture, which gives a scale of 0.5.
    const qreal scale =
        qMin<qreal>(1.0, qMin(room.width() / content.width(), room.height() / content.height()));
    // The painter applies these to a point in reverse order: the content's centre moves to the
    // origin, is scaled there, and then lands on the centre of the room. Everything drawn below
    // uses unscaled content coordinates.
    painter.translate(room.center());
    painter.scale(scale, scale);
    painter.translate(-content.width() / 2, -content.height() / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    CommonSvg::paint(
        painter, QRectF((content.width() - pictureWidth) / 2, 0, pictureWidth, kErrorPictureHeight),
        u"assets/svgs/image_load_error.svg"_s, std::nullopt);
    if (!message)
        return;
    painter.setFont(font);
    painter.setPen(t.scheme.error);
    const QRectF text(0, kErrorPictureHeight + qreal(theme().spacing.md), content.width(),
                      textHeight);
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, m_line1 + u'\n' + m_line2);
}

} // namespace tavrin

#include "moc_image_load_error_view.cpp"
