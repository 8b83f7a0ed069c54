#pragma once

QT_BEGIN_NAMESPACE
class QObject;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;

/// The catalogue in effect for `context` now (the nearest scope, else the
/// application's), English when none is installed.
[[nodiscard]] const AppLocalizations &shellTexts(const QObject *context);

} // namespace tavrin
