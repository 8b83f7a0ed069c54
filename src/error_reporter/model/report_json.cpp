/*
 * Converts the report model into ordered JSON and that JSON into bytes. The event overload calls
 * the overloads for its parts, and each builds its object key by key. Keys keep insertion order,
 * so the order of the assignments is the order in the output and moving a statement changes the
 * text. Absent optional fields leave their key out instead of writing null.
 */
#include "error_reporter/model/report_json.h"

using namespace Qt::StringLiterals;

namespace tavrin {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

QByteArray jsonText(const ReportValue &value)
{
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString reportTimeText(Instant instant)
{
    // The ISO text carries six fraction digits; the wire keeps three unless the
    // microseconds say more.
    QString text = instant.toIsoString();
    // Relies on a one-character zone suffix. For "2025-03-01T08:15:30.250000Z" the size is 27 and
    // zone is 26, so the three characters from 23 are "000" and are cut, leaving "30.250Z". With
    // .250125 they are "125" and all six digits stay.
    const qsizetype zone = text.size() - 1;
    if (text.mid(zone - 3, 3) == u"000")
        text.remove(zone - 3, 3);
    return text;
}

namespace {

// Tests presence, not content: a present but empty string is written as "".
void putText(ReportMap &out, const char *key, const std::optional<QString> &value)
{
    if (value)
        out[key] = utf8(*value);
}

// Wraps a list as {"values": [...]}, the shape used for both exceptions and breadcrumbs.
ReportMap valuesObject(ReportValue array)
{
    ReportMap out = ReportMap::object();
    out["values"] = std::move(array);
    return out;
}

} // namespace

ReportMap toJson(const SdkVersion &sdk)
{
    ReportMap out = ReportMap::object();
    out["name"] = utf8(sdk.name);
    out["version"] = utf8(sdk.version);
    return out;
}

ReportMap toJson(const ReportMessage &message)
{
    ReportMap out = ReportMap::object();
    out["formatted"] = utf8(message.formatted);
    putText(out, "template", message.messageTemplate);
    // Params that are present but empty are written as [], while absent ones leave no key.
    if (message.params) {
        ReportValue params = ReportValue::array();
        for (const ReportValue &p : *message.params)
            params.push_back(p);
        out["params"] = std::move(params);
    }
    return out;
}

ReportMap toJson(const ReportUser &user)
{
    // Starting from object() matters because a default-constructed value is null: a user with no
    // fields set gives {}.
    ReportMap out = ReportMap::object();
    putText(out, "id", user.id);
    putText(out, "username", user.username);
    putText(out, "email", user.email);
    putText(out, "ip_address", user.ipAddress);
    if (user.data)
        out["data"] = *user.data;
    return out;
}

ReportMap toJson(const ReportContexts &contexts)
{
    // A custom context named like a typed one overwrites its value in place.
    ReportMap out = ReportMap::object();
    // entries() returns its own copies, which live until the loop ends, so moving from them leaves
    // the caller's contexts intact.
    for (auto &[name, value] : contexts.entries())
        out[utf8(name)] = std::move(value);
    return out;
}

ReportMap toJson(const ReportMechanism &mechanism)
{
    ReportMap out = ReportMap::object();
    out["type"] = utf8(mechanism.type);
    out["handled"] = mechanism.handled;
    out["synthetic"] = mechanism.synthetic;
    putText(out, "description", mechanism.description);
    if (mechanism.data)
        out["data"] = *mechanism.data;
    return out;
}

ReportMap toJson(const ReportStackFrame &frame)
{
    ReportMap out = ReportMap::object();
    putText(out, "abs_path", frame.absPath);
    putText(out, "filename", frame.filename);
    putText(out, "function", frame.function);
    putText(out, "module", frame.module);
    // The check is for presence, so a line number of 0 is still written.
    if (frame.lineno)
        out["lineno"] = *frame.lineno;
    if (frame.colno)
        out["colno"] = *frame.colno;
    out["in_app"] = frame.inApp;
    putText(out, "raw", frame.raw);
    return out;
}

ReportMap toJson(const ReportStackTrace &trace)
{
    // Starting as an array makes a trace without frames give "frames": [] instead of null.
    ReportValue frames = ReportValue::array();
    for (const ReportStackFrame &frame : trace.frames)
        frames.push_back(toJson(frame));
    ReportMap out = ReportMap::object();
    out["frames"] = std::move(frames);
    return out;
}

ReportMap toJson(const ReportException &exception)
{
    ReportMap out = ReportMap::object();
    out["type"] = utf8(exception.type);
    putText(out, "value", exception.value);
    putText(out, "module", exception.module);
    if (exception.stacktrace)
        out["stacktrace"] = toJson(*exception.stacktrace);
    // The mechanism is not optional, so it is written even when it holds only its defaults.
    out["mechanism"] = toJson(exception.mechanism);
    return out;
}

ReportMap toJson(const ReportBreadcrumb &breadcrumb)
{
    ReportMap out = ReportMap::object();
    out["timestamp"] = utf8(reportTimeText(breadcrumb.timestamp));
    out["level"] = utf8(wireName(breadcrumb.level));
    out["type"] = utf8(breadcrumb.type);
    putText(out, "category", breadcrumb.category);
    putText(out, "message", breadcrumb.message);
    if (breadcrumb.data)
        out["data"] = *breadcrumb.data;
    return out;
}

ReportMap toJson(const ReportEvent &event)
{
    ReportMap out = ReportMap::object();
    out["event_id"] = utf8(event.eventId.value());
    out["timestamp"] = utf8(reportTimeText(event.timestamp));
    out["level"] = utf8(wireName(event.level));
    out["platform"] = utf8(event.platform);
    out["sdk"] = toJson(event.sdk);
    putText(out, "logger", event.logger);
    putText(out, "release", event.release);
    putText(out, "dist", event.dist);
    putText(out, "environment", event.environment);
    putText(out, "transaction", event.transaction);
    if (event.message)
        out["message"] = toJson(*event.message);
    // An empty list drops the whole key, so no {"values": []} is sent.
    if (!event.exceptions.empty()) {
        ReportValue values = ReportValue::array();
        for (const ReportException &exception : event.exceptions)
            values.push_back(toJson(exception));
        out["exception"] = valuesObject(std::move(values));
    }
    if (!event.breadcrumbs.empty()) {
        ReportValue values = ReportValue::array();
        for (const ReportBreadcrumb &breadcrumb : event.breadcrumbs)
            values.push_back(toJson(breadcrumb));
        out["breadcrumbs"] = valuesObject(std::move(values));
    }
    if (event.user)
        out["user"] = toJson(*event.user);
    // Plain and structured tags share one object. Structured ones come second and win on an equal
    // key: "a" = "1" followed by a structured "a" = {"b": 2} leaves one "a" holding the object, at
    // its first position.
    if (!event.tags.isEmpty() || !event.structuredTags.isEmpty()) {
        ReportMap tags = ReportMap::object();
        for (const auto &[key, value] : event.tags)
            tags[utf8(key)] = utf8(value);
        for (const auto &[key, value] : event.structuredTags)
            tags[utf8(key)] = value;
        out["tags"] = std::move(tags);
    }
    // Unlike the lists above, a fingerprint that is set but empty is kept and written as [].
    if (event.fingerprint) {
        ReportValue list = ReportValue::array();
        for (const QString &entry : *event.fingerprint)
            list.push_back(utf8(entry));
        out["fingerprint"] = std::move(list);
    }
    // The conversion gives {} when no context is set, and the check keeps that empty object out of
    // the event.
    ReportMap contexts = toJson(event.contexts);
    if (!contexts.empty())
        out["contexts"] = std::move(contexts);
    return out;
}

} // namespace tavrin
