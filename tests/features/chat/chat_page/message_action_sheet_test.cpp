/*
 * Checks the message action sheet by itself and on a chat page. The first tests build it from a
 * set of callbacks, which decide the rows it has, and compare row names and labels in English and
 * Burmese. The page tests narrow the window so that a long press brings up the sheet, tap an
 * entry, wait for the sheet to close, and then look at what the tap led to: a request, a reply
 * target, the emoji picker or the reactors panel. That wait matters, since a later opening must
 * not find the earlier sheet.
 */
#include "chat_page_fixture.h"
#include "features/chat/presentation/chat_page/message_action_bottom_sheet.h"
#include "features/chat/presentation/message_view/message_reactions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/emoji/common_emoji_picker.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

TEST(MessageActionSheet, ShowsExactlyTheGivenRowsInItsOwnOrder)
{
    // With no callback set there are no rows and no strip of quick reactions.
    MessageActionBottomSheet empty(MessageSheetActions{});
    EXPECT_EQ(empty.rowNames(), QStringList());
    EXPECT_EQ(empty.findChild<QWidget *>(u"sheetQuickReactions"_s), nullptr);

    // Given in another order: Retry first, Delete last, the pin row as "Unpin".
    MessageSheetActions given;
    // Changes only what the pin row says; the row itself comes from onPin.
    given.isPinned = true;
    given.onDelete = [] {};
    given.onCopy = [] {};
    given.onPin = [] {};
    given.onRetry = [] {};
    // Brings the strip of quick reactions, which is a widget of its own and does not appear in
    // rowNames().
    given.onQuickReact = [](QString) {};
    MessageActionBottomSheet sheet(std::move(given));
    EXPECT_EQ(sheet.rowNames(),
              (QStringList{u"sheetRetry"_s, u"sheetPin"_s, u"sheetCopy"_s, u"sheetDelete"_s}));
    EXPECT_EQ(sheet.findChild<QWidget *>(u"sheetPin"_s)->accessibleName(), u"Unpin"_s);
    EXPECT_NE(sheet.findChild<QWidget *>(u"sheetQuickReactions"_s), nullptr);
}

// Sets 17 callbacks, one for each entry in the two label lists below. onQuickReact is left out
// because it adds no row. A new row needs its callback here and its label at the same position in
// both lists.
MessageSheetActions everySheetAction()
{
    MessageSheetActions all;
    all.isPinned = true;
    all.onRetry = [] {};
    all.onEmojiPickerTap = [](QPoint) {};
    all.onShowReactors = [] {};
    all.onReply = [] {};
    all.onBuzz = [] {};
    all.onComment = [] {};
    all.onForward = [] {};
    all.onPin = [] {};
    all.onShareInfo = [] {};
    all.onTranslate = [] {};
    all.onViewDetail = [] {};
    all.onEdit = [] {};
    all.onSelect = [] {};
    all.onEditHistory = [] {};
    all.onCopy = [] {};
    all.onExportMarkdown = [] {};
    all.onDelete = [] {};
    return all;
}

// What each row says, top to bottom, as its accessible name and its painted
// label (which must agree).
QStringList sheetRowLabels(const MessageActionBottomSheet &sheet)
{
    QStringList out;
    // Relies on each row name being the object name of a child that holds a "sheetRowLabel". A
    // mismatch is recorded with the row's name and the loop goes on, so one run reports every
    // differing row.
    for (const QString &name : sheet.rowNames()) {
        const auto *tile = sheet.findChild<QWidget *>(name);
        const auto *text = tile->findChild<QLabel *>(u"sheetRowLabel"_s);
        EXPECT_EQ(text->text(), tile->accessibleName()) << name.toStdString();
        out.append(tile->accessibleName());
    }
    return out;
}

// In the sheet's own order, not the alphabet's. "Unpin" stands here because everySheetAction()
// sets isPinned.
const QStringList kSheetLabelsEnglish{
    u"Retry"_s,           u"React"_s,        u"Show who reacted"_s,
    u"Reply"_s,           u"Buzz"_s,         u"Comment"_s,
    u"Forward"_s,         u"Unpin"_s,        u"Share Information"_s,
    u"Translate"_s,       u"View Detail"_s,  u"Edit"_s,
    u"Select"_s,          u"Edit History"_s, u"Copy"_s,
    u"Export Markdown"_s, u"Delete"_s};
// Matches the English list position by position; "Buzz" reads the same in both.
const QStringList kSheetLabelsBurmese{
    u"ထပ်ကြိုးစားရန်"_s,     u"တုံ့ပြန်ရန်"_s,       u"တုံ့ပြန်သူများကို ပြရန်"_s, u"အကြောင်းပြန်ရန်"_s,
    u"Buzz"_s,           u"မှတ်ချက်"_s,        u"ထပ်ဆင့်ပို့ရန်"_s,         u"ပင်ဖြုတ်ရန်"_s,
    u"အချက်အလက် မျှဝေရန်"_s, u"ဘာသာပြန်ရန်"_s,    u"အသေးစိတ် ကြည့်ရန်"_s,    u"ပြင်ဆင်ရန်"_s,
    u"ရွေးချယ်ရန်"_s,       u"ပြင်ဆင်မှု မှတ်တမ်း"_s, u"ကူးယူရန်"_s,           u"Markdown အဖြစ် ထုတ်ရန်"_s,
    u"ဖျက်ရန်"_s};

// Built before it has a window, the sheet speaks the language of the window
// it lands in and follows a switch there while open.
TEST(MessageActionSheet, RowsSpeakTheWindowsLanguageAndFollowASwitch)
{
    QWidget window;
    LocalizationScope scope(&window, AppLocalizations::forLanguageCode(u"my"));
    // Made without a parent, so it cannot know the scope's language yet. setParent() then puts it
    // under the window, which also takes ownership of it.
    auto *sheet = new MessageActionBottomSheet(everySheetAction());
    sheet->setParent(&window);
    EXPECT_EQ(sheetRowLabels(*sheet), kSheetLabelsBurmese);
    scope.setLanguageCode(u"en");
    EXPECT_EQ(sheetRowLabels(*sheet), kSheetLabelsEnglish);
    // Switching back shows that the sheet keeps following after its first change.
    scope.setLanguageCode(u"my");
    EXPECT_EQ(sheetRowLabels(*sheet), kSheetLabelsBurmese);
}

class ChatPageActionSheet : public ChatPageFixture {
protected:
    // The width is set before a test opens the page, so the page is narrow from the start.
    void SetUp() override
    {
        ChatPageFixture::SetUp();
        m_window->resize(600, 800); // a narrow window: no hover actions
    }

    // Null while no sheet is shown; both waiting helpers below depend on that.
    MessageActionBottomSheet *sheet() const
    {
        return shown<MessageActionBottomSheet>(u"messageActionSheet"_s);
    }

    // Uses the same gesture that opens the menu on a wide page. It waits for a sheet to appear, so
    // it suits only messages where one is expected.
    void openSheetOn(const QString &messageId)
    {
        openMenuOn(messageId);
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return sheet() != nullptr;
        }));
    }

    // Finds its target by object name, so it takes rows and quick reactions alike. What the tap
    // sets off may come after the sheet has closed, so callers wait for that separately.
    void tapAndWaitClosed(const QString &name)
    {
        click(shown(name));
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return sheet() == nullptr;
        }));
    }
};

TEST_F(ChatPageActionSheet, ALongPressOnANarrowPageOpensTheSheetWithTheMessagesActions)
{
    // Two messages from the other side and then one of our own, so first() is theirs and last() is
    // mine.
    seedService(kChatPageRoom, 2);
    seedService(kChatPageRoom, 1, /*own=*/true);
    openPage();
    const ChatMessage theirs = room().state().messages.first();
    const ChatMessage mine = room().state().messages.last();

    openSheetOn(theirs.id);
    // The sheet replaces the menu; the two must not open together.
    EXPECT_EQ(shown(u"messageActionMenu"_s), nullptr);
    EXPECT_EQ(sheet()->rowNames(),
              (QStringList{u"sheetReact"_s, u"sheetReply"_s, u"sheetForward"_s, u"sheetPin"_s,
                           u"sheetTranslate"_s, u"sheetSelect"_s, u"sheetCopy"_s}));
    // A quick reaction: the sheet goes first, then the reaction is sent.
    tapAndWaitClosed(u"sheetQuickReact:👍"_s);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !m_service.requests("POST", u"/message/{id}/react"_s).isEmpty();
    }));

    openSheetOn(mine.id);
    // Our own message gains Buzz, Edit and Delete and loses React, along with the strip of quick
    // reactions checked next.
    EXPECT_EQ(sheet()->rowNames(),
              (QStringList{u"sheetReply"_s, u"sheetBuzz"_s, u"sheetForward"_s, u"sheetPin"_s,
                           u"sheetTranslate"_s, u"sheetEdit"_s, u"sheetSelect"_s, u"sheetCopy"_s,
                           u"sheetDelete"_s}));
    EXPECT_EQ(sheet()->findChild<QWidget *>(u"sheetQuickReactions"_s), nullptr);
    tapAndWaitClosed(u"sheetReply"_s);
    pump();
    ASSERT_TRUE(m_container->read(replyToMessageProvider(kChatPageRoom)));
    EXPECT_EQ(m_container->read(replyToMessageProvider(kChatPageRoom))->id, mine.id);

    // While selecting, a long press opens nothing.
    m_page->startSelection(theirs.id);
    pump();
    // Calls openMenuOn() directly, since openSheetOn() would wait for a sheet that must not come.
    openMenuOn(theirs.id);
    EXPECT_EQ(sheet(), nullptr);
}

TEST_F(ChatPageActionSheet, TheReactRowOpensTheFullPickerAndThePickReactsOnce)
{
    seedService(kChatPageRoom, 2);
    openPage();
    const ChatMessage theirs = room().state().messages.first();
    openSheetOn(theirs.id);
    tapAndWaitClosed(u"sheetReact"_s);
    CommonEmojiPicker *picker = nullptr;
    // The picker can exist before its emojis are loaded, so both are awaited before a category is
    // selected.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        picker = m_window->findChild<CommonEmojiPicker *>();
        return picker && picker->isLoaded();
    }));
    picker->selectCategory(1);
    // value(0) gives an empty string when the category shows nothing, and the assertion then stops
    // the test before it clicks an empty cell.
    const QString emoji = picker->shownEmojis().value(0);
    ASSERT_FALSE(emoji.isEmpty());
    // Cell 0 is where the first shown emoji sits, so the click must pick the one read above.
    QTest::mouseClick(picker->grid(), Qt::LeftButton, {}, picker->cellRect(0).center());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return !m_service.requests("POST", u"/message/{id}/react"_s).isEmpty();
    }));
    const QList<FakeRequest> reacts = m_service.requests("POST", u"/message/{id}/react"_s);
    ASSERT_EQ(reacts.size(), 1);
    EXPECT_EQ(reacts.first().params.value(u"id"_s), theirs.id);
    // Looks for the emoji's UTF-8 bytes in the raw body, so the check does not depend on the name
    // of the field that carries it.
    EXPECT_TRUE(reacts.first().body.contains(emoji.toUtf8())) << reacts.first().body.toStdString();
    // The picker closed with its pick; nothing else reacts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deletions queued with deleteLater() have just been run, so a second reaction sent while the
    // picker is torn down would show in the count below.
    pump();
    EXPECT_EQ(m_service.requests("POST", u"/message/{id}/react"_s).size(), 1);
}

TEST_F(ChatPageActionSheet, AMessageWithReactionsOffersWhoReactedInASheetOfItsOwn)
{
    // Stored before the plain message that follows, so that one is last in the room. The id is
    // taken from the stored object because the service assigns it.
    const QString reacted =
        m_chat
            ->putMessage(
                kChatPageRoom,
                QJsonObject{{u"sender_id"_s, kChatPagePeer},
                            {u"sender"_s, u"Aung"_s},
                            {u"message"_s, u"lunch at noon"_s},
                            {u"message_type"_s, u"text"_s},
                            {u"type"_s, u"receive"_s},
                            {u"is_seen"_s, true},
                            {u"reacts"_s, QJsonArray{QJsonObject{{u"id"_s, 1},
                                                                 {u"type"_s, u"👍"_s},
                                                                 {u"user_id"_s, u"9"_s},
                                                                 {u"user_name"_s, u"Su"_s}}}}})
            .value(u"id"_s)
            .toString();
    seedService(kChatPageRoom, 1);
    openPage();
    openSheetOn(room().state().messages.last().id);
    EXPECT_FALSE(sheet()->rowNames().contains(u"sheetReactors"_s)) << "no reactions, no row";
    // Reply is tapped only to close this sheet before the next one opens.
    tapAndWaitClosed(u"sheetReply"_s);
    openSheetOn(reacted);
    ASSERT_TRUE(sheet()->rowNames().contains(u"sheetReactors"_s));
    tapAndWaitClosed(u"sheetReactors"_s);
    ReactorsPanel *panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return (panel = shown<ReactorsPanel>(u"reactorsPanel"_s)) != nullptr;
    }));
    // The number counts reactions, and this message carries a single one.
    EXPECT_EQ(panel->title(), u"Reactions 1"_s);
    EXPECT_EQ(panel->width(), m_window->width()) << "the narrow form's sheet";
}

TEST_F(ChatPageActionSheet, OnABurmesePageTheSheetSpeaksBurmeseAndFollowsASwitch)
{
    seedService(kChatPageRoom, 1, /*own=*/true);
    // Set before the page opens, so the sheet is created on a page that is already Burmese.
    m_scope.setLanguageCode(u"my");
    openPage();
    openSheetOn(room().state().messages.first().id);
    // The same nine rows as for our own message above. The pin row says "Pin" here because the
    // seeded message is not pinned.
    EXPECT_EQ(sheetRowLabels(*sheet()),
              (QStringList{u"အကြောင်းပြန်ရန်"_s, u"Buzz"_s, u"ထပ်ဆင့်ပို့ရန်"_s, u"ပင်ထိုးရန်"_s, u"ဘာသာပြန်ရန်"_s,
                           u"ပြင်ဆင်ရန်"_s, u"ရွေးချယ်ရန်"_s, u"ကူးယူရန်"_s, u"ဖျက်ရန်"_s}));
    // The sheet stays open across the switch, so its existing rows have to change their text.
    m_scope.setLanguageCode(u"en");
    EXPECT_EQ(sheetRowLabels(*sheet()),
              (QStringList{u"Reply"_s, u"Buzz"_s, u"Forward"_s, u"Pin"_s, u"Translate"_s, u"Edit"_s,
                           u"Select"_s, u"Copy"_s, u"Delete"_s}));
}

} // namespace
} // namespace tavrin::test
