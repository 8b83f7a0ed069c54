#include "fake_service/ai_keyword_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "fake_service/meeting_minute_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/wait_until.h"
#include "features/meeting_minutes/presentation/detail/edit_summary_sheet.h"
#include "features/meeting_minutes/presentation/detail/edit_transcript_sheet.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_page.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/meeting_minute_calendar_page.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "l10n/app_localizations.h"
#include "meeting_minute_owner_fixture.h"
#include "render_looks.h"
#include "shared/controls/common_button.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kDetailMinute = u"mm1"_s;
const QString kDetailTranscript =
    u"We opened with the budget.\n\nThe supplier ships in May.\nThe price holds."_s;

// The program's own window over the fake service: the company's owner opens
// today's minute, with a transcript and a summary, from the sidebar.
class MeetingMinuteDetailEndToEnd : public test::MeetingMinuteOwnerFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startService());
        m_minutes->add(QDateTime(QDate::currentDate(), QTime(10, 0), QTimeZone::systemTimeZone()),
                       {{u"title"_s, u"Supplier review"_s},
                        {u"transcript"_s, kDetailTranscript},
                        {u"has_transcript"_s, true},
                        {u"recording_time"_s, 95},
                        {u"ai_summary"_s, u"## Decisions\n\n- Ship in May\n- Keep the price"_s},
                        {u"has_summary"_s, true}});
        startWindow();
    }

    /// The panel beside the list, on its Transcript tab once loaded.
    MeetingMinuteDetailPanel *openTranscript()
    {
        MeetingMinuteListPage *list = openTodaysList(1);
        if (!list)
            return nullptr;
        MeetingMinuteDetailPanel *panel = list->detailPanel();
        click(u"meetingMinuteTabTranscript"_s);
        if (!test::waitUntil([&] { return panel->transcript() != nullptr; }))
            return nullptr;
        return panel;
    }

    /// A phone-wide window: below the desktop breakpoint.
    void narrow()
    {
        m_app->window()->setMinimumSize(0, 0);
        m_app->window()->resize(600, 900);
    }

    const AppLocalizations &texts() const { return AppLocalizations::of(m_app->window()); }

    /// Opens the text menu `name` by mouse and picks `label`.
    bool pick(const QString &name, const QString &label)
    {
        auto *button = waitForShown<CommonPopupMenuButton>(name);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        if (!test::waitUntil([&] { return button->menu() && button->menu()->isVisible(); }))
            return false;
        for (auto *item : button->menu()->findChildren<CommonPopupMenuItem *>()) {
            if (item->label() == label) {
                QTest::mouseClick(item, Qt::LeftButton);
                return true;
            }
        }
        ADD_FAILURE() << "no " << label.toStdString();
        return false;
    }

    /// Picks Japanese in the open language picker and submits it.
    bool translateToJapanese()
    {
        QWidget *picker = waitForShown(u"translateLanguageSheet"_s);
        if (!picker)
            return false;
        QWidget *japanese = nullptr;
        if (!test::waitUntil([&] {
                for (QWidget *row : picker->findChildren<QWidget *>(u"translateLanguageRow"_s))
                    if (row->isVisible() && row->property("languageCode").toString() == u"ja"_s)
                        japanese = row;
                return japanese != nullptr;
            }))
            return false;
        QTest::mouseClick(japanese, Qt::LeftButton);
        click(u"translateLanguageSubmit"_s);
        return test::waitUntil([&] { return !shown(u"translateLanguageSheet"_s); });
    }

    QString shownTranscript(MeetingMinuteDetailPanel *panel)
    {
        return panel->transcript() ? panel->transcript()->area()->toPlainText() : QString();
    }
};

TEST_F(MeetingMinuteDetailEndToEnd, ANarrowWindowOpensAMinuteOnAPageOfItsOwnAndGoesBack)
{
    MeetingMinuteListPage *list = openTodaysList(1);
    ASSERT_NE(list, nullptr);
    narrow();
    ASSERT_TRUE(test::waitUntil([&] { return !list->detailPanel()->isVisible(); }));
    EXPECT_EQ(shown(u"meetingMinuteDetailPage"_s), nullptr);

    QTest::mouseClick(list->cards().at(0), Qt::LeftButton);
    auto *page = waitForShown<MeetingMinuteDetailPage>(u"meetingMinuteDetailPage"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel *>(u"appBarTitle"_s)->text(), u"Meeting Minutes"_s);
    // The first minute keeps the tab it was shown on (Key Note: none yet);
    // the tabs work on the page.
    ASSERT_NE(waitForShown(u"meetingMinuteDetailEmptyState"_s), nullptr);
    EXPECT_EQ(page->panel()->shownMinute()->title, u"Supplier review"_s);
    click(u"meetingMinuteTabTranscript"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        return page->panel()->transcript() && page->panel()->transcript()->paragraphCount() == 2;
    }));

    click(u"appBarBack"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"meetingMinuteDetailPage"_s); }));
    EXPECT_TRUE(list->isVisible());
    // On a wide window again the detail stands beside the list, nothing is pushed.
    m_app->window()->resize(1280, 800);
    ASSERT_TRUE(test::waitUntil([&] { return list->detailPanel()->isVisible(); }));
    QTest::mouseClick(list->cards().at(0), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(u"meetingMinuteDetailPage"_s), nullptr);
}

TEST_F(MeetingMinuteDetailEndToEnd,
       TheTranscriptTranslatesCopiesItsOriginalAndLosesAStaleTranslation)
{
    MeetingMinuteDetailPanel *panel = openTranscript();
    ASSERT_NE(panel, nullptr);
    const QString original = shownTranscript(panel);

    ASSERT_TRUE(pick(u"meetingMinuteTranscriptMenu"_s, texts().minutesTranslate()));
    ASSERT_TRUE(translateToJapanese());
    ASSERT_TRUE(test::waitUntil(
        [&] { return shownTranscript(panel).startsWith(u"[ja] We opened with the budget."_s); }));
    EXPECT_EQ(m_service.requests("POST", u"/message/translate"_s)
                  .constLast()
                  .json()
                  .value(u"message"_s)
                  .toString(),
              kDetailTranscript);
    click(u"meetingMinuteTranscriptTranslateToggle"_s);
    ASSERT_TRUE(test::waitUntil([&] { return shownTranscript(panel) == original; }));
    click(u"meetingMinuteTranscriptTranslateToggle"_s);
    ASSERT_TRUE(test::waitUntil([&] { return shownTranscript(panel).startsWith(u"[ja] "_s); }));

    QApplication::clipboard()->clear();
    ASSERT_TRUE(pick(u"meetingMinuteTranscriptMenu"_s, texts().minutesCopy()));
    ASSERT_TRUE(
        test::waitUntil([&] { return QApplication::clipboard()->text() == kDetailTranscript; }));

    // The summary keeps its own translation: none yet.
    click(u"meetingMinuteTabSummary"_s);
    ASSERT_NE(waitForShown(u"meetingMinuteSummaryView"_s), nullptr);
    EXPECT_EQ(shown(u"meetingMinuteSummaryTranslateToggle"_s), nullptr);
    ASSERT_TRUE(pick(u"meetingMinuteSummaryMenu"_s, texts().minutesTranslate()));
    ASSERT_TRUE(translateToJapanese());
    ASSERT_NE(waitForShown(u"meetingMinuteSummaryTranslateToggle"_s), nullptr);

    // An edited transcript is no longer what was translated: its original
    // shows and the toggle goes until it is translated again.
    click(u"meetingMinuteTabTranscript"_s);
    ASSERT_TRUE(pick(u"meetingMinuteTranscriptMenu"_s, texts().minutesEdit()));
    auto *sheet = waitForShown<EditTranscriptSideSheet>(u"editTranscriptSheet"_s);
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->moveCursor(QTextCursor::End);
    sheet->editor()->insertPlainText(u"\n\nWe close at noon."_s);
    click(u"editTranscriptSave"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"editTranscriptSheet"_s); }));
    EXPECT_EQ(m_minutes->minute(kDetailMinute)->value(u"transcript"_s).toString(),
              kDetailTranscript + u"\n\nWe close at noon."_s);
    EXPECT_EQ(m_service.requests("POST", u"/meeting-minutes/mm1"_s)
                  .constLast()
                  .json()
                  .value(u"recording_time"_s)
                  .toInteger(),
              95);
    ASSERT_TRUE(test::waitUntil(
        [&] { return panel->transcript() && panel->transcript()->paragraphCount() == 3; }));
    EXPECT_FALSE(shownTranscript(panel).startsWith(u"[ja] "_s));
    EXPECT_EQ(shown(u"meetingMinuteTranscriptTranslateToggle"_s), nullptr);
}

TEST_F(MeetingMinuteDetailEndToEnd, ClosingTheWindowWithAnEditedTranscriptAsksFirst)
{
    MeetingMinuteDetailPanel *panel = openTranscript();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pick(u"meetingMinuteTranscriptMenu"_s, texts().minutesEdit()));
    auto *sheet = waitForShown<EditTranscriptSideSheet>(u"editTranscriptSheet"_s);
    ASSERT_NE(sheet, nullptr);
    sheet->editor()->insertPlainText(u"Opening words. "_s);
    ASSERT_TRUE(test::waitUntil([&] { return sheet->saveButton()->isEnabled(); }));

    EXPECT_FALSE(m_app->window()->close());
    ASSERT_NE(waitForShown(u"confirmDialog"_s), nullptr);
    click(u"closeButton"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"confirmDialog"_s); }));
    EXPECT_TRUE(m_app->window()->isVisible());
    EXPECT_NE(shown(u"editTranscriptSheet"_s), nullptr);
    EXPECT_TRUE(m_service.requests("POST", u"/meeting-minutes/mm1"_s).isEmpty());
}

using MeetingMinuteDetailRenders = test::LookRenders<MeetingMinuteDetailEndToEnd>;

// The narrow window's detail page, the transcript's and the summary's edit
// sheets (the summary's in its edit and its preview mode), and the
// translated transcript, as they are used.
TEST_P(MeetingMinuteDetailRenders, TheNarrowPageTheEditSheetsAndTheTranslatedTranscript)
{
    ASSERT_TRUE(applyLook());
    MeetingMinuteDetailPanel *panel = openTranscript();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(pick(u"meetingMinuteTranscriptMenu"_s, texts().minutesTranslate()));
    ASSERT_TRUE(translateToJapanese());
    ASSERT_NE(waitForShown(u"meetingMinuteTranscriptTranslateToggle"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"transcript_translated"_s);

    ASSERT_TRUE(pick(u"meetingMinuteTranscriptMenu"_s, texts().minutesEdit()));
    auto *transcript = waitForShown<EditTranscriptSideSheet>(u"editTranscriptSheet"_s);
    ASSERT_NE(transcript, nullptr);
    transcript->editor()->insertPlainText(u"Opening words. "_s);
    ASSERT_TRUE(test::waitUntil([&] { return transcript->saveButton()->isEnabled(); }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"transcript_edit_sheet"_s);
    transcript->editor()->setPlainText(kDetailTranscript);
    click(u"editTranscriptClose"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"editTranscriptSheet"_s); }));

    click(u"meetingMinuteTabSummary"_s);
    ASSERT_TRUE(pick(u"meetingMinuteSummaryMenu"_s, texts().minutesEdit()));
    auto *summary = waitForShown<EditSummarySideSheet>(u"editSummarySheet"_s);
    ASSERT_NE(summary, nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"summary_edit_sheet_edit"_s);
    click(u"editSummaryModePreview"_s);
    ASSERT_TRUE(test::waitUntil([&] { return summary->isPreviewing(); }));
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"summary_edit_sheet_preview"_s);
    click(u"editSummaryClose"_s);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(u"editSummarySheet"_s); }));

    narrow();
    MeetingMinuteListPage *list = m_app->window()->findChild<MeetingMinuteListPage *>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !list->detailPanel()->isVisible(); }));
    QTest::mouseClick(list->cards().at(0), Qt::LeftButton);
    ASSERT_NE(waitForShown<MeetingMinuteDetailPage>(u"meetingMinuteDetailPage"_s), nullptr);
    ASSERT_NE(waitForShown(u"meetingMinuteSummaryView"_s), nullptr);
    QCoreApplication::processEvents();
    save(m_app->window(), u"meeting_minutes"_s, u"detail_page_narrow"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, MeetingMinuteDetailRenders, test::allRenderLooks(),
                         test::renderLookName);

} // namespace
} // namespace tavrin
