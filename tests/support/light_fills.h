#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace tavrin::test {

/// The widgets under `root` that fill their own background with a light
/// colour and show it: the middle of the widget in `shot` (a grab of `root`)
/// is light too, so a fill painted over by the widget itself does not count.
/// In a dark window these kept the colours of the theme they were built in.
/// Each as "Class name in parent-name".
inline QStringList lightFillsShown(const QWidget *root, const QImage &shot)
{
    constexpr double kLight = 0.6;
    QStringList found;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root) || !widget->autoFillBackground())
            continue;
        const QColor fill = widget->palette().color(widget->backgroundRole());
        if (fill.alpha() == 0 || fill.lightnessF() <= kLight)
            continue;
        const QPoint middle =
            widget->mapTo(root, widget->rect().center()) * shot.devicePixelRatio();
        if (!shot.rect().contains(middle) || QColor(shot.pixel(middle)).lightnessF() <= kLight)
            continue;
        const QWidget *parent = widget->parentWidget();
        found.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                     widget->objectName() + QStringLiteral(" in ") +
                     (parent ? parent->objectName() : QString()));
    }
    return found;
}

/// The scroll bars shown under `root` that look light in `shot` (a grab of
/// `root`): the mean lightness down their middle column. In a dark window
/// these kept the style's own light groove and handle.
inline QStringList lightScrollBarsShown(const QWidget *root, const QImage &shot)
{
    constexpr double kLight = 0.6;
    QStringList found;
    const QList<QScrollBar *> bars = root->findChildren<QScrollBar *>();
    for (const QScrollBar *bar : bars) {
        if (!bar->isVisibleTo(root) || bar->width() <= 0 || bar->height() <= 0)
            continue;
        const QRect place(bar->mapTo(root, QPoint(0, 0)), bar->size());
        const qreal ratio = shot.devicePixelRatio();
        const int x = qRound((place.left() + place.width() / 2.0) * ratio);
        double lightness = 0;
        int samples = 0;
        for (int y = qRound(place.top() * ratio); y < qRound((place.bottom() + 1) * ratio); ++y) {
            if (!shot.rect().contains(x, y))
                continue;
            lightness += QColor(shot.pixel(x, y)).lightnessF();
            ++samples;
        }
        if (samples > 0 && lightness / samples > kLight) {
            const QWidget *owner =
                bar->parentWidget() ? bar->parentWidget()->parentWidget() : nullptr;
            found.append(QStringLiteral("QScrollBar in ") +
                         (owner ? QString::fromLatin1(owner->metaObject()->className()) +
                                      QLatin1Char(' ') + owner->objectName()
                                : QString()));
        }
    }
    return found;
}

} // namespace tavrin::test
