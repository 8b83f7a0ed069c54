#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace tavrin::test {

/// The widgets shown under `root` that were given less height than they need:
/// a word-wrapped label lower than its text at its width (its lines are cut),
/// or a widget lower than its least height (its drawing is squeezed). Each
/// as "Class name: height of needed".
inline QStringList squeezedWidgets(const QWidget *root)
{
    QStringList found;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root) ||
            widget->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
            continue;
        int needed = widget->minimumHeight() > 0 ? widget->minimumHeight()
                                                 : widget->minimumSizeHint().height();
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->wordWrap())
            needed = qMax(needed, label->heightForWidth(label->width()));
        if (widget->height() < needed)
            found.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                         widget->objectName() + QStringLiteral(": ") +
                         QString::number(widget->height()) + QStringLiteral(" of ") +
                         QString::number(needed));
    }
    return found;
}

/// The widgets shown under `root` that were given less width than they need:
/// a label narrower than its one line of text (its end is cut off, not
/// elided), or a widget narrower than its least width. Each as "Class name:
/// width of needed".
inline QStringList narrowedWidgets(const QWidget *root)
{
    QStringList found;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root) ||
            widget->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->wordWrap())
            continue;
        const int needed =
            widget->minimumWidth() > 0 ? widget->minimumWidth() : widget->minimumSizeHint().width();
        if (widget->width() < needed)
            found.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                         widget->objectName() + QStringLiteral(": ") +
                         QString::number(widget->width()) + QStringLiteral(" of ") +
                         QString::number(needed));
    }
    return found;
}

} // namespace tavrin::test
