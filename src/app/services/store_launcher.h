#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace tavrin {

/// Opens the download link of an update in the system's browser. UI thread.
class StoreLauncher final {
public:
    /// Hands a URL to the system; true when it was taken.
    using Opener = std::function<bool(const QUrl &)>;

    /// The system's URL handler by default.
    explicit StoreLauncher(Opener opener = {});

    /// False for an empty link and for anything but an absolute "https" link
    /// with a host (the manifest is remote text); else what the system answered.
    [[nodiscard]] bool openDownloadLink(const QString &link) const;

    /// The link as it would be opened, or an empty URL when it is refused.
    [[nodiscard]] static QUrl acceptedDownloadUrl(const QString &link);

private:
    Opener m_opener;
};

} // namespace tavrin
