/*
 * Plays a minute's owner working on key notes in the real window: editing, leaving and submitting
 * a draft, expanding, translating and copying another member's note, and listing who has not
 * submitted. The fixture seeds one minute with three members in different states, and the tests
 * open it through openMinute before they touch its cards. Notes live in two places, the fake
 * service's store and the preferences on the device, and the tests check which of them changed.
 * Time for the delayed saving comes from a fake clock that must be set before the window starts.
 * The last suite goes through the same screens and saves pictures of them.
 */
#include "core/session/app_session_scope.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "fake_service/meeting_minute_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/auth/domain/session_environment.h"
#include "features/meeting_minutes/domain/meeting_key_note_draft_service.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_minute_providers.h"
#include "features/meeting_minutes/presentation/detail/meeting_key_note_sheet.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_draft_list_sheet.h"
#include "features/meeting_minutes/presentation/detail/member_key_note_card.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "meeting_minute_owner_fixture.h"
#include "render_looks.h"
#include "shared/controls/common_button.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/theme_controller.h"
#include "support/run_task.h"
#include "utils/rich_text/delta_text.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

const QString kNotesEmail = u"thida@example.test"_s;
const QString kNotesToken = u"token-thida"_s;
// The same id marks the signed-in user, the author of the own note and the owner of the draft kept
// on the device.
const QString kNotesUserId = u"97"_s;
const QString kNotesCompanyId = u"507"_s;
// The id the store gives to the first minute added, which is the one from SetUp. A test that adds
// another gets mm2 for it.
const QString kNotesMinute = u"mm1"_s;

// Wraps plain text as a delta with a single insert and the closing line break: "First idea"
// becomes [{"insert":"First idea\n"}]. The compact form matters, since the tests compare notes as
// strings.
QString noteDelta(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{{u"insert"_s, text + u'\n'}}})
                                 .toJson(QJsonDocument::Compact));
}

QJsonObject noteMember(const QString &id, const QString &name, const QString &note,
                       const QJsonValue &status, bool truncated = false)
{
    QJsonObject member{
        {u"id"_s, id}, {u"name"_s, name}, {u"key_note"_s, note}, {u"is_truncated"_s, truncated}};
    // A null status leaves the key out altogether instead of sending a null, which gives the
    // member who has no status yet.
    if (!status.isNull())
        member.insert(u"status"_s, status);
    return member;
}

// The program's own window over the fake service: the signed-in owner opens
// today's minute from the sidebar and works on the key notes, on a session
// clock the test moves.
class MeetingKeyNoteEndToEnd : public test::MeetingMinuteOwnerFixture {
protected:
    // Gives the minute one member for each case: the user's own draft, a shortened note without a
    // status, and a submitted note. So two of the three count as not submitted.
    void SetUp() override
    {
        ASSERT_TRUE(startService());
        // Twelve lines stand against the single line in the member's row, so the shortened and the
        // full note can't be mistaken for each other.
        QStringList longNote;
        for (int i = 1; i <= 12; ++i)
            longNote.append(u"Supplier point %1 with its details"_s.arg(i));
        m_fullNote = noteDelta(longNote.join(u'\n'));
        m_minutes->add(
            QDateTime(QDate::currentDate(), QTime(10, 0), QTimeZone::systemTimeZone()),
            {{u"title"_s, u"Supplier review"_s},
             {u"members"_s,
              QJsonArray{
                  noteMember(kNotesUserId, u"Thida"_s, noteDelta(u"First idea"_s), u"draft"_s),
                  noteMember(u"98"_s, u"Aung"_s, noteDelta(u"Supplier point 1"_s), QJsonValue(),
                             true),
                  noteMember(u"99"_s, u"Mya"_s, noteDelta(u"Ship in May"_s), u"submitted"_s)}}});
        // The whole note is kept apart from the minute, whose row has only the first line and is
        // marked as truncated; the card has to fetch this one separately.
        m_details->fullNotes[kNotesMinute][u"98"_s] = m_fullNote;
        // The calendar opens on the session clock's today, the minute's day.
        m_clock.setNow(Instant::fromMillis(QDateTime::currentMSecsSinceEpoch()));
        // Has to be set before startWindow, so that the session runs on the clock the tests move.
        m_sessionClock = &m_clock;
        startWindow();
    }

    // Goes from the sign-in to the open detail and gives null as soon as a step fails, so a test
    // needs just one assertion.
    MeetingMinuteDetailPanel *openMinute()
    {
        signInWithCode(m_service, kNotesEmail);
        QWidget *nav = waitForShown(u"navItem_meeting_minute"_s);
        if (!nav)
            return nullptr;
        QTest::mouseClick(nav, Qt::LeftButton);
        if (!waitForShown<MeetingMinuteCalendarPage>(u"tabPage_meetingMinute"_s))
            return nullptr;
        click(u"meetingMinuteOpenDay"_s);
        auto *panel = waitForShown<MeetingMinuteDetailPanel>(u"meetingMinuteDetail"_s);
        // Waits for all three cards, one for each member, because the panel can be shown before
        // the detail has loaded.
        if (!panel || !test::waitUntil([&] { return panel->keyNoteCards().size() == 3; }))
            return nullptr;
        return panel;
    }

    // Gives null when no card belongs to the member. Tests that wait for a reload call it again on
    // each poll, so a replaced card is not read through an old pointer.
    MemberKeyNoteCard *card(MeetingMinuteDetailPanel *panel, const QString &memberId)
    {
        for (MemberKeyNoteCard *each : panel->keyNoteCards())
            if (each->member().user.id == memberId)
                return each;
        return nullptr;
    }

    /// Opens the card's menu by mouse and picks the entry labelled `label`.
    bool pick(MemberKeyNoteCard *card, const QString &label)
    {
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        // The menu does not exist until the button is pressed, so it is waited for before its
        // entries are searched.
        if (!test::waitUntil([&] { return card->menuButton()->menu() != nullptr; }))
            return false;
        // Collected only for the failure message, which then tells which entries the menu did
        // offer.
        QStringList labels;
        for (auto *item : card->menuButton()->menu()->findChildren<CommonPopupMenuItem *>()) {
            labels.append(item->label());
            if (item->label() == label) {
                QTest::mouseClick(item, Qt::LeftButton);
                // Leaves the loop straight after the click, since choosing an entry may close the
                // menu whose items are being walked.
                return true;
            }
        }
        // Records the failure without ending the test, as the ASSERT macros can't be used in a
        // function that returns a value. The caller's own assertion on the result stops the test.
        ADD_FAILURE() << "no " << label.toStdString() << " in "
                      << labels.join(u", "_s).toStdString();
        return false;
    }

    // Takes the menu entry as a parameter because more than one entry leads to this editor. The
    // sheet is handed over only once its editor is enabled, so text is not read or typed while the
    // note is still loading.
    MeetingKeyNoteSideSheet *openEditor(MeetingMinuteDetailPanel *panel, const QString &entry)
    {
        MemberKeyNoteCard *own = card(panel, kNotesUserId);
        if (!own || !pick(own, entry))
            return nullptr;
        auto *sheet = waitForShown<MeetingKeyNoteSideSheet>(u"meetingKeyNoteSheet"_s);
        if (!sheet || !test::waitUntil([&] { return sheet->editor()->isEnabled(); }))
            return nullptr;
        return sheet;
    }

    // Goes through the container of the current session, so it can be called only after the
    // sign-in.
    SharedPrefUtils &prefs() { return *currentSessionContainer()->read(sessionPrefsProvider); }

    // The key is made from the user and the minute, which keeps the drafts of two people on one
    // device apart.
    QString draftKey() const
    {
        return MeetingKeyNoteDraftPersistenceService::keyFor(kNotesUserId, kNotesMinute);
    }

    // Reads what the service holds, not what the window shows. An unknown id gives an empty
    // object, whose values read as empty strings, so a comparison with a real note fails cleanly.
    QJsonObject storedMember(const QString &id)
    {
        for (const QJsonValue &each :
             m_minutes->minute(kNotesMinute)->value(u"members"_s).toArray())
            if (each.toObject().value(u"id"_s).toString() == id)
                return each.toObject();
        return {};
    }

    FakeClock m_clock;
    QString m_fullNote;
};

TEST_F(MeetingKeyNoteEndToEnd, AKeyNoteDraftIsKeptWhenLeftRestoredAndSubmitted)
{
    MeetingMinuteDetailPanel *panel = openMinute();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->draftsButton(), nullptr);
    // Thida's draft and Aung's note without a status.
    ASSERT_TRUE(test::waitUntil([&] { return panel->draftsButton()->count() == 2; }));

    MeetingKeyNoteSideSheet *sheet = openEditor(panel, u"Edit"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->editor()->toPlainText(), u"First idea"_s);
    sheet->editor()->setFocus();
    // Ctrl+End puts the cursor after the existing text; without it the new words could land in
    // front of "First idea".
    QTest::keyClick(sheet->editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(sheet->editor(), u" and more"_s);
    // Kept 400 ms after the last key, not before.
    m_clock.advance(399ms);
    // Lets anything already due run first, so that finding no draft really means that the saving
    // has not been triggered at 399 ms.
    QCoreApplication::processEvents();
    EXPECT_FALSE(prefs().getString(draftKey()));
    // 399 + 1 = 400 ms since the last key, the moment at which the draft becomes due. The write
    // itself may still take a turn of the event loop, hence the wait below.
    m_clock.advance(1ms);
    ASSERT_TRUE(test::waitUntil([&] { return prefs().getString(draftKey()).has_value(); }));
    EXPECT_TRUE(prefs().getString(draftKey())->contains(u"First idea and more"_s));

    // Leaving asks; keeping closes with the draft on the device.
    click(u"meetingKeyNoteClose"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"meetingKeyNoteSheet"_s); }));
    EXPECT_TRUE(prefs().getString(draftKey()).has_value());
    // The service still has the old text, so the draft exists on the device alone.
    EXPECT_EQ(storedMember(kNotesUserId).value(u"key_note"_s).toString(),
              noteDelta(u"First idea"_s))
        << "nothing was sent";

    // Another menu entry opens the same editor, and it too has to start from the kept draft and
    // not from the note on the service.
    sheet = openEditor(panel, u"Summarize AI"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->editor()->toPlainText(), u"First idea and more"_s);

    click(u"meetingKeyNoteSubmit"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"meetingKeyNoteSheet"_s); }));
    // Read without a wait right after the sheet is gone, so the sheet may close only when the
    // service has taken the note.
    EXPECT_EQ(storedMember(kNotesUserId).value(u"status"_s).toString(), u"submitted"_s);
    EXPECT_TRUE(storedMember(kNotesUserId)
                    .value(u"key_note"_s)
                    .toString()
                    .contains(u"First idea and more"_s));
    // The detail reloads: one draft fewer, and the device draft is gone.
    ASSERT_TRUE(test::waitUntil([&] { return panel->draftsButton()->count() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return !prefs().getString(draftKey()).has_value(); }));
    // Finds the card anew on each poll, because the reload after the submission may have replaced
    // it.
    ASSERT_TRUE(test::waitUntil([&] {
        MemberKeyNoteCard *own = card(panel, kNotesUserId);
        return own && own->readableText() == u"First idea and more"_s;
    }));
}

TEST_F(MeetingKeyNoteEndToEnd, AMembersShortenedNoteExpandsOnceTranslatesAndCopiesWhole)
{
    MeetingMinuteDetailPanel *panel = openMinute();
    ASSERT_NE(panel, nullptr);
    MemberKeyNoteCard *aung = card(panel, u"98"_s);
    ASSERT_NE(aung, nullptr);
    EXPECT_EQ(aung->shownText(), u"Supplier point 1"_s);

    // Not the author: no editing entries. The menu opens from the keyboard too.
    aung->menuButton()->setFocus();
    QTest::keyClick(aung->menuButton(), Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return aung->menuButton()->menu() != nullptr; }));
    QStringList labels;
    for (auto *item : aung->menuButton()->menu()->findChildren<CommonPopupMenuItem *>())
        labels.append(item->label());
    // Compares the whole list, so an additional entry such as "Edit" fails the test just as a
    // missing one does.
    EXPECT_EQ(labels, (QStringList{u"Translate"_s, u"Copy"_s}));
    aung->menuButton()->menu()->close();

    auto *seeMore = aung->findChild<CommonButton *>(u"keyNoteSeeMore"_s);
    ASSERT_NE(seeMore, nullptr);
    QTest::mouseClick(seeMore, Qt::LeftButton);
    // shownText is compared with the delta itself here; the readable form is needed only for the
    // translation and the copy.
    ASSERT_TRUE(test::waitUntil([&] { return aung->shownText() == m_fullNote; }));
    // Folding and unfolding once more shows that the second opening uses the text already fetched:
    // the list of reads must still hold the single entry mm1/98.
    QTest::mouseClick(seeMore, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return aung->shownText() == u"Supplier point 1"_s; }));
    QTest::mouseClick(seeMore, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return aung->shownText() == m_fullNote; }));
    EXPECT_EQ(m_details->memberNoteReads, QStringList{u"mm1/98"_s}) << "fetched once";

    ASSERT_TRUE(pick(aung, u"Translate"_s));
    QWidget *picker = waitForShown(u"translateLanguageSheet"_s);
    ASSERT_NE(picker, nullptr);
    QWidget *japanese = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // Hidden rows are passed over, since a click on a row that is not visible would not be
        // what a user can do.
        for (QWidget *row : picker->findChildren<QWidget *>(u"translateLanguageRow"_s))
            if (row->isVisible() && row->property("languageCode").toString() == u"ja"_s)
                japanese = row;
        return japanese != nullptr;
    }));
    QTest::mouseClick(japanese, Qt::LeftButton);
    click(u"translateLanguageSubmit"_s);
    // The translation and the copy both work on plain text, so the expected value is the readable
    // form of the full note. The fake service marks its translation with "[ja] " in front.
    const QString readable = deltaToReadableText(m_fullNote);
    ASSERT_TRUE(test::waitUntil([&] { return aung->shownText() == u"[ja] "_s + readable; }));
    EXPECT_TRUE(test::waitUntil([&] { return !shown(u"translateLanguageSheet"_s); }));
    // The toggle shows the original again.
    click(u"keyNoteTranslateToggle"_s);
    ASSERT_TRUE(test::waitUntil([&] { return aung->shownText() == m_fullNote; }));

    // Emptied first, so that text left from before can't make the check below pass.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(pick(aung, u"Copy"_s));
    // All twelve lines have to be there: what is copied is the full note and not the shortened
    // line the card started with.
    ASSERT_TRUE(test::waitUntil([&] { return QApplication::clipboard()->text() == readable; }));
}

TEST_F(MeetingKeyNoteEndToEnd, ADraftThatIsNotDeltaOpensAsPlainTextAndOthersDraftsStayHidden)
{
    MeetingMinuteDetailPanel *panel = openMinute();
    ASSERT_NE(panel, nullptr);
    // Another user's draft left on this device by a forced sign-out.
    ASSERT_TRUE(test::runTask(
        prefs().saveString(MeetingKeyNoteDraftPersistenceService::keyFor(u"55"_s, kNotesMinute),
                           noteDelta(u"Not yours"_s))));
    // Cut off in the middle, so it can't be parsed as JSON. It is stored before the editor opens,
    // because the editor reads the draft at that point, and its text must appear letter for letter
    // instead of being lost.
    ASSERT_TRUE(test::runTask(prefs().saveString(draftKey(), u"[{\"insert\": broken"_s)));

    MeetingKeyNoteSideSheet *sheet = openEditor(panel, u"Edit"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->editor()->toPlainText(), u"[{\"insert\": broken"_s);
    EXPECT_FALSE(sheet->editor()->toPlainText().contains(u"Not yours"_s));

    // Discarding on the way out forgets the draft; nothing is sent.
    click(u"meetingKeyNoteClose"_s);
    click(u"cancelButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"meetingKeyNoteSheet"_s); }));
    // Only the draft under this user's key goes; the one stored for user 55 under the same minute
    // must survive, as the next check shows.
    ASSERT_TRUE(test::waitUntil([&] { return !prefs().getString(draftKey()).has_value(); }));
    EXPECT_TRUE(
        prefs().getString(MeetingKeyNoteDraftPersistenceService::keyFor(u"55"_s, kNotesMinute)))
        << "another user's draft is left for them";
    EXPECT_EQ(storedMember(kNotesUserId).value(u"key_note"_s).toString(),
              noteDelta(u"First idea"_s));
}

TEST_F(MeetingKeyNoteEndToEnd, TheDraftsSheetListsWhoHasNotSubmitted)
{
    MeetingMinuteDetailPanel *panel = openMinute();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return panel->draftsButton()->count() == 2; }));
    QTest::mouseClick(panel->draftsButton()->button(), Qt::LeftButton);
    auto *sheet = waitForShown<MeetingMinuteDraftListSideSheet>(u"meetingMinuteDraftListSheet"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        // Thida has a draft and Aung has no status, and both are listed in the order of the
        // members. Mya has submitted and is left out.
        return sheet->rowIds() == QStringList{kNotesUserId, u"98"_s};
    }));

    // The detail fails to reload: the sheet says so, the badge keeps its
    // count, and "Retry" loads the detail again.
    m_service.script("GET", u"/meeting-minutes/{id}"_s,
                     test::FakeResponse::message(500, u"Server Error"_s));
    // Makes the detail load again, and that request meets the error scripted just above. The retry
    // further down gets the ordinary answer again.
    currentSessionContainer()->invalidate(meetingMinuteDetailProvider(kNotesMinute));
    ASSERT_NE(waitForShown(u"meetingMinuteDraftListRetry"_s), nullptr);
    // The badge goes on showing the last count that was loaded and does not fall to 0 on the
    // error.
    EXPECT_EQ(panel->draftsButton()->count(), 2);
    click(u"meetingMinuteDraftListRetry"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        // Both have to hold at once: the retry button is gone and the two rows are back.
        return shown(u"meetingMinuteDraftListRetry"_s) == nullptr && sheet->rowIds().size() == 2;
    }));

    click(u"meetingMinuteDraftListClose"_s);
    EXPECT_TRUE(test::waitUntil([&] { return !shown(u"meetingMinuteDraftListSheet"_s); }));
}

using MeetingKeyNoteRenders = test::LookRenders<MeetingKeyNoteEndToEnd>;

// The Key Note tab with notes and without, the own note's menu and the
// drafts sheet, as they are used.
TEST_P(MeetingKeyNoteRenders, TheKeyNoteTabItsMenuAndTheDraftsSheet)
{
    // The look is applied before the window is filled, so every picture below is taken in it.
    ASSERT_TRUE(applyLook());
    // Becomes mm2. Its only member has an empty note, which gives the empty state for the last
    // picture. openMinute still has to end on the supplier minute, as it waits for three cards.
    m_minutes->add(
        QDateTime(QDate::currentDate(), QTime(8, 0), QTimeZone::systemTimeZone()),
        {{u"title"_s, u"Morning stand-up"_s},
         {u"members"_s, QJsonArray{noteMember(kNotesUserId, u"Thida"_s, QString(), u"draft"_s)}}});
    MeetingMinuteDetailPanel *panel = openMinute();
    ASSERT_NE(panel, nullptr);
    // Still 2, although the added minute has a draft as well: the badge counts only the members of
    // the open minute.
    ASSERT_TRUE(test::waitUntil([&] { return panel->draftsButton()->count() == 2; }));
    // Lets pending layout and paint events run, so that the picture shows the finished state. The
    // same is done before each of the other pictures.
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"key_note_tab_full"_s);

    MemberKeyNoteCard *own = card(panel, kNotesUserId);
    ASSERT_NE(own, nullptr);
    QTest::mouseClick(own->menuButton(), Qt::LeftButton);
    // The menu object can exist before it is on screen, so the picture waits until it is visible
    // too.
    ASSERT_TRUE(test::waitUntil(
        [&] { return own->menuButton()->menu() && own->menuButton()->menu()->isVisible(); }));
    QCoreApplication::processEvents();
    // The menu is saved by itself, as a popup is a window of its own and would not be part of a
    // picture of the main window.
    save(own->menuButton()->menu(), u"meeting_minutes"_s, u"key_note_menu"_s);
    own->menuButton()->menu()->close();

    QTest::mouseClick(panel->draftsButton()->button(), Qt::LeftButton);
    auto *sheet = waitForShown<MeetingMinuteDraftListSideSheet>(u"meetingMinuteDraftListSheet"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return sheet->rowIds().size() == 2; }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"drafts_sheet"_s);
    click(u"meetingMinuteDraftListClose"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"meetingMinuteDraftListSheet"_s); }));

    // Selects the second minute directly through the session's state, without a click in the list;
    // the panel has to follow the changed id.
    currentSessionContainer()->read(meetingMinuteSelectedIdProvider.notifier()).setState(u"mm2"_s);
    ASSERT_NE(waitForShown(u"meetingMinuteDetailEmptyState"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"key_note_tab_empty"_s);
}

// Runs the suite once for each look that allRenderLooks gives, with renderLookName supplying the
// test's name suffix.
INSTANTIATE_TEST_SUITE_P(Looks, MeetingKeyNoteRenders, test::allRenderLooks(),
                         test::renderLookName);

} // namespace
} // namespace tavrin
