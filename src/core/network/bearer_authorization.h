#pragma once

#include <QString>

namespace tavrin {

struct HttpRequest;

/// Puts "Authorization: Bearer <credential>" on `request` in place of any.
/// Every bearer header the program sends is made here.
void setBearerAuthorization(HttpRequest &request, const QString &credential);

/// The session token as a call to the service carries it: the bearer header,
/// marked as the session's (its 401 may end that session) with the token's
/// digest. An empty token takes the header and the marks away.
void attachSessionToken(HttpRequest &request, const QString &token);

} // namespace tavrin
