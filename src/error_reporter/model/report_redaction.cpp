#include "error_reporter/model/report_redaction.h"

#include "error_reporter/model/report_json.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString &redactedText()
{
    static const QString text = QString::fromLatin1(ReportRedaction::kRedacted);
    return text;
}

// A key "named like" a credential: the words anywhere in it, "otp" as a word of its own.
const QRegularExpression &secretKeyPattern()
{
    static const QRegularExpression pattern(
        uR"((authori[sz]ation|token|passw(or)?d|secret|api[_-]?key|(^|[^a-z])otp($|[^a-z])))"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &urlPattern()
{
    static const QRegularExpression pattern(uR"([A-Za-z][A-Za-z0-9+.-]*://[^\s"'<>]+)"_s);
    return pattern;
}

const QRegularExpression &queryValuePattern()
{
    static const QRegularExpression pattern(uR"(([?&][^=&#\s]*=)[^&#\s]*)"_s);
    return pattern;
}

const QRegularExpression &credentialPattern()
{
    // Eight characters at least, one of them a digit or a sign, so that
    // ordinary words after "Basic" stay.
    static const QRegularExpression pattern(
        uR"(\b(Bearer|Basic)\s+(?=[A-Za-z0-9._~+/=-]*[0-9._~+/=-])[A-Za-z0-9._~+/=-]{8,})"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "password=x", "token: x", "\"api_key\":\"x\"" inside free text.
const QRegularExpression &keyValuePattern()
{
    static const QRegularExpression pattern(
        uR"(([A-Za-z0-9_-]*(?:authori[sz]ation|token|passw(?:or)?d|secret|api[_-]?key|(?<![A-Za-z])otp(?![A-Za-z]))[A-Za-z0-9_-]*["']?\s*[:=]\s*["']?)([^\s"'&,;}]+))"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QString redactQueries(const QString &text)
{
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = urlPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        QString url = match.captured();
        url.replace(queryValuePattern(), u"\\1"_s + redactedText());
        out += url;
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

std::optional<QString> redactOpt(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(ReportRedaction::redactText(*text)) : std::nullopt;
}

std::optional<ReportMap> redactOptMap(const std::optional<ReportMap> &map)
{
    return map ? std::optional<ReportMap>(ReportRedaction::redactValue(*map)) : std::nullopt;
}

} // namespace

bool ReportRedaction::isSecretKey(const QString &key)
{
    return secretKeyPattern().match(key).hasMatch();
}

QString ReportRedaction::redactText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out = redactQueries(text);
    out.replace(credentialPattern(), u"\\1 "_s + redactedText());
    out.replace(keyValuePattern(), u"\\1"_s + redactedText());
    return out;
}

ReportValue ReportRedaction::redactValue(const ReportValue &value)
{
    if (value.is_string())
        return utf8(redactText(fromUtf8(value.get<std::string>())));
    if (value.is_array()) {
        ReportValue out = ReportValue::array();
        for (const ReportValue &item : value)
            out.push_back(redactValue(item));
        return out;
    }
    if (value.is_object()) {
        ReportValue out = ReportValue::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isSecretKey(fromUtf8(it.key())) && !it.value().is_null())
                out[it.key()] = utf8(redactedText());
            else
                out[it.key()] = redactValue(it.value());
        }
        return out;
    }
    return value;
}

ReportEvent ReportRedaction::redactEvent(ReportEvent event)
{
    event.transaction = redactOpt(event.transaction);
    if (event.message) {
        event.message->formatted = redactText(event.message->formatted);
        event.message->messageTemplate = redactOpt(event.message->messageTemplate);
        if (event.message->params) {
            for (ReportValue &param : *event.message->params)
                param = redactValue(param);
        }
    }
    for (ReportException &exception : event.exceptions) {
        exception.value = redactOpt(exception.value);
        exception.mechanism.description = redactOpt(exception.mechanism.description);
        exception.mechanism.data = redactOptMap(exception.mechanism.data);
    }
    for (ReportBreadcrumb &crumb : event.breadcrumbs) {
        crumb.message = redactOpt(crumb.message);
        crumb.data = redactOptMap(crumb.data);
    }
    OrderedMap<QString> tags;
    for (const auto &[key, value] : event.tags)
        tags.set(key, isSecretKey(key) ? redactedText() : redactText(value));
    event.tags = std::move(tags);
    OrderedMap<ReportMap> structured;
    for (const auto &[key, value] : event.structuredTags)
        structured.set(key, redactValue(value));
    event.structuredTags = std::move(structured);
    ReportContexts &c = event.contexts;
    for (std::optional<ReportMap> *typed : {&c.device, &c.app, &c.os, &c.runtime, &c.culture})
        *typed = redactOptMap(*typed);
    OrderedMap<ReportMap> others;
    for (const auto &[name, value] : c.contexts)
        others.set(name, redactValue(value));
    c.contexts = std::move(others);
    if (event.user)
        event.user->data = redactOptMap(event.user->data);
    return event;
}

} // namespace tavrin
