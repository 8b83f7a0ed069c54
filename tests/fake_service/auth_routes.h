#pragma once

#include "fake_service/fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tavrin::test {

/// An account the sign-in routes know, found by its e-mail or phone.
struct FakeAccount {
    QJsonObject user; ///< the user object of the sign-in answer ("id", "email", "phone"...)
    QString token;
    QJsonArray companies; ///< the first is the current company
};

/// GET "/request-otp" (a code per e-mail or phone through issueOneTimeCode;
/// a registration code only for an address without an account), POST "/login"
/// and "/register" (the code must be the last one issued, then it is used up),
/// POST "/logout" (bearer). Registration adds an account; a user name (any
/// case) or an address that is taken is refused with 422 and the service's
/// validation message, before the code is looked at.
void installAuthRoutes(FakeService &service, QList<FakeAccount> accounts);

} // namespace tavrin::test
