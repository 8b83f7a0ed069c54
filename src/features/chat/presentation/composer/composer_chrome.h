#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// An error toast of the composer.
void showComposerError(const QString &text);

/// The box of a compact field: a 1-pixel border in the divider colour with
/// 5-pixel rounded corners.
[[nodiscard]] QWidget *newComposerInputBox(QWidget *parent);

} // namespace tavrin
