#include "core/async/event_error_hook.h"

namespace tavrin {

namespace {

EventErrorHandler &eventErrorHandler()
{
    static EventErrorHandler handler;
    return handler;
}

} // namespace

EventErrorHandler setEventErrorHandler(EventErrorHandler handler)
{
    EventErrorHandler previous = std::move(eventErrorHandler());
    eventErrorHandler() = std::move(handler);
    return previous;
}

bool handleEventError(const EventError &error)
{
    // A copy: the handler may replace itself while it runs.
    const EventErrorHandler handler = eventErrorHandler();
    if (!handler)
        return false;
    handler(error);
    return true;
}

} // namespace tavrin
