#pragma once

#include <QString>

#include <optional>

namespace tavrin {

/// The Google Calendar link as the service reports it.
struct GoogleCalendarConnection {
    bool connected = false;
    std::optional<QString> email;

    bool operator==(const GoogleCalendarConnection &) const = default;
};

/// The link as the profile's tool card and the disconnect sheet show it.
struct GoogleCalendarState {
    /// The last status read; none before the first answer (shown as not linked).
    std::optional<GoogleCalendarConnection> connection;
    bool isLoading = true;
    /// The browser sign-in was opened and the status was not read since.
    bool isConnecting = false;
    bool isDisconnecting = false;
    /// The failure text of the last operation, until cleared.
    std::optional<QString> error;

    [[nodiscard]] bool connected() const { return connection && connection->connected; }
    [[nodiscard]] bool busy() const { return isLoading || isConnecting || isDisconnecting; }

    bool operator==(const GoogleCalendarState &) const = default;
};

} // namespace tavrin
