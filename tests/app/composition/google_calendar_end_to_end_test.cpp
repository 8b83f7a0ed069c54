#include "app/app_composition.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "fake_service/auth_routes.h"
#include "fake_service/calendar_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/profile_routes.h"
#include "fake_service/wait_until.h"
#include "features/calendar/domain/google_calendar_notifier.h"
#include "features/profile/presentation/profile_tool_cards.h"
#include "fresh_machine.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kCalendarE2eEmail = u"aye@example.test"_s;
const QString kCalendarE2eId = u"12"_s;

QJsonObject calendarE2eUser()
{
    return QJsonObject{{u"id"_s, kCalendarE2eId},
                       {u"name"_s, u"Aye"_s},
                       {u"email"_s, kCalendarE2eEmail},
                       {u"active"_s, true},
                       {u"active_devices"_s, QJsonArray()}};
}

// The program's own composition over the in-process service; only the
// configuration points at the fake.
class GoogleCalendarEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            serveOneAccount(m_service, calendarE2eUser(), u"token-aye"_s,
                            QJsonObject{{u"id"_s, u"301"_s}, {u"name"_s, u"Aye Studio"_s}}));
        test::installCalendarRoutes(m_service, m_store);
        startProgram(m_service);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    /// The control a tester uses: the web sign-in finished for this user.
    void finishWebSignIn()
    {
        QNetworkAccessManager network;
        QNetworkRequest request(
            QUrl(m_service.baseUrl().toString() + u"/_control/google-calendar-connected"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QNetworkReply *reply = network.post(
            request, QJsonDocument(QJsonObject{{u"user_id"_s, kCalendarE2eId}}).toJson());
        ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
        reply->deleteLater();
    }

    std::shared_ptr<test::FakeCalendarStore> m_store = std::make_shared<test::FakeCalendarStore>();
    test::FakeService m_service;
};

TEST_F(GoogleCalendarEndToEnd, TheServicesConnectedEventFlipsTheProfileSheetsCardLive)
{
    signInWithCode(m_service, kCalendarE2eEmail);
    click(u"companyPill"_s);
    QAbstractButton *userRow = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto *button : m_app->window()->findChildren<QAbstractButton *>())
            if (button->isVisible() && button->text() == u"Aye"_s)
                userRow = button;
        return userRow != nullptr;
    }));
    QTest::mouseClick(userRow, Qt::LeftButton);
    ProfileToolCard *card = waitForShown<ProfileToolCard>(u"googleCalendarCard"_s);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !card->isBusy(); }));
    EXPECT_FALSE(card->isConnected());
    EXPECT_EQ(card->text(), u"Connect with Google Calendar"_s);
    const qsizetype reads = m_service.requests("GET", u"/calendar/integrations/status"_s).size();

    ASSERT_TRUE(test::waitUntil([&] { return m_userChannelJoined; }, std::chrono::seconds(10)));
    finishWebSignIn();
    EXPECT_TRUE(test::waitUntil([&] { return card->isConnected() && !card->isBusy(); }))
        << "the pushed event has the link read again";
    EXPECT_EQ(card->text(), u"Connected with Google Calendar"_s);
    EXPECT_GT(m_service.requests("GET", u"/calendar/integrations/status"_s).size(), reads);
}

} // namespace
} // namespace tavrin
