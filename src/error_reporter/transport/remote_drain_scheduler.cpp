/*
 * Turns two signals, the application becoming active and the network coming back, into runs of the
 * injected drain action. Each trigger clears finished tasks out of m_running and adds a new one. A
 * trigger that arrives during a drain ends at once and is not queued.
 */
#include "error_reporter/transport/remote_drain_scheduler.h"

#include "error_reporter/client/capture_mark.h"
#include "error_reporter/logging.h"
#include "error_reporter/transport/connectivity_port.h"

#include <QGuiApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

RemoteDrainScheduler::RemoteDrainScheduler(DrainAction drain, QObject *parent)
    : QObject(parent)
    , m_drain(std::move(drain))
{
}

RemoteDrainScheduler::~RemoteDrainScheduler() = default;

void RemoteDrainScheduler::start(ConnectivityPort *connectivity)
{
    // Under a plain QCoreApplication the cast gives null, and the resume trigger is simply left
    // out.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &RemoteDrainScheduler::didChangeAppLifecycleState);
    if (connectivity)
        connect(connectivity, &ConnectivityPort::onlineChanged, this,
                &RemoteDrainScheduler::onConnectivityChanged);
}

void RemoteDrainScheduler::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    reportLog(lcReportTransportRetry(), ReportLogLevel::Fine,
              u"report.retry.trigger reason=resume"_s);
    m_running.remove_if([](const QCoro::Task<> &t) { return t.isReady(); });
    m_running.push_back(runDrain());
}

void RemoteDrainScheduler::onConnectivityChanged(bool online)
{
    // Consecutive equal reports are one report.
    if (m_lastReport == online)
        return;
    m_lastReport = online;
    // m_wasOnline starts as true, so a first report of online drains nothing. With the reports
    // true, false, false, true, the second false is dropped as a repeat and only the last true
    // triggers.
    const bool trigger = online && !m_wasOnline;
    m_wasOnline = online;
    if (!trigger)
        return;
    reportLog(lcReportTransportRetry(), ReportLogLevel::Fine,
              u"report.retry.trigger reason=connectivity"_s);
    m_running.remove_if([](const QCoro::Task<> &t) { return t.isReady(); });
    m_running.push_back(runDrain());
}

QCoro::Task<> RemoteDrainScheduler::runDrain()
{
    const CaptureMark mark;
    if (m_draining)
        co_return;
    // The scheduler can be deleted while the drain is awaited. This pointer then turns null, and
    // the flag of the dead object is not written.
    QPointer<RemoteDrainScheduler> self(this);
    m_draining = true;
    // An exception from the drain must end here: if it escaped, m_draining would stay true and
    // every later trigger would return at the check above.
    try {
        MarkedWait draining(m_drain());
        co_await std::move(draining);
    } catch (...) {
        reportLog(lcReportTransportRetry(), ReportLogLevel::Warning,
                  u"report.retry.drain.fail reason="_s + currentErrorText());
    }
    if (self)
        m_draining = false;
}

} // namespace tavrin

#include "moc_remote_drain_scheduler.cpp"
