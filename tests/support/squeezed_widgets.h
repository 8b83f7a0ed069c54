#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tavrin::test {

namespace squeezed_widgets_detail {

// The shown widgets under `root` whose size along `along` (their height or
// width) is less than `needed` says, each as "Class name: given of needed";
// a widget whose policy along it is Ignored is left out, and so is one for
// which `needed` answers none.
template <class Needed>
QStringList givenLessThan(const QWidget *root, Qt::Orientation along, Needed needed)
{
    QStringList found;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (const QWidget *widget : widgets) {
        const QSizePolicy::Policy policy = along == Qt::Vertical
                                               ? widget->sizePolicy().verticalPolicy()
                                               : widget->sizePolicy().horizontalPolicy();
        if (!widget->isVisibleTo(root) || policy == QSizePolicy::Ignored)
            continue;
        const std::optional<int> wanted = needed(widget);
        const int given = along == Qt::Vertical ? widget->height() : widget->width();
        if (wanted && given < *wanted)
            found.append(QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                         widget->objectName() + QStringLiteral(": ") + QString::number(given) +
                         QStringLiteral(" of ") + QString::number(*wanted));
    }
    return found;
}

} // namespace squeezed_widgets_detail

/// The widgets shown under `root` that were given less height than they need:
/// a word-wrapped label lower than its text at its width (its lines are cut),
/// or a widget lower than its least height (its drawing is squeezed). Each
/// as "Class name: height of needed".
inline QStringList squeezedWidgets(const QWidget *root)
{
    return squeezed_widgets_detail::givenLessThan(
        root, Qt::Vertical, [](const QWidget *widget) -> std::optional<int> {
            int needed = widget->minimumHeight() > 0 ? widget->minimumHeight()
                                                     : widget->minimumSizeHint().height();
            if (const auto *label = qobject_cast<const QLabel *>(widget);
                label && label->wordWrap())
                needed = qMax(needed, label->heightForWidth(label->width()));
            return needed;
        });
}

/// The widgets shown under `root` that were given less width than they need:
/// a label narrower than its one line of text (its end is cut off, not
/// elided), or a widget narrower than its least width. Each as "Class name:
/// width of needed".
inline QStringList narrowedWidgets(const QWidget *root)
{
    return squeezed_widgets_detail::givenLessThan(
        root, Qt::Horizontal, [](const QWidget *widget) -> std::optional<int> {
            if (const auto *label = qobject_cast<const QLabel *>(widget);
                label && label->wordWrap())
                return std::nullopt; // it wraps instead
            return widget->minimumWidth() > 0 ? widget->minimumWidth()
                                              : widget->minimumSizeHint().width();
        });
}

} // namespace tavrin::test
