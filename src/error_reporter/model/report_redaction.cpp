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

// A credential after its scheme is whatever follows up to the next space,
// quote or backslash: tokens hold "|", "%" or any other sign, and all-letter
// ones exist. After "Basic" (base64) a lower-case word is a word ("Basic
// settings"), not a credential.
const QRegularExpression &credentialPattern()
{
    static const QRegularExpression pattern(
        uR"(\b(Bearer(\s+)|Basic(\s+)(?-i:(?=[^\s"'\\]*[^a-z\s"'\\])))(?!\[redacted\])[^\s"'\\]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "12|AbCdEfGhIjKlMnOpQrSt": a personal access token as its id and secret.
const QRegularExpression &idSecretPattern()
{
    static const QRegularExpression pattern(uR"((?<![\w|])\d+\|[A-Za-z0-9_-]{16,})"_s);
    return pattern;
}

// "password=x", "token: x", "\"api_key\":\"x y\"" and the same with escaped
// quotes (JSON inside a text) in free text. A quoted value is redacted up to
// its closing quote, an unquoted one up to a space or separator; a value that
// is a scheme already handled above is left to that rule.
const QRegularExpression &keyValuePattern()
{
    static const QRegularExpression pattern(
        uR"(([A-Za-z0-9_-]*(?:authori[sz]ation|token|passw(?:or)?d|secret|api[_-]?key|(?<![A-Za-z])otp(?![A-Za-z]))[A-Za-z0-9_-]*(?:\\?["'])?\s*[:=]\s*)(\\?["'])?(?!(?:bearer|basic)\s|\[redacted\])(?(2)[^"'\\]*|[^\s"'&,;}\\]+))"_s,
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

void redactOptMap(std::optional<ReportMap> &map)
{
    if (map)
        ReportRedaction::redactInPlace(*map);
}

// Cheap tests first: most texts hold none of the words the patterns need, and
// captures run on the UI thread.
bool mayHoldCredentialWord(const QString &text)
{
    for (const QStringView word : {u"token", u"passw", u"secret", u"api", u"otp", u"auth"}) {
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// Changes only what holds a secret: captures run on the UI thread, and most
// maps hold none.
void ReportRedaction::redactInPlace(ReportValue &value)
{
    if (value.is_string()) {
        const std::string &text = value.get_ref<const std::string &>();
        const QString before = fromUtf8(text);
        const QString after = redactText(before);
        if (after != before)
            value = utf8(after);
        return;
    }
    if (value.is_array()) {
        for (ReportValue &item : value)
            redactInPlace(item);
        return;
    }
    if (!value.is_object())
        return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (isSecretKey(fromUtf8(it.key())) && !it.value().is_null())
            it.value() = utf8(redactedText());
        else
            redactInPlace(it.value());
    }
}

bool ReportRedaction::isSecretKey(const QString &key)
{
    return mayHoldCredentialWord(key) && secretKeyPattern().match(key).hasMatch();
}

QString ReportRedaction::redactText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out = text.contains(u"://") ? redactQueries(text) : text;
    if (text.contains(u"bearer", Qt::CaseInsensitive) ||
        text.contains(u"basic", Qt::CaseInsensitive))
        out.replace(credentialPattern(), u"\\1"_s + redactedText());
    if (text.contains(u'|'))
        out.replace(idSecretPattern(), redactedText());
    if ((text.contains(u'=') || text.contains(u':')) && mayHoldCredentialWord(text))
        out.replace(keyValuePattern(), u"\\1\\2"_s + redactedText());
    return out;
}

ReportValue ReportRedaction::redactValue(const ReportValue &value)
{
    ReportValue out = value;
    redactInPlace(out);
    return out;
}

ReportEvent ReportRedaction::redactEvent(ReportEvent event)
{
    event.transaction = redactOpt(event.transaction);
    if (event.message) {
        event.message->formatted = redactText(event.message->formatted);
        event.message->messageTemplate = redactOpt(event.message->messageTemplate);
        if (event.message->params) {
            for (ReportValue &param : *event.message->params)
                redactInPlace(param);
        }
    }
    for (ReportException &exception : event.exceptions) {
        exception.value = redactOpt(exception.value);
        exception.mechanism.description = redactOpt(exception.mechanism.description);
        redactOptMap(exception.mechanism.data);
    }
    for (ReportBreadcrumb &crumb : event.breadcrumbs) {
        crumb.message = redactOpt(crumb.message);
        redactOptMap(crumb.data);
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
        redactOptMap(*typed);
    OrderedMap<ReportMap> others;
    for (const auto &[name, value] : c.contexts)
        others.set(name, redactValue(value));
    c.contexts = std::move(others);
    if (event.user)
        redactOptMap(event.user->data);
    return event;
}

} // namespace tavrin
