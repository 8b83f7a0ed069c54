#pragma once

#include <QApplication>

namespace tavrin {

/// The program's application object: an exception that escapes the delivery
/// of an event goes to the event-error handler (core/async/event_error_hook.h)
/// instead of unwinding through Qt, and the event counts as not handled.
/// Without a handler the exception goes on as before.
class GuardedApplication final : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);
    ~GuardedApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace tavrin
