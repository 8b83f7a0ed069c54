/*
 * Drives the meeting-minute screens with mouse and keyboard and checks both what is shown and what
 * reaches the fake service. The fixture puts one minute, mm1, in the store, and the tests open
 * either the list page with its detail panel or the calendar with a leftover recording on offer.
 * Widgets are found by object name across the application, and results that arrive later are
 * awaited by polling. Tests steer the service through m_details (status codes and summary events)
 * and then compare the text in m_store, the request log or the deleted drafts with what the user
 * did. Viewer rights come from m_owner, which is set before a screen is opened.
 */
#include "features/meeting_minutes/presentation/detail/edit_summary_sheet.h"
#include "features/meeting_minutes/presentation/detail/edit_transcript_sheet.h"
#include "features/meeting_minutes/presentation/detail/edit_transcription_sheet.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/detail/record_meeting_minute_sheets.h"
#include "features/meeting_minutes/presentation/detail/summarize_all_notes_sheet.h"
#include "features/meeting_minutes/presentation/detail/summary_views.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "features/meeting_minutes/presentation/recording/live_recording_overlay_host.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"

#include "core/prefs/session_token_source.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "features/ai_settings/domain/text_translation.h"
#include "features/auth/domain/session_providers.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/transcript_draft_repository.h"
#include "features/meeting_minutes/domain/transcript_draft_restore_notifier.h"
#include "meeting_minute_list_fixture.h"
#include "shared/controls/common_button.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/navigation/navigator.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/rich_text/quill_text_edit.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::FakeSummaryEvent;
using test::waitUntil;

// Builds one entry of a minute's "members" array; the note may be blank, which the key-note test
// relies on.
QJsonObject member(const QString &id, const QString &name, const QString &note)
{
    return QJsonObject{{u"id"_s, id},
                       {u"name"_s, name},
                       {u"key_note"_s, note},
                       {u"is_truncated"_s, false},
                       {u"status"_s, u"submitted"_s}};
}

/// One recording left on the device; what the flows do to it.
class RestorableDrafts final : public TranscriptDraftRepository {
public:
    QCoro::Task<> updateTranscript(QString, QString) override { co_return; }
    QCoro::Task<> deleteById(QString id) override
    {
        // Each id is recorded, matching or not, so a test can compare the whole list and notice a
        // second or a wrong deletion. The draft itself goes only when its id matches.
        deleted.append(id);
        if (draft && draft->id == id)
            draft.reset();
        co_return;
    }
    // Hands out a copy and leaves the draft in place, so it stays on offer until deleteById
    // removes it.
    QCoro::Task<std::optional<TranscriptDraft>> latestRestorable() override { co_return draft; }
    std::optional<TranscriptDraft> draft;
    QStringList deleted;
};

// The day's list with the detail beside it, offscreen in a navigator, over
// the fake service with a connected socket; the viewer owns the company.
class MinuteDetailScreens : public test::MeetingMinuteListFixture {
protected:
    void SetUp() override
    {
        // With motion off, the tests need not sit through animations when they wait for a widget
        // to appear or go.
        themeController().setMotionEnabled(false);
        test::MeetingMinuteListFixture::SetUp();
        // The detail store wraps the list's m_store, so a summary or transcript saved through the
        // detail routes can be read back from the minute in m_store.
        m_details = std::make_shared<test::FakeMeetingMinuteDetailStore>(m_store);
        test::installMeetingMinuteDetailRoutes(m_service, m_details);
        // The transcript holds a paragraph of blanks between two real ones, and the second
        // member's note is blank. Both are there to be left out: two paragraphs and one note card
        // are expected.
        m_store->add(test::localMeetingTime(test::kMinuteDay, 9),
                     {{u"title"_s, u"Budget review"_s},
                      {u"transcript"_s, u"First point.\n\n  \n\nSecond point.\nStill second."_s},
                      {u"has_transcript"_s, true},
                      {u"members"_s, QJsonArray{member(u"7"_s, u"Thida"_s, u"Cut costs"_s),
                                                member(u"8"_s, u"Aung"_s, u"  "_s)}}});
        connectSession();
    }

    void TearDown() override
    {
        // The pages in the navigator hold a reference to the container, so they must be destroyed
        // before the base fixture tears down.
        m_navigator.reset();
        test::MeetingMinuteListFixture::TearDown();
    }

    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides = test::MeetingMinuteListFixture::extraOverrides();
        // The lambda reads m_owner when the provider is evaluated, not here, so a test can still
        // change it after SetUp, as long as it does so before opening a screen.
        overrides.push_back(
            meetingMinuteViewerIsOwnerProvider.overrideWith([this](Ref &) { return m_owner; }));
        // The container gets the very object that m_drafts points to. A test can therefore place a
        // draft before opening the calendar and read the deleted ids afterwards.
        overrides.push_back(transcriptDraftRepositoryProvider.overrideWithValue(
            std::shared_ptr<TranscriptDraftRepository>(m_drafts)));
        // A draft is offered to a signed-in session only.
        overrides.push_back(sessionTokenSourceProvider.overrideWithValue(
            std::make_shared<SessionTokenSource>(*m_prefs)));
        return overrides;
    }

    /// The calendar in a signed-in session, under the application root's host,
    /// which offers the recording's draft once the first frame is up.
    void openCalendarWithTheDraftOffered()
    {
        // This state belongs to the class and outlives a single test, so it is cleared before the
        // host is built; otherwise one test could affect whether the next is offered its draft.
        TranscriptDraftRestoreNotifier::resetRunForTests();
        LoginResponse signedIn;
        signedIn.token = u"token-7"_s;
        User viewer;
        viewer.id = u"7"_s;
        signedIn.user = viewer;
        // The session is saved before the host exists, because the draft is offered only to a
        // signed-in viewer.
        m_container->read(sessionProvider.notifier()).saveSession(signedIn);
        m_navigator = std::make_unique<Navigator>();
        (void)m_navigator->push(new MeetingMinuteCalendarPage(*m_container));
        m_navigator->resize(1280, 800);
        m_navigator->show();
        // Created last, once the session, the page and the visible navigator are in place. The
        // caller must have set m_drafts->draft before this point.
        new LiveRecordingOverlayHost(*m_container, m_navigator.get());
    }

    // Opens the list page, selects the day of mm1 and returns its detail panel once the content
    // can be used. Changes to m_store or m_owner that the first load should see must be made
    // before the call.
    MeetingMinuteDetailPanel *open()
    {
        m_navigator = std::make_unique<Navigator>();
        m_page = new MeetingMinuteListPage(*m_container);
        (void)m_navigator->push(m_page);
        m_navigator->resize(1280, 800);
        m_navigator->show();
        calendar().selectDate(test::kMinuteDay);
        MeetingMinuteDetailPanel *panel = m_page->detailPanel();
        // Visibility alone is not enough: the panel must have built its scroll area and the
        // provider must hold the loaded minute. EXPECT is used because ASSERT cannot return from a
        // function with a result.
        EXPECT_TRUE(waitUntil([&] {
            return panel->isVisible() && panel->findChild<QScrollArea *>() &&
                   m_container->read(meetingMinuteDetailProvider(u"mm1"_s)).hasValue();
        }));
        return panel;
    }

    template <class W = QWidget>
    W *shown(const QString &name)
    {
        // Searches the widgets of the whole application, so sheets and dialogs are found wherever
        // they are parented. Hidden widgets of the same name and widgets of another type are
        // passed over; null means no match at this moment.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName() == name && widget->isVisible())
                if (auto *typed = qobject_cast<W *>(widget))
                    return typed;
        }
        return nullptr;
    }
    template <class W = QWidget>
    W *waitShown(const QString &name)
    {
        W *found = nullptr;
        // The result of the wait is not needed: on a timeout `found` is still null, and the caller
        // checks that.
        waitUntil([&] { return (found = shown<W>(name)) != nullptr; });
        return found;
    }
    void click(const QString &name)
    {
        // Waits for the button to appear, then requires it to be enabled at once. A test that
        // expects a button to become enabled waits for that first. A failed ASSERT leaves only
        // this helper, not the test that called it.
        auto *button = waitShown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool gone(const QString &name)
    {
        // A name that was never shown counts as gone too, so this proves a closing only after the
        // widget has been seen.
        return waitUntil([&] { return shown(name) == nullptr; });
    }
    /// The labels of the text menu `name`, opened by mouse; with `pick`, that
    /// entry is chosen.
    QStringList menu(const QString &name, const QString &pick = QString())
    {
        // A missing button or a menu that does not open gives a one-entry list with the reason,
        // which then shows up in the failed comparison of labels.
        auto *button = waitShown<CommonPopupMenuButton>(name);
        if (!button)
            return {u"no menu"_s};
        QTest::mouseClick(button, Qt::LeftButton);
        if (!waitUntil([&] { return button->menu() && button->menu()->isVisible(); }))
            return {u"not opened"_s};
        QStringList labels;
        CommonPopupMenuItem *picked = nullptr;
        for (auto *item : button->menu()->findChildren<CommonPopupMenuItem *>()) {
            labels.append(item->label());
            // Without `pick` the text is empty and matches no labelled entry, so the menu is only
            // read.
            if (item->label() == pick)
                picked = item;
        }
        // A picked entry is clicked like a user would; otherwise the menu is closed so that it
        // does not stay open over the following steps.
        if (picked)
            QTest::mouseClick(picked, Qt::LeftButton);
        else
            button->menu()->close();
        return labels;
    }

    std::shared_ptr<test::FakeMeetingMinuteDetailStore> m_details;
    std::unique_ptr<Navigator> m_navigator;
    // Set by open() only; the tests that start from the calendar leave it null.
    MeetingMinuteListPage *m_page = nullptr;
    bool m_owner = true;
    // Created with the fixture object, so it exists whenever the overrides are put together.
    std::shared_ptr<RestorableDrafts> m_drafts = std::make_shared<RestorableDrafts>();
};

TEST_F(MinuteDetailScreens, TheDetailShowsKeyNotesAndTheTranscriptAsOneSelectableText)
{
    MeetingMinuteDetailPanel *panel = open();
    EXPECT_EQ(shown<QLabel>(u"meetingMinuteDetailTitle"_s)->text(), u"Budget review"_s);
    // Only the written note gets a card.
    ASSERT_TRUE(waitUntil([&] { return shown(u"meetingMinuteKeyNote_7"_s) != nullptr; }));
    // Checked after the card of member 7 has appeared, so the missing card means a blank note and
    // not notes still loading.
    EXPECT_EQ(shown(u"meetingMinuteKeyNote_8"_s), nullptr);
    EXPECT_TRUE(panel->generateButton()->isVisible());

    click(u"meetingMinuteTabTranscript"_s);
    ASSERT_TRUE(waitUntil([&] { return panel->transcript() != nullptr; }));
    // The paragraph of blanks is not counted, and the single line break before "Still second."
    // does not start a new one.
    EXPECT_EQ(panel->transcript()->paragraphCount(), 2);
    EXPECT_FALSE(panel->generateButton()->isVisible());
    QTextBrowser *area = panel->transcript()->area();
    area->selectAll();
    area->copy();
    // One selection spans both paragraphs.
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(u"First point."_s)) << copied.toStdString();
    EXPECT_TRUE(copied.endsWith(u"Still second."_s)) << copied.toStdString();
}

TEST_F(MinuteDetailScreens, AiGenerateAllNoteStreamsInOrderAndSavesBehindACloseThatAsks)
{
    open();
    // Chunk 2 arrives before chunk 1, so "AB" appears only if the text is put together by number
    // and not by arrival. The closing event announces three chunks, one more than has come. The
    // events are set before the click that asks for the summary.
    m_details->nextStream = {FakeSummaryEvent::started(), FakeSummaryEvent::delta(u"B"_s, 2),
                             FakeSummaryEvent::delta(u"A"_s, 1), FakeSummaryEvent::summarized(3)};
    click(u"meetingMinuteGenerateAllNote"_s);
    auto *sheet = waitShown<SummarizeAllNotesSideSheet>(u"summarizeAllNotesSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(shown<QLabel>(u"summarizeAllNotesMembers"_s)->text(), u"Thida · Aung"_s);
    ASSERT_TRUE(waitUntil([&] {
        // Flushed on each try, so the comparison does not hang on when the view would next update
        // by itself.
        sheet->summaryView()->flush();
        return sheet->summaryView()->document()->markdown() == u"AB"_s;
    }));
    // Short of its total: still streaming, Save stays off.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_TRUE(sheet->streamingDot()->isVisible());

    // The close control asks; staying keeps the sheet and its text.
    click(u"summarizeAllNotesClose"_s);
    click(u"cancelButton"_s);
    ASSERT_TRUE(gone(u"confirmDialog"_s));
    EXPECT_NE(shown(u"summarizeAllNotesSheet"_s), nullptr);

    // Chunk 3 completes the announced total although the closing event came long before it; only
    // now may the summary be saved.
    test::playSummaryStream(m_service, u"mm1"_s, {FakeSummaryEvent::delta(u"C"_s, 3)});
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    sheet->summaryView()->flush();
    EXPECT_EQ(sheet->summaryView()->document()->markdown(), u"ABC"_s);
    EXPECT_FALSE(sheet->streamingDot()->isVisible());

    m_details->saveStatus = 201;
    click(u"summarizeAllNotesSave"_s);
    ASSERT_TRUE(gone(u"summarizeAllNotesSheet"_s));
    // Checked in the store, so the text has made the whole way through the save request.
    EXPECT_EQ(m_store->minute(u"mm1"_s)->value(u"ai_summary"_s).toString(), u"ABC"_s);
    // The detail reloads with the saved summary.
    click(u"meetingMinuteTabSummary"_s);
    ASSERT_TRUE(waitUntil([&] {
        auto *view = shown<SummaryView>(u"meetingMinuteSummaryView"_s);
        return view && view->document()->markdown() == u"ABC"_s;
    }));
}

TEST_F(MinuteDetailScreens, AFailedOrSilentSummaryShowsTheErrorBodyAndRetryRecovers)
{
    open();
    m_details->summarizeStatus = 500;
    click(u"meetingMinuteGenerateAllNote"_s);
    auto *sheet = waitShown<SummarizeAllNotesSideSheet>(u"summarizeAllNotesSheet"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(waitShown(u"summarizeErrorBody"_s), nullptr);
    // The detail line repeats the service's own message and not a general text.
    EXPECT_EQ(shown<QLabel>(u"summarizeErrorDetail"_s)->text(), m_details->summarizeMessage);

    // Accepted, then silence: 90 s later the error body again.
    m_details->summarizeStatus = 202;
    click(u"summarizeRetry"_s);
    ASSERT_TRUE(gone(u"summarizeErrorBody"_s));
    // The clock is moved only after the request has been answered, so that the 90 seconds pass
    // during the silence after it and not while it is still under way.
    ASSERT_TRUE(waitUntil([&] {
        return !m_container->read(summarizeAllNotesNotifierProvider(u"mm1"_s).notifier())
                    .isRequestInFlight();
    }));
    // The time comes from the fixture's clock, so nobody waits a real minute and a half.
    m_clock.advance(90s);
    ASSERT_NE(waitShown(u"summarizeErrorBody"_s), nullptr);

    // A complete stream this time: Save becomes enabled without a further event.
    m_details->nextStream = test::FakeMeetingMinuteDetailStore::inOrder({u"Fine"_s});
    click(u"summarizeRetry"_s);
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
}

TEST_F(MinuteDetailScreens, TheSummaryIsEditedBehindTheCloseGuard)
{
    // Changed before open(), so the first load already brings the summary.
    m_store->change(u"mm1"_s, {{u"ai_summary"_s, u"# Old"_s}, {u"has_summary"_s, true}});
    MeetingMinuteDetailPanel *panel = open();
    click(u"meetingMinuteTabSummary"_s);
    ASSERT_NE(waitShown(u"meetingMinuteSummaryView"_s), nullptr);

    panel->openEditSummary();
    auto *sheet = waitShown<EditSummarySideSheet>(u"editSummarySheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    // Untouched: closes at once.
    click(u"editSummaryClose"_s);
    ASSERT_TRUE(gone(u"editSummarySheet"_s));

    panel->openEditSummary();
    sheet = waitShown<EditSummarySideSheet>(u"editSummarySheet"_s);
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->setFocus();
    // The caret goes to the end so that the typed text follows "# Old" and gives "# Old and new".
    sheet->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(sheet->editor(), u" and new"_s);
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    // Asked on close; dismissing keeps the text.
    click(u"editSummaryClose"_s);
    click(u"closeButton"_s);
    ASSERT_TRUE(gone(u"confirmDialog"_s));
    // The editor holds the Markdown source: the heading mark is part of its plain text.
    EXPECT_EQ(sheet->editor()->toPlainText(), u"# Old and new"_s);
    // A refused save keeps the sheet open with the text.
    m_details->editStatus = 500;
    click(u"editSummarySave"_s);
    // Save was already enabled before the click, so waiting for that alone could succeed before
    // anything was sent. The request is awaited first, then the button's return.
    ASSERT_TRUE(waitUntil([&] {
        return !m_service.requests("POST", u"/meeting-minutes/mm1/summary/edit"_s).isEmpty();
    }));
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    EXPECT_NE(shown(u"editSummarySheet"_s), nullptr);
    // "Save" in the prompt saves, and the sheet closes once the service took it.
    m_details->editStatus = 201;
    click(u"editSummaryClose"_s);
    click(u"confirmButton"_s);
    // The edit sheet closes by itself here; the test does not press its close control again.
    ASSERT_TRUE(gone(u"editSummarySheet"_s));
    EXPECT_EQ(m_store->minute(u"mm1"_s)->value(u"ai_summary"_s).toString(), u"# Old and new"_s);
}

TEST_F(MinuteDetailScreens, TheTranscriptIsEditedBehindTheCloseGuardAndSavedWithItsRecordingTime)
{
    // A time in text form, so that the save has to turn it into seconds.
    m_store->change(u"mm1"_s, {{u"recording_time"_s, u"1:02:03"_s}});
    MeetingMinuteDetailPanel *panel = open();
    click(u"meetingMinuteTabTranscript"_s);
    ASSERT_TRUE(waitUntil([&] { return panel->transcript() != nullptr; }));
    // Goes through the text menu each time, as a user would, and gives null if the sheet does not
    // appear.
    const auto openSheet = [&] {
        menu(u"meetingMinuteTranscriptMenu"_s, u"Edit"_s);
        return waitShown<EditTranscriptSideSheet>(u"editTranscriptSheet"_s);
    };
    // Taken before any edit, as the measure for what the editor shows first, for the refused save
    // and for the text finally sent.
    const QString stored = m_store->minute(u"mm1"_s)->value(u"transcript"_s).toString();

    // Untouched, or emptied: closes at once, nothing is sent.
    EditTranscriptSideSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->editor()->toPlainText(), stored);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    click(u"editTranscriptClose"_s);
    ASSERT_TRUE(gone(u"editTranscriptSheet"_s));
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // White space alone cannot be saved, so there is nothing to ask about on closing although the
    // text differs from the stored one.
    sheet->editor()->setPlainText(u"  \n "_s);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    click(u"editTranscriptClose"_s);
    ASSERT_TRUE(gone(u"editTranscriptSheet"_s));
    // Back to the stored text up to white space: no changes either.
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Only white space around the stored text is added; the comparison ignores it and Save goes
    // off again.
    sheet->editor()->setPlainText(u"\n"_s + stored + u"  "_s);
    ASSERT_TRUE(waitUntil([&] { return !sheet->saveButton()->isEnabled(); }));
    click(u"editTranscriptClose"_s);
    ASSERT_TRUE(gone(u"editTranscriptSheet"_s));
    // Covers the three closings above together: none of them has posted anything.
    EXPECT_TRUE(m_service.requests("POST", u"/meeting-minutes/mm1"_s).isEmpty());

    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->setFocus();
    sheet->editor()->moveCursor(QTextCursor::End);
    sheet->editor()->insertPlainText(u"\n\nThird point."_s);
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    // Escape asks; dismissing the prompt keeps the sheet and its text.
    QTest::keyClick(sheet->editor(), Qt::Key_Escape);
    click(u"closeButton"_s);
    ASSERT_TRUE(gone(u"confirmDialog"_s));
    ASSERT_NE(shown(u"editTranscriptSheet"_s), nullptr);
    // A refused save keeps the sheet open with the text, ready to retry.
    m_details->transcriptStatus = 500;
    click(u"editTranscriptSave"_s);
    // As with the summary, the request is awaited first, because Save was enabled before the click
    // as well.
    ASSERT_TRUE(waitUntil(
        [&] { return !m_service.requests("POST", u"/meeting-minutes/mm1"_s).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    EXPECT_NE(shown(u"editTranscriptSheet"_s), nullptr);
    EXPECT_TRUE(sheet->editor()->toPlainText().endsWith(u"Third point."_s));
    // The refused save must not have touched the stored transcript either.
    EXPECT_EQ(m_store->minute(u"mm1"_s)->value(u"transcript"_s).toString(), stored);

    // "Save" in the prompt stores the trimmed text with the whole seconds;
    // the detail reloads it.
    m_details->transcriptStatus = 201;
    click(u"editTranscriptClose"_s);
    click(u"confirmButton"_s);
    ASSERT_TRUE(gone(u"editTranscriptSheet"_s));
    const QJsonObject sent =
        m_service.requests("POST", u"/meeting-minutes/mm1"_s).constLast().json();
    // Trimming works on the ends only: the blank paragraph inside the stored text is sent
    // unchanged.
    EXPECT_EQ(sent.value(u"transcript"_s).toString(), stored + u"\n\nThird point."_s);
    // "1:02:03" is 1 * 3600 + 2 * 60 + 3 = 3723 seconds.
    EXPECT_EQ(sent.value(u"recording_time"_s).toInteger(), 3723);
    EXPECT_TRUE(sent.value(u"recording_time"_s).isDouble()) << "a number, not a text";
    // The panel is asked for its transcript on each try, since the reload may replace the view.
    // Two paragraphs plus the added one make three.
    ASSERT_TRUE(waitUntil(
        [&] { return panel->transcript() && panel->transcript()->paragraphCount() == 3; }));
}

// One viewer and one text. `tab` and `menu` are object names to click, and `entries` lists the
// expected labels in order, so an extra entry fails as well as a missing one.
struct TextMenuCase {
    const char *name;
    bool owner;
    const char *tab;
    const char *menu;
    QStringList entries;
};

class MinuteTextMenus
    : public MinuteDetailScreens
    , public ::testing::WithParamInterface<TextMenuCase> {};

// Only the company's owner or the minute's creator may edit the transcript
// and the summary; everyone may translate and copy them.
TEST_P(MinuteTextMenus, OfferEditOnlyToWhoMayEdit)
{
    // Set before open(), so the rights are already right when the menu is built.
    m_owner = GetParam().owner;
    // The fixture's minute has a transcript but no summary; with this both tabs have a text to
    // offer a menu for.
    m_store->change(u"mm1"_s, {{u"ai_summary"_s, u"# Agreed"_s}, {u"has_summary"_s, true}});
    open();
    click(QString::fromUtf8(GetParam().tab));
    // No entry is picked, so the menu is only read and closed again.
    EXPECT_EQ(menu(QString::fromUtf8(GetParam().menu)), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Viewers, MinuteTextMenus,
                         ::testing::Values(TextMenuCase{"owner_transcript",
                                                        true,
                                                        "meetingMinuteTabTranscript",
                                                        "meetingMinuteTranscriptMenu",
                                                        {u"Edit"_s, u"Translate"_s, u"Copy"_s}},
                                           TextMenuCase{"member_transcript",
                                                        false,
                                                        "meetingMinuteTabTranscript",
                                                        "meetingMinuteTranscriptMenu",
                                                        {u"Translate"_s, u"Copy"_s}},
                                           TextMenuCase{"owner_summary",
                                                        true,
                                                        "meetingMinuteTabSummary",
                                                        "meetingMinuteSummaryMenu",
                                                        {u"Edit"_s, u"Translate"_s, u"Copy"_s}},
                                           TextMenuCase{"member_summary",
                                                        false,
                                                        "meetingMinuteTabSummary",
                                                        "meetingMinuteSummaryMenu",
                                                        {u"Translate"_s, u"Copy"_s}}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(MinuteDetailScreens, AViewerWhoIsNeitherOwnerNorCreatorGetsNoGenerateButton)
{
    m_owner = false;
    MeetingMinuteDetailPanel *panel = open();
    // The key note shows that the detail has loaded, so the hidden button comes from the viewer's
    // rights and not from a panel that is still empty.
    ASSERT_TRUE(waitUntil([&] { return shown(u"meetingMinuteKeyNote_7"_s) != nullptr; }));
    EXPECT_FALSE(panel->generateButton()->isVisible());
    // The creator may.
    m_store->change(u"mm1"_s, {{u"creator"_s,
                                QJsonObject{{u"id"_s, test::kSessionUser}, {u"name"_s, u"Me"_s}}}});
    // Changing the store does not tell the container, so the detail is invalidated to be fetched
    // again with the new creator. m_owner stays false: being the creator is enough.
    m_container->invalidate(meetingMinuteDetailProvider(u"mm1"_s));
    EXPECT_TRUE(waitUntil([&] { return panel->generateButton()->isVisible(); }));
}

TEST_F(MinuteDetailScreens, ARecordingLeftOnTheDeviceIsOfferedAndFinishedWithItsSummary)
{
    // The draft belongs to mm1 and carries 65 as its recording time. It must be in place before
    // the calendar opens and the offer is made.
    m_drafts->draft = TranscriptDraft{u"d1"_s, u"e1"_s,        u"mm1"_s, u"We met.\n\nWe agreed."_s,
                                      65,      u"/tmp/r.wav"_s};
    openCalendarWithTheDraftOffered();
    auto *sheet = waitShown<RecordMeetingMinuteSideSheet>(u"recordMeetingMinuteSheet"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(shown<QLabel>(u"recordMeetingMinuteStep"_s)->text(), u"STEP 1 OF 2"_s);

    // Closing asks; the draft stays for the next offer.
    click(u"recordMeetingMinuteClose"_s);
    click(u"cancelButton"_s);
    ASSERT_TRUE(gone(u"confirmDialog"_s));
    EXPECT_NE(shown(u"recordMeetingMinuteSheet"_s), nullptr);

    // Goes on to the second step with the transcript as recorded, without opening the editor.
    click(u"recordMeetingMinuteSkip"_s);
    ASSERT_TRUE(waitUntil(
        [&] { return shown<QLabel>(u"recordMeetingMinuteStep"_s)->text() == u"STEP 2 OF 2"_s; }));
    // The total is two chunks and only the first is played, which holds the sheet in its streaming
    // state until the test sends the second.
    m_details->nextStream = {FakeSummaryEvent::delta(u"Sum"_s, 1), FakeSummaryEvent::summarized(2)};
    click(u"recordMeetingMinuteSummarize"_s);
    auto *summary = waitShown<SummarizeWithAiSideSheet>(u"summarizeWithAiSheet"_s);
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(waitUntil([&] { return summary->doneButton()->isVisible(); }));
    // Streaming, one chunk short: neither "Done" nor "Skip For Now".
    EXPECT_FALSE(summary->doneButton()->isEnabled());
    EXPECT_FALSE(sheet->skipButton()->isEnabled());
    // The second chunk completes the total, and "Sum" and "mary" join without a gap.
    test::playSummaryStream(m_service, u"mm1"_s, {FakeSummaryEvent::delta(u"mary"_s, 2)});
    ASSERT_TRUE(waitUntil([&] { return summary->doneButton()->isEnabled(); }));
    click(u"summarizeWithAiDone"_s);
    ASSERT_TRUE(gone(u"summarizeWithAiSheet"_s));
    ASSERT_TRUE(gone(u"recordMeetingMinuteSheet"_s));
    // Finishing stores the draft's transcript and its time of 65 along with the summary, all on
    // the minute the draft names.
    const QJsonObject stored = *m_store->minute(u"mm1"_s);
    EXPECT_EQ(stored.value(u"transcript"_s).toString(), u"We met.\n\nWe agreed."_s);
    EXPECT_EQ(stored.value(u"recording_time"_s).toInteger(), 65);
    EXPECT_EQ(stored.value(u"ai_summary"_s).toString(), u"Summary"_s);
    // The whole list is compared: the draft was deleted once, and no other id was.
    EXPECT_EQ(m_drafts->deleted, QStringList{u"d1"_s});
}

TEST_F(MinuteDetailScreens, ARecordingsTranscriptionIsEditedAndOnlyAConfirmedTextIsKept)
{
    m_drafts->draft = TranscriptDraft{u"d1"_s, u"e1"_s,        u"mm1"_s, u"We met.\n\nWe agreed."_s,
                                      65,      u"/tmp/r.wav"_s};
    openCalendarWithTheDraftOffered();
    auto *record = waitShown<RecordMeetingMinuteSideSheet>(u"recordMeetingMinuteSheet"_s);
    ASSERT_NE(record, nullptr);
    // Reads the label anew on each call, so it can be used while waiting for the step to change.
    const auto step = [&] { return shown<QLabel>(u"recordMeetingMinuteStep"_s)->text(); };

    click(u"recordMeetingMinuteEditTranscript"_s);
    auto *sheet = waitShown<EditTranscriptionSideSheet>(u"editTranscriptionSheet"_s);
    ASSERT_NE(sheet, nullptr);
    QuillTextEdit *editor = sheet->editorView()->editor();
    EXPECT_EQ(editor->toPlainText(), u"We met.\n\nWe agreed."_s);
    // characterCount() includes the closing paragraph mark, so the last caret position is one
    // less: 19 characters of text count as 20, and the caret stands at 19.
    EXPECT_EQ(editor->textCursor().position(), editor->document()->characterCount() - 1)
        << "the caret waits at the end";
    editor->setPlainText(u"   "_s);
    ASSERT_TRUE(waitUntil([&] { return !sheet->confirmButton()->isEnabled(); }));
    // Blank cannot be confirmed, so leaving asks nothing and keeps the old text.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(gone(u"editTranscriptionSheet"_s));
    EXPECT_EQ(step(), u"STEP 1 OF 2"_s);
    // Two paragraphs show that the blank text did not replace the recorded one.
    EXPECT_EQ(record->findChild<TranscriptParagraphs *>()->paragraphCount(), 2);

    click(u"recordMeetingMinuteEditTranscript"_s);
    sheet = waitShown<EditTranscriptionSideSheet>(u"editTranscriptionSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The blank lines and spaces around the text are trimmed on confirming, which leaves "We met
    // again."
    sheet->editorView()->editor()->setPlainText(u"\n\n  We met again.\n\n"_s);
    click(u"editTranscriptionConfirm"_s);
    ASSERT_TRUE(gone(u"editTranscriptionSheet"_s));
    // Confirming an edit moves the recording on to step 2, just as skipping does, while leaving
    // the editor above stayed at step 1.
    ASSERT_TRUE(waitUntil([&] { return step() == u"STEP 2 OF 2"_s; }));
    EXPECT_FALSE(record->editTranscriptButton()->isVisible());
    // The draft's audio file is not on this device, so its text alone is offered.
    RecordMeetingMinuteArgs args{QString(), u"d1"_s, u"e1"_s, u"We met.\n\nWe agreed."_s,
                                 u"mm1"_s,  65};
    // The arguments pick out the notifier, so they must equal those the sheet was opened with,
    // including the transcript before the edit. The new text is found in the notifier's state.
    EXPECT_EQ(m_container->read(recordMeetingMinuteNotifierProvider(args)).transcript,
              u"We met again."_s);
}

} // namespace
} // namespace tavrin
