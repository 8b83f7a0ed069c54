#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace tavrin::test {

/// What a screen shows of its texts and looks: for each widget shown under
/// `root`, its class and name, the text, text colour and font of a label or
/// button, and its accessible name; sorted. A screen switched to another theme
/// or language while open shows what one built there shows: the two compare
/// equal.
inline QStringList shownLooks(const QWidget *root)
{
    QStringList looks;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root))
            continue;
        QString line = QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                       widget->objectName();
        const auto shows = [&](const QString &text, QPalette::ColorRole role) {
            line += QStringLiteral(" text=") + text + QStringLiteral(" colour=") +
                    widget->palette().color(role).name(QColor::HexArgb) + QStringLiteral(" font=") +
                    widget->font().toString();
        };
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            shows(label->text(), QPalette::WindowText);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            shows(button->text(), QPalette::ButtonText);
        if (!widget->accessibleName().isEmpty())
            line += QStringLiteral(" name=") + widget->accessibleName();
        looks.append(line);
    }
    looks.sort();
    return looks;
}

} // namespace tavrin::test
