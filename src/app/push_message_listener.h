#pragma once

#include "core/async/alive_guard.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <functional>

namespace tavrin {

class NotificationUtils;

/// Turns each pushed message into a desktop notification: a call message
/// shows or removes its call notification, a message with an event shows the
/// notification the list would show, anything else is dropped with a log
/// line. The desktop's notification service is reached on the first message.
/// Logs keys counts and ids only, never the message's text. UI thread.
class PushMessageListener final {
public:
    struct Options {
        /// True while the window is in front (an incoming call then shows its
        /// own dialog, not a notification); empty means false.
        std::function<bool()> appInForeground;
        /// The saved interface language ("en", "my"); empty means English.
        std::function<QString()> languageCode;
    };

    /// `utils` must outlive the listener.
    PushMessageListener(NotificationUtils &utils, Options options);

    /// Completes once the notification is shown, removed or dropped.
    [[nodiscard]] QCoro::Task<> onMessage(QJsonObject message);

private:
    [[nodiscard]] QCoro::Task<> ensureInitialised();
    [[nodiscard]] QCoro::Task<> handleCall(QJsonObject message);

    NotificationUtils &m_utils;
    Options m_options;
    bool m_initialised = false;
    AliveGuard m_alive;
};

} // namespace tavrin
