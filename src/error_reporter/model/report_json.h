#pragma once

#include "error_reporter/model/report_event.h"

#include <QByteArray>

namespace tavrin {

/// A report's JSON, keys in the wire order (the endpoint receives them so).
[[nodiscard]] ReportMap toJson(const ReportEvent &event);
[[nodiscard]] ReportMap toJson(const ReportContexts &contexts);
[[nodiscard]] ReportMap toJson(const ReportUser &user);
[[nodiscard]] ReportMap toJson(const ReportMessage &message);
[[nodiscard]] ReportMap toJson(const SdkVersion &sdk);
[[nodiscard]] ReportMap toJson(const ReportException &exception);
[[nodiscard]] ReportMap toJson(const ReportMechanism &mechanism);
[[nodiscard]] ReportMap toJson(const ReportStackTrace &trace);
[[nodiscard]] ReportMap toJson(const ReportStackFrame &frame);
[[nodiscard]] ReportMap toJson(const ReportBreadcrumb &breadcrumb);

/// Compact UTF-8 text of a JSON value; invalid UTF-8 inside is replaced, never thrown.
[[nodiscard]] QByteArray jsonText(const ReportValue &value);
/// "2025-03-01T08:15:30.250Z": milliseconds always, microseconds when not zero.
[[nodiscard]] QString reportTimeText(Instant instant);
[[nodiscard]] std::string utf8(const QString &text);
[[nodiscard]] QString fromUtf8(const std::string &text);

} // namespace tavrin
