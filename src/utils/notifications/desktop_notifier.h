#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrin {

/// One notification as the desktop shows it.
struct DesktopNotification {
    /// Our own 31-bit id: showing another notification with the same id replaces it.
    int id = 0;
    QString title;
    QString body;
    /// The payload's JSON text, handed back when the user taps the notification.
    QString payload;
    /// The sound channel ("miravel_alerts_<sound>"); none when no sound is chosen.
    std::optional<QString> channel;
    /// A local picture file to show with the notification.
    std::optional<QString> imagePath;
    /// Label of the default action (the tap).
    QString openActionLabel;
    /// True when the application plays its own sound, so the desktop stays quiet.
    bool suppressSound = false;
};

/// The operating system's notification facility. UI thread.
class DesktopNotifier {
public:
    using TapHandler = std::function<void(const QString &payload)>;

    virtual ~DesktopNotifier();

    /// Connects to the facility; false when it cannot be reached (notifications
    /// are then dropped, never queued).
    virtual bool initialize() = 0;
    /// Shows (or replaces) a notification; never blocks.
    virtual void show(DesktopNotification notification) = 0;
    /// Removes the notification of that id, when it is still shown.
    virtual void cancel(int id) = 0;
    /// Called with the payload text when the user taps a notification.
    virtual void setTapHandler(TapHandler handler) = 0;
};

} // namespace tavrin
