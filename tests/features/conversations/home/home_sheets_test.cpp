/*
 * Walks the sheets and pages reached from the home lists: archiving, creating a conversation,
 * answering an invitation, searching, and restoring an archived chat. Rooms are put into the fake
 * service first, the window is then opened at a narrow or wide width, and real mouse and key
 * events drive the widgets. Timed behaviour moves only when the test advances the clock, while
 * answers from the service are awaited by pumping until a condition holds. The checks then compare
 * three things: the widgets on screen, the requests the service received and the live toast.
 */
#include "fake_service/fake_answer.h"
#include "features/conversations/presentation/archive_notifiers.h"
#include "features/conversations/presentation/home/archive_confirm_side_sheet.h"
#include "features/conversations/presentation/home/archived_chats_view.h"
#include "features/conversations/presentation/home/chat_search_page.h"
#include "features/conversations/presentation/home/create_conversation_side_sheet.h"
#include "home_fixture.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/fields/common_text_field.h"
#include "support/case_name.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

class HomeSheets : public HomeFixture {};

TEST_F(HomeSheets, ArchiveSwipeArmsThreeSecondsAfterTheTickAndTheRowLeaves)
{
    put(homeRoom(u"1"_s, u"Buyers"_s));
    put(homeRoom(u"2"_s, u"Sellers"_s));
    openHome(600, 2);
    ConversationListView *list = page->listView(0);
    // Kept by value because the row is gone by the end, when the slug must be missing from the
    // list and present in the archive.
    const QString slug = list->row(0).conversation.slug;
    ASSERT_TRUE(list->row(0).archivable) << "the creator may archive on a narrow window";
    const QRect rect = list->rowRect(0);
    // Swipe left past half the button, then tap the revealed button.
    swipeRow(0, 0, 60);
    // A drag of 60 pixels is enough for the row to settle at the full button width instead of
    // sliding back. The click that follows lands 20 pixels inside the row's right edge, where the
    // button now lies.
    EXPECT_EQ(list->swipeOffsetOf(0), ConversationListItem::kSwipeWidth);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rect.right() - 20, rect.center().y()));
    pump();

    auto *button = waitShown<CommonButton>(u"archiveSheetAction"_s);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());
    // The caption may sit in the button's text or in its options, so whichever is filled is
    // compared. The full three seconds are shown before the box is ticked, as the countdown starts
    // with the tick.
    EXPECT_EQ(button->text().isEmpty() ? button->options().label : button->text(),
              u"Archived (3s)"_s);
    click(shown(u"archiveSheetConfirmed"_s));
    EXPECT_FALSE(button->isEnabled()) << "ticked, counting";
    // The countdown is checked just short of its end and at its end: 3 - 2 leaves "Archived (1s)"
    // and a disabled button, one more second leaves 0, which drops the suffix and enables it.
    clock.advance(std::chrono::seconds(2));
    pump();
    EXPECT_FALSE(button->isEnabled()) << "two seconds are not enough";
    EXPECT_EQ(button->options().label, u"Archived (1s)"_s);
    clock.advance(std::chrono::seconds(1));
    pump();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->options().label, u"Archived"_s);
    click(button);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"archiveSheetAction"_s) == nullptr;
    }));
    EXPECT_EQ(service.requests("POST", u"/conversation/{slug}/archive"_s).size(), 1);
    EXPECT_EQ(AppToast::liveMessage(), u"Chat archived"_s);
    // The sheet closing and the row leaving are separate events, so each gets its own wait.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return list->rowCount() == 1;
    }));
    EXPECT_NE(list->row(0).conversation.slug, slug);
    EXPECT_EQ(container->read(archivedConversationsProvider).conversations.first().slug, slug);
}

TEST_F(HomeSheets, AFailedArchiveShowsItsToastAndKeepsTheRowAndTheArmedSheet)
{
    put(homeRoom(u"1"_s, u"Buyers"_s));
    openHome(1280, 1);
    const Conversation conversation = page->listView(0)->row(0).conversation;
    // The sheet is opened directly instead of by a swipe, since this test is about the answer to
    // the request. The empty callback lets the task run on while the test clicks.
    QCoro::connect(ArchiveConfirmSideSheet::show(page, *container, conversation), page, [] {});
    click(waitShown(u"archiveSheetConfirmed"_s));
    clock.advance(std::chrono::seconds(3));
    pump();
    // Scripted after the list has loaded and just before the click, so that only the archive
    // request fails.
    service.script("POST", u"/conversation/{slug}/archive"_s,
                   FakeResponse::message(500, u"Server Error"_s));
    auto *button = shown<CommonButton>(u"archiveSheetAction"_s);
    ASSERT_TRUE(button && button->isEnabled());
    click(button);
    // The toast marks the moment the failure has been handled. Checking the sheet and the row
    // earlier would pass even if they were removed afterwards.
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage().has_value();
    }));
    EXPECT_NE(shown(u"archiveSheetAction"_s), nullptr) << "the sheet stays for another try";
    EXPECT_TRUE(button->isEnabled()) << "still ticked, countdown at 0";
    EXPECT_EQ(page->listView(0)->rowCount(), 1) << "the list is as it was";
}

// Either created is true and error is empty, or created is false and error holds the exact message
// expected under the field.
struct NameCase {
    const char *name;
    QString typed;
    std::optional<QString> error;
    bool created;
};
class HomeCreateSheet
    : public HomeFixture
    , public ::testing::WithParamInterface<NameCase> {};

TEST_P(HomeCreateSheet, TheTrimmedNameMustHoldTwoToFiftyCharacters)
{
    openHome(1280);
    ASSERT_NE(waitShown(u"conversationEmptyView"_s), nullptr);
    click(shown(u"homeCreateConversation"_s));
    auto *name = waitShown<CommonTextField>(u"createConversationName"_s);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->lineEdit(), nullptr);
    name->lineEdit()->setFocus();
    QTest::keyClicks(name->lineEdit(), GetParam().typed);
    // Return in the field submits the form, so the create button is not needed.
    QTest::keyClick(name->lineEdit(), Qt::Key_Return);
    pump();
    // An accepted name ends the test here: the sheet that holds the name field has closed, so the
    // checks below, which read that field, apply to rejected names only.
    if (GetParam().created) {
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return shown(u"createConversationSideSheet"_s) == nullptr;
        })) << "the sheet closes once created";
        ASSERT_EQ(service.requests("POST", u"/conversation/create"_s).size(), 1);
        const QJsonObject body = service.requests("POST", u"/conversation/create"_s).first().json();
        // What is sent is the trimmed name. For the last case 54 characters are typed and 50
        // arrive at the service.
        EXPECT_EQ(body.value(u"name"_s).toString(), GetParam().typed.trimmed());
        return;
    }
    auto *error = waitShown<QLabel>(u"createConversationNameError"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), GetParam().error.value_or(QString()));
    EXPECT_TRUE(service.requests("POST", u"/conversation/create"_s).isEmpty());
    EXPECT_NE(shown(u"createConversationSideSheet"_s), nullptr) << "the input is kept";
    EXPECT_EQ(name->text(), GetParam().typed);
}

// The cases sit on the edges of the rule. Three blanks trim to nothing and count as missing, not
// as too short; 50 characters pass and 51 fail; 2 + 50 + 2 typed characters pass because the
// length is taken after trimming.
INSTANTIATE_TEST_SUITE_P(
    Names, HomeCreateSheet,
    ::testing::Values(NameCase{"blank", u"   "_s, u"Conversation name is required"_s, false},
                      NameCase{"one_character", u"A"_s,
                               u"Conversation name must be at least 2 characters"_s, false},
                      NameCase{"fifty_characters", QString(50, u'n'), std::nullopt, true},
                      NameCase{"fifty_one_characters", QString(51, u'n'),
                               u"Conversation name must be less than 50 characters"_s, false},
                      NameCase{"trimmed_blanks_do_not_count", u"  "_s + QString(50, u'n') + u"  "_s,
                               std::nullopt, true}),
    CaseName{});

TEST_F(HomeSheets, AcceptingAnInvitationOnANarrowWindowReplacesItsPage)
{
    QJsonObject invited = homeRoom(u"7"_s, u"Planning"_s);
    // The pending status is what makes a click on the row open the invitation instead of the
    // messages.
    invited.insert(u"participant_status"_s, u"pending"_s);
    put(invited);
    openHome(600, 1);
    clickRow(0, 0);
    ASSERT_NE(waitShown(u"invitationAcceptView"_s), nullptr);
    // Depth 2 is the list page plus the invitation. It must still be 2 after accepting, because a
    // detail page stacked on top would make it 3 and going back would return to an invitation
    // already answered.
    EXPECT_EQ(window->depth(), 2);
    EXPECT_EQ(shown<QLabel>(u"invitationMembers"_s)->text(), u"3 Members"_s);
    click(shown(u"invitationAccept"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return window->topRoute() && window->topRoute()->objectName() == u"detail:room-7"_s;
    }));
    EXPECT_EQ(window->depth(), 2) << "the invitation page was replaced, not stacked";
    EXPECT_EQ(AppToast::liveMessage(), u"Invitation accepted successfully"_s);
    window->pop();
    pump();
    EXPECT_EQ(window->topRoute(), page) << "going back leads to the list";
}

TEST_F(HomeSheets, DecliningPopsTheInvitationAndAFailureLeavesItInPlace)
{
    QJsonObject invited = homeRoom(u"7"_s, u"Planning"_s);
    invited.insert(u"participant_status"_s, u"pending"_s);
    // With one participant the room counts as a direct chat, so the member line is absent; the
    // previous test leaves the fixture's count and reads "3 Members".
    invited.insert(u"participant_count"_s, 1);
    put(invited);
    openHome(600, 1);
    clickRow(0, 0);
    ASSERT_NE(waitShown(u"invitationAcceptView"_s), nullptr);
    EXPECT_EQ(shown(u"invitationMembers"_s), nullptr) << "a direct chat has no member line";
    // The scripted failure answers the first click only. The second click gets the service's
    // normal answer, which shows that declining can be tried again from the same view.
    service.script("POST", u"/conversation/decline-invitation/{id}"_s,
                   FakeResponse::message(500, u"Server Error"_s));
    click(shown(u"invitationDecline"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return AppToast::liveMessage().has_value();
    }));
    EXPECT_EQ(window->depth(), 2) << "a failure keeps the view";
    // Without the reset the failure's toast could still be live, and the last check could not tell
    // which click produced the message.
    AppToast::reset();
    click(shown(u"invitationDecline"_s));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return window->depth() == 1;
    }));
    EXPECT_EQ(AppToast::liveMessage(), u"Invitation declined"_s);
}

TEST_F(HomeSheets, TheSearchPageShowsOnlyTheSectionsWithHits)
{
    put(homeRoom(u"1"_s, u"Alpha chat"_s));
    put(homeRoom(u"2"_s, u"Beta chat"_s));
    // The room made with the feed type is the hit expected in section 2, while the plain rooms
    // belong to section 0.
    put(homeRoom(u"3"_s, u"Alpha report"_s, false, u"feed"_s));
    window->resize(600, 800);
    auto *search = new ChatSearchPage(*container);
    (void)window->push(search);
    window->show();
    pump();
    EXPECT_NE(shown(u"chatSearchIdle"_s), nullptr);
    // Typing switches to the loading view at once, though the search itself waits until the clock
    // has moved 300 ms.
    QTest::keyClicks(search->field(), u"alpha"_s);
    EXPECT_NE(shown(u"chatSearchLoading"_s), nullptr) << "nothing partial while searching";
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"chatSearchResults"_s) != nullptr;
    }));
    EXPECT_NE(shown(u"chatSearchSection_0"_s), nullptr);
    EXPECT_EQ(shown(u"chatSearchSection_1"_s), nullptr) << "no client hits: no section";
    EXPECT_NE(shown(u"chatSearchSection_2"_s), nullptr);
    EXPECT_EQ(search->section(0)->rowCount(), 1);
    EXPECT_EQ(search->section(2)->rowCount(), 1);

    search->field()->setText(u"nothing-like-it"_s);
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_NE(waitShown(u"chatSearchNone"_s), nullptr);
    // Blank text needs no clock step: the page goes straight back to idle without a search.
    search->field()->setText(u"   "_s);
    pump();
    EXPECT_NE(shown(u"chatSearchIdle"_s), nullptr) << "blanks keep the idle view";

    search->field()->setText(u"beta"_s);
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        // Section 0 also had one row for "alpha", so the count alone could be satisfied by old
        // rows; the section must be visible as well.
        return search->section(0)->isVisible() && search->section(0)->rowCount() == 1;
    }));
    const QRect row = search->section(0)->rowRect(0);
    QTest::mouseClick(search->section(0)->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return window->topRoute()->objectName() == u"detail:room-2"_s;
    }));
}

// desktop tells whether the detail stands beside the list, and so appears unasked, or has to be
// opened by clicking the row.
struct ArchivedCase {
    const char *name;
    int width;
    bool desktop;
};
class HomeArchivedChats
    : public HomeFixture
    , public ::testing::WithParamInterface<ArchivedCase> {};

TEST_P(HomeArchivedChats, ReadsAnArchivedChatUnderItsWatermarkAndRestoresIt)
{
    QJsonObject old = homeRoom(u"30"_s, u"Old launch"_s);
    old.insert(u"is_archived"_s, true);
    old.insert(u"archived_at"_s, u"2026-01-05T09:00:00.000000Z"_s);
    put(old);
    window->resize(GetParam().width, 800);
    auto *view = new ArchivedChatsView(*container);
    (void)window->push(view);
    window->show();
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return view->list()->isVisible() && view->list()->rowCount() == 1;
    }));
    if (!GetParam().desktop) {
        QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->list()->rowRect(0).center());
        pump();
    }
    auto *watermark = waitShown<TiledWatermark>(u"archivedWatermark"_s);
    ASSERT_NE(watermark, nullptr) << "the first archived chat shows without a selection";
    // Only the beginning is compared, including the three spaces after the title, so the test does
    // not depend on the text that follows.
    EXPECT_TRUE(watermark->options().text.startsWith(u"Archive Conversation   "_s));
    EXPECT_NE(shown(u"readonly:room-30"_s), nullptr) << "the messages are read, never written";

    click(shown(u"archivedRestore"_s));
    auto *button = waitShown<CommonButton>(u"archiveSheetAction"_s);
    ASSERT_NE(button, nullptr);
    // Restoring uses the same sheet and the same three second wait as archiving; only the caption
    // and the request differ.
    EXPECT_EQ(button->options().label, u"Restore (3s)"_s);
    click(shown(u"archiveSheetConfirmed"_s));
    clock.advance(std::chrono::seconds(3));
    pump();
    EXPECT_EQ(button->options().label, u"Restore"_s);
    click(button);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return shown(u"archivedDetailView"_s) == nullptr;
    })) << "the restored chat leaves the view";
    EXPECT_EQ(service.requests("POST", u"/conversation/{slug}/unarchive"_s).size(), 1);
    EXPECT_EQ(AppToast::liveMessage(), u"Chat unarchived"_s);
    EXPECT_TRUE(container->read(archivedConversationsProvider).conversations.isEmpty());
    // In the narrow window the detail is a route of its own above this view. If it were popped
    // twice, the archive view would go with it and no longer be on top.
    EXPECT_EQ(window->topRoute(), view) << "a pushed detail closes once";
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeArchivedChats,
                         ::testing::Values(ArchivedCase{"desktop", 1280, true},
                                           ArchivedCase{"narrow", 600, false}),
                         CaseName{});

} // namespace
} // namespace tavrin::test
