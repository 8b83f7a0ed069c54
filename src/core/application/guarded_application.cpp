/*
 * Wraps Qt's event delivery so that an escaping exception is offered to the event-error handler,
 * along with the receiver's class name and the event's type.
 */
#include "core/application/guarded_application.h"

#include "core/async/event_error_hook.h"

#include <QEvent>

namespace tavrin {

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

GuardedApplication::~GuardedApplication() = default;

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        EventError error{std::current_exception(),
                         receiver ? QString::fromLatin1(receiver->metaObject()->className())
                                  : QString(),
                         event ? int(event->type()) : 0};
        // False means no handler is set; the bare throw then passes on the original exception.
        if (!handleEventError(error))
            throw;
        return false;
    }
}

} // namespace tavrin

#include "moc_guarded_application.cpp"
