/*
 * Writes and removes the bearer header of a request; attachSessionToken also keeps the session
 * marks in step with it, which the 401 handling reads to tell whose token was refused.
 */
#include "core/network/bearer_authorization.h"

#include "core/network/http_request.h"

namespace tavrin {

namespace {

const QByteArray kBearerHeaderName = QByteArrayLiteral("Authorization");

} // namespace

void setBearerAuthorization(HttpRequest &request, const QString &credential)
{
    request.setHeader(kBearerHeaderName, "Bearer " + credential.toUtf8());
}

void attachSessionToken(HttpRequest &request, const QString &token)
{
    // Clearing all three together keeps a reused request from being taken for one of the session.
    if (token.isEmpty()) {
        request.removeHeader(kBearerHeaderName);
        request.carriesSessionToken = false;
        request.sessionTokenDigest.clear();
        return;
    }
    setBearerAuthorization(request, token);
    request.carriesSessionToken = true;
    request.sessionTokenDigest = sessionTokenDigest(token);
}

} // namespace tavrin
