/*
 * Accepts error events over HTTP and records what arrived, so tests can check delivery, retries
 * and refusals. Each post is checked for its headers, then for its event id, and only one that
 * passes both is logged and announced by signal.
 */
#include "fake_service/error_report_routes.h"

#include "fake_service/fake_service.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::test {

ErrorReportEndpoint::ErrorReportEndpoint(FakeService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    // The handler holds a plain this pointer, so the endpoint has to live as long as the content
    // host can receive posts.
    service.content().route("POST", QString::fromLatin1(kPath), [this](const FakeRequest &request) {
        return answer(request.header("Content-Type").value_or(QByteArray()),
                      request.header("X-Project-Key").value_or(QByteArray()), request.body);
    });
}

QUrl ErrorReportEndpoint::url() const
{
    QUrl url = m_service.contentUrl();
    url.setPath(QString::fromLatin1(kPath));
    return url;
}

void ErrorReportEndpoint::script(FakeAnswer answer, int times)
{
    m_service.content().script("POST", QString::fromLatin1(kPath), std::move(answer), times);
}

int ErrorReportEndpoint::repeatCount() const
{
    // Counts only the extra posts: an event posted three times adds 2.
    int total = 0;
    for (int n : m_repeats)
        total += n;
    return total;
}

FakeAnswer ErrorReportEndpoint::answer(const QByteArray &contentType, const QByteArray &key,
                                       const QByteArray &body)
{
    // The content type is compared as a whole, so one with a charset parameter is refused as well.
    if (contentType != "application/json" || key != kProjectKey) {
        ++m_refused;
        return FakeResponse::message(401, u"unauthorized"_s);
    }
    // A body that is not a JSON object becomes an empty object here, so it ends in the same 400 as
    // a missing id. That 400 is not counted in m_refused.
    const QJsonObject event = QJsonDocument::fromJson(body).object();
    const QString id = event.value(u"event_id"_s).toString();
    if (id.isEmpty())
        return FakeResponse::message(400, u"event_id missing"_s);
    // A repeat leaves the first body in place, even if the new one differs.
    if (m_events.contains(id)) {
        ++m_repeats[id];
    } else {
        m_events.insert(id, body);
        m_order << id;
    }
    m_accepted << id;
    // Emitted for repeats too, after the records are updated and before the answer is returned.
    emit eventAccepted(id);
    return FakeResponse::raw(204, {});
}

} // namespace tavrin::test

#include "moc_error_report_routes.cpp"
