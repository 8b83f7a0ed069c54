#include "app/app_composition.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "composition_fixture.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "fake_service/meeting_minute_routes.h"
#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/meeting_minutes/presentation/day_timeline_view.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/detail/record_meeting_minute_sheets.h"
#include "features/meeting_minutes/presentation/detail/summarize_all_notes_sheet.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_filter_sheet.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "fresh_machine.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_select_dropdown.h"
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
        const QList<QJsonObject> roles = m_roles->rolesOf(kMinutesCompanyId);
        m_members->put(kMinutesCompanyId,
                       test::fakeMemberRow(kMinutesUserId, u"Thida"_s, u"active"_s,
                                           test::fakeMemberRole(roles.at(0))));
        for (const auto &[id, name] :
             {std::pair{u"m1"_s, u"Aung Staff"_s}, std::pair{u"m2"_s, u"Su Staff"_s},
              std::pair{u"m3"_s, u"Zaw Staff"_s}})
            m_members->put(
                kMinutesCompanyId,
                test::fakeMemberRow(id, name, u"active"_s, test::fakeMemberRole(roles.at(0))));
        test::installMemberRoutes(m_service, m_members, m_roles);
        m_keywords = test::installAiKeywordRoutes(m_service);
        test::installChatRoutes(m_service, m_chat);
        test::installMeetingMinuteRoutes(m_service, m_minutes);
        test::installMeetingMinuteDetailRoutes(m_service, m_details);
        startProgram(m_service);
        m_app->window()->resize(1280, 800);
        m_app->window()->show();
    }

    void TearDown() override { stopProgram(); }

    /// Opens the tab on today and today's list; the list page.
    MeetingMinuteListPage *openTodaysList(qsizetype cards)
    {
        signInWithCode(m_service, kMinutesEmail);
        QWidget *nav = waitForShown(u"navItem_meeting_minute"_s);
        if (!nav)
            return nullptr;
        QTest::mouseClick(nav, Qt::LeftButton);
        auto *page = waitForShown<MeetingMinuteCalendarPage>(u"tabPage_meetingMinute"_s);
        if (!page)
            return nullptr;
        click(u"meetingMinuteOpenDay"_s);
        if (!test::waitUntil(
                [&] { return page->listPage() && page->listPage()->cards().size() == cards; }))
            return nullptr;
        return page->listPage();
    }

    MeetingMinuteFilterSheet *openFilter()
    {
        click(u"meetingMinuteFilterButton"_s);
        return waitForShown<MeetingMinuteFilterSheet>(u"meetingMinuteFilterSheet"_s);
    }

    /// The last list request's query as sent, "[]" encoded.
    QString lastListQuery()
    {
        const auto sent = m_service.lastRequest("GET", u"/meeting-minutes"_s);
        return sent ? sent->query.query(QUrl::FullyEncoded) : QString();
    }

    test::FakeService m_service;
    std::shared_ptr<test::FakeMemberStore> m_members = std::make_shared<test::FakeMemberStore>();
    std::shared_ptr<test::FakeAiKeywordStore> m_keywords;
    std::shared_ptr<test::FakeRoleStore> m_roles;
    std::shared_ptr<test::FakeChatModel> m_chat = std::make_shared<test::FakeChatModel>();
    std::shared_ptr<test::FakeMeetingMinuteStore> m_minutes =
        std::make_shared<test::FakeMeetingMinuteStore>();
    std::shared_ptr<test::FakeMeetingMinuteDetailStore> m_details =
        std::make_shared<test::FakeMeetingMinuteDetailStore>(m_minutes);
};

TEST_F(MeetingMinuteEndToEnd, SigningOutWithARecordingsDraftOffersItAgainInsteadOfDeletingIt)
{
    signInWithCode(m_service, kMinutesEmail);
    ASSERT_NE(waitForShown(u"navItem_meeting_minute"_s), nullptr);
    // A recording of this user left its draft; another user's is never offered.
    const Instant at = Instant::fromSecs(1700000000);
    ASSERT_TRUE(
        test::runTask(appDatabase().transcriptDraftsDao().insert(TranscriptDraftsCompanion{
                          u"draft-1"_s, u"event-1"_s, u"minute-1"_s, u"We agreed on the budget."_s,
                          qint64(65), QString(), at, at, kMinutesUserId}))
            .isSuccess());
    ASSERT_TRUE(
        test::runTask(appDatabase().transcriptDraftsDao().insert(TranscriptDraftsCompanion{
                          u"draft-2"_s, u"event-2"_s, u"minute-2"_s, u"Not yours."_s, qint64(5),
                          QString(), at, Instant::fromSecs(1700000500), u"someone-else"_s}))
            .isSuccess());

    click(u"companyPill"_s);
    click(u"signOutRow"_s);
    // "Save recording first" keeps the session and opens the draft's sheet.
    click(u"cancelButton"_s);
    auto *sheet = waitForShown<RecordMeetingMinuteSideSheet>(u"recordMeetingMinuteSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(test::waitUntil([] {
        return AppToast::liveMessage() ==
               std::optional<QString>(u"Unsaved meeting transcript restored"_s);
    }));
    EXPECT_EQ(m_service.requests("POST", u"/logout"_s).size(), 0);
    const auto kept = test::runTask(appDatabase().transcriptDraftsDao().latestRestorable(
        TranscriptDraftOwnerScope{kMinutesUserId, false}));
    ASSERT_TRUE(kept.isSuccess());
    ASSERT_TRUE(kept.data()->has_value());
    EXPECT_EQ((*kept.data())->id, u"draft-1"_s);
}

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

// The filter sheet by mouse and keyboard: a word, a "Project Name" from the
// company's keywords and two people from the member picker, each sent as the
// service reads them, then "Reset" back to the whole day.
TEST_F(MeetingMinuteEndToEnd, TheFilterNarrowsByTextProjectAndTwoPeopleAndResets)
{
    m_keywords->add(u"Training"_s);
    const QString expansion = m_keywords->add(u"Expansion"_s).id;
    const auto at = [](int hour) {
        return QDateTime(QDate::currentDate(), QTime(hour, 0), QTimeZone::systemTimeZone());
    };
    const auto people = [](const QStringList &ids) {
        QJsonArray members;
        for (const QString &id : ids)
            members.append(QJsonObject{{u"id"_s, id}, {u"name"_s, id}});
        return members;
    };
    const QJsonArray project{QJsonObject{{u"id"_s, expansion}, {u"name"_s, u"Expansion"_s}}};
    m_minutes->add(at(9), {{u"title"_s, u"Budget review"_s},
                           {u"keywords"_s, project},
                           {u"members"_s, people({u"m1"_s, u"m2"_s})}});
    m_minutes->add(at(10), {{u"title"_s, u"Budget plan"_s}, {u"keywords"_s, project}});
    m_minutes->add(at(11), {{u"title"_s, u"Budget for hiring"_s},
                            {u"members"_s, people({u"m3"_s})},
                            {u"keywords"_s, project}});
    m_minutes->add(at(14), {{u"title"_s, u"Design sync"_s}, {u"members"_s, people({u"m1"_s})}});

    MeetingMinuteListPage *list = openTodaysList(4);
    ASSERT_NE(list, nullptr);
    MeetingMinuteFilterSheet *sheet = openFilter();
    ASSERT_NE(sheet, nullptr);

    // The word, typed.
    QLineEdit *edit = sheet->searchField()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, u"budget"_s);

    // The project, picked from the company's keywords by mouse.
    AnchoredDropdown *projects = sheet->projectField()->dropdown();
    QTest::mouseClick(projects->trigger(), Qt::LeftButton);
    QWidget *option = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        QWidget *menu = projects->menu();
        if (!menu)
            return false;
        for (QWidget *row : menu->findChildren<QWidget *>(u"selectOption"_s)) {
            if (row->accessibleName() == u"Expansion"_s)
                option = row;
        }
        return option != nullptr;
    }));
    QTest::mouseClick(option, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil(
        [&] { return sheet->projectField()->options().selectedLabel == u"Expansion"_s; }));

    // Two people: one by mouse, one by keyboard.
    CompanyMemberTypeAhead *picker = sheet->peopleField();
    QTest::mouseClick(picker->dropdown()->trigger(), Qt::LeftButton);
    const auto row = [&](const QString &id) -> QWidget * {
        return picker->menu() ? picker->menu()->findChild<QWidget *>(u"memberRow_"_s + id)
                              : nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return row(u"m1"_s) && row(u"m2"_s); }));
    QTest::mouseClick(row(u"m1"_s), Qt::LeftButton);
    row(u"m2"_s)->setFocus();
    QTest::keyClick(row(u"m2"_s), Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return picker->workingSelection().size() == 2; }));
    picker->toggleMenu();
    EXPECT_EQ(list->cards().size(), 4) << "the draft changes nothing yet";

    click(u"meetingMinuteFilterApply"_s);
    ASSERT_TRUE(test::waitUntil([&] { return list->cards().size() == 1; }));
    EXPECT_EQ(list->cards().first()->minute().title, u"Budget review"_s);
    const QString sent = lastListQuery();
    EXPECT_TRUE(sent.contains(u"search=budget"_s)) << sent.toStdString();
    EXPECT_EQ(sent.count(u"keyword_ids%5B%5D="_s + expansion), 1) << sent.toStdString();
    EXPECT_EQ(sent.count(u"participant_user_ids%5B%5D=m1"_s), 1) << sent.toStdString();
    EXPECT_EQ(sent.count(u"participant_user_ids%5B%5D=m2"_s), 1) << sent.toStdString();

    // Reopened, the sheet shows what is applied; "Reset" empties it and the list.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"meetingMinuteFilterSheet"_s) == nullptr; }));
    // "Search" closed the sheet; outside an event loop its deletion waits to be sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(test::waitUntil([&] { return list->filterSheet() == nullptr; }));
    sheet = openFilter();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->searchField()->text(), u"budget"_s);
    click(u"meetingMinuteFilterReset"_s);
    ASSERT_TRUE(test::waitUntil([&] { return list->cards().size() == 4; }));
    EXPECT_TRUE(sheet->searchField()->text().isEmpty());
    EXPECT_EQ(sheet->projectField()->options().selectedLabel, std::nullopt);
    EXPECT_TRUE(sheet->peopleField()->workingSelection().isEmpty());
    const QString unfiltered = lastListQuery();
    EXPECT_FALSE(unfiltered.contains(u"search="_s)) << unfiltered.toStdString();
    EXPECT_FALSE(unfiltered.contains(u"%5B%5D"_s)) << unfiltered.toStdString();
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
