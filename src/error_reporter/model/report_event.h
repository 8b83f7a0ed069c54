#pragma once

#include "core/time/instant.h"
#include "error_reporter/model/ordered_map.h"

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace tavrin {

/// Any JSON value of a report (mechanism data, context entries, breadcrumb
/// data). Objects keep their key order, which the upload writes as it is.
using ReportValue = nlohmann::ordered_json;
/// A JSON object of a report: text keys in insertion order.
using ReportMap = nlohmann::ordered_json;

/// An event's identifier: a version-4 UUID, lower case, without braces.
class ReportId final {
public:
    ReportId() = default;
    explicit ReportId(QString value)
        : m_value(std::move(value))
    {
    }
    [[nodiscard]] static ReportId newId();
    [[nodiscard]] const QString &value() const { return m_value; }
    bool operator==(const ReportId &) const = default;

private:
    QString m_value;
};

inline size_t qHash(const ReportId &id, size_t seed = 0) noexcept
{
    return qHash(id.value(), seed);
}

enum class ReportLevel : quint8 { Fatal, Error, Warning, Info, Debug };

/// "fatal", "error", "warning", "info", "debug".
[[nodiscard]] QString wireName(ReportLevel level);
/// "ReportLevel.error" and so on.
[[nodiscard]] QString levelText(ReportLevel level);
/// The level whose wire name is exactly `text` (no case folding, no trimming).
[[nodiscard]] std::optional<ReportLevel> levelFromWire(const std::optional<QString> &text);

struct SdkVersion {
    QString name = QStringLiteral("faultbook");
    QString version = QStringLiteral("0.0.63");
    bool operator==(const SdkVersion &) const = default;
};

struct ReportMessage {
    QString formatted;
    std::optional<QString> messageTemplate;
    std::optional<std::vector<ReportValue>> params;
    bool operator==(const ReportMessage &) const = default;
};

struct ReportUser {
    std::optional<QString> id;
    std::optional<QString> username;
    std::optional<QString> email;
    std::optional<QString> ipAddress;
    std::optional<ReportMap> data;
    bool operator==(const ReportUser &) const = default;
};

/// The five typed contexts (each one JSON object, or absent) and any others by name.
struct ReportContexts {
    std::optional<ReportMap> device;
    std::optional<ReportMap> app;
    std::optional<ReportMap> os;
    std::optional<ReportMap> runtime;
    std::optional<ReportMap> culture;
    OrderedMap<ReportMap> contexts;

    /// The contexts as stored and sent: the present typed ones in the order
    /// device, app, os, runtime, culture, then the others in their order.
    [[nodiscard]] std::vector<std::pair<QString, ReportMap>> entries() const;
    [[nodiscard]] bool isEmpty() const;
    bool operator==(const ReportContexts &) const = default;
};

struct ReportMechanism {
    QString type;
    bool handled = false;
    bool synthetic = false;
    std::optional<QString> description;
    std::optional<ReportMap> data;
    bool operator==(const ReportMechanism &) const = default;
};

struct ReportStackFrame {
    std::optional<QString> absPath;
    std::optional<QString> filename;
    std::optional<QString> function;
    std::optional<QString> module;
    std::optional<qint64> lineno;
    std::optional<qint64> colno;
    bool inApp = false;
    std::optional<QString> raw;
    bool operator==(const ReportStackFrame &) const = default;
};

/// Frames from the outermost call to the innermost (the raising frame last).
struct ReportStackTrace {
    std::vector<ReportStackFrame> frames;
    bool operator==(const ReportStackTrace &) const = default;
};

struct ReportException {
    QString type;
    std::optional<QString> value;
    std::optional<QString> module;
    std::optional<ReportStackTrace> stacktrace;
    ReportMechanism mechanism;
    bool operator==(const ReportException &) const = default;
};

struct ReportBreadcrumb {
    QString type;
    ReportLevel level = ReportLevel::Info;
    std::optional<QString> category;
    std::optional<QString> message;
    std::optional<ReportMap> data;
    Instant timestamp;
    bool operator==(const ReportBreadcrumb &) const = default;
};

/// One captured error. A plain value: changed by copy-and-change only.
struct ReportEvent {
    ReportId eventId;
    Instant timestamp;
    ReportLevel level = ReportLevel::Error;
    QString platform = QStringLiteral("other");
    std::optional<QString> logger;
    std::optional<QString> release;
    std::optional<QString> dist;
    std::optional<QString> environment;
    std::optional<QString> transaction;
    std::optional<ReportMessage> message;
    std::vector<ReportException> exceptions;
    std::vector<ReportBreadcrumb> breadcrumbs;
    std::optional<ReportUser> user;
    OrderedMap<QString> tags;
    OrderedMap<ReportMap> structuredTags;
    std::optional<QStringList> fingerprint;
    ReportContexts contexts;
    SdkVersion sdk;
    bool operator==(const ReportEvent &) const = default;
};

} // namespace tavrin
