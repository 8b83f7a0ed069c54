#pragma once

#include "error_reporter/client/report_transport.h"

#include <QSet>
#include <QString>

#include <QCoroTask>

#include <list>
#include <memory>

namespace tavrin {

class HttpReportSender;
class ReportRepository;

/// Stores every event first (redacted), then posts it once. One set of event
/// ids being posted is shared by the direct uploads and every drain, so no
/// event is posted twice at once, and one drain runs at a time.
///
/// A kill between the endpoint's 2xx and the mark re-sends that event at the
/// next drain with the same "event_id": the endpoint treats it as idempotent.
class StoreReportTransport final : public ReportTransport {
public:
    /// `repository` must outlive the transport; without a sender nothing is uploaded.
    StoreReportTransport(ReportRepository &repository, std::unique_ptr<HttpReportSender> sender);
    ~StoreReportTransport() override;

    [[nodiscard]] QCoro::Task<std::optional<ReportId>>
    sendEvent(ReportEvent event,
              std::optional<std::chrono::milliseconds> uploadDedupWindow) override;
    [[nodiscard]] QCoro::Task<> drainPending() override;

    [[nodiscard]] bool hasSender() const { return m_sender != nullptr; }
    /// Ids being posted right now (for tests and the kill helper).
    [[nodiscard]] int uploadsInFlight() const { return int(m_posting.size()); }

private:
    [[nodiscard]] QCoro::Task<> postAndMark(ReportEvent event);
    [[nodiscard]] QCoro::Task<> drainOnce();
    void keep(QCoro::Task<> task);

    ReportRepository &m_repository;
    std::unique_ptr<HttpReportSender> m_sender;
    QSet<QString> m_posting;
    QSet<QString> m_deliveredDuringDrain;
    bool m_draining = false;
    std::list<QCoro::Task<>> m_running;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tavrin
