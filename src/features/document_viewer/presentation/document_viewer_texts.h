#pragma once

class QObject;

namespace tavrin {

class AppLocalizations;

/// The texts in effect for `context`, English where no scope is set, so that
/// no prompt or toast of the viewer goes without its words.
[[nodiscard]] const AppLocalizations &documentViewerTexts(const QObject *context);

} // namespace tavrin
