#pragma once

#include "fake_service/company_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/member_routes.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace tavrin::test {

/// The small data set the dev service starts with: one user and two companies.
/// Feature routes read it when they are added; keep it free of statics.
struct DevSeed {
    FakeUser user;
    QJsonObject userJson; ///< the user as the service's profile answer holds it
    QJsonArray companies; ///< company objects, the first is the user's current one
    std::shared_ptr<FakeCompanyDirectory> directory; ///< the companies the routes serve
};

/// Builds the seed; the user signs in with `token`.
DevSeed makeDevSeed(const QString &token);
void installDevSeed(FakeService &service, const DevSeed &seed);
/// The first company's organisation chart (part of installDevSeed), staffed
/// from the member seed.
void installDevDepartments(FakeService &service, const DevSeed &seed,
                           const FakeMemberStore &memberSeed);

} // namespace tavrin::test
