#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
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

} // namespace tavrin::test
