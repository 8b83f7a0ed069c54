/*
 * Drives the members side sheet with mouse clicks and key presses and checks both the widgets
 * shown and what reached the fake service. The fixture adds company members outside the
 * conversation and a recording chat opener, and each test then opens the sheet and works through
 * its tabs, pickers and confirmations. Replies arrive asynchronously, so the tests wait for a
 * named widget or a store change before going on. Two stores matter: m_members holds the company's
 * people, m_rosters the rows of the conversation. The last suite saves a picture of every tab in
 * several looks.
 */
#include "conversation_sheet_fixture.h"

#include "app/member_role_wiring.h"
#include "fake_service/wait_until.h"
#include "features/company/domain/company_settings.h"
#include "features/member/presentation/invite_member_notifier.h"
#include "features/member/presentation/members_side_sheet.h"
#include "features/member/presentation/profile_quick_view.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/tab_controller.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

class MembersSheet : public test::ConversationSheets {
protected:
    std::vector<Override> extraOverrides() override
    {
        // Starts from the base fixture's list, so its overrides stay in force and the ones here
        // are added to them.
        std::vector<Override> overrides = ConversationSheets::extraOverrides();
        for (Override &each : memberRoleWiringOverrides())
            overrides.push_back(std::move(each));
        // Personal chats with anyone, so that the chat buttons show.
        overrides.push_back(isChattingRestrictedProvider.overrideWithValue(false));
        // Records the slug in place of navigating, so a test can compare m_opened with the chat it
        // expected.
        overrides.push_back(personalChatOpenerProvider.overrideWithValue(PersonalChatOpener(
            [this](ProviderContainer &, QWidget *, QString slug) { m_opened.append(slug); })));
        return overrides;
    }

    void SetUp() override
    {
        // Must run first: it fills m_roles and m_members, which the lines below use.
        ConversationSheets::SetUp();
        // Two company members outside the room, for the add tab.
        const QJsonObject staff = test::fakeMemberRole(m_roles->rolesOf(kCompany).at(2));
        m_members->put(kCompany,
                       test::fakeMemberRow(u"m10"_s, u"Ten Outside"_s, u"active"_s, staff));
        m_members->put(kCompany,
                       test::fakeMemberRow(u"m11"_s, u"Eleven Outside"_s, u"active"_s, staff));
        // m1 is in the company as well as in the conversation, which lets the add tab be checked
        // for leaving out people who have already joined.
        m_members->put(kCompany, test::fakeMemberRow(u"m1"_s, u"Member One"_s, u"active"_s, staff));
    }

    // Opens the sheet and waits until it is visible. A sheet that does not appear is reported with
    // EXPECT and returned as null, since ASSERT cannot be used in a function that returns a value.
    MembersSideSheet *openSheet(bool external = false)
    {
        // The task is kept in a member so that it outlives this function while the test goes on
        // using the sheet.
        m_sheetTask.emplace(
            showMembersSideSheet(*m_container, m_window.get(), kRosterSlug, external));
        MembersSideSheet *sheet = waitShown<MembersSideSheet>(u"membersSideSheet"_s);
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }

    /// Clicks the tab bar at the middle of tab `index` of four.
    void clickTab(MembersSideSheet *sheet, int index)
    {
        auto *bar = sheet->findChild<CommonTabBar *>(u"membersSheetTabs"_s);
        ASSERT_NE(bar, nullptr);
        // Each tab is a quarter of the bar, so its middle lies at (2 * index + 1) / 8 of the
        // width. For a bar 400 wide, index 2 gives 400 * 5 / 8 = 250, halfway between 200 and 300.
        // Multiplying before dividing keeps the integer rounding small.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          QPoint(bar->width() * (2 * index + 1) / 8, bar->height() / 2));
        pump();
    }

    std::optional<QCoro::Task<>> m_sheetTask;
    QStringList m_opened;
};

TEST_F(MembersSheet, TabsAndSearchFilterTheRoster)
{
    MembersSideSheet *sheet = openSheet();
    // The remove button depends on the permissions, so waiting for it makes the later check that
    // u1 has none meaningful.
    ASSERT_NE(waitShown(u"memberRemove_m1"_s), nullptr) << "once the permissions are in";
    ASSERT_NE(shown(u"memberRow_u1"_s), nullptr);
    QStringList headers;
    // findChildren also returns hidden labels, so only the visible headers are collected.
    for (QLabel *header : sheet->findChildren<QLabel *>(u"memberGroupHeader"_s))
        if (header->isVisible())
            headers.append(header->text());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(headers, (QStringList{u"Admin (1)"_s, u"Participant (1)"_s}));
    EXPECT_EQ(shown(u"memberRemove_u1"_s), nullptr) << "the company owner has no remove button";

    QLineEdit *edit = sheet->search()->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    // Typed in capitals to show that the match ignores case.
    QTest::keyClicks(edit, u"MEMBER"_s);
    pump();
    EXPECT_EQ(shown(u"memberRow_u1"_s), nullptr);
    EXPECT_NE(shown(u"memberRow_m1"_s), nullptr);
    // The rows are already filtered while the debounced text is still empty, so the visible list
    // does not wait for the debounce. Only advancing the fake clock by 400 ms lets the debounced
    // value catch up.
    EXPECT_EQ(m_container->read(memberSheetSearchProvider(kRosterSlug)).debounced, QString());
    m_clock.advance(400ms);
    EXPECT_EQ(m_container->read(memberSheetSearchProvider(kRosterSlug)).debounced, u"MEMBER"_s);

    clickTab(sheet, 2);
    EXPECT_EQ(sheet->tabs()->index(), 2);
    EXPECT_NE(waitShown(u"bannedRow_m3"_s), nullptr);
    clickTab(sheet, 3);
    EXPECT_NE(waitShown(u"pendingRow_m2"_s), nullptr);
}

TEST_F(MembersSheet, BanAndRestoreAfterTheirConfirmations)
{
    openSheet();
    click(waitShown(u"memberRemove_m1"_s));
    click(waitShown(u"confirmButton"_s));
    ASSERT_TRUE(waitGone(u"memberRow_m1"_s));
    // Row 1 of the roster is m1. A ban changes its status and leaves the row in place, which is
    // why m3 can still be read at index 3 further down.
    EXPECT_EQ(m_rosters->rowsOf(kRosterSlug).at(1).value(u"status"_s).toString(), u"banned"_s);

    auto *sheet = shown<MembersSideSheet>(u"membersSideSheet"_s);
    clickTab(sheet, 2);
    ASSERT_NE(waitShown(u"bannedRow_m1"_s), nullptr);
    click(waitShown(u"memberRestore_m3"_s));
    click(waitShown(u"confirmButton"_s));
    ASSERT_TRUE(waitGone(u"bannedRow_m3"_s));
    EXPECT_EQ(m_rosters->rowsOf(kRosterSlug).at(3).value(u"status"_s).toString(), u"active"_s);
}

TEST_F(MembersSheet, AFailedBanSaysSorryAndKeepsTheRow)
{
    const QString participant =
        m_rosters->rowsOf(kRosterSlug).at(1).value(u"participant_id"_s).toString();
    // The ban route is addressed by the participant id and not the user id. The reply has to be
    // scripted before the clicks that send the request.
    m_service.script(
        "POST", kRosterPath + u'/' + participant + u"/ban"_s,
        test::FakeResponse::message(422, u"Members of this group cannot be removed."_s));
    openSheet();
    click(waitShown(u"memberRemove_m1"_s));
    click(waitShown(u"confirmButton"_s));
    QLabel *message = nullptr;
    // Each round pumps events and then searches the whole window, because the message may be shown
    // outside the sheet.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        for (QLabel *label : m_window->findChildren<QLabel *>())
            if (label->isVisible() &&
                label->text() == u"Members of this group cannot be removed."_s)
                message = label;
        return message != nullptr;
    }));
    // The row may leave the list only after the service accepts the ban, so a refusal has to keep
    // it.
    EXPECT_NE(shown(u"memberRow_m1"_s), nullptr);
}

TEST_F(MembersSheet, RoleChangeThroughThePicker)
{
    openSheet();
    // The badge is drawn before the permissions arrive, and taps only after.
    ASSERT_NE(waitShown(u"memberRemove_m1"_s), nullptr) << "once the permissions are in";
    click(waitShown(u"memberRoleBadge_m1"_s));
    auto *confirm = waitShown<QWidget>(u"rolePickerConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing picked yet";
    // Waits for the role list to load, so that the button's state below depends on the choice made
    // and not on missing roles.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return m_container->read(chatRoleListProvider).hasValue();
    }));
    // The current role again keeps the button off; another role turns it on.
    m_container->read(rolePickerSelectionProvider(QString()).notifier()).setState(u"participant"_s);
    pump();
    EXPECT_FALSE(confirm->isEnabled());
    // Sets the selection through its provider instead of clicking a role; the pump that follows
    // lets the button react.
    m_container->read(rolePickerSelectionProvider(QString()).notifier()).setState(u"admin"_s);
    pump();
    EXPECT_TRUE(confirm->isEnabled());
    click(confirm);
    click(waitShown(u"confirmButton"_s));
    // Waits on the service's own row, which proves that the change was sent and not just drawn.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return m_rosters->rowsOf(kRosterSlug).at(1).value(u"conversation_role"_s).toString() ==
               u"admin"_s;
    }));
}

TEST_F(MembersSheet, AddingOneMemberAtATime)
{
    MembersSideSheet *sheet = openSheet();
    clickTab(sheet, 1);
    ASSERT_NE(waitShown(u"addMemberRow_m10"_s), nullptr);
    EXPECT_EQ(shown(u"addMemberRow_m1"_s), nullptr) << "already in the conversation";
    // Waits for the second member's button before the first invite begins, so both rows are known
    // to be loaded.
    QWidget *other = waitShown(u"addMemberInvite_m11"_s);
    click(waitShown(u"addMemberInvite_m10"_s));
    auto *confirm = waitShown<QWidget>(u"rolePickerConfirm"_s);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isEnabled()) << "starts at observer";
    EXPECT_TRUE(m_container->read(anyMemberInvitingProvider));
    // A second invite while this one runs does nothing.
    if (QWidget *again = shown(u"addMemberInvite_m11"_s))
        click(again);
    (void)other;
    EXPECT_EQ(m_window->findChildren<QWidget *>(u"conversationRolePicker"_s).size(), 1);
    click(confirm);
    // Waits for the request to be recorded, since json() below needs one to be there.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return m_service.lastRequest("POST", u"/conversation/invite"_s).has_value();
    }));
    EXPECT_EQ(m_service.requests("POST", u"/conversation/invite"_s).size(), 1);
    const QJsonObject body = m_service.lastRequest("POST", u"/conversation/invite"_s)->json();
    // No role was picked in the test, so the request carries the picker's starting choice.
    EXPECT_EQ(body.value(u"chat_role"_s).toString(), u"observer"_s);
    EXPECT_EQ(body.value(u"slug"_s).toString(), kRosterSlug);
    ASSERT_TRUE(waitGone(u"addMemberRow_m10"_s)) << "invited members leave the list";
    EXPECT_FALSE(m_container->read(anyMemberInvitingProvider));

    // Closing the picker with its cross sends nothing and gives the flag back.
    click(waitShown(u"addMemberInvite_m11"_s));
    click(waitShown(u"rolePickerClose"_s));
    EXPECT_TRUE(waitGone(u"conversationRolePicker"_s));
    EXPECT_FALSE(m_container->read(anyMemberInvitingProvider));
    // Still 1, counting only the invite sent for m10.
    EXPECT_EQ(m_service.requests("POST", u"/conversation/invite"_s).size(), 1);
}

TEST_F(MembersSheet, PersonalChatFromAMemberRow)
{
    openSheet();
    QWidget *chat = waitShown(u"memberChat_m1"_s);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(shown(u"memberChat_u1"_s), nullptr) << "not with oneself";
    // The answer is set before the click because the request uses it: no first value, and the slug
    // the opener should receive.
    m_chats->answer = PersonalChatOutcome{std::nullopt, u"dm-m1"_s};
    click(chat);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !m_opened.isEmpty();
    }));
    EXPECT_EQ(m_opened, QStringList{u"dm-m1"_s});
    // The question names the company and then the member, so c1/m1 shows that both were passed on.
    EXPECT_EQ(m_chats->asked, QStringList{u"c1/m1"_s});
}

// One look to draw. `name` ends up in the picture's file name, so two looks with the same name
// would overwrite each other's pictures.
struct MembersSheetLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class MembersSheetRenders
    : public MembersSheet
    , public ::testing::WithParamInterface<MembersSheetLook> {};

TEST_P(MembersSheetRenders, EveryTab)
{
    // Theme and language are set before the sheet opens, so it is built with them from the start.
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    MembersSideSheet *sheet = openSheet(true);
    ASSERT_NE(waitShown(u"memberRow_m1"_s), nullptr);
    // Listed in tab order, since the same index picks both the tab and the word in its file name.
    const char *tabs[] = {"members", "add", "removed", "pending"};
    for (int i = 0; i < 4; ++i) {
        sheet->tabs()->setIndex(i);
        // Pumps until the loading marker is no longer shown, so the picture has the tab's rows in
        // it.
        test::waitUntil([&] {
            pump();
            return shown(u"memberTabLoading"_s) == nullptr;
        });
        // For the add tab in the dark_my look this gives conversation_members_add_dark_my.png.
        const QString path = test::renderOutputDir(u"members"_s) + u"/conversation_members_"_s +
                             QString::fromLatin1(tabs[i]) + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        // Only the saving is checked; the picture is not compared with an earlier one, so a change
        // in looks has to be judged by eye.
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }
}

// Two themes times two languages, with four tabs each, make 16 pictures.
INSTANTIATE_TEST_SUITE_P(Looks, MembersSheetRenders,
                         ::testing::Values(MembersSheetLook{"light_en", ThemeMode::Light, "en"},
                                           MembersSheetLook{"dark_en", ThemeMode::Dark, "en"},
                                           MembersSheetLook{"light_my", ThemeMode::Light, "my"},
                                           MembersSheetLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
