#pragma once

#include "fake_service/fake_answer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tavrin::test {

class FakeService;

/// The error-report endpoint on the content host: one POST per event with
/// "Content-Type: application/json" and the project key in "X-Project-Key"
/// (else 401). Each event is kept once by its "event_id"; a repeat is answered
/// 204 too and counted, never stored again. Answers can be scripted (404, 500,
/// a stall, a reset) through script().
class ErrorReportEndpoint final : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPath = "/errors/events";
    static constexpr auto kProjectKey = "test-project-key";

    explicit ErrorReportEndpoint(FakeService &service, QObject *parent = nullptr);

    /// The endpoint's URL (the content host's origin and kPath).
    [[nodiscard]] QUrl url() const;
    /// The next `times` posts get this answer instead of the endpoint's own.
    void script(FakeAnswer answer, int times = 1);

    /// The stored bodies by event id, and the ids in arrival order of first storing.
    [[nodiscard]] QHash<QString, QByteArray> events() const { return m_events; }
    [[nodiscard]] QStringList eventIds() const { return m_order; }
    /// How many posts repeated an event already stored, by event id.
    [[nodiscard]] QHash<QString, int> repeats() const { return m_repeats; }
    [[nodiscard]] int repeatCount() const;
    /// Every post the endpoint accepted (2xx), event ids in order, repeats included.
    [[nodiscard]] QStringList acceptedLog() const { return m_accepted; }
    /// Posts refused with 401.
    [[nodiscard]] int refusedCount() const { return m_refused; }

signals:
    void eventAccepted(const QString &eventId);

private:
    FakeAnswer answer(const QByteArray &contentType, const QByteArray &key, const QByteArray &body);

    FakeService &m_service;
    QHash<QString, QByteArray> m_events;
    QStringList m_order;
    QHash<QString, int> m_repeats;
    QStringList m_accepted;
    int m_refused = 0;
};

} // namespace tavrin::test
