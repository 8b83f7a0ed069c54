/*
 * Drives the member screens with clicks and keys against the fake service, on a clock that the
 * tests move by hand. The fixture shows a root window, pushes pages and sheets onto it, and pumps
 * events so that answers and due timers are handled. A test waits until a named widget or table
 * appears, acts on it, then checks the widgets, the providers, the last request or the stored
 * rows. The last fixture builds on the same helpers to save pictures of the screens in several
 * themes and languages.
 */
#include "member_service_fixture.h"
#include "support/case_name.h"

#include "app/member_role_wiring.h"
#include "fake_service/wait_until.h"
#include "features/member/presentation/edit_member_profile_side_sheet.h"
#include "features/member/presentation/invite_member_stepper_side_sheet.h"
#include "features/member/presentation/member_list_card.h"
#include "features/member/presentation/member_list_page.h"
#include "features/member/presentation/member_view_parts.h"
#include "features/roles/presentation/position_typeahead.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/controls/hoverable_table_icon.h"
#include "shared/controls/tab_controller.h"
#include "shared/dialogs/common_info_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/tables/reusable_table.h"
#include "shared/theme/theme_controller.h"
#include "shared/typeahead/common_type_ahead.h"
#include "support/render_output.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

class MemberScreens : public test::MemberServiceFixture {
protected:
    std::vector<Override> extraOverrides() override { return memberRoleWiringOverrides(); }

    // The clock, theme and toasts belong to the whole process, not to one test, so they are set
    // before the container and the window are built. Motion is off so that a check or a picture
    // does not catch a screen half way through an animation.
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        MemberServiceFixture::SetUp();
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
    }

    // The order matters. The pages were built on the container, so the window goes first and the
    // pump handles what its closing leaves behind, then the base fixture is torn down. The kit
    // clock is cleared because m_clock ends with the fixture, and the theme returns to light after
    // a dark run.
    void TearDown() override
    {
        AppToast::reset();
        m_window.reset();
        pump();
        MemberServiceFixture::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    // Runs several rounds because handling one event can post another or start a timer without
    // delay. Advancing by 0 lets due timers run but moves no time, so a debounce that is still
    // waiting keeps waiting.
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(0));
        }
    }

    void show(QWidget *page)
    {
        m_routes.push_back(m_window->push(page));
        pump();
    }

    // Searches by object name and passes over hidden widgets, which findChildren also returns.
    // Gives null when nothing visible has the name, so it also serves to check that something is
    // absent.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    // Pumps between looks, since a widget may depend on an answer that is still on its way. The
    // result is null if the wait runs out, and callers have to check it or pass it to click, which
    // does.
    template <class W = QWidget>
    W *waitShown(const QString &name)
    {
        W *found = nullptr;
        test::waitUntil([&] {
            pump();
            return (found = shown<W>(name)) != nullptr;
        });
        return found;
    }

    // A null widget is reported as a failure, but the assertion returns from this helper only and
    // the calling test goes on.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        pump();
    }

    MemberListDesktopPage *openPage()
    {
        auto *page = new MemberListDesktopPage(*m_container);
        show(page);
        return page;
    }

    ReusableTable *waitTable(int rows)
    {
        ReusableTable *table = nullptr;
        test::waitUntil([&] {
            pump();
            table = shown<ReusableTable>(u"memberTable"_s);
            return table && table->options().rowCount == rows;
        });
        return table;
    }

    // Empty until the list has been requested once, so open a page and wait for its table before
    // dereferencing it.
    std::optional<test::FakeRequest> lastList() const
    {
        return m_service.lastRequest("GET", u"/company/member-list"_s);
    }

    std::unique_ptr<Navigator> m_window;
    // Holds the tasks that push returns, so they outlive the window, which TearDown destroys
    // first.
    std::vector<QCoro::Task<std::optional<QVariant>>> m_routes;
    // Fixes the language to English, because the tests compare whole texts. The picture tests
    // switch it through the same object.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

TEST_F(MemberScreens, TableNumbersContinueAndFiltersReturnToPageOne)
{
    // Pages hold 30 rows, so 75 members make two full pages and a third of 15. The row numbers run
    // on across pages: the third starts at 2 × 30 + 1 = 61.
    seedMembers(75);
    MemberListDesktopPage *page = openPage();
    ASSERT_NE(waitTable(30), nullptr);
    page->setPage(3);
    ReusableTable *third = waitTable(15);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->rowNumber(0), 61);

    // The search reaches the list 500 ms after the last key, on the test clock.
    QLineEdit *edit = page->searchField()->field()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, u"Member 7"_s);
    // One millisecond short of the delay, when no search may have been sent. The next step of 1 ms
    // completes it.
    m_clock.advance(std::chrono::milliseconds(499));
    pump();
    EXPECT_FALSE(lastList()->query.hasQueryItem(u"search"_s));
    m_clock.advance(std::chrono::milliseconds(1));
    ASSERT_NE(waitTable(7), nullptr); // 7, 70..75
    EXPECT_EQ(page->currentPage(), 1);
    EXPECT_EQ(lastList()->query.queryItemValue(u"search"_s), u"Member 7"_s);

    // Another tab: page 1 again, the search kept.
    page->setPage(1);
    page->tabs()->setIndex(1);
    pump();
    // Waits for the request itself, because the tab changes at once and the new read comes later.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return lastList()->query.queryItemValue(u"status"_s) == u"pending"_s;
    }));
    EXPECT_EQ(lastList()->query.queryItemValue(u"search"_s), u"Member 7"_s);
    // All the seeded members are active, so the pending tab has nothing to list.
    EXPECT_NE(waitShown(u"memberListEmpty"_s), nullptr);
    EXPECT_NE(shown(u"memberResetFilters"_s), nullptr) << "the reset shows while a search is set";
}

TEST_F(MemberScreens, ChoosingAPositionReturnsToPageOne)
{
    // Gives a third page of 5 rows, so the return to page one can be seen.
    seedMembers(65);
    MemberListDesktopPage *page = openPage();
    ASSERT_NE(waitTable(30), nullptr);
    page->setPage(3);
    ASSERT_NE(waitTable(5), nullptr);
    auto *picker = qobject_cast<PositionTypeahead *>(page->positionPicker());
    ASSERT_NE(picker, nullptr);
    QLineEdit *edit = picker->typeAhead()->field()->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, u"Sta"_s);
    // Uses the control's own constant, so the test follows if the delay changes.
    m_clock.advance(CommonTypeAhead::kDebounce);
    // Both conditions are needed before the keys below: an open list, and a single match for Down
    // to land on.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return picker->typeAhead()->isListOpen() && picker->typeAhead()->items().size() == 1;
    }));
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Return);
    pump();
    ASSERT_NE(waitTable(30), nullptr);
    EXPECT_EQ(page->currentPage(), 1);
    // The third role in the fake service's list is Staff, the one chosen above. The request
    // carries its id and not its name.
    const QString staff = m_roles->rolesOf(kCompany).at(2).value(u"id"_s).toString();
    EXPECT_EQ(lastList()->query.queryItemValue(u"role_id"_s), staff);
    EXPECT_EQ(m_container->read(memberRoleFilterNameProvider), u"Staff"_s);
}

TEST_F(MemberScreens, AReopenedPageShowsTheFilterInForce)
{
    seedMembers(3);
    // Sets the filters directly in the providers, before any page exists, as an earlier page would
    // have left them.
    m_container->read(memberSearchQueryProvider.notifier()).setState(u"Member 2"_s);
    m_container->read(memberRoleFilterNameProvider.notifier()).setState(u"Staff"_s);
    // The role filter is kept as two values: the id goes into the request and the name fills the
    // picker. A page opened later can then show the name without looking it up.
    m_container->read(memberRoleFilterProvider.notifier())
        .setState(m_roles->rolesOf(kCompany).at(2).value(u"id"_s).toString());
    MemberListDesktopPage *page = openPage();
    ASSERT_NE(waitTable(1), nullptr);
    EXPECT_EQ(page->searchField()->text(), u"Member 2"_s);
    QLineEdit *position = page->positionPicker()->findChild<QLineEdit *>();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->text(), u"Staff"_s);

    page->resetFilters();
    ASSERT_NE(waitTable(3), nullptr);
    EXPECT_EQ(page->searchField()->text(), QString());
    // No value means no role filter, which differs from a filter with an empty id.
    EXPECT_EQ(m_container->read(memberRoleFilterProvider), std::nullopt);
    EXPECT_EQ(shown(u"memberResetFilters"_s), nullptr);
}

TEST_F(MemberScreens, ReadFailuresShowTheirViewsAndRetry)
{
    seedMembers(2);
    // Makes the service count as unreachable, which has a view of its own, separate from the
    // general error below.
    m_reachable = false;
    openPage();
    ASSERT_NE(waitShown(u"memberListDisconnected"_s), nullptr);
    m_window->popUntilFirst();
    pump();

    // A wrongly typed row: the generic text and a retry that reads again.
    m_reachable.reset();
    // The numeric id fails the whole read. The script covers one request, so the retry reaches the
    // seeded rows.
    m_service.script(
        "GET", u"/company/member-list"_s,
        FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"id"_s, 5}}}}}));
    // Drops the result of the first read, so the new page asks again. The script is set
    // beforehand, so whichever read comes next finds it.
    m_container->invalidate(companyMembersProvider);
    openPage();
    auto *text = waitShown<QLabel>(u"memberListErrorText"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"Something went wrong. Please try again."_s);
    click(shown(u"memberListRetry"_s));
    EXPECT_NE(waitTable(2), nullptr);
}

TEST_F(MemberScreens, CreatingARoleLeadsToTheSecondStep)
{
    auto *sheet = new InviteMemberStepperSideSheet(*m_container, std::nullopt, false);
    show(sheet);
    click(waitShown(u"inviteCreateRole"_s));
    auto *skip = waitShown(u"roleFormSkip"_s);
    ASSERT_NE(skip, nullptr);
    // Counted just before the click, so that only reads caused by leaving the role form can raise
    // it.
    const int optionReads = requestCount("GET", u"/role/options"_s);
    // Skipping the role form also moves the invitation on, so no role has to be filled in here.
    click(skip);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return sheet->step() == 2;
    }));
    EXPECT_NE(waitShown(u"invitePosition"_s), nullptr);
    EXPECT_TRUE(test::waitUntil([&] {
        pump();
        return requestCount("GET", u"/role/options"_s) > optionReads;
    })) << "the role options are read again";
}

TEST_F(MemberScreens, ActionIconsFollowStatusAndARefusalShowsSorry)
{
    seedMembers(1);
    // One pending member numbered from 5, so its id is m5 and cannot clash with m1.
    seedMembers(1, u"pending"_s, 5);
    // The owner holds the first role in the list. Being active, the owner shares the first tab
    // with m1, while m5 waits on the pending tab.
    m_members->put(kCompany,
                   test::fakeMemberRow(u"owner"_s, u"The Owner"_s, u"active"_s,
                                       test::fakeMemberRole(m_roles->rolesOf(kCompany).at(0))));
    openPage();
    ASSERT_NE(waitTable(2), nullptr);
    EXPECT_NE(waitShown(u"memberEdit_m1"_s), nullptr);
    EXPECT_NE(shown(u"memberRemove_m1"_s), nullptr);
    EXPECT_EQ(shown(u"memberActions_owner"_s), nullptr) << "the owner has no actions here";
    EXPECT_EQ(shown(u"memberAiBehaviors_m1"_s), nullptr) << "no AI behaviour sheet yet";

    // A 202 is an answer but does not count as done, so the page has to report it. The script also
    // keeps the request from the fake service's own handling, which is why the row is still active
    // at the end.
    m_service.script("POST", u"/company/block-member/m1"_s, FakeResponse::json(QJsonObject(), 202));
    click(shown(u"memberRemove_m1"_s));
    // Removing asks for confirmation first; the request goes out only after this click.
    click(waitShown<QAbstractButton>(u"confirmButton"_s));
    QWidget *sorry = waitShown(u"memberFailureDialog"_s);
    ASSERT_NE(sorry, nullptr);
    EXPECT_TRUE(
        sorry->findChild<QLabel *>(u"dialogMessage"_s)->text().contains(u"Failed to remove"_s));
    EXPECT_EQ(m_members->member(kCompany, u"m1"_s)->value(u"status"_s), u"active"_s);

    // Pending: resend and cancel, never edit or remove.
    m_window->popUntilFirst();
    pump();
    auto *page = openPage();
    page->tabs()->setIndex(1);
    ASSERT_NE(waitShown(u"memberResend_m5"_s), nullptr);
    EXPECT_NE(shown(u"memberCancelInvite_m5"_s), nullptr);
    EXPECT_EQ(shown(u"memberEdit_m5"_s), nullptr);
}

TEST_F(MemberScreens, NarrowPageListsCardsAndLoadsMore)
{
    seedMembers(40);
    // Shown as a window of its own instead of being pushed, so the test sets its width and deletes
    // it at the end.
    auto *page = new MemberListDesktopPage(*m_container);
    // Narrow enough for cards to take the place of the table.
    page->resize(700, 900);
    page->show();
    PaginatedListView *cards = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        cards = page->findChild<PaginatedListView *>(u"memberCards"_s);
        // Item 29 is the last card of the first 30.
        return cards && cards->item(29);
    }));
    EXPECT_FALSE(page->showsTable());
    // Scrolling to the end asks for the next page. Item 39 then proves that all 40 members are in
    // the list.
    cards->verticalScrollBar()->setValue(cards->verticalScrollBar()->maximum());
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        // Looked up again on each turn, so the test does not rely on the same list widget
        // surviving the load.
        cards = page->findChild<PaginatedListView *>(u"memberCards"_s);
        return cards && cards->item(39);
    }));
    auto *device = cards->item(0)->findChild<QLabel *>(u"memberCardDevice"_s);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->text(), u"Pixel 7 · 198.51.100.1"_s);
    delete page;
}

TEST_F(MemberScreens, StepperValidatesAndSendsTheTypedAddress)
{
    seedMembers(1);
    auto *sheet = new InviteMemberStepperSideSheet(*m_container, std::nullopt, false);
    show(sheet);
    EXPECT_EQ(sheet->step(), 1);
    click(waitShown(u"inviteSkip"_s));
    EXPECT_EQ(sheet->step(), 2);
    CommonTextField *email = sheet->emailField();
    ASSERT_NE(email, nullptr);

    // Puts the text in the field and waits for the whole attempt, including any check with the
    // service, so the state can be read straight after.
    const auto add = [&](const QString &text) {
        email->setText(text);
        test::runTask(sheet->addTypedEmail());
        pump();
    };
    // Has an @ but no dot after it, and is refused for its format.
    add(u"bad@nodot"_s);
    EXPECT_EQ(m_container->read(inviteMemberProvider).error,
              std::optional<QString>(u"Please enter a valid email format"_s));
    // The spaces around the address are removed before it is kept.
    add(u"  ok@example.io "_s);
    EXPECT_EQ(m_container->read(inviteMemberProvider).emails, QStringList{u"ok@example.io"_s});
    // Already among the chips. The error for this is a text key, while the other two are full
    // sentences.
    add(u"ok@example.io"_s);
    EXPECT_EQ(m_container->read(inviteMemberProvider).error,
              std::optional<QString>(u"email_already_invited"_s));
    // Well formed and not yet a chip, so this refusal rests on the service's answer that the
    // address exists.
    add(u"member.1@example.test"_s);
    EXPECT_EQ(m_container->read(inviteMemberProvider).error,
              std::optional<QString>(u"Sorry! This email is already invited."_s));

    // A typed invalid address stops the send.
    email->setText(u"not-an-address"_s);
    // Sending first tries to add what is still in the field. As that fails, no request is made,
    // even though a valid chip is waiting.
    test::runTask(sheet->send());
    EXPECT_EQ(requestCount("POST", u"/company/invite"_s), 0);

    // A typed valid address is added and sent with the chips.
    email->setText(u"second@example.io"_s);
    // Kept as a task and finished only after the click below, because sending waits for its
    // success dialog to be confirmed. Waiting for it here would block the test.
    auto sending = sheet->send();
    ASSERT_NE(waitShown(u"memberSuccessDialog"_s), nullptr);
    const QJsonObject body = m_service.lastRequest("POST", u"/company/invite"_s)->json();
    EXPECT_EQ(body.value(u"emails"_s).toArray().size(), 2);
    EXPECT_EQ(body.value(u"slug"_s), kCompany);
    EXPECT_EQ(body.value(u"role_id"_s), QJsonValue(QJsonValue::Null));
    EXPECT_FALSE(body.contains(u"chat_role"_s));
    auto *dialog = shown<CommonInfoDialog>(u"memberSuccessDialog"_s);
    ASSERT_NE(dialog, nullptr);
    click(dialog->confirmButton());
    test::runTask(std::move(sending));
    EXPECT_EQ(m_members->byEmail(kCompany, u"second@example.io"_s)->value(u"status"_s),
              u"pending"_s);
}

TEST_F(MemberScreens, ExternalStepperStartsAtTheThirdStep)
{
    // With a conversation and external set to true, the sheet skips the role and position steps.
    auto *sheet = new InviteMemberStepperSideSheet(*m_container, u"room"_s, true);
    show(sheet);
    EXPECT_EQ(sheet->step(), 3);
    EXPECT_EQ(shown(u"invitePosition"_s), nullptr);
    // Makes the check of the address fail, as it would when offline.
    m_reachable = false;
    sheet->emailField()->setText(u"x@example.io"_s);
    test::runTask(sheet->addTypedEmail());
    EXPECT_EQ(m_container->read(inviteMemberProvider).emails, QStringList{u"x@example.io"_s})
        << "a failed check still adds the address";
}

TEST_F(MemberScreens, ProfileEditorRefreshesAfterAPartialSave)
{
    seedMembers(1);
    int refreshed = 0;
    // Read from the stored row, so the editor starts from the same values that the service holds.
    CompanyMember member = *CompanyMember::fromJson(*m_members->member(kCompany, u"m1"_s));
    auto *sheet = new EditMemberProfileSideSheet(*m_container, member, [&] { ++refreshed; });
    show(sheet);
    EXPECT_EQ(sheet->cameraButton(), nullptr) << "no photo change without an uploader";
    EditMemberProfileNotifier &editor = m_container->read(editMemberProfileProvider.notifier());
    // Only spaces, which count as an empty name.
    editor.stageName(u"  "_s);
    EXPECT_FALSE(editor.state().canSubmit()) << "an empty name cannot be saved";
    editor.stageName(u" Renamed "_s);
    editor.selectRole(m_roles->rolesOf(kCompany).at(1).value(u"id"_s).toString());
    // Only the role change is refused. The name goes out in a request of its own, which the fake
    // service carries out.
    m_service.script("POST", u"/company/update-member-role"_s,
                     FakeResponse::message(422, u"The selected role id is invalid."_s));
    test::runTask(sheet->save());
    EXPECT_EQ(m_members->member(kCompany, u"m1"_s)->value(u"name"_s), u"Renamed"_s);
    EXPECT_EQ(refreshed, 1) << "the saved name reaches the list behind";
    // The editor now compares with the saved name, so the name is no longer a pending change. The
    // role still is, and can be tried again.
    EXPECT_EQ(editor.state().baselineName, u"Renamed"_s);
    EXPECT_TRUE(editor.state().hasRoleChange());
    EXPECT_NE(shown(u"editMemberProfileSheet"_s), nullptr) << "the sheet stays open";
}

TEST_F(MemberScreens, AnotherClientSeesTheInvitedAsPendingAndTheRemovedAsRemoved)
{
    seedMembers(2);
    // One client invites; a second one (its own session container) opens the page.
    ASSERT_TRUE(
        test::runTask(
            repository()->inviteMembers(
                InviteRequest{{u"fresh@example.io"_s}, kCompany, std::nullopt, std::nullopt}, true))
            .data());
    // Replaces the container but leaves the fake service's rows alone, so the page can know of the
    // invitation only by reading it. It has to come before openPage, which builds the page on the
    // current container.
    openContainer();
    auto *page = openPage();
    ASSERT_NE(waitTable(2), nullptr);
    page->tabs()->setIndex(1);
    ASSERT_NE(waitTable(1), nullptr);
    // The fake service made up this id, so it is looked up to build the name of the button.
    const QString invited =
        m_members->byEmail(kCompany, u"fresh@example.io"_s)->value(u"id"_s).toString();
    EXPECT_NE(waitShown(u"memberResend_"_s + invited), nullptr);

    page->tabs()->setIndex(0);
    ASSERT_NE(waitShown(u"memberRemove_m2"_s), nullptr);
    click(shown(u"memberRemove_m2"_s));
    click(waitShown<QAbstractButton>(u"confirmButton"_s));
    ASSERT_NE(waitTable(1), nullptr) << "the removed member leaves the active tab";
    // The tabs are active, pending and removed, in this order.
    page->tabs()->setIndex(2);
    EXPECT_NE(waitShown(u"memberRestore_m2"_s), nullptr);
}

struct MemberRenderLook {
    // Ends the file name of each picture, so it must differ between the looks or one would
    // overwrite another.
    const char *name;
    ThemeMode mode;
    const char *language;
};

class MemberRenders
    : public MemberScreens
    , public ::testing::WithParamInterface<MemberRenderLook> {
protected:
    // Builds names such as members_active_dark_en.png. The picture is not compared with anything;
    // the check fails only if the file cannot be written.
    void save(QWidget *what, const QString &screen)
    {
        pump();
        const QString path = test::renderOutputDir(u"members"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(what->grab().save(path)) << path.toStdString();
    }
};

TEST_P(MemberRenders, EveryMemberScreen)
{
    // Theme and language are set before any widget is built, so the first picture already shows
    // them.
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    // More than one page of active members. The later groups are numbered from 50 and 60 to keep
    // their ids apart from m1 to m34.
    seedMembers(34);
    seedMembers(3, u"pending"_s, 50);
    seedMembers(2, u"banned"_s, 60);
    auto *page = openPage();
    ASSERT_NE(waitTable(30), nullptr);
    ASSERT_NE(waitShown(u"memberSummary"_s), nullptr);
    save(m_window.get(), u"members_active"_s);
    page->tabs()->setIndex(1);
    ASSERT_NE(waitTable(3), nullptr);
    save(m_window.get(), u"members_pending"_s);
    page->tabs()->setIndex(2);
    ASSERT_NE(waitTable(2), nullptr);
    save(m_window.get(), u"members_removed"_s);
    m_window->popUntilFirst();
    pump();

    auto *narrow = new MemberListDesktopPage(*m_container);
    narrow->resize(600, 900);
    narrow->show();
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return narrow->findChild<PaginatedListView *>(u"memberCards"_s) != nullptr;
    }));
    save(narrow, u"members_cards"_s);
    delete narrow;

    auto *stepper = new InviteMemberStepperSideSheet(*m_container, std::nullopt, false);
    stepper->resize(400, 800);
    stepper->show();
    pump();
    save(stepper, u"invite_step1"_s);
    // Goes to the step directly, since only its look matters here and the clicks are covered
    // above.
    stepper->setStep(2);
    stepper->emailField()->setText(u"new.person@example.io"_s);
    test::runTask(stepper->addTypedEmail());
    save(stepper, u"invite_step2"_s);
    delete stepper;
    auto *external = new InviteMemberStepperSideSheet(*m_container, u"room"_s, true);
    external->resize(400, 800);
    external->show();
    save(external, u"invite_step3"_s);
    delete external;

    m_window->resize(1280, 800);
    // An empty page as a plain background for the dialog.
    show(new QWidget);
    // The task is held and not awaited, as nobody confirms the dialog. Going back to the first
    // route closes it after the picture.
    auto done = member_view::showInfoDialog(
        m_window.get(), u"Invite Sent Successfully!"_s,
        u"Team members have been invited to join the conversation."_s, true);
    ASSERT_NE(waitShown(u"memberSuccessDialog"_s), nullptr);
    save(m_window.get(), u"invite_success"_s);
    m_window->popUntilFirst();
    pump();

    CompanyMember member = *CompanyMember::fromJson(*m_members->member(kCompany, u"m1"_s));
    // Set on the local copy only, so that the phone field has something to show. The stored row
    // stays as it was.
    member.phone = u"+95 9 000 111"_s;
    auto *profile = new EditMemberProfileSideSheet(*m_container, member, [] {});
    profile->resize(420, 800);
    profile->show();
    pump();
    save(profile, u"edit_profile"_s);
    delete profile;
    auto *name = new EditMemberNameSideSheet(member, member.name);
    name->resize(420, 800);
    // Named in full so that the plain widget call runs, whatever show the sheet class declares
    // itself.
    name->QWidget::show();
    pump();
    save(name, u"edit_name"_s);
    delete name;
}

INSTANTIATE_TEST_SUITE_P(Looks, MemberRenders,
                         ::testing::Values(MemberRenderLook{"light_en", ThemeMode::Light, "en"},
                                           MemberRenderLook{"dark_en", ThemeMode::Dark, "en"},
                                           MemberRenderLook{"light_my", ThemeMode::Light, "my"},
                                           MemberRenderLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
