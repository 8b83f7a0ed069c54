#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace tavrin {

/// The hosts of the application's own link scheme "miravel".
enum class AppLinkHost : quint8 {
    share,    ///< content waits to be fetched again
    calendar, ///< the Google Calendar link on the service's web page was completed
};

/// A link of the application's scheme that some listener acts on.
struct AppLink {
    AppLinkHost host = AppLinkHost::share;
    QUrl url;

    bool operator==(const AppLink &) const = default;
};

/// Reads a link that arrived from outside the program (a browser, a second
/// start). Only "miravel://share..." and "miravel://calendar..." are links;
/// anything else, and anything malformed, overlong, carrying control
/// characters, a user or a port, gives none. The rest of the link is kept
/// but means nothing.
[[nodiscard]] std::optional<AppLink> parseAppLink(QStringView text);

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::AppLink)
