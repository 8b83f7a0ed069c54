#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace tavrin::test {

/// The folder under the build tree where rendering tests leave their PNG files
/// for a person to look at: `$TAVRIN_TEST_OUTPUT/<area>` (made if missing).
inline QString renderOutputDir(const QString &area)
{
    const QString dir =
        qEnvironmentVariable("TAVRIN_TEST_OUTPUT", QDir::tempPath()) + QLatin1Char('/') + area;
    QDir().mkpath(dir);
    return dir;
}

/// How many pixels of `image` inside `area` (in the image's device-independent
/// points) differ from `background`: what a part of a picture shows of its own.
inline int inkWithin(const QImage &image, const QRect &area, const QColor &background)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = argb.devicePixelRatio();
    const QRect pixels = QRect(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)),
                               QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)))
                             .intersected(argb.rect());
    const QRgb ground = background.rgba();
    int ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        ink += int(std::count_if(line + pixels.left(), line + pixels.right() + 1,
                                 [ground](QRgb pixel) { return pixel != ground; }));
    }
    return ink;
}

/// The controls laid out on `page` (its layout and the layouts inside it)
/// that show nothing in `window`'s picture: hidden, reaching out of the
/// window, or without ink of their own on `background`. Their class names,
/// with the number of controls looked at in `looked`.
inline QStringList controlsShowingNothing(QWidget *window, QWidget *page, const QColor &background,
                                          int *looked = nullptr)
{
    QStringList blank;
    int count = 0;
    const QImage shot = window->grab().toImage();
    const std::function<void(QLayout *)> visit = [&](QLayout *layout) {
        for (int i = 0; layout && i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QLayout *inner = item->layout()) {
                visit(inner);
                continue;
            }
            QWidget *control = item->widget();
            if (!control)
                continue;
            ++count;
            const QString name = QString::fromLatin1(control->metaObject()->className());
            const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
            if (!control->isVisible())
                blank.append(name + QStringLiteral(" hidden"));
            else if (!window->rect().contains(place))
                blank.append(name + QStringLiteral(" out of the window"));
            else if (inkWithin(shot, place, background) <= 20)
                blank.append(name + QStringLiteral(" without ink"));
        }
    };
    visit(page->layout());
    if (looked)
        *looked = count;
    return blank;
}

} // namespace tavrin::test
