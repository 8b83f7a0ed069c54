#pragma once

#include <QString>

QT_BEGIN_NAMESPACE
class QElapsedTimer;
class QMainWindow;
QT_END_NAMESPACE

namespace tavrin {

/// The start-up check of the README's run command: drives the real sign-in
/// screen of `window` as a user would (the e-mail, "Login", then the one-time
/// code, which arrives as one line on standard input, as the development
/// service printed it), and ends the process with 0 once the main window is
/// shown, or with 1 and the step it stopped at after `timeoutMs`.
void runSmokeSignIn(QMainWindow &window, QString email, int timeoutMs);

/// Ends the process with 0 after the window's first paint of a settled
/// screen (the sign-in screen or the main layout, not the loading
/// indicator), printing "first paint after N ms" as measured by `sinceStart`.
void quitAfterFirstPaint(QMainWindow &window, const QElapsedTimer &sinceStart);

} // namespace tavrin
