/*
 * Drives the chat page's search sheet with clicks and key presses while the fixture's clock is
 * moved by hand. The tests read the sheet's body state and count the GET requests for
 * /message/search, so a delayed search can be told from a surplus one. Answers of the fake service
 * arrive through the event loop, which is why steps that need one poll with waitUntil and pump.
 * The rendered cases save pictures for each theme and language, and a separate table checks which
 * names and addresses count as videos.
 */
#include "chat_page_fixture.h"
#include "features/chat/presentation/chat_page/message_search_side_sheet.h"
#include "features/chat/presentation/chat_page/pinned_messages_side_sheet.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "support/case_name.h"
#include "support/next_timer.h"
#include "support/render_output.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

class MessageSearchSheet : public ChatPageFixture {
protected:
    // Needs openPage() first. Gives null when no sheet is visible after the click, so callers
    // assert before they use it.
    MessageSearchSideSheet *openSheet()
    {
        click(shown(u"searchButton"_s));
        pump();
        return shown<MessageSearchSideSheet>(u"messageSearchSheet"_s);
    }

    // The keys are added to the text already there: "nee" and then "dle" leave "needle" in the
    // field.
    void type(MessageSearchSideSheet *sheet, const QString &text)
    {
        QLineEdit *edit = sheet->searchField()->field()->lineEdit();
        edit->setFocus();
        QTest::keyClicks(edit, text);
        pump();
    }

    // Counts since the service started, so a test compares with a value it took earlier.
    int searches() const { return int(m_service.requests("GET", u"/message/search"_s).size()); }

    // Hidden cards stay among the children and are skipped, because a click needs a card on
    // screen; null if none is visible.
    QWidget *firstCard(MessageSearchSideSheet *sheet) const
    {
        for (QWidget *card : sheet->findChildren<QWidget *>(u"searchResultCard"_s))
            if (card->isVisible())
                return card;
        return nullptr;
    }
};

TEST_F(MessageSearchSheet, APickedResultFarBackIsJumpedToAfterOneDebouncedSearch)
{
    // Stored ahead of the 510 seeded messages, so it is the oldest one, at index 0.
    m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                  {u"sender_name"_s, u"Aung"_s},
                                                  {u"message"_s, u"the needle in the haystack"_s},
                                                  {u"message_type"_s, u"text"_s},
                                                  {u"type"_s, u"receive"_s},
                                                  {u"is_seen"_s, true}});
    seedService(kChatPageRoom, 510);
    m_window->resize(1100, 480);
    openPage();
    const QString target = m_chat->messages(kChatPageRoom).at(0).value(u"id"_s).toString();
    // If the page had already loaded the target, the jump below would not prove that it fetches
    // older messages.
    ASSERT_FALSE(room().knowsMessage(target));

    MessageSearchSideSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->body(), MessageSearchSideSheet::Body::Prompt);
    const int before = searches();
    // Keystrokes closer than 500 ms apart make one search for the whole text.
    type(sheet, u"nee"_s);
    // The second burst restarts the wait: at 300 + 499 = 799 ms after "nee" there is still no
    // search, and the next millisecond sends it.
    m_clock.advance(300ms);
    type(sheet, u"dle"_s);
    EXPECT_TRUE(sheet->isPending());
    // Loading shows during the wait itself, before a request has gone out.
    EXPECT_EQ(sheet->body(), MessageSearchSideSheet::Body::Loading);
    m_clock.advance(499ms);
    EXPECT_EQ(searches(), before);
    m_clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return sheet->body() == MessageSearchSideSheet::Body::Results;
    }));
    EXPECT_EQ(searches(), before + 1);
    EXPECT_EQ(
        m_service.lastRequest("GET", u"/message/search"_s)->query.queryItemValue(u"content"_s),
        u"needle"_s);
    EXPECT_EQ(sheet->cardCount(), 1);

    click(firstCard(sheet));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return indexOf(target).has_value();
    }));
    EXPECT_EQ(shown<MessageSearchSideSheet>(u"messageSearchSheet"_s), nullptr);
    // The row being there does not end the jump, so more time passes and posted events run before
    // the highlight is read.
    m_clock.advance(620ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page->pane()->highlightedMessageId(), std::optional<QString>(target));
}

TEST_F(MessageSearchSheet, AnEmptyQueryShowsThePromptAtOnceAndAReopenRestoresQueryAndTab)
{
    seedService(kChatPageRoom, 30);
    openPage();
    MessageSearchSideSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    type(sheet, u"m1"_s);
    m_clock.advance(500ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return sheet->body() == MessageSearchSideSheet::Body::Results;
    }));
    const int afterFirst = searches();

    // Whitespace only is no query: the prompt shows without waiting.
    QLineEdit *edit = sheet->searchField()->field()->lineEdit();
    // setText replaces the whole text, so nothing of "m1" is left beside the spaces.
    edit->setText(u"   "_s);
    pump();
    EXPECT_FALSE(sheet->isPending());
    EXPECT_EQ(sheet->body(), MessageSearchSideSheet::Body::Prompt);
    // 600 ms is longer than the debounce, so a search still waiting would show up in the count.
    m_clock.advance(600ms);
    pump();
    EXPECT_EQ(searches(), afterFirst);

    // A query without hits names it in the empty state.
    edit->setText(u"zebra"_s);
    m_clock.advance(500ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return sheet->body() == MessageSearchSideSheet::Body::Empty;
    }));
    EXPECT_EQ(sheet->findChild<QLabel *>(u"searchEmptySubtitle"_s)->text(),
              u"No messages found for \"zebra\""_s);

    sheet->selectTab(MessageSearchTab::Link);
    pump();
    click(sheet->findChild<QWidget *>(u"searchClose"_s));
    // The closed sheet must be gone from view first, or openSheet() could not show that a
    // reopening restores anything.
    m_clock.advance(1s);
    pump();
    ASSERT_EQ(shown<MessageSearchSideSheet>(u"messageSearchSheet"_s), nullptr);

    MessageSearchSideSheet *again = openSheet();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->query(), u"zebra"_s);
    EXPECT_EQ(again->tab(), MessageSearchTab::Link);
    // query() and the field are checked apart: the state could be restored while the visible text
    // stayed empty.
    EXPECT_EQ(again->searchField()->text(), u"zebra"_s);
}

// The name becomes part of the picture's file name, so two cases with one name would overwrite
// each other's output.
struct SearchRenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class MessageSearchSheetRender
    : public MessageSearchSheet
    , public ::testing::WithParamInterface<SearchRenderCase> {};

TEST_P(MessageSearchSheetRender, LeavesPicturesOfTheResults)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    seedService(kChatPageRoom, 30);
    // Pins the fifth message; without a pin the banner that the second half clicks would not
    // appear.
    m_chat->pins[kChatPageRoom] = {{m_chat->messages(kChatPageRoom).at(4).value(u"id"_s).toString(),
                                    u"2024-03-01T10:00:00Z"_s}};
    openPage();
    MessageSearchSideSheet *sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    type(sheet, u"m2"_s);
    m_clock.advance(500ms);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return sheet->body() == MessageSearchSideSheet::Body::Results;
    }));
    pump();
    const QString path = renderOutputDir(u"chat_page"_s) + u"/search_sheet_"_s +
                         QString::fromLatin1(GetParam().name) + u".png"_s;
    // Fails only if the picture can't be written; its content is not compared with anything.
    EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();

    click(sheet->findChild<QWidget *>(u"searchClose"_s));
    m_clock.advance(1s);
    pump();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"pinnedBanner"_s) != nullptr;
    }));
    click(shown(u"pinnedBanner"_s));
    // Time moves to the page's own short timers, never as far as the pins'
    // load time-out.
    ASSERT_TRUE(waitUntil([&] {
        // Pumping before the clock moves lets answers that have already arrived be handled first.
        pump();
        advanceToNextTimerWithin(m_clock, ChatMessagePane::kJumpScrollWait);
        auto *pinned = shown<PinnedMessagesSideSheet>(u"pinnedMessagesSheet"_s);
        return pinned && pinned->body() == PinnedMessagesSideSheet::Body::List;
    }));
    m_clock.advance(1s);
    pump();
    const QString pinnedPath = renderOutputDir(u"chat_page"_s) + u"/pinned_sheet_"_s +
                               QString::fromLatin1(GetParam().name) + u".png"_s;
    EXPECT_TRUE(m_window->grab().save(pinnedPath)) << pinnedPath.toStdString();
    m_scope.setLanguageCode(u"en"_s);
}

INSTANTIATE_TEST_SUITE_P(ChatPage, MessageSearchSheetRender,
                         ::testing::Values(SearchRenderCase{"light_en", ThemeMode::Light, "en"},
                                           SearchRenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           SearchRenderCase{"light_my", ThemeMode::Light, "my"},
                                           SearchRenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

// A missing fileName differs from a given one: only without a name does the address decide.
struct VideoCase {
    const char *name;
    std::optional<QString> fileName;
    QString fileUrl;
    bool video;
};

class VideoAttachment : public ::testing::TestWithParam<VideoCase> {};

TEST_P(VideoAttachment, FollowsTheExtension)
{
    Attachment a;
    a.fileName = GetParam().fileName;
    a.fileUrl = GetParam().fileUrl;
    EXPECT_EQ(isVideoAttachment(a), GetParam().video);
}

// The last extension counts, in any letter case and without the query: "Clip.MP4?x=1&y=2" is a
// video and so is "a.b.webm". "movie." has an empty extension and "mp4" has no dot, so neither is.
// With "notes.pdf" as the name, an address ending in clip.mp4 changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Names, VideoAttachment,
    ::testing::Values(
        VideoCase{"capital_mp4_with_query", u"Clip.MP4?x=1&y=2"_s, u"https://h/f"_s, true},
        VideoCase{"webm", u"a.b.webm"_s, {}, true}, VideoCase{"image", u"photo.jpg"_s, {}, false},
        VideoCase{"ends_in_dot", u"movie."_s, {}, false}, VideoCase{"no_dot", u"mp4"_s, {}, false},
        VideoCase{"address_without_name", std::nullopt, u"https://h/v/clip.mov?sig=1"_s, true},
        VideoCase{"name_wins_over_address", u"notes.pdf"_s, u"https://h/clip.mp4"_s, false}),
    CaseName{});

} // namespace
} // namespace tavrin::test
