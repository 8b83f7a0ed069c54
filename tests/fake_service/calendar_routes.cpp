/*
 * Serves the Google Calendar linking flow over one shared store of links. The status route is
 * installed on the same link table that disconnecting and the control route change, so their
 * effect shows in the next status answer. Connecting only hands out an address; the link itself is
 * made by the control route, which then pushes an event to the user.
 */
#include "fake_service/calendar_routes.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tavrin::test {

void installCalendarRoutes(FakeService &service, std::shared_ptr<FakeCalendarStore> store)
{
    installCalendarStatusRoute(service, store->links);

    service.route("GET", u"/calendar/google/connect"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      const QString user = request.userId.value_or(QString());
                      // The default address carries the user id in "state", so a test can tell
                      // whose request produced it.
                      const QString address = store->authUrl.value_or(
                          u"https://accounts.example.test/o/oauth2/auth?state=user-"_s + user);
                      return FakeResponse::json(QJsonObject{{u"auth_url"_s, address}});
                  });

    service.route("POST", u"/calendar/google/disconnect"_s,
                  [store](const FakeRequest &request) -> FakeAnswer {
                      // Disconnecting a user who has no link gives the same answer.
                      store->links->remove(request.userId.value_or(QString()));
                      return FakeResponse::json(
                          QJsonObject{{u"message"_s, u"Google Calendar disconnected"_s}});
                  });

    service.route(
        "POST", u"/_control/google-calendar-connected"_s,
        [&service, store](const FakeRequest &request) -> FakeAnswer {
            // Going through QVariant accepts the id as a number or as text: 7 and "7" both give
            // "7".
            const QString user = request.json().value(u"user_id"_s).toVariant().toString();
            if (user.isEmpty())
                return FakeResponse::message(422, u"user_id is required"_s);
            // Stored before the push, so a client that reads the status on the event already finds
            // the link.
            store->links->insert(user, true);
            service.pusher().trigger(u"private-App.Models.User."_s + user,
                                     u"GoogleCalendarConnected"_s,
                                     QJsonObject{{u"provider"_s, u"google"_s}});
            return FakeResponse::json(QJsonObject{{u"ok"_s, true}});
        },
        FakeAuth::None);
}

} // namespace tavrin::test
