/*
 * Paints the chat page in light and dark and in two languages, saves the pictures as PNG files,
 * and checks the few facts about them that can be measured. The tests set theme and language
 * first, then seed the room, open the page and bring it into a state by writing to the providers
 * it watches. Theme and language live outside the page, so the tests also put the language back
 * when they are done. A second fixture changes one of the two under an open page and compares the
 * result with a freshly opened one.
 */
#include "chat_page_fixture.h"
#include "core/socket/routing/chat_list_signals.h"
#include "features/chat/presentation/chat_page/chat_list_overlays.h"
#include "features/chat/presentation/chat_page/chat_message_pane.h"
#include "features/chat/presentation/chat_page/message_list_view.h"
#include "features/chat/presentation/room_view_state.h"
#include "features/member/domain/confidentiality_activation.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/shown_looks.h"

#include <QJsonArray>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The name ends the picture's file name, so two cases sharing a name would overwrite each other's
// pictures.
struct RenderCase {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class ChatPageRender
    : public ChatPageFixture
    , public ::testing::WithParamInterface<RenderCase> {
protected:
    // Pumps first, so that a state set just before the call has reached the widgets when the
    // window is grabbed. Scene "bubbles" in case "light_en" becomes bubbles_light_en.png. A failed
    // write fails the test but lets the remaining scenes be painted.
    void save(const QString &scene)
    {
        pump();
        const QString path = renderOutputDir(u"chat_page"_s) + u'/' + scene + u'_' +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }
};

// Takes one page through its states in turn. Selection, edit and jump loading are undone before
// the next picture; the confidential mark stays on for the pictures after it. The inactive state
// comes last because it takes the composer away.
TEST_P(ChatPageRender, LeavesPicturesOfThePage)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, u"0"_s},
                                                  {u"message"_s, u"Aung joined"_s},
                                                  {u"message_type"_s, u"system"_s},
                                                  {u"system_message_type"_s, u"member_joined"_s}});
    m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, u"0"_s},
                                                  {u"message"_s, u"Su joined"_s},
                                                  {u"message_type"_s, u"system"_s},
                                                  {u"system_message_type"_s, u"member_joined"_s}});
    seedService(kChatPageRoom, 4);
    m_chat->putMessage(
        kChatPageRoom,
        QJsonObject{{u"sender_id"_s, kSocketTestUser},
                    {u"message"_s, u"Thanks @[Aung](8), the files are on the shared drive "
                                   u"and the long line wraps inside its bubble."_s},
                    {u"message_type"_s, u"text"_s},
                    {u"type"_s, u"send"_s}});
    // A reaction chip, a reply quote and a link in the painted rows.
    const QJsonObject quoted = m_chat->putMessage(
        kChatPageRoom,
        QJsonObject{{u"sender_id"_s, kChatPagePeer},
                    {u"sender"_s, u"Aung"_s},
                    {u"message"_s, u"The plan is at https://example.org/plan"_s},
                    {u"message_type"_s, u"text"_s},
                    {u"type"_s, u"receive"_s},
                    {u"is_seen"_s, true},
                    {u"reacts"_s, QJsonArray{QJsonObject{{u"type"_s, u"👍"_s},
                                                         {u"user_id"_s, kSocketTestUser}}}}});
    // The reply carries the whole object that putMessage returned for the quoted message, so that
    // one has to be put first.
    m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kSocketTestUser},
                                                  {u"sender"_s, u"Mya"_s},
                                                  {u"message"_s, u"Looks good to me"_s},
                                                  {u"message_type"_s, u"text"_s},
                                                  {u"type"_s, u"send"_s},
                                                  {u"is_seen"_s, true},
                                                  {u"reply_to"_s, quoted}});
    seedService(kChatPageRoom, 2, /*own=*/true);
    Conversation group = designTeamGroup(5);
    ChatDetailPage &page = openPage(kChatPageRoom, group);
    save(u"bubbles"_s);

    // Messages count from the oldest: 0 and 1 are the join notices, so 3 is the second of the four
    // seeded messages and not a system row.
    page.startSelection(room().state().messages.at(3).id);
    save(u"selection"_s);
    // The selection is held by the room's provider, so it is cleared there; otherwise it would
    // still be on in the edit picture.
    m_container->read(messageSelectionProvider(kChatPageRoom).notifier()).clear();

    // The newest message is one of the two own ones seeded last, so the edit is of the user's own
    // text.
    page.startEdit(room().state().messages.last());
    save(u"edit"_s);
    m_container->read(editingMessageProvider.notifier()).setState(std::optional<ChatMessage>());

    m_container->read(memberConfidentialSlugsProvider.notifier())
        .setState(QSet<QString>{kChatPageRoom});
    save(u"confidential"_s);

    // The flag is set by hand with no jump under way, which holds the skeleton still for the
    // picture until the flag is cleared again.
    m_container->read(chatJumpLoadingProvider(kChatPageRoom).notifier()).setState(true);
    save(u"jump_skeleton"_s);
    m_container->read(chatJumpLoadingProvider(kChatPageRoom).notifier()).setState(false);

    // A membership event about the user's own place in this room is enough to swap the composer
    // for the notice; the page is not opened again.
    m_container->read(selfMembershipEventProvider.notifier())
        .setState(std::optional(SelfMembershipEvent{true, u"Mya"_s, kChatPageRoom}));
    save(u"inactive"_s);
    EXPECT_NE(shown(u"bannedNotice"_s), nullptr);
    EXPECT_EQ(shown(u"composerSlot"_s), nullptr);
    m_scope.setLanguageCode(u"en"_s);
}

// Selects a word by double click, first in a reply's body and then in its quote. Rows are painted
// and have no child widgets to aim at, so the points come from asking the list what lies at a
// position. The Burmese body has no spaces, so its picture shows how a word is picked without
// them.
TEST_P(ChatPageRender, LeavesPicturesOfTextSelection)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    const QJsonObject quoted = m_chat->putMessage(
        kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                   {u"sender"_s, u"Aung"_s},
                                   {u"message"_s, u"The plan is ready for review"_s},
                                   {u"message_type"_s, u"text"_s},
                                   {u"type"_s, u"receive"_s},
                                   {u"is_seen"_s, true}});
    m_chat->putMessage(kChatPageRoom, QJsonObject{{u"sender_id"_s, kChatPagePeer},
                                                  {u"sender"_s, u"Aung"_s},
                                                  {u"message"_s, u"နေကောင်းလားခင်ဗျား"_s},
                                                  {u"message_type"_s, u"text"_s},
                                                  {u"type"_s, u"receive"_s},
                                                  {u"is_seen"_s, true},
                                                  {u"reply_to"_s, quoted}});
    openPage();
    MessageListView *list = m_page->pane()->list();
    // The first point (top down) on the newest row's quote, and on its body,
    // looked for on that row only (each point asks the list for a hit).
    std::optional<QPoint> onQuote;
    std::optional<QPoint> onBody;
    const QString replyId = room().state().messages.last().id;
    const std::optional<int> replyRow = indexOf(replyId);
    ASSERT_TRUE(replyRow);
    // Cut to the viewport, because a click can land only on the part of the row that is in view.
    const QRect area = list->rowRect(*replyRow) & list->viewport()->rect();
    // Goes over the row in steps of 2 px and stops after the line on which the second of the two
    // points is found.
    for (int y = area.top(); y <= area.bottom() && !(onQuote && onBody); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const auto hit = list->hitAt(QPoint(x, y));
            if (!hit || hit->second.messageId != replyId)
                continue;
            // The text position only where a point is still looked for.
            const bool quote = hit->second.kind == ChatRowHitKind::Quote && !onQuote;
            const bool body = hit->second.kind == ChatRowHitKind::Bubble && !onBody;
            if (!quote && !body)
                continue;
            // Empty where there is no text under the point, and an empty optional equals neither 5
            // nor 3, so such points are passed over.
            const std::optional<int> position = list->bodyPositionAt(QPoint(x, y));
            // In "The plan is ready for review" the word "plan" takes up positions 4 to 7, so 5
            // lies inside it and the double click has to select that word.
            if (quote && position == 5)
                onQuote = QPoint(x, y);
            else if (body && position == 3)
                onBody = QPoint(x, y);
        }
    ASSERT_TRUE(onQuote && onBody);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, *onBody);
    save(u"text_selection_word"_s);
    // The second double click must replace the first selection: the text expected below is the
    // quote's word alone, with nothing left from the body.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, *onQuote);
    save(u"text_selection_quote"_s);
    EXPECT_EQ(list->selectedText(), u"plan"_s);
    m_scope.setLanguageCode(u"en"_s);
}

// Scrolled up over the user's own rows and the member's, the button sits
// with its disc 12 px from the list's right and bottom edges, and wherever
// the list rests, nothing the rows paint (the own bubbles and their avatars
// at the right) lies under the disc.
TEST_P(ChatPageRender, TheScrollToLatestButtonLeavesTheRowsUncovered)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    // Even numbers are the user's own and odd ones the peer's, so the two sides take turns and own
    // rows keep passing the right edge, where the button sits. The 24 rows have to overflow the
    // list, which the scroll bar check confirms.
    for (int i = 0; i < 24; ++i) {
        const bool own = i % 2 == 0;
        m_chat->putMessage(kChatPageRoom,
                           QJsonObject{{u"sender_id"_s, own ? kSocketTestUser : kChatPagePeer},
                                       {u"sender"_s, own ? u"Mya"_s : u"Aung"_s},
                                       {u"message"_s, u"note %1 with a few more words"_s.arg(i)},
                                       {u"message_type"_s, u"text"_s},
                                       {u"type"_s, own ? u"send"_s : u"receive"_s},
                                       {u"is_seen"_s, true}});
    }
    ChatDetailPage &page = openPage();
    ChatMessagePane *pane = page.pane();
    MessageListView *list = pane->list();
    ASSERT_TRUE(list->verticalScrollBar()->isVisible());
    int restsLookedAt = 0;
    for (int step = 0; step < 10; ++step) {
        // Ten steps of 53 rest the list at different offsets, so the disc is held against
        // different parts of the rows and not just one lucky gap.
        list->scrollByUser(53);
        pump();
        const auto *button = shown<ScrollToLatestButton>(u"scrollToLatest"_s);
        if (!button)
            continue;
        // Counts the rests at which the button was there. Without the check after the loop, a
        // button that never shows would let the test pass with nothing measured.
        ++restsLookedAt;
        // The disc is given in the button's own coordinates and is moved into the pane's, where
        // the margins are measured.
        const QRect disc = button->discRect().translated(button->mapTo(pane, QPoint()));
        // QRect::right() is the last column inside the rectangle, hence the 1: in a pane 400 wide
        // a disc ending at column 387 leaves 400 - 1 - 387 = 12.
        EXPECT_EQ(pane->width() - 1 - disc.right(), 12);
        EXPECT_EQ(pane->height() - 1 - disc.bottom(), 12);
        EXPECT_TRUE(pane->rect().contains(button->geometry())) << "the badge stays on the list";
        // The viewport is grabbed by itself, so the image holds what the rows paint and not the
        // button above them.
        const QImage rows = list->viewport()->grab().toImage();
        // The image starts at the viewport's corner, so the disc is mapped from the pane into the
        // viewport before its pixels are looked at.
        const QRect under(list->viewport()->mapFrom(pane, disc.topLeft()), disc.size());
        EXPECT_EQ(inkWithin(rows, under, theme().scheme.surface), 0)
            << "the rows paint under the disc at offset " << list->offset();
        // Step 5 is the sixth scroll, 6 x 53 = 318 from the start; one rest is enough for the
        // picture.
        if (step == 5)
            save(u"scroll_to_latest"_s);
    }
    EXPECT_GE(restsLookedAt, 5) << "the button shows once the newest row is off the list";
    m_scope.setLanguageCode(u"en"_s);
}

INSTANTIATE_TEST_SUITE_P(ChatPage, ChatPageRender,
                         ::testing::Values(RenderCase{"light_en", ThemeMode::Light, "en"},
                                           RenderCase{"dark_en", ThemeMode::Dark, "en"},
                                           RenderCase{"light_my", ThemeMode::Light, "my"},
                                           RenderCase{"dark_my", ThemeMode::Dark, "my"}),
                         CaseName{});

enum class PageSwitch : quint8 { language, theme };

struct PageSwitchCase {
    const char *name;
    PageSwitch change;
};

// An open page follows the switch at once and shows what the same page
// opened afterwards shows.
class ChatPageLiveSwitch
    : public ChatPageFixture
    , public ::testing::WithParamInterface<PageSwitchCase> {
protected:
    // Resetting here and not at the end of the test means that a test which stops early still
    // leaves light mode and English behind. It comes before the base teardown, while the fixture
    // is still whole.
    void TearDown() override
    {
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en"_s);
        ChatPageFixture::TearDown();
    }
};

// Reads the looks of one page before and after the switch, then opens the same room again and
// takes that page as the measure. A part that reads its colours or words just once, when it is
// built, would differ between the two.
TEST_P(ChatPageLiveSwitch, ShowsWhatAPageOpenedAfterTheChangeShows)
{
    themeController().setMode(ThemeMode::Light);
    m_scope.setLanguageCode(u"en"_s);
    seedService(kChatPageRoom, 3);
    Conversation group = designTeamGroup(5);
    // The header's line then names the confidential mark and the members.
    m_container->read(memberConfidentialSlugsProvider.notifier())
        .setState(QSet<QString>{kChatPageRoom});
    ChatDetailPage &page = openPage(kChatPageRoom, group);
    const QStringList before = shownLooks(&page);
    switch (GetParam().change) {
    case PageSwitch::language: m_scope.setLanguageCode(u"my"_s); break;
    case PageSwitch::theme: themeController().setMode(ThemeMode::Dark); break;
    }
    pump();
    const QStringList after = shownLooks(&page);
    // Guards the comparison below: if the switch did nothing at all, both pages would look alike
    // and the test would pass for the wrong reason.
    EXPECT_NE(after, before) << "the change shows on the open page";
    // The open page's looks were already stored in a list, so opening a second page here cannot
    // alter them.
    EXPECT_EQ(after, shownLooks(&openPage(kChatPageRoom, group)));
}

INSTANTIATE_TEST_SUITE_P(ChatPage, ChatPageLiveSwitch,
                         ::testing::Values(PageSwitchCase{"language", PageSwitch::language},
                                           PageSwitchCase{"theme", PageSwitch::theme}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
