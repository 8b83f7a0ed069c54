#pragma once

#include <functional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;

/// Runs `apply` with the catalogue in effect for `widget` now and after every
/// language switch; English when no scope is installed.
void bindKitTexts(QWidget *widget, std::function<void(const AppLocalizations &)> apply);

} // namespace tavrin
