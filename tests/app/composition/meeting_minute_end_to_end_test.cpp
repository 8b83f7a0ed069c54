/*
 * Drives the program's own window against a fake service and checks what the meeting minute
 * screens show and send. A test fills the fake stores, signs in by code, and then clicks and types
 * on widgets found by their object names. The outcome is read from the widgets, from the last
 * request, from the store or from the draft database. Replies and new widgets arrive through the
 * event loop, so a step waits for its effect with waitUntil or waitForShown before the next one
 * relies on it.
 */
#include "app/app_composition.h"
#include "base_repositories/local_persistence/app_database.h"
#include "base_repositories/local_persistence/transcript_drafts_dao.h"
#include "composition_fixture.h"
#include "core/session/app_session_scope.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "fake_service/meeting_minute_routes.h"
#include "fake_service/meeting_recording_files.h"
#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/meeting_minutes/data/plugin_meeting_minute_audio_gateway.h"
#include "features/meeting_minutes/domain/meeting_minute_audio_player_notifier.h"
#include "features/meeting_minutes/presentation/day_timeline_view.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_audio_player.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/detail/record_meeting_minute_sheets.h"
#include "features/meeting_minutes/presentation/detail/summarize_all_notes_sheet.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_filter_sheet.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_grid.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "fresh_machine.h"
#include "meeting_minute_owner_fixture.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_select_dropdown.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

const QString kMinutesEmail = u"thida@example.test"_s;
const QString kMinutesToken = u"token-thida"_s;
// Member rows, the owner of draft-1 and the key note's member all carry this id. The literal
// object name meetingMinuteKeyNote_97 further down contains it too, so the two have to change
// together.
const QString kMinutesUserId = u"97"_s;
const QString kMinutesCompanyId = u"507"_s;

// The program's own window over the fake service's minute routes: the
// sidebar's "Meeting Minutes" opens the calendar on today.
class MeetingMinuteEndToEnd : public test::MeetingMinuteOwnerFixture {
protected:
    // Fills the member store before the window starts, so the people are there whenever the
    // program first asks for them. A fatal failure in here keeps the test body from running.
    void SetUp() override
    {
        // Comes first because the steps below work on the role store and the service; if it fails,
        // the rest of the set-up is skipped.
        ASSERT_TRUE(startService());
        // The company needs at least one role, as at(0) below has no fallback for an empty list.
        // All four people share that first role.
        const QList<QJsonObject> roles = m_roles->rolesOf(kMinutesCompanyId);
        m_members->put(kMinutesCompanyId,
                       test::fakeMemberRow(kMinutesUserId, u"Thida"_s, u"active"_s,
                                           test::fakeMemberRole(roles.at(0))));
        // These ids come back in the filter test, as the picker's rows (memberRow_m1) and as the
        // participant ids in the request.
        for (const auto &[id, name] :
             {std::pair{u"m1"_s, u"Aung Staff"_s}, std::pair{u"m2"_s, u"Su Staff"_s},
              std::pair{u"m3"_s, u"Zaw Staff"_s}})
            m_members->put(
                kMinutesCompanyId,
                test::fakeMemberRow(id, name, u"active"_s, test::fakeMemberRole(roles.at(0))));
        // The routes work on the same store objects that were filled above, and they are in place
        // before the window can send a request.
        test::installMemberRoutes(m_service, m_members, m_roles);
        startWindow();
    }

    // Works only while the day's list is open, since the button belongs to it. The result can be
    // null, so callers assert on it before use.
    MeetingMinuteFilterSheet *openFilter()
    {
        click(u"meetingMinuteFilterButton"_s);
        return waitForShown<MeetingMinuteFilterSheet>(u"meetingMinuteFilterSheet"_s);
    }

    /// The last list request's query as sent, "[]" encoded.
    QString lastListQuery()
    {
        // Without such a request the result is an empty string, so a test looking for a parameter
        // fails in its own check and not on an empty value being read.
        const auto sent = m_service.lastRequest("GET", u"/meeting-minutes"_s);
        // FullyEncoded writes the brackets of a repeated key as %5B%5D, which is why the tests
        // look for keyword_ids%5B%5D= and not for keyword_ids[]=.
        return sent ? sent->query.query(QUrl::FullyEncoded) : QString();
    }

    std::shared_ptr<test::FakeMemberStore> m_members = std::make_shared<test::FakeMemberStore>();
};

TEST_F(MeetingMinuteEndToEnd, SigningOutWithARecordingsDraftOffersItAgainInsteadOfDeletingIt)
{
    signInWithCode(m_service, kMinutesEmail);
    // The sidebar entry shows that the sign-in is through; the drafts are written only after that,
    // so the sign-out is the step that has to deal with them.
    ASSERT_NE(waitForShown(u"navItem_meeting_minute"_s), nullptr);
    // A recording of this user left its draft; another user's is never offered.
    const Instant at = Instant::fromSecs(1700000000);
    ASSERT_TRUE(
        test::runTask(appDatabase().transcriptDraftsDao().insert(TranscriptDraftsCompanion{
                          u"draft-1"_s, u"event-1"_s, u"minute-1"_s, u"We agreed on the budget."_s,
                          qint64(65), QString(), at, at, kMinutesUserId}))
            .isSuccess());
    // Its last timestamp is 500 seconds later than that of draft-1 (1700000500 against
    // 1700000000). A lookup of the latest draft that ignored the owner would therefore pick this
    // one, and the id check at the end would fail.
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
    // The message is compared as an optional, so a moment without a toast counts as "not yet" and
    // the wait goes on.
    EXPECT_TRUE(test::waitUntil([] {
        return AppToast::liveMessage() ==
               std::optional<QString>(u"Unsaved meeting transcript restored"_s);
    }));
    // No logout request may have gone out: choosing to save the recording has to stop the sign-out
    // before it reaches the service.
    EXPECT_EQ(m_service.requests("POST", u"/logout"_s).size(), 0);
    // Asks the database itself, with this user as the scope, whether the draft outlived the
    // sign-out attempt.
    const auto kept = test::runTask(appDatabase().transcriptDraftsDao().latestRestorable(
        TranscriptDraftOwnerScope{kMinutesUserId, false}));
    ASSERT_TRUE(kept.isSuccess());
    // There are two layers here: whether the query worked, and whether it found a row. Both are
    // asserted before the id is read through the double dereference below.
    ASSERT_TRUE(kept.data()->has_value());
    EXPECT_EQ((*kept.data())->id, u"draft-1"_s);
}

// Three minutes fall on today and one on yesterday, so a count of 3 shows both that today is
// complete and that the day before is left out. The filter then takes 3 down to 1, as a single
// title contains the typed word.
TEST_F(MeetingMinuteEndToEnd, TheSidebarOpensTodaysMinutesWhichTheFilterNarrows)
{
    const QDate today = QDate::currentDate();
    // The hours are in the system time zone, the one QDate::currentDate() goes by, so no shift
    // between zones can move a minute into the neighbouring day.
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
    // The timeline fills once the service has answered; waiting for its three entries keeps the
    // click on the day from coming too early.
    ASSERT_TRUE(test::waitUntil([&] { return page->timeline()->entries().size() == 3; }));

    click(u"meetingMinuteOpenDay"_s);
    ASSERT_TRUE(test::waitUntil([&] { return page->listPage()->cards().size() == 3; }));
    click(u"meetingMinuteFilterButton"_s);
    auto *sheet = waitForShown<MeetingMinuteFilterSheet>(u"meetingMinuteFilterSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The shared search field wraps a QLineEdit, and the key events have to go to that inner
    // widget.
    QLineEdit *edit = sheet->searchField()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Typed in lower case while the title starts with a capital, so the search has to ignore case
    // for the one card to remain.
    QTest::keyClicks(edit, u"budget"_s);
    click(u"meetingMinuteFilterApply"_s);
    ASSERT_TRUE(test::waitUntil([&] { return page->listPage()->cards().size() == 1; }));
    EXPECT_EQ(page->listPage()->cards().first()->minute().title, u"Budget review"_s);
}

// The toggle's "Week" shows this week's days as columns with each day's
// minutes; a card opens its minute in the day's list, a heading its day.
TEST_F(MeetingMinuteEndToEnd, TheWeekGridShowsEachDaysMinutesAndOpensAMinuteOrADay)
{
    const QDate today = QDate::currentDate();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. On a Wednesday this adds 1 - 3 = -2
    // days, on a Monday 0 and on a Sunday -6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const auto at = [](QDate day, int hour) {
        return QDateTime(day, QTime(hour, 0), QTimeZone::systemTimeZone());
    };
    m_minutes->add(at(monday, 8), {{u"title"_s, u"Monday review"_s}});
    m_minutes->add(at(today, 9), {{u"title"_s, u"Budget review"_s}});
    m_minutes->add(at(today, 15), {{u"title"_s, u"Hiring"_s}});
    // The Sunday before and the Monday after are the nearest days outside the week on either side,
    // so a range that is one day too wide shows up in the check of the columns.
    m_minutes->add(at(monday.addDays(-1), 10), {{u"title"_s, u"Last week"_s}});
    m_minutes->add(at(monday.addDays(7), 10), {{u"title"_s, u"Next week"_s}});

    signInWithCode(m_service, kMinutesEmail);
    QWidget *nav = waitForShown(u"navItem_meeting_minute"_s);
    ASSERT_NE(nav, nullptr);
    QTest::mouseClick(nav, Qt::LeftButton);
    auto *page = waitForShown<MeetingMinuteCalendarPage>(u"tabPage_meetingMinute"_s);
    ASSERT_NE(page, nullptr);
    QWidget *toggle = waitForShown(u"meetingMinuteViewToggle"_s);
    ASSERT_NE(toggle, nullptr);
    // Clicks the middle of the toggle, the spot that switches to the week; the wait below confirms
    // it by the grid becoming visible.
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier,
                      QPoint(toggle->width() / 2, toggle->height() / 2));
    MeetingMinuteWeekGrid *grid = page->weekGrid();
    // Today's column, from 0 for Monday to 6 for Sunday.
    const int todays = int(monday.daysTo(today));
    // The grid can be visible before its minutes have arrived, so both conditions are needed
    // before the columns are compared.
    ASSERT_TRUE(test::waitUntil(
        [&] { return grid->isVisible() && !grid->columnMinutes(todays).isEmpty(); }));
    EXPECT_EQ(grid->monday(), monday);
    // Goes through all seven columns, so the days without a minute are checked to be empty as
    // well.
    for (int column = 0; column < 7; ++column) {
        QStringList titles;
        for (const MeetingMinute &minute : grid->columnMinutes(column))
            titles.append(minute.title);
        QStringList expected;
        if (column == 0)
            expected.append(u"Monday review"_s);
        // Not an else: on a Monday both conditions hold for column 0, and the expected titles are
        // "Monday review", "Budget review" and "Hiring", in order of their hours.
        if (column == todays)
            expected.append({u"Budget review"_s, u"Hiring"_s});
        EXPECT_EQ(titles, expected) << column;
    }

    // "Hiring" is the latest of the day and so the last card. Its index is 1 on most days and 2 on
    // a Monday, when the 8 o'clock minute shares the column.
    const int hiring = int(grid->columnMinutes(todays).size()) - 1;
    // Scrolls the card into view first; cardRect is read after that, so the click lands on a point
    // that is really on screen.
    grid->revealCard(todays, hiring);
    // The card is addressed by a rectangle and not by a widget of its own, so the click goes to
    // the viewport at the rectangle's centre.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->cardRect(todays, hiring).center().toPoint());
    // The day's list opens with the clicked minute picked, whatever its place.
    const auto picked = [&]() -> QString {
        // The list page can be missing until a day has been opened. An empty title stands for that
        // and for "no card selected", and both keep the wait below going.
        if (!page->listPage())
            return {};
        for (const MeetingMinuteCard *card : page->listPage()->cards()) {
            if (card->isSelected())
                return card->minute().title;
        }
        return {};
    };
    ASSERT_TRUE(test::waitUntil([&] {
        // hiring is the last index, so hiring + 1 is the number of minutes on the day: the list
        // must hold the whole day, not just the clicked minute.
        return page->listPage() && page->listPage()->cards().size() == hiring + 1 &&
               picked() == u"Hiring"_s;
    })) << picked().toStdString();

    click(u"meetingMinuteListBack"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !page->showsList() && grid->isVisible(); }));
    // Heading 0 is Monday's, the one day before or on today that is sure to have a minute of its
    // own here.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->headingRect(0).center().toPoint());
    ASSERT_TRUE(test::waitUntil([&] {
        if (!page->listPage())
            return false;
        const QList<MeetingMinuteCard *> cards = page->listPage()->cards();
        // Looks for the title and not for a count, because Monday's list has one card or, when
        // today is Monday, three.
        return std::any_of(cards.begin(), cards.end(), [](const MeetingMinuteCard *card) {
            return card->minute().title == u"Monday review"_s;
        });
    }));
}

// The filter sheet by mouse and keyboard: a word, a "Project Name" from the
// company's keywords and two people from the member picker, each sent as the
// service reads them, then "Reset" back to the whole day.
TEST_F(MeetingMinuteEndToEnd, TheFilterNarrowsByTextProjectAndTwoPeopleAndResets)
{
    // A second keyword, so that the project menu has more than one row and the right one must be
    // found by name.
    m_keywords->add(u"Training"_s);
    const QString expansion = m_keywords->add(u"Expansion"_s).id;
    const auto at = [](int hour) {
        return QDateTime(QDate::currentDate(), QTime(hour, 0), QTimeZone::systemTimeZone());
    };
    // Builds the members array of a minute. The id serves as the name too, since this test filters
    // by id and does not look at the names.
    const auto people = [](const QStringList &ids) {
        QJsonArray members;
        for (const QString &id : ids)
            members.append(QJsonObject{{u"id"_s, id}, {u"name"_s, id}});
        return members;
    };
    const QJsonArray project{QJsonObject{{u"id"_s, expansion}, {u"name"_s, u"Expansion"_s}}};
    // Only this minute meets all three filters. "Budget plan" has no members, "Budget for hiring"
    // has only m3, and "Design sync" has m1 but neither the word nor the project. Dropping the
    // people filter, for example, would leave three cards instead of one.
    m_minutes->add(at(9), {{u"title"_s, u"Budget review"_s},
                           {u"keywords"_s, project},
                           {u"members"_s, people({u"m1"_s, u"m2"_s})}});
    m_minutes->add(at(10), {{u"title"_s, u"Budget plan"_s}, {u"keywords"_s, project}});
    m_minutes->add(at(11), {{u"title"_s, u"Budget for hiring"_s},
                            {u"members"_s, people({u"m3"_s})},
                            {u"keywords"_s, project}});
    m_minutes->add(at(14), {{u"title"_s, u"Design sync"_s}, {u"members"_s, people({u"m1"_s})}});

    // Four is the number of minutes added for today just above.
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
    // The menu can open before the keywords have arrived, so its rows are searched afresh on each
    // poll until the wanted one is there.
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
    // Looks the row up at each use instead of keeping a pointer, so rows that the picker replaces
    // are not reached through an old address. It gives null while the menu is closed.
    const auto row = [&](const QString &id) -> QWidget * {
        return picker->menu() ? picker->menu()->findChild<QWidget *>(u"memberRow_"_s + id)
                              : nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return row(u"m1"_s) && row(u"m2"_s); }));
    QTest::mouseClick(row(u"m1"_s), Qt::LeftButton);
    // Space acts on the row that has the focus, so the focus has to be set before the key is sent.
    row(u"m2"_s)->setFocus();
    QTest::keyClick(row(u"m2"_s), Qt::Key_Space);
    // Two entries show that the second pick adds to the first and does not replace it.
    ASSERT_TRUE(test::waitUntil([&] { return picker->workingSelection().size() == 2; }));
    // The menu is open at this point, so toggling closes it and leaves the sheet's own buttons
    // free to be clicked.
    picker->toggleMenu();
    EXPECT_EQ(list->cards().size(), 4) << "the draft changes nothing yet";

    click(u"meetingMinuteFilterApply"_s);
    ASSERT_TRUE(test::waitUntil([&] { return list->cards().size() == 1; }));
    EXPECT_EQ(list->cards().first()->minute().title, u"Budget review"_s);
    const QString sent = lastListQuery();
    EXPECT_TRUE(sent.contains(u"search=budget"_s)) << sent.toStdString();
    // Counting to exactly 1 fails both when the parameter is missing and when it is sent twice.
    // The two people travel as the same key repeated, one id each.
    EXPECT_EQ(sent.count(u"keyword_ids%5B%5D="_s + expansion), 1) << sent.toStdString();
    EXPECT_EQ(sent.count(u"participant_user_ids%5B%5D=m1"_s), 1) << sent.toStdString();
    EXPECT_EQ(sent.count(u"participant_user_ids%5B%5D=m2"_s), 1) << sent.toStdString();

    // Reopened, the sheet shows what is applied; "Reset" empties it and the list.
    ASSERT_TRUE(test::waitUntil([&] { return shown(u"meetingMinuteFilterSheet"_s) == nullptr; }));
    // "Search" closed the sheet; outside an event loop its deletion waits to be sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(test::waitUntil([&] { return list->filterSheet() == nullptr; }));
    // The old pointer leads to a deleted sheet by now, so it must be replaced before anything
    // reads it again.
    sheet = openFilter();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->searchField()->text(), u"budget"_s);
    click(u"meetingMinuteFilterReset"_s);
    // All four cards return without a click on the apply button: resetting applies at once, and
    // the sheet stays open for the checks that follow.
    ASSERT_TRUE(test::waitUntil([&] { return list->cards().size() == 4; }));
    EXPECT_TRUE(sheet->searchField()->text().isEmpty());
    EXPECT_EQ(sheet->projectField()->options().selectedLabel, std::nullopt);
    EXPECT_TRUE(sheet->peopleField()->workingSelection().isEmpty());
    const QString unfiltered = lastListQuery();
    EXPECT_FALSE(unfiltered.contains(u"search="_s)) << unfiltered.toStdString();
    // Both list parameters carry the encoded brackets, so their absence rules out leftover project
    // and people filters in one check.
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
    // The pieces arrive out of order, number 2 before number 1. Put together by number they read
    // "Summary " and then "# Plan", which is the text expected below. The stream has to be in
    // place before the button asks for a summary.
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
    // The save button being enabled is the sign that the summary is ready; before that the text
    // could still be incomplete.
    ASSERT_TRUE(test::waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    // Puts text the view still holds back into the document, so the next line can compare it
    // without another wait.
    sheet->summaryView()->flush();
    EXPECT_EQ(sheet->summaryView()->document()->markdown(), u"Summary # Plan\n"_s);
    click(u"summarizeAllNotesSave"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        // mm1 is the id the store gives to the first minute added, which here is the only one.
        return m_minutes->minute(u"mm1"_s)->value(u"ai_summary"_s).toString() ==
               u"Summary # Plan\n"_s;
    }));
}

// A recorded minute's Transcript tab shows the program's player of the
// segments the service names, over the libmpv back end.
TEST_F(MeetingMinuteEndToEnd, ARecordedMinuteShowsItsPlayerInTheTranscriptTab)
{
    const QString id =
        m_minutes
            ->add(QDateTime(QDate::currentDate(), QTime(10, 0), QTimeZone::systemTimeZone()),
                  {{u"title"_s, u"Recorded sync"_s},
                   {u"transcript"_s, u"We agreed on the plan."_s},
                   {u"has_transcript"_s, true}})
            .value(u"id"_s)
            .toString();
    // Holds the recorded files for the download routes; the routes and the recording have to be in
    // place before the Transcript tab asks for them.
    auto recordings = std::make_shared<test::FakeAttachmentFiles>();
    test::installDownloadRoutes(m_service, recordings);
    // Three segments of 3 seconds each make up the total of 00:00:09 checked below.
    const QStringList parts =
        test::addFakeMeetingRecording(*m_minutes, *recordings, m_service, id, {3s, 3s, 3s});

    ASSERT_NE(openTodaysList(1), nullptr);
    click(u"meetingMinuteTabTranscript"_s);
    // A QPointer turns null when its widget is destroyed, which is what the last check waits for;
    // a plain pointer could not show that.
    QPointer<MeetingMinuteAudioPlayer> player =
        waitForShown<MeetingMinuteAudioPlayer>(u"meetingMinuteAudioPlayer"_s);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->totalText(), u"00:00:09"_s);
    EXPECT_EQ(player->elapsedText(), u"00:00"_s);
    EXPECT_TRUE(player->playButton()->isEnabled());
    ProviderContainer *session = currentSessionContainer();
    ASSERT_NE(session, nullptr);
    // Opening the tab must only prepare the player: idle means that nothing has started playing by
    // itself.
    EXPECT_EQ(session->read(meetingMinuteAudioPlayerProvider(id)).status,
              MeetingMinuteAudioStatus::idle);
    // Each segment gets a player of its own from the program's factory.
    const MeetingMinuteAudioGatewayFactory factory =
        session->read(meetingMinuteAudioGatewayFactoryProvider);
    const std::shared_ptr<MeetingMinuteAudioGateway> first = factory();
    const std::shared_ptr<MeetingMinuteAudioGateway> second = factory();
    EXPECT_NE(dynamic_cast<PluginMeetingMinuteAudioGateway *>(first.get()), nullptr);
    EXPECT_NE(first, second);
    (void)test::runTask(first->dispose());
    (void)test::runTask(second->dispose());
    EXPECT_EQ(parts.size(), 3);

    // Another tab lets the player go.
    click(u"meetingMinuteTabKeyNote"_s);
    EXPECT_TRUE(test::waitUntil([&] { return player.isNull(); }));
}

} // namespace
} // namespace tavrin
