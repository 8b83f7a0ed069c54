#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

namespace tavrin {

/// Reads the desktop's colour scheme from the freedesktop settings portal
/// over the session bus, and follows its changes, into the theme controller
/// (Qt 6.4 offers no colour-scheme hint). Without a bus or a portal nothing is
/// known and the platform palette is judged. The bus is opened off the UI
/// thread (opening it can take milliseconds, or start a bus), and the read is
/// asynchronous, with the bus's own deadline. UI thread.
class SystemColorSchemeWatcher final : public QObject {
    Q_OBJECT
public:
    explicit SystemColorSchemeWatcher(QObject *parent = nullptr);
    ~SystemColorSchemeWatcher() override;

    /// The portal's "color-scheme" value (possibly wrapped in variants): 1 is
    /// dark, 2 is light, anything else says nothing.
    [[nodiscard]] static std::optional<bool> prefersDark(const QVariant &value);

private slots:
    void onSettingChanged(const QString &group, const QString &key, const QVariant &value);

private:
    void watch();
};

} // namespace tavrin
