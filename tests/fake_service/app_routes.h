#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The update manifests one host publishes, by file name
/// ("com.qx.tavrin.window.json"); a file not published answers 404.
class FakeManifestShelf final {
public:
    void publish(const QString &fileName, const QJsonObject &manifest);
    /// Any answer for the file (a status, malformed JSON, a stall...).
    void publishAnswer(const QString &fileName, FakeAnswer answer);
    void withdraw(const QString &fileName);
    [[nodiscard]] FakeAnswer answerFor(const QString &fileName) const;

private:
    QHash<QString, FakeAnswer> m_files;
};

/// The two manifest hosts of the update check.
struct FakeUpdateManifests {
    std::shared_ptr<FakeManifestShelf> primary;  ///< REST host, "/api/apk_versions"
    std::shared_ptr<FakeManifestShelf> fallback; ///< content host, "/apk_versions"
    QString primaryBase;                         ///< the base URL the program is given
    QString fallbackBase;
};

/// GET "<API base>/apk_versions/{file}" on the REST host and
/// GET "/apk_versions/{file}" on the content host; neither asks for credentials.
FakeUpdateManifests installUpdateManifestRoutes(FakeService &service);

/// Whose Google Calendar is linked, by user id (absent: not linked).
using FakeCalendarLinks = QHash<QString, bool>;

/// GET "/calendar/integrations/status" (bearer): {"data": [{"provider": "google",
/// "connected": <the user's link>, "email": …}, {"provider": "outlook", …}]}.
void installCalendarStatusRoute(FakeService &service, std::shared_ptr<FakeCalendarLinks> links);

} // namespace tavrin::test
