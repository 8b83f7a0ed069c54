#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcReportFacade)
Q_DECLARE_LOGGING_CATEGORY(lcReportHub)
Q_DECLARE_LOGGING_CATEGORY(lcReportClient)
Q_DECLARE_LOGGING_CATEGORY(lcReportService)
Q_DECLARE_LOGGING_CATEGORY(lcReportDb)
Q_DECLARE_LOGGING_CATEGORY(lcReportTransport)
Q_DECLARE_LOGGING_CATEGORY(lcReportTransportHttp)
Q_DECLARE_LOGGING_CATEGORY(lcReportTransportRetry)
Q_DECLARE_LOGGING_CATEGORY(lcReportHttpRecorder)
Q_DECLARE_LOGGING_CATEGORY(lcReportHttpCapture)
Q_DECLARE_LOGGING_CATEGORY(lcReportHttpService)
Q_DECLARE_LOGGING_CATEGORY(lcReportIntegration)
Q_DECLARE_LOGGING_CATEGORY(lcReportLoadRelease)
Q_DECLARE_LOGGING_CATEGORY(lcReportLoadContexts)
Q_DECLARE_LOGGING_CATEGORY(lcReportNativeCrash)

namespace tavrin {

enum class ReportLogLevel : quint8 { Fine, Warning, Severe };

/// Writes one "event key=value ..." line. Logging is the reporter's only trace
/// of its own failures, so it must never throw.
void reportLog(const QLoggingCategory &category, ReportLogLevel level,
               const QString &line) noexcept;

/// The text of the exception being handled (inside a catch block), never throwing.
[[nodiscard]] QString currentErrorText() noexcept;

} // namespace tavrin
