/*
 * Answers update-manifest lookups and the calendar link status from shared objects that a test can
 * go on changing after the routes are installed. The two manifest routes differ in host and shelf
 * only: each handler holds its shelf by shared_ptr and looks the file up per request, so
 * publishing or withdrawing shows in the next answer. The calendar status handler reads the link
 * table in the same way, keyed by the caller's user id.
 */
#include "fake_service/app_routes.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin::test {

void FakeManifestShelf::publish(const QString &fileName, const QJsonObject &manifest)
{
    m_files.insert(fileName, FakeResponse::json(manifest));
}

void FakeManifestShelf::publishAnswer(const QString &fileName, FakeAnswer answer)
{
    m_files.insert(fileName, std::move(answer));
}

void FakeManifestShelf::withdraw(const QString &fileName)
{
    m_files.remove(fileName);
}

FakeAnswer FakeManifestShelf::answerFor(const QString &fileName) const
{
    const auto found = m_files.constFind(fileName);
    // A withdrawn file and one that was never published look the same to the client.
    return found == m_files.constEnd() ? FakeAnswer(FakeResponse::notFound()) : *found;
}

FakeUpdateManifests installUpdateManifestRoutes(FakeService &service)
{
    // Two separate shelves, so a test can publish on one host while the other still answers 404.
    FakeUpdateManifests manifests{std::make_shared<FakeManifestShelf>(),
                                  std::make_shared<FakeManifestShelf>(),
                                  service.baseUrl().toString() + u"/apk_versions"_s,
                                  service.contentUrl().toString() + u"/apk_versions"_s};
    service.route(
        "GET", u"/apk_versions/{file}"_s,
        [shelf = manifests.primary](const FakeRequest &request) {
            return shelf->answerFor(request.params.value(u"file"_s));
        },
        FakeAuth::None);
    service.content().route(
        "GET", u"/apk_versions/{file}"_s,
        [shelf = manifests.fallback](const FakeRequest &request) {
            return shelf->answerFor(request.params.value(u"file"_s));
        },
        FakeAuth::None);
    return manifests;
}

void installCalendarStatusRoute(FakeService &service, std::shared_ptr<FakeCalendarLinks> links)
{
    service.route("GET", u"/calendar/integrations/status"_s,
                  [links](const FakeRequest &request) -> FakeAnswer {
                      const QString user = request.userId.value_or(QString());
                      // An id missing from the table reads as false, and the lookup adds no entry.
                      const bool linked = links->value(user, false);
                      QJsonObject google{{u"provider"_s, u"google"_s}, {u"connected"_s, linked}};
                      google.insert(u"email"_s, linked ? QJsonValue(user + u"@example.test"_s)
                                                       : QJsonValue(QJsonValue::Null));
                      return FakeResponse::json(QJsonObject{
                          {u"data"_s, QJsonArray{QJsonObject{{u"provider"_s, u"outlook"_s},
                                                             {u"connected"_s, true}},
                                                 google}}});
                  });
}

} // namespace tavrin::test
