#pragma once

#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>

namespace tavrin {

/// The one way the program starts a task that nobody awaits. A task keeps
/// running after its Task object is gone; an exception escaping it would be
/// lost, so it is handed to the handler set here (the error reporter's) and
/// counts as handled: the program runs on. UI thread.
void startDetached(QCoro::Task<> task);

/// Called with the escaped exception; the previous handler is returned so
/// that the new one can pass each exception on.
using DetachedErrorHandler = std::function<void(std::exception_ptr error)>;
DetachedErrorHandler setDetachedErrorHandler(DetachedErrorHandler handler);

} // namespace tavrin
