/*
 * Redacts and stores an event, uploads it and marks it sent, with a drain that retries what stayed
 * unsent. sendEvent() returns after the save and leaves the upload to a kept task; drainPending()
 * works through the unsent ids one by one. Both paths post through postAndMark() and share
 * m_posting, the ids whose upload or mark is under way.
 */
#include "error_reporter/transport/store_report_transport.h"

#include "error_reporter/client/capture_mark.h"
#include "error_reporter/logging.h"
#include "error_reporter/model/report_json.h"
#include "error_reporter/model/report_redaction.h"
#include "error_reporter/store/report_service.h"
#include "error_reporter/transport/http_report_sender.h"

using namespace Qt::StringLiterals;

namespace tavrin {

StoreReportTransport::StoreReportTransport(ReportRepository &repository,
                                           std::unique_ptr<HttpReportSender> sender)
    : m_repository(repository)
    , m_sender(std::move(sender))
{
}

StoreReportTransport::~StoreReportTransport()
{
    *m_alive = false;
}

void StoreReportTransport::keep(QCoro::Task<> task)
{
    m_running.remove_if([](const QCoro::Task<> &t) { return t.isReady(); });
    // A task that is already complete, as when postAndMark() finds the id busy, needs no keeping.
    if (!task.isReady())
        m_running.push_back(std::move(task));
}

QCoro::Task<std::optional<ReportId>>
StoreReportTransport::sendEvent(ReportEvent event,
                                std::optional<std::chrono::milliseconds> uploadDedupWindow)
{
    const CaptureMark mark;
    // A copy, because the flag has to outlive the transport: after an await, m_alive itself may
    // belong to a destroyed object. The same holds in the other coroutines here.
    const std::shared_ptr<bool> alive = m_alive;
    // Secrets are removed before anything is stored or sent.
    ReportEvent redacted = ReportRedaction::redactEvent(std::move(event));
    // Copied because redacted is moved into the upload below, while the id is still returned after
    // that.
    const ReportId id = redacted.eventId;
    MarkedWait saving(m_repository.save(redacted, uploadDedupWindow));
    Result<bool> saved = co_await std::move(saving);
    if (!*alive)
        co_return std::nullopt;
    if (const Failure *f = saved.failure()) {
        reportLog(lcReportTransport(), ReportLogLevel::Severe,
                  u"report.persist.fail event_id="_s + id.value() + u" reason="_s + f->message);
        co_return std::nullopt;
    }
    // Once the save has succeeded the id is returned in every case: without a sender, for a
    // suppressed repeat, and with the upload just started.
    if (!m_sender)
        co_return id;
    if (*saved.data()) {
        reportLog(lcReportTransport(), ReportLogLevel::Fine,
                  u"report.remote.skip event_id="_s + id.value() + u" reason=dedup"_s);
        co_return id;
    }
    // Started but not awaited, so the caller does not wait for the network. If the upload fails,
    // the row stays unsent and a drain picks it up.
    keep(postAndMark(std::move(redacted)));
    co_return id;
}

QCoro::Task<> StoreReportTransport::postAndMark(ReportEvent event)
{
    const CaptureMark mark;
    const std::shared_ptr<bool> alive = m_alive;
    const QString id = event.eventId.value();
    // No await lies between this check and the insert, so a direct upload and a drain cannot both
    // claim the same id.
    if (!m_sender || m_posting.contains(id))
        co_return;
    m_posting.insert(id);
    MarkedWait posting(m_sender->send(toJson(event)));
    const bool delivered = co_await std::move(posting);
    if (!*alive)
        co_return;
    if (delivered) {
        // Noted before the mark is awaited, so a drain that listed this id earlier skips it once
        // it leaves m_posting. This also covers a failed mark: the running drain leaves the event
        // alone, and the next one, which clears the set, may post it again.
        m_deliveredDuringDrain.insert(id);
        MarkedWait marking(m_repository.markEventSent(ReportId(id)));
        Result<int> marked = co_await std::move(marking);
        if (!*alive)
            co_return;
        if (const Failure *f = marked.failure())
            reportLog(lcReportTransport(), ReportLogLevel::Warning,
                      u"report.remote.mark_sent.fail event_id="_s + id + u" reason="_s +
                          f->message);
    }
    // Released after the mark has finished, and after a failed upload too, so that a later drain
    // can retry the id.
    m_posting.remove(id);
}

QCoro::Task<> StoreReportTransport::drainPending()
{
    const CaptureMark mark;
    if (!m_sender || m_draining)
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    m_draining = true;
    // A mark queued before the listing is seen by it; only deliveries from now
    // on can race the drain's own reads.
    m_deliveredDuringDrain.clear();
    // drainOnce() has several early returns; awaiting it as a task of its own brings them back to
    // one place that resets the flag.
    MarkedWait draining(drainOnce());
    co_await std::move(draining);
    if (*alive)
        m_draining = false;
}

QCoro::Task<> StoreReportTransport::drainOnce()
{
    const CaptureMark mark;
    const std::shared_ptr<bool> alive = m_alive;
    // One drain covers one listing, at most 200 ids; with 250 waiting, the newest 50 are left for
    // a later drain.
    MarkedWait listing(m_repository.listUnsentEventIds());
    Result<std::vector<ReportId>> ids = co_await std::move(listing);
    if (!*alive)
        co_return;
    if (const Failure *f = ids.failure()) {
        reportLog(lcReportTransport(), ReportLogLevel::Warning,
                  u"report.drain.fail reason="_s + f->message);
        co_return;
    }
    for (const ReportId &id : *ids.data()) {
        if (m_posting.contains(id.value()))
            continue;
        MarkedWait loading(m_repository.service().loadFullEvent(id));
        Result<std::optional<ReportEvent>> loaded = co_await std::move(loading);
        if (!*alive)
            co_return;
        // One event that cannot be rebuilt must not hold back every event behind it.
        if (const Failure *f = loaded.failure()) {
            reportLog(lcReportTransport(), ReportLogLevel::Warning,
                      u"report.drain.event.fail event_id="_s + id.value() + u" reason="_s +
                          f->message);
            continue;
        }
        // Loading suspends, so the checks are made again. The event may have been pruned, or a
        // direct upload may have begun. If one ended during the load, the id has left m_posting
        // but is in m_deliveredDuringDrain, and the stale copy is not posted.
        if (!*loaded.data() || m_posting.contains(id.value()) ||
            m_deliveredDuringDrain.contains(id.value()))
            continue;
        // Awaited, unlike in sendEvent(), so a drain has one upload of its own in flight at a
        // time. A failed upload does not stop the loop.
        MarkedWait posting(postAndMark(std::move(**loaded.data())));
        co_await std::move(posting);
        if (!*alive)
            co_return;
    }
}

} // namespace tavrin
