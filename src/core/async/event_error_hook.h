#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace tavrin {

/// An exception that escaped the delivery of one event.
struct EventError {
    std::exception_ptr error;
    QString receiverClass; ///< the receiving object's class name
    int eventType = 0;     ///< QEvent::Type
};

/// The handler of exceptions escaping event delivery (the error reporter's).
/// The new one is set and the previous one returned, so that it can be called on.
using EventErrorHandler = std::function<void(const EventError &error)>;
EventErrorHandler setEventErrorHandler(EventErrorHandler handler);

/// Hands the error to the handler; false when none is set (the caller rethrows).
bool handleEventError(const EventError &error);

} // namespace tavrin
