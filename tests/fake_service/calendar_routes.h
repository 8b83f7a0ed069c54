#pragma once

#include "fake_service/app_routes.h"
#include "fake_service/fake_service.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavrin::test {

/// The Google Calendar links the calendar routes hold; tests read and change
/// it directly.
struct FakeCalendarStore {
    /// Whose Google Calendar is linked, by user id.
    std::shared_ptr<FakeCalendarLinks> links = std::make_shared<FakeCalendarLinks>();
    /// The "auth_url" GET "/calendar/google/connect" answers; none: a Google
    /// sign-in address of the fake's own.
    std::optional<QString> authUrl;
};

/// GET "/calendar/integrations/status" (see installCalendarStatusRoute),
/// GET "/calendar/google/connect" → {"auth_url"}, POST
/// "/calendar/google/disconnect" (drops the user's link), all bearer; and the
/// control POST "/_control/google-calendar-connected" {"user_id"}, which links
/// the user's calendar as the web sign-in would and pushes
/// "GoogleCalendarConnected" on "private-App.Models.User.<id>".
void installCalendarRoutes(FakeService &service, std::shared_ptr<FakeCalendarStore> store);

} // namespace tavrin::test
