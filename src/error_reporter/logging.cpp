/*
 * Defines the reporter's logging categories and two helpers that keep their own exceptions from
 * escaping. A catch block can take the text from currentErrorText and hand it to reportLog.
 */
#include "error_reporter/logging.h"

#include <exception>

using namespace Qt::StringLiterals;

// QtInfoMsg is the lowest level enabled by default, so Fine lines, which go out as debug messages,
// stay hidden until a filter rule enables them.
Q_LOGGING_CATEGORY(lcReportFacade, "faultbook.facade", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportHub, "faultbook.hub", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportClient, "faultbook.client", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportService, "faultbook.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportDb, "faultbook.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportTransport, "faultbook.transport", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportTransportHttp, "faultbook.transport.http", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportTransportRetry, "faultbook.transport.retry", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportHttpRecorder, "faultbook.http.recorder", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportHttpCapture, "faultbook.http.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportHttpService, "faultbook.http.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportIntegration, "faultbook.integration", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportLoadRelease, "faultbook.integration.load_release", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportLoadContexts, "faultbook.integration.load_contexts", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReportNativeCrash, "faultbook.native_crash", QtInfoMsg)

namespace tavrin {

void reportLog(const QLoggingCategory &category, ReportLogLevel level, const QString &line) noexcept
{
    // Building the message can throw, for example when memory runs out, and an exception leaving a
    // noexcept function would end the process.
    try {
        switch (level) {
        case ReportLogLevel::Fine: qCDebug(category).noquote() << line; break;
        case ReportLogLevel::Warning: qCWarning(category).noquote() << line; break;
        case ReportLogLevel::Severe: qCCritical(category).noquote() << line; break;
        }
    } catch (...) {
    }
}

QString currentErrorText() noexcept
{
    try {
        try {
            // Rethrows the exception being handled to find its type. With none active this calls
            // std::terminate, which the outer catch cannot stop.
            throw;
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        } catch (...) {
            return u"unknown error"_s;
        }
    } catch (...) {
        return {};
    }
}

} // namespace tavrin
