#pragma once

#include <QBoxLayout>
#include <QPointer>
#include <QWidget>

namespace tavrin {

/// Puts `next` in `layout` in place of `current` and shows it (null: leaves
/// the place empty). The old page may be the sender of what led here: it is
/// hidden now and deleted on the next turn.
inline void replacePage(QBoxLayout &layout, QPointer<QWidget> &current, QWidget *next)
{
    if (current) {
        layout.removeWidget(current);
        current->hide();
        current->deleteLater();
    }
    current = next;
    if (!next)
        return;
    layout.addWidget(next);
    next->show();
}

} // namespace tavrin
