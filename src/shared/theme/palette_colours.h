#pragma once

QT_BEGIN_NAMESPACE
class QColor;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Sets the colour a label or plain widget draws its text in (its palette's
/// window text), leaving the rest of its palette as it was.
void setTextColour(QWidget *widget, const QColor &colour);

/// Fills `widget`'s background with `colour` (its palette's window colour,
/// with auto-fill switched on).
void fillBackground(QWidget *widget, const QColor &colour);

} // namespace tavrin
