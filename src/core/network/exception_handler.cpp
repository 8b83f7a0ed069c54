/*
 * Turns a failed request into a text for the user and, for some 401 answers, starts the sign-out.
 * handleException accepts just HttpFault causes, logs them through logFault and picks a text by
 * fault kind; BadResponse faults go on to messageForBadResponse, where serverMessage supplies the
 * service's wording and a fixed text stands in when that is empty. The sign-out is started
 * detached, so the text does not depend on its outcome.
 */
#include "core/network/exception_handler.h"

#include "core/async/detached_task.h"
#include "core/logging/dev_log.h"
#include "core/network/auth_redirect_service.h"
#include "core/network/connection_fault.h"
#include "core/network/http_fault.h"
#include "core/network/logging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <QCoroCore>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

const QString kGenericErrorText = QStringLiteral("Something went wrong. Please try again.");
const QString kConnectionErrorText = QStringLiteral("Please check your internet connection.");
const QString kCertificateErrorText = QStringLiteral("Server certificate error.");
const QString kSessionExpiredText = QStringLiteral("Session expired. Please login again.");

// Objects and arrays are written back as compact JSON, so a size taken from this text counts that
// form, not the bytes received. No body gives a null string, which loggableBody tells apart from
// an empty one.
QString bodyText(const HttpResponse &response)
{
    if (response.data.isNull() || response.data.isUndefined())
        return QString();
    if (response.data.isString())
        return response.data.toString();
    if (response.data.isObject())
        return QString::fromUtf8(
            QJsonDocument(response.data.toObject()).toJson(QJsonDocument::Compact));
    if (response.data.isArray())
        return QString::fromUtf8(
            QJsonDocument(response.data.toArray()).toJson(QJsonDocument::Compact));
    return response.data.toVariant().toString();
}

// The URL without query, fragment or user information: signed links carry
// their signature in the query.
QString loggableUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

void logFault(const HttpFault &fault)
{
    const std::optional<int> status = fault.statusCode();
    const QString body =
        fault.response && !(fault.response->data.isNull() || fault.response->data.isUndefined())
            ? ExceptionHandler::loggableBody(bodyText(*fault.response))
            : u"null"_s;
    // All five values go in with one arg call, so a "%2" inside the fault's message is not taken
    // for a placeholder.
    devLog(lcExceptionHandler(), u"ExceptionHandler",
           u"uri: %1, type: %2, statusCode: %3, message: %4, data: %5"_s.arg(
               fault.request ? loggableUrl(fault.request->url) : u"null"_s,
               faultKindName(fault.kind), status ? QString::number(*status) : u"null"_s,
               fault.message, body));
}

// Takes the digest by value: the coroutine can outlive the fault and the request it came from.
QCoro::Task<> handle401Unauthorized(AuthRedirectService &redirect, QByteArray sentToken)
{
    devLog(lcExceptionHandler(), u"ExceptionHandler",
           u"401 Unauthorized detected - using AuthRedirectService for logout and redirect"_s);
    auto handling = redirect.handle401Response(std::move(sentToken));
    co_await std::move(handling);
}

QString messageForBadResponse(const HttpFault &fault, AuthRedirectService &redirect)
{
    if (!fault.response)
        return kGenericErrorText;
    const QString m = ExceptionHandler::serverMessage(*fault.response);
    // An empty server message counts as none. A 422 whose message is "Email taken (and 1 more
    // error)" gives "Email taken"; one without a message gives the fixed 422 text.
    const auto orDefault = [&](const QString &text) { return m.isEmpty() ? text : m; };
    switch (fault.response->statusCode) {
    case 400: return orDefault(u"We couldn't process that request. Please try again."_s);
    case 401:
        // Only the service's own answer to our token means the session ended;
        // a content host's 401 (an expired signed link) says nothing about it.
        if (fault.request && fault.request->carriesSessionToken)
            startDetached(handle401Unauthorized(redirect, fault.request->sessionTokenDigest),
                          &redirect, [] {});
        // The service's message in m is left aside here, and the text is the same whether or not a
        // sign-out was started.
        return kSessionExpiredText;
    case 403: return orDefault(u"You don't have permission to do this."_s);
    case 404: return orDefault(u"We couldn't find what you're looking for."_s);
    case 409:
        return orDefault(
            u"You're already logged in on another device. Please log out there first."_s);
    case 422: return orDefault(u"Some information looks incorrect. Please check and try again."_s);
    case 429: return orDefault(u"Too many attempts. Please wait a moment and try again."_s);
    case 500: return orDefault(u"Something went wrong on our side. Please try again."_s);
    default: return orDefault(kGenericErrorText);
    }
}

} // namespace

QString ExceptionHandler::serverMessage(const HttpResponse &response)
{
    if (!response.data.isObject())
        return QString();
    const QJsonValue message = response.data.toObject().value(u"message");
    if (!message.isString())
        return QString();
    // "$" of the original pattern anchors at the very end: \z here.
    static const QRegularExpression multiErrorSuffix(u"\\s*\\(and \\d+ more errors?\\)\\z"_s);
    // Trimmed first, since the pattern must match up to the very end. "Name is required. (and 2
    // more errors)" matches from the space before the bracket and becomes "Name is required."; a
    // text made of the count alone becomes empty, so the caller's fixed text is used.
    QString text = message.toString().trimmed();
    const QRegularExpressionMatch match = multiErrorSuffix.match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(), match.capturedLength());
    return text;
}

QString ExceptionHandler::loggableBody(const QString &body)
{
    // Only the size: error answers echo what the user sent (e-mail, phone,
    // names), and the log is shared when asking for help.
    if (body.isNull())
        return u"null"_s;
    // The compact body {"message":"No"} is logged as "<16 chars>".
    return u"<"_s + QString::number(body.size()) + u" chars>"_s;
}

QString ExceptionHandler::handleException(const Failure &failure)
{
    return handleException(failure.exception.get(), AuthRedirectService::instance());
}

QString ExceptionHandler::handleException(const Failure &failure, AuthRedirectService &redirect)
{
    return handleException(failure.exception.get(), redirect);
}

QString ExceptionHandler::handleException(const FailureCause *error, AuthRedirectService &redirect)
{
    // The cast gives nullptr for a null error as well as for another class; such causes get the
    // generic text and are not logged.
    const auto *fault = dynamic_cast<const HttpFault *>(error);
    if (!fault)
        return kGenericErrorText;
    logFault(*fault);
    switch (fault->kind) {
    case HttpFaultKind::ConnectTimeout:
    case HttpFaultKind::SendTimeout:
    case HttpFaultKind::ReceiveTimeout:
    case HttpFaultKind::ConnectionError: return kConnectionErrorText;
    case HttpFaultKind::BadCertificate: return kCertificateErrorText;
    case HttpFaultKind::BadResponse: return messageForBadResponse(*fault, redirect);
    case HttpFaultKind::Cancelled: return u"Request cancelled."_s;
    case HttpFaultKind::Unknown:
        // classifyReplyError leaves TLS failures as Unknown, so the underlying error decides: a
        // rejected certificate gets the certificate text, a handshake not tied to the certificate
        // the connection text.
        if (isTlsCertificateFailure(*fault))
            return kCertificateErrorText;
        if (isConnectionFault(*fault))
            return kConnectionErrorText;
        return kGenericErrorText;
    }
    return kGenericErrorText;
}

} // namespace tavrin
