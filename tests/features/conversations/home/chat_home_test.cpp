/*
 * Checks the conversation home in two layers. The first tests call the row's text, badge and
 * motion functions and the tab bar directly, with hand-built values and no service. The later ones
 * put rooms into a fake service, open the home at a given width, click or type, and then compare
 * two things: the state held by the container's providers and the widgets actually shown. Page
 * updates arrive through the event loop, so those tests pump or wait before they look, and
 * searches also need the test clock moved forward.
 */
#include "core/socket/routing/chat_list_signals.h"
#include "fake_service/fake_answer.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_search_page.h"
#include "features/conversations/presentation/home/conversation_list_item.h"
#include "features/conversations/presentation/home/home_wiring.h"
#include "home_fixture.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "support/case_name.h"
#include "support/light_fills.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// ---- the row's rules -------------------------------------------------------

ConversationModel homeRowOf(qint64 unread, std::optional<ParticipantStatus> status)
{
    // Identity and name are fixed, so two rows built here differ only in the unread count and the
    // participant status, the two inputs the badge rules are tested on.
    ConversationModel c;
    c.id = u"1"_s;
    c.slug = u"room-1"_s;
    c.name = u"Buyers"_s;
    c.unreadCount = unread;
    c.participantStatus = status;
    return c;
}

// A badge of nullopt means the row shows no badge at all, which is different from an empty text.
// The last field is the expected result of showsUnread().
struct BadgeCase {
    const char *name;
    qint64 unread;
    std::optional<ParticipantStatus> status;
    std::optional<QString> badge;
    bool nameInFullColour;
};
class HomeRowBadge : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(HomeRowBadge, CountsUpTo99ThenSays99PlusAndNeverForAnInvitation)
{
    // The badge and the unread emphasis are asked of the same row, so a change that suppresses one
    // for an invitation but forgets the other fails here.
    const ConversationModel row = homeRowOf(GetParam().unread, GetParam().status);
    EXPECT_EQ(ConversationListItem::badgeText(row), GetParam().badge);
    EXPECT_EQ(ConversationListItem::showsUnread(row), GetParam().nameInFullColour);
}

// 99 is the last count shown as it is and 100 the first to become "99+". The 99 row also has no
// status, which must count like Active. A Pending row with 5 unread shows neither badge nor
// emphasis.
INSTANTIATE_TEST_SUITE_P(
    Rows, HomeRowBadge,
    ::testing::Values(BadgeCase{"none", 0, ParticipantStatus::Active, std::nullopt, false},
                      BadgeCase{"one", 1, ParticipantStatus::Active, u"1"_s, true},
                      BadgeCase{"ninety_nine", 99, std::nullopt, u"99"_s, true},
                      BadgeCase{"hundred", 100, ParticipantStatus::Active, u"99+"_s, true},
                      BadgeCase{"pending_with_unread", 5, ParticipantStatus::Pending, std::nullopt,
                                false}),
    CaseName{});

// senderId and userId are both optional because the "You" prefix depends on comparing them, and
// either side can be absent.
struct PrefixCase {
    const char *name;
    std::optional<QString> senderId;
    QString senderName;
    std::optional<QString> userId;
    QString text;
    QString messageType;
    QString expected;
};
class HomeRowPreview : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(HomeRowPreview, SaysYouForOwnMessagesElseTheSender)
{
    ConversationModel row = homeRowOf(0, ParticipantStatus::Active);
    // The row carries the newest message twice: as the structured latestMessage, which holds the
    // sender, and as lastMessage, the plain text derived from it. Both are filled from the same
    // object so that they cannot disagree.
    LatestMessage latest;
    latest.senderId = GetParam().senderId;
    latest.senderName = GetParam().senderName;
    latest.messageType = GetParam().messageType;
    latest.message = GetParam().text;
    row.latestMessage = latest;
    row.lastMessage = latest.previewText();
    EXPECT_EQ(ConversationListItem::previewText(row, GetParam().userId,
                                                AppLocalizations::forLanguageCode(u"en")),
              GetParam().expected);
}

// With no signed-in user, sender u1 is still named "Aye", so an absent id never matches. Without a
// sender the text stands alone, with no " : " before it. An image with no text reads "Photo". In
// the delta case the inserts "bold" and " words\n" are joined and the final line break is dropped,
// giving "Aye : bold words".
INSTANTIATE_TEST_SUITE_P(
    Rows, HomeRowPreview,
    ::testing::Values(PrefixCase{"own_message", u"u1"_s, u"Aye"_s, u"u1"_s, u"hello"_s, u"text"_s,
                                 u"You : hello"_s},
                      PrefixCase{"someone_else", u"u2"_s, u"Aye"_s, u"u1"_s, u"hello"_s, u"text"_s,
                                 u"Aye : hello"_s},
                      PrefixCase{"no_user_never_you", u"u1"_s, u"Aye"_s, std::nullopt, u"hi"_s,
                                 u"text"_s, u"Aye : hi"_s},
                      PrefixCase{"no_sender", std::nullopt, QString(), u"u1"_s, u"hi"_s, u"text"_s,
                                 u"hi"_s},
                      PrefixCase{"image_without_text", u"u2"_s, u"Aye"_s, u"u1"_s, QString(),
                                 u"image"_s, u"Aye : Photo"_s},
                      PrefixCase{"delta_body", u"u2"_s, u"Aye"_s, u"u1"_s,
                                 uR"([{"insert":"bold"},{"insert":" words\n"}])"_s, u"text"_s,
                                 u"Aye : bold words"_s}),
    CaseName{});

// latestJson is the raw value of latest_message as the service would send it, and language is the
// code used to pick the translations.
struct DeletedPreviewCase {
    const char *name;
    const char *latestJson;
    const char *language;
    QString expected;
};
class HomeRowDeletedPreview : public ::testing::TestWithParam<DeletedPreviewCase> {};

// The service's newest message as the list reads it, deleted: the row says
// what the conversation's tombstone says, never "You :" with nothing after.
TEST_P(HomeRowDeletedPreview, ReadsAsTheTombstone)
{
    // The case's text is spliced in unquoted, so it has to be a complete JSON object. Going
    // through the parser, instead of filling a model by hand, also covers how the deletion fields
    // are read.
    const QByteArray json =
        R"({"id":"1","slug":"room-1","latest_message":)" + QByteArray(GetParam().latestJson) + "}";
    const Result<ConversationModel> row = ConversationModel::fromJsonText(json, Instant());
    // Stops here when parsing fails, because the next check dereferences data(). The failure is
    // only read for the message in that case.
    ASSERT_TRUE(row.data()) << row.failure()->message.toStdString();
    // The reader is u1 in each case, so sender_id alone decides between "You" and the sender's
    // name.
    EXPECT_EQ(ConversationListItem::previewText(
                  *row.data(), u"u1"_s,
                  AppLocalizations::forLanguageCode(QString::fromLatin1(GetParam().language))),
              GetParam().expected);
}

// Deletion wins over the content: the text "secret" is still in the JSON but must not appear. The
// timer changes the wording: 1 second reads "after seen", while 120 seconds is worked out as 120 /
// 60, "after 2 minutes". In Burmese the tombstone is translated and the sender prefix keeps its
// form. The last case proves that is_deleted false leaves the text alone.
INSTANTIATE_TEST_SUITE_P(
    Rows, HomeRowDeletedPreview,
    ::testing::Values(
        DeletedPreviewCase{"own_emptied",
                           R"({"id":"m1","sender_id":"u1","sender":"Mya","message":"",)"
                           R"("message_type":"text","is_deleted":true})",
                           "en", u"You : Message deleted"_s},
        DeletedPreviewCase{"others_text_kept",
                           R"({"id":"m1","sender_id":"u2","sender":"Aye","message":"secret",)"
                           R"("message_type":"text","is_deleted":true})",
                           "en", u"Aye : Message deleted"_s},
        DeletedPreviewCase{"after_seen",
                           R"({"id":"m1","sender_id":"u2","sender":"Aye","message":null,)"
                           R"("message_type":"image","is_deleted":true,"auto_delete_seconds":1})",
                           "en", u"Aye : Message deleted after seen"_s},
        DeletedPreviewCase{"after_a_window",
                           R"({"id":"m1","sender_id":"u1","sender":"Mya","message":"",)"
                           R"("message_type":"text","is_deleted":true,"auto_delete_seconds":120})",
                           "en", u"You : Message deleted after 2 minutes"_s},
        DeletedPreviewCase{"burmese",
                           R"({"id":"m1","sender_id":"u2","sender":"Aye","message":"",)"
                           R"("message_type":"text","is_deleted":true})",
                           "my", u"Aye : မက်ဆေ့ချ်ကို ဖျက်လိုက်ပါပြီ"_s},
        DeletedPreviewCase{"not_deleted",
                           R"({"id":"m1","sender_id":"u2","sender":"Aye","message":"hi",)"
                           R"("message_type":"text","is_deleted":false})",
                           "en", u"Aye : hi"_s}),
    CaseName{});

TEST(HomeRowMotion, TheRowShakesOnlyEarlyInItsPeriodAndTheBirdPecksLate)
{
    // The argument is the fraction of the period, not a time. For the shake's 2 s period, 0.02 is
    // 40 ms, still inside the 400 ms of movement, and 0.5 is 1000 ms, well into the rest.
    EXPECT_NEAR(ConversationListItem::shakeOffset(0.0), 0.0, 1e-9);
    EXPECT_NEAR(ConversationListItem::shakeOffset(0.02), -4.0, 1e-6) << "first stop is -1";
    // Compared exactly, unlike the moving positions: at rest the offset has to be zero itself, not
    // a small remainder of the interpolation.
    EXPECT_EQ(ConversationListItem::shakeOffset(0.5), 0.0) << "rests after 400 ms of 2 s";
    EXPECT_EQ(ConversationListItem::peckAngle(0.5), 0.0) << "rests for 840 ms";
    EXPECT_NEAR(ConversationListItem::peckAngle(0.75), -35.0, 1e-6) << "a peck tilts anticlockwise";
    // A position beyond the end returns the last stop, 10, and does not carry the slope on past
    // it.
    EXPECT_EQ(ConversationListItem::interpolateStops({0, 10}, 2.0), 10.0) << "clamped";
}

// ---- the tab bar -----------------------------------------------------------

TEST(HomeTabBar, PillsFollowTheCountsAndTheCollectionTabHasNone)
{
    ChatReportTabBar bar(true);
    // The three counts belong to the first three tabs in order. The fourth has no count of its
    // own, so its pill is empty whatever is passed. Zero also gives an empty pill, not "0".
    bar.setCounts(0, 99, 120);
    EXPECT_EQ(bar.pillText(0), QString());
    EXPECT_EQ(bar.pillText(1), u"99"_s);
    EXPECT_EQ(bar.pillText(2), u"99+"_s);
    EXPECT_EQ(bar.pillText(3), QString());
    // The bell follows the same cap as the pills. Setting 0 after 120 checks that the old "99+" is
    // cleared and not left standing.
    HomeIconButton bell(u"assets/svgs/nav/notification_icon.svg"_s, 22, {});
    bell.setBadgeCount(120);
    EXPECT_EQ(bell.badgeText(), u"99+"_s);
    bell.setBadgeCount(0);
    EXPECT_EQ(bell.badgeText(), QString());
}

// ---- the home over the service ---------------------------------------------

struct OpenCase {
    // The width drives the layout, and desktop says which of the two behaviours that width must
    // produce.
    const char *name;
    int width;
    bool desktop;
};
// Takes the parameter through WithParamInterface because HomeFixture already brings in the test
// base class; TestWithParam would add a second one.
class HomeOpensARow
    : public HomeFixture
    , public ::testing::WithParamInterface<OpenCase> {};

TEST_P(HomeOpensARow, InThePanelOnTheDesktopAndAsAPageOnNarrowWindows)
{
    put(homeRoom(u"1"_s, u"Buyers"_s));
    put(homeRoom(u"2"_s, u"Sellers"_s));
    openHome(GetParam().width, 2);
    // The slug is read from the row that is about to be clicked, so the test does not depend on
    // which of the two rooms is listed first.
    const QString first = page->listView(0)->row(0).conversation.slug;
    clickRow(0, 0);
    if (GetParam().desktop) {
        // On the desktop the click only changes the selection. The panel follows the provider, the
        // window keeps its single route, and the row is drawn as selected.
        EXPECT_EQ(container->read(selectedChatProvider), first);
        EXPECT_NE(waitShown(u"detail:"_s + first), nullptr) << "the panel shows the chat";
        EXPECT_EQ(window->depth(), 1) << "nothing is pushed on the desktop";
        EXPECT_TRUE(page->listView(0)->row(0).selected);
    } else {
        // The narrow layout leaves the selection empty and pushes a page instead. The depth has to
        // reach 2 before the top route is read, otherwise the name compared would be that of the
        // home itself.
        EXPECT_EQ(container->read(selectedChatProvider), std::nullopt);
        ASSERT_TRUE(waitUntil([&] {
            pump();
            return window->depth() == 2;
        }));
        EXPECT_EQ(window->topRoute()->objectName(), u"detail:"_s + first);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, HomeOpensARow,
                         ::testing::Values(OpenCase{"desktop", 1280, true},
                                           OpenCase{"narrow", 600, false}),
                         CaseName{});

// Adds nothing to the fixture; it gives the unparameterised page tests a suite of their own.
class HomePage : public HomeFixture {};

TEST_F(HomePage, KeyboardOpensTheCurrentRowAndSelectingAClientClearsTheChat)
{
    put(homeRoom(u"1"_s, u"Buyers"_s));
    // The third argument makes this a client room: it turns up as the single row of list 1, while
    // the Chat list gets only "Buyers".
    put(homeRoom(u"9"_s, u"Outside"_s, true));
    openHome(1280, 1);
    ConversationListView *chats = page->listView(0);
    // Return opens the current row, so the list needs both the focus and a current index before
    // the key is sent.
    chats->setFocus();
    chats->setCurrentIndex(chats->model()->index(0, 0));
    QTest::keyClick(chats, Qt::Key_Return);
    pump();
    EXPECT_EQ(container->read(selectedChatProvider), u"room-1"_s);

    // Moves from tab 0 to tab 1 by keyboard. The page and the provider are both checked because
    // each holds the tab index and they must agree.
    QTest::keyClick(page->tabBar(), Qt::Key_Right);
    pump();
    EXPECT_EQ(page->currentTab(), 1);
    EXPECT_EQ(container->read(chatReportTabIndexProvider), 1);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page->listView(1)->rowCount() == 1;
    }));
    clickRow(1, 0);
    EXPECT_EQ(container->read(selectedClientProvider), u"room-9"_s);
    EXPECT_EQ(container->read(selectedChatProvider), std::nullopt) << "one selection at a time";
    // Going back to the Chat tab shows that the chat was really closed by choosing the client, not
    // merely hidden behind the other tab.
    page->selectTab(0);
    pump();
    EXPECT_NE(waitShown(u"conversationDetailEmptyView"_s), nullptr);
}

// The home open while the theme changes (the account's theme arriving after
// the first frame) shows its empty page and its placeholders in the new
// colours, as a home built afterwards does; an empty company's list shows its
// empty view, not rows of placeholders.
TEST_F(HomePage, AThemeSwitchReachesTheEmptyPageAndThePlaceholders)
{
    openHome(1280);
    auto *empty = waitShown(u"conversationDetailEmptyView"_s);
    ASSERT_NE(empty, nullptr);
    auto *list = waitShown(u"conversationEmptyView"_s);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->findChild<QWidget *>(u"ghostRows"_s), nullptr) << "no skeleton rows";
    // Kept from before the switch, so the later comparison shows that the colour changed as well
    // as that it matches the new theme.
    const QColor light = empty->palette().color(QPalette::Window);
    themeController().setMode(ThemeMode::Dark);
    pump();
    // Searched for again instead of reusing the earlier pointer, so the check holds whether the
    // page recolours its view or builds a new one.
    auto *emptyNow = waitShown(u"conversationDetailEmptyView"_s);
    ASSERT_NE(emptyNow, nullptr);
    EXPECT_NE(emptyNow->palette().color(QPalette::Window), light);
    EXPECT_EQ(emptyNow->palette().color(QPalette::Window), appColors(theme()).pageBackground);
    // Looks at the painted picture of the page, which catches thin rules and backgrounds that no
    // palette check above asks about. An empty list means no light fill was found.
    EXPECT_EQ(test::lightFillsShown(page, page->grab().toImage()), QStringList())
        << "the rules under the header and beside the list follow it too";
    page->selectTab(3);
    pump();
    auto *placeholder = waitShown(u"homeSlotPlaceholder"_s);
    ASSERT_NE(placeholder, nullptr);
    const auto *title = placeholder->findChild<QLabel *>(u"emptyTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), theme().scheme.onSurface)
        << "the collection tab's placeholder follows the theme too";
    themeController().setMode(ThemeMode::Light);
    pump();
}

TEST_F(HomePage, EmptyErrorAndSearchStatesLeaveTheListAsItWas)
{
    openHome(1280);
    EXPECT_NE(waitShown(u"conversationEmptyView"_s), nullptr);
    EXPECT_NE(shown(u"emptyCreateConversation"_s), nullptr) << "the Chat list offers creation";

    // The room is added after the home has opened, so the page still shows its empty view until
    // the Chat list is loaded again by hand.
    put(homeRoom(u"1"_s, u"Buyers"_s));
    runTask(container
                ->read(conversationListProvider(
                           ConversationListKey{u"co-1"_s, ConversationListType::Chat})
                           .notifier())
                .loadConversations());
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page->listView(0)->rowCount() == 1 && page->listView(0)->isVisible();
    }));

    // A search the service fails shows the error view; its retry searches again.
    click(shown(u"homeSearchToggle"_s));
    auto *field = waitShown<CommonSearchField>(u"homeSearchField"_s);
    ASSERT_NE(field, nullptr);
    // The failure is meant for the first search only; the retry below has to get the normal answer
    // and find the row.
    service.script("GET", u"/conversation/list"_s, FakeResponse::message(500, u"Server Error"_s));
    field->setText(u"Buy"_s);
    // The search waits on the clock after typing, so the test moves it by 300 ms instead of
    // sleeping. The retry and the next search need the same step.
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_NE(waitShown(u"conversationErrorView"_s), nullptr);
    click(shown(u"conversationErrorRetry"_s));
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page->listView(0)->isVisible() && page->listView(0)->rowCount() == 1;
    }));

    // Nothing matches: the view says so; blanks search nothing and show the rows.
    field->setText(u"zzz"_s);
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_NE(waitShown(u"conversationEmptyView"_s), nullptr);
    EXPECT_EQ(shown(u"emptyCreateConversation"_s), nullptr) << "no creation while searching";
    // No clock step here: blanks start no search, so the rows must return as soon as the page has
    // been pumped.
    field->setText(u"   "_s);
    pump();
    EXPECT_TRUE(page->listView(0)->isVisible());
    EXPECT_EQ(page->listView(0)->rowCount(), 1);
    click(shown(u"homeSearchClose"_s));
    EXPECT_EQ(container->read(chatReportSearchQueryProvider), QString());

    // Changing the flag alone reaches nothing on screen. Invalidating the provider makes the
    // company be worked out again, now as none.
    hasCompany = false;
    container->invalidate(currentCompanyProvider);
    EXPECT_NE(waitShown(u"homeNoCompany"_s), nullptr);
}

// answer is what the dialog returns and sameRow picks the row to click. The last three are
// expectations: whether the clicked row becomes the selection, whether the save callback ran, and
// whether the dialog was used.
struct EditCase {
    const char *name;
    DismissEditChoice answer;
    bool sameRow;
    bool opens;
    bool saved;
    bool asked;
};
class HomeEditGuard
    : public HomeFixture
    , public ::testing::WithParamInterface<EditCase> {
protected:
    // Replaces the dialog with one that answers at once with the case's choice, so no window has
    // to be found and clicked.
    std::vector<Override> extraOverrides() override
    {
        return {dismissEditDialogProvider.overrideWith([this](Ref &) {
            return DismissEditDialog(
                [this](QWidget *) -> QCoro::Task<DismissEditChoice> { return answerWith(this); });
        })};
    }
    // Takes the fixture as a parameter because a coroutine keeps its parameters in its own frame,
    // whereas a lambda's captures live in the lambda object and may be gone when the body resumes.
    static QCoro::Task<DismissEditChoice> answerWith(HomeEditGuard *self)
    {
        ++self->asked;
        co_return GetParam().answer;
    }
    // Counts how often the dialog was used, which tells "not asked" apart from "asked and answered
    // Close".
    int asked = 0;
};

TEST_P(HomeEditGuard, AnUnsavedEditAsksBeforeAnotherRowOpens)
{
    put(homeRoom(u"1"_s, u"Buyers"_s));
    put(homeRoom(u"2"_s, u"Sellers"_s));
    openHome(1280, 2);
    const QString first = page->listView(0)->row(0).conversation.slug;
    const QString second = page->listView(0)->row(1).conversation.slug;
    selectChatConversation(*container, first);
    // The guard's situation is built from three providers: a message being edited, the flag that
    // it has unsaved changes, and the function that saves it. The function writes to a local of
    // this test, so it is only good while the body runs.
    ChatMessage editing;
    editing.id = u"m1"_s;
    container->read(editingMessageProvider.notifier()).setState(editing);
    container->read(editDirtyProvider.notifier()).setState(true);
    bool saved = false;
    container->read(messageEditSaveProvider.notifier()).setState(std::function<void()>([&saved] {
        saved = true;
    }));
    pump();
    clickRow(0, GetParam().sameRow ? 0 : 1);
    pump();
    const QString tapped = GetParam().sameRow ? first : second;
    // When the row must not open, the selection has to be still the first room. In the same-row
    // case both values are that room, so the real proof there is the check on asked.
    EXPECT_EQ(container->read(selectedChatProvider), GetParam().opens ? tapped : first);
    EXPECT_EQ(saved, GetParam().saved);
    EXPECT_EQ(asked > 0, GetParam().asked);
}

// Save runs the callback yet stays on the first room; only Dismiss moves on to the second. The
// same-row case is given Close as its answer, but that answer must never be requested.
INSTANTIATE_TEST_SUITE_P(
    Answers, HomeEditGuard,
    ::testing::Values(
        EditCase{"dismiss_opens", DismissEditChoice::Dismiss, false, true, false, true},
        EditCase{"save_stays", DismissEditChoice::Save, false, false, true, true},
        EditCase{"close_stays", DismissEditChoice::Close, false, false, false, true},
        EditCase{"same_row_never_asks", DismissEditChoice::Close, true, true, false, false}),
    CaseName{});

TEST_F(HomePage, TheCreateOperationMakesTheGroupAndRefreshesOnlyFetchedLists)
{
    openHome(1280);
    ASSERT_NE(waitShown(u"conversationEmptyView"_s), nullptr);
    // Runs the operation directly, without its dialog, and waits for it to finish before the
    // requests are counted.
    runTask(page->createConversation(u"Marketing"_s, false, false));
    pump();
    EXPECT_EQ(service.requests("POST", u"/conversation/create"_s).size(), 1);
    // A refresh after creating must not load lists nobody has opened. The Report tab was not
    // shown, so hasFetched has to be false still, while the Chat list below gains the new group.
    EXPECT_FALSE(container
                     ->read(conversationListProvider(
                         ConversationListKey{u"co-1"_s, ConversationListType::Report}))
                     .hasFetched)
        << "an unfetched Report list stays unfetched";
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page->listView(0)->rowCount() == 1;
    }));
}

TEST_F(HomePage, TheReportTabSelectsTheOwnReportOnceAndPinsTheMemoriesForTheOwner)
{
    owner = true;
    // This report gets a far later update time than the user's own, so ordering by time alone
    // would put it first.
    QJsonObject other = homeRoom(u"40"_s, u"Team report"_s, false, u"feed"_s);
    other.insert(u"updated_at"_s, u"2031-01-01T08:00:00.000000Z"_s);
    put(other);
    QJsonObject own = homeRoom(u"41"_s, u"My report"_s, false, u"feed"_s);
    // This field marks the report as the user's own, which is what both the first place and the
    // automatic selection depend on.
    own.insert(u"is_chat_role_participant"_s, true);
    put(own);
    openHome(1280);
    page->selectTab(2);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return page->listView(2)->rowCount() == 2;
    }));
    EXPECT_EQ(page->listView(2)->row(0).conversation.slug, u"room-41"_s)
        << "the user's own report leads, even against a newer one";
    EXPECT_EQ(container->read(chatReportSelectedReportProvider), u"room-41"_s);
    EXPECT_NE(shown(u"homeCoreMemoryRow"_s), nullptr);

    // Chosen otherwise, the auto-selection does not come back on a rebuild.
    clickRow(2, 1);
    // Row 1 is the team report, since the own one leads. Leaving the tab and coming back must keep
    // this choice and not pick room-41 again.
    EXPECT_EQ(container->read(chatReportSelectedReportProvider), u"room-40"_s);
    page->selectTab(0);
    page->selectTab(2);
    pump();
    EXPECT_EQ(container->read(chatReportSelectedReportProvider), u"room-40"_s);

    click(shown(u"homeCoreMemoryRow"_s));
    // The memories and a report exclude each other: choosing the memories row sets its flag and
    // empties the report selection.
    EXPECT_TRUE(container->read(chatReportCoreMemorySelectedProvider));
    EXPECT_EQ(container->read(chatReportSelectedReportProvider), std::nullopt);
    EXPECT_NE(waitShown(u"homeSlotPlaceholder"_s), nullptr)
        << "the memories' own page comes with its area";
}

// A chat opened on the Chat tab stays open when the Report list arrives
// after it: the user's own report is chosen for them only on the tab that
// shows it. It used to take the selection over and close the chat.
TEST_F(HomePage, AChatOpenedBeforeTheReportsArriveStaysOpen)
{
    put(homeRoom(u"1"_s, u"Buyers"_s));
    QJsonObject own = homeRoom(u"41"_s, u"My report"_s, false, u"feed"_s);
    own.insert(u"is_chat_role_participant"_s, true);
    put(own);
    openHome(1280, 1);
    clickRow(0, 0);
    ASSERT_EQ(container->read(selectedChatProvider), u"room-1"_s);
    // Loaded while the Chat tab is shown, as the program's start-up does.
    const ConversationListKey reports{u"co-1"_s, ConversationListType::Report};
    runTask(container->read(conversationListProvider(reports).notifier()).loadConversations());
    // Makes sure the report really arrived. Without it, the checks that nothing was selected would
    // also pass on an empty list.
    ASSERT_EQ(container->read(conversationListProvider(reports)).conversations.size(), 1);
    pump();
    EXPECT_EQ(container->read(selectedChatProvider), u"room-1"_s);
    EXPECT_EQ(container->read(chatReportSelectedReportProvider), std::nullopt);
    EXPECT_NE(shown(u"detail:room-1"_s), nullptr) << "the chat stays open";

    // Showing the tab is what triggers the choice, even though the list was already loaded before.
    page->selectTab(2);
    ASSERT_TRUE(waitUntil([&] {
        pump();
        return container->read(chatReportSelectedReportProvider) == u"room-41"_s;
    })) << "the Report tab, shown, still picks the user's report";
}

TEST_F(HomePage, TheActiveSlugOfTheListsFollowsTheOpenRoom)
{
    (void)container->read(conversationListActiveSlugBridgeProvider);
    // The bridge is read once above for its effect, not its value; from then on it copies the open
    // room to the lists. Clearing the room has to be copied too, or a closed room would stay
    // marked as active.
    container->read(activeConversationProvider.notifier()).setState(u"room-5"_s);
    EXPECT_EQ(container->read(conversationListActiveSlugProvider), u"room-5"_s);
    container->read(activeConversationProvider.notifier()).setState(std::nullopt);
    EXPECT_EQ(container->read(conversationListActiveSlugProvider), std::nullopt);
}

TEST_F(HomePage, BannedFromTheSelectedChatClosesItsPanelWithAToast)
{
    put(homeRoom(u"1"_s, u"Buyers"_s));
    openHome(1280, 1);
    clickRow(0, 0);
    ASSERT_EQ(container->read(selectedChatProvider), u"room-1"_s);
    // The name is only blanks, so the toast has to fall back to "the conversation" instead of
    // showing a gap. The slug matches the selected chat, which is why the panel closes.
    container->read(selfMembershipEventProvider.notifier())
        .setState(SelfMembershipEvent{.isBanned = true, .name = u"  "_s, .slug = u"room-1"_s});
    pump();
    EXPECT_EQ(container->read(selectedChatProvider), std::nullopt);
    EXPECT_EQ(AppToast::liveMessage(), u"You were removed from the conversation"_s);
    EXPECT_NE(waitShown(u"conversationDetailEmptyView"_s), nullptr);
}

} // namespace
} // namespace tavrin::test
