#pragma once

#include <functional>

QT_BEGIN_NAMESPACE
class QMainWindow;
QT_END_NAMESPACE

namespace tavrin {

class RootScreen;

/// The root screen `window` shows now (during a session reset the old one
/// lingers for a turn, hidden), or null.
[[nodiscard]] RootScreen *shownRootScreen(QMainWindow &window);

/// Calls `painted` once, as the window's first paint of a settled screen (the
/// sign-in screen or the main layout, not the loading indicator) begins; work
/// meant for after that paint goes to the next turn of the event loop. Nothing
/// is called when the window goes first.
void onFirstScreenPaint(QMainWindow &window, std::function<void()> painted);

} // namespace tavrin
