/*
 * Decodes a picture file at the size it will be shown and works out where it goes in its box.
 * decodeImageFile reads the size from the file, has decodedSizeFor turn the request into a target,
 * lets the reader scale while it reads, and crops last. fittedImageRect is used apart from that,
 * at paint time.
 */
#include "shared/images/image_decode.h"

#include <QImageReader>
#include <QRectF>

#include <cmath>

namespace tavrin {

QSize decodedSizeFor(QSize natural, const ImageDecodeRequest &request)
{
    // Also keeps a zero height out of the division below.
    if (natural.isEmpty())
        return natural;
    const double aspect = double(natural.width()) / natural.height();
    // For a 4000x3000 picture and a 100x100 box, cover gives 133x100 and fitting gives 100x75.
    if (request.width && request.height) {
        const QSize box(*request.width, *request.height);
        return natural.scaled(box,
                              request.cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    }
    // A width of 200 for 4000x3000 gives 200x150; qMax keeps very flat pictures at least one pixel
    // high.
    if (request.width)
        return {*request.width, qMax(1, int(std::lround(*request.width / aspect)))};
    if (request.height)
        return {qMax(1, int(std::lround(*request.height * aspect))), *request.height};
    return natural;
}

QImage decodeImageFile(QString path, ImageDecodeRequest request)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize natural = reader.size();
    if (!natural.isValid())
        return {};
    // The reader reports the size as stored, before the turn the file asks for. The flag is also
    // set for 270 degrees.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        natural.transpose();
    const QSize target = decodedSizeFor(natural, request);
    // Scaling happens before the turn, so the target is swapped back: a file stored as 4000x3000
    // and shown upright at 300x400 is scaled to 400x300.
    if (target != natural)
        reader.setScaledSize(
            reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
                ? target.transposed()
                : target);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (request.cover && request.width && request.height) {
        const QSize box(*request.width, *request.height);
        // For 133x100 and a 100x100 box the crop starts at x = 16; the intersection below keeps
        // copy() from padding past the picture's edge.
        const QRect crop(
            QPoint((image.width() - box.width()) / 2, (image.height() - box.height()) / 2), box);
        image = image.copy(crop.intersected(image.rect()));
    }
    return image;
}

QRectF fittedImageRect(QSizeF picture, QRectF box, ImageFit fit)
{
    if (picture.isEmpty())
        return box;
    QSizeF size = picture;
    switch (fit) {
    case ImageFit::Contain: size = picture.scaled(box.size(), Qt::KeepAspectRatio); break;
    // Can reach outside the box: 400x200 in a 100x100 box becomes 200x100 starting 50 to the left,
    // so the caller has to clip.
    case ImageFit::Cover: size = picture.scaled(box.size(), Qt::KeepAspectRatioByExpanding); break;
    case ImageFit::Fill: size = box.size(); break;
    case ImageFit::None: break;
    }
    return {box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
            size.height()};
}

} // namespace tavrin
