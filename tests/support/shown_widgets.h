#pragma once

#include <QString>
#include <QWidget>

namespace tavrin::test {

/// The first widget of type W named `name` under `root` that is visible now
/// (a sheet on its way out may still hold a hidden one), or null.
template <class W = QWidget>
W *shownChild(const QWidget *root, const QString &name)
{
    for (W *widget : root->findChildren<W *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace tavrin::test
