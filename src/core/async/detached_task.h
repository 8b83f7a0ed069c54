#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace tavrin {

/// The one way the program starts a task that nobody awaits. A task keeps
/// running after its Task object is gone; an exception escaping it would be
/// lost, so it is handed to the handler set here (the error reporter's) and
/// counts as handled: the program runs on. UI thread.
void startDetached(QCoro::Task<> task);

namespace detail {

// The callback is held as a std::function: a coroutine frame defined in a
// header must not hold a lambda of a caller's own (a type without linkage).
QCoro::Task<> finishDetached(QCoro::Task<> task, QPointer<QObject> context,
                             std::function<void()> callback);

template <class T>
QCoro::Task<> finishDetachedWith(QCoro::Task<T> task, QPointer<QObject> context,
                                 std::function<void(T)> callback)
{
    T value = co_await std::move(task);
    if (context)
        callback(std::move(value));
}

} // namespace detail

/// As above, then `callback` (with the task's value, or with nothing) runs
/// only while `context` is still alive. The task itself runs on either way,
/// and its exception reaches the same handler.
template <class T, class Context, class Callback>
void startDetached(QCoro::Task<T> task, Context *context, Callback callback)
{
    const QPointer<QObject> watched(context);
    if constexpr (std::is_void_v<T>) {
        startDetached(detail::finishDetached(std::move(task), watched,
                                             std::function<void()>(std::move(callback))));
    } else if constexpr (std::is_invocable_v<Callback &, T>) {
        startDetached(detail::finishDetachedWith<T>(std::move(task), watched,
                                                    std::function<void(T)>(std::move(callback))));
    } else {
        startDetached(detail::finishDetachedWith<T>(
            std::move(task), watched,
            std::function<void(T)>([callback = std::move(callback)](T) mutable { callback(); })));
    }
}

/// Called with the escaped exception; the previous handler is returned so
/// that the new one can pass each exception on.
using DetachedErrorHandler = std::function<void(std::exception_ptr error)>;
DetachedErrorHandler setDetachedErrorHandler(DetachedErrorHandler handler);

} // namespace tavrin
