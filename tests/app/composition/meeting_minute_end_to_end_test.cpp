#include "app/app_composition.h"
#include "composition_fixture.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "fake_service/meeting_minute_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/meeting_minutes/presentation/day_timeline_view.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/detail/summarize_all_notes_sheet.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_filter_sheet.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "fresh_machine.h"
#include "shared/fields/common_search_field.h"
#include "shared/theme/theme_controller.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kMinutesEmail = u"thida@example.test"_s;
const QString kMinutesToken = u"token-thida"_s;
const QString kMinutesUserId = u"97"_s;
const QString kMinutesCompanyId = u"507"_s;

// The program's own window over the fake service's minute routes: the
// sidebar's "Meeting Minutes" opens the calendar on today.
class MeetingMinuteEndToEnd : public test::CompositionFixture {
protected:
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::startFromAFreshMachine();
        ASSERT_TRUE(m_service.start());
        m_service.addUser(test::FakeUser{kMinutesUserId, kMinutesToken, {}});
        m_roles = test::installRoleRoutes(m_service);
        const QString owner = m_roles->seedCompany(kMinutesCompanyId);
        m_roles->assign(kMinutesUserId, kMinutesCompanyId, owner);
        m_roles->setPermissions(owner, test::fakeDefaultPermissions(u"owner"_s));
        test::installAuthRoutes(
            m_service,
            {test::FakeAccount{QJsonObject{{u"id"_s, kMinutesUserId},
                                           {u"name"_s, u"Thida"_s},
                                           {u"email"_s, kMinutesEmail}},
                               kMinutesToken,
                               QJsonArray{QJsonObject{{u"id"_s, kMinutesCompanyId},
                                                      {u"name"_s, u"Thida Textiles"_s},
                                                      {u"role_name"_s, u"Owner"_s},
                                                      {u"role"_s, test::FakeRoleStore::companyRole(
                                                                      *m_roles->role(owner))}}}}});
        test::installChatRoutes(m_service, m_chat);
        test::installMeetingMinuteRoutes(m_service, m_minutes);
        test::installMeetingMinuteDetailRoutes(m_service, m_details);
        startProgram(m_service);
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    test::FakeService m_service;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeMeetingMinuteStore> m_minutes =
        std::make_shared<test::FakeMeetingMinuteStore>();
    std::shared_ptr<test::FakeMeetingMinuteDetailStore> m_details =
        std::make_shared<test::FakeMeetingMinuteDetailStore>(m_minutes);
};

TEST_F(MeetingMinuteEndToEnd, TheSidebarOpensTodaysMinutesWhichTheFilterNarrows)
{
    const QDate today = QDate::currentDate();
    const auto at = [&](int hour) {
        return QDateTime(today, QTime(hour, 0), QTimeZone::systemTimeZone());
    };
    m_minutes->add(at(9), {{u"title"_s, u"Budget review"_s}});
    m_minutes->add(at(11), {{u"title"_s, u"Design sync"_s}});
    m_minutes->add(at(15), {{u"title"_s, u"Hiring"_s}});
    m_minutes->add(at(10).addDays(-1), {{u"title"_s, u"Yesterday"_s}});

    signInWithCode(m_service, kMinutesEmail);
    QWidget *nav = waitForShown(u"navItem_meeting_minute"_s);
    ASSERT_NE(nav, nullptr);
    QTest::mouseClick(nav, Qt::LeftButton);
    auto *page = waitForShown<MeetingMinuteCalendarPage>(u"tabPage_meetingMinute"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->timeline()->entries().size() == 3; }));

    click(u"meetingMinuteOpenDay"_s);
    ASSERT_TRUE(test::waitUntil([&] { return page->listPage()->cards().size() == 3; }));
    click(u"meetingMinuteFilterButton"_s);
    auto *sheet = waitForShown<MeetingMinuteFilterSheet>(u"meetingMinuteFilterSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QLineEdit *edit = sheet->searchField()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, u"budget"_s);
    click(u"meetingMinuteFilterApply"_s);
    ASSERT_TRUE(test::waitUntil([&] { return page->listPage()->cards().size() == 1; }));
    EXPECT_EQ(page->listPage()->cards().first()->minute().title, u"Budget review"_s);
}

TEST_F(MeetingMinuteEndToEnd, TheOwnerHasAllKeyNotesSummarisedOverTheSocketAndSaved)
{
    const QDate today = QDate::currentDate();
    m_minutes->add(QDateTime(today, QTime(10, 0), QTimeZone::systemTimeZone()),
                   {{u"title"_s, u"Supplier review"_s},
                    {u"members"_s, QJsonArray{QJsonObject{{u"id"_s, kMinutesUserId},
                                                          {u"name"_s, u"Thida"_s},
                                                          {u"key_note"_s, u"Two suppliers"_s},
                                                          {u"is_truncated"_s, false},
                                                          {u"status"_s, u"submitted"_s}}}}});
    m_details->nextStream = {
        test::FakeSummaryEvent::started(), test::FakeSummaryEvent::delta(u"# Plan\n"_s, 2),
        test::FakeSummaryEvent::delta(u"Summary "_s, 1), test::FakeSummaryEvent::summarized(2)};

    signInWithCode(m_service, kMinutesEmail);
    QWidget *nav = waitForShown(u"navItem_meeting_minute"_s);
    ASSERT_NE(nav, nullptr);
    QTest::mouseClick(nav, Qt::LeftButton);
    auto *page = waitForShown<MeetingMinuteCalendarPage>(u"tabPage_meetingMinute"_s);
    ASSERT_NE(page, nullptr);
    click(u"meetingMinuteOpenDay"_s);
    ASSERT_NE(waitForShown(u"meetingMinuteKeyNote_97"_s), nullptr);
    click(u"meetingMinuteGenerateAllNote"_s);
    auto *sheet = waitForShown<SummarizeAllNotesSideSheet>(u"summarizeAllNotesSheet"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    sheet->summaryView()->flush();
    EXPECT_EQ(sheet->summaryView()->document()->markdown(), u"Summary # Plan\n"_s);
    click(u"summarizeAllNotesSave"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        return m_minutes->minute(u"mm1"_s)->value(u"ai_summary"_s).toString() ==
               u"Summary # Plan\n"_s;
    }));
}

} // namespace
} // namespace tavrin
