/*
 * Drives the organization chart page with simulated mouse, key and wheel input over a fake
 * department service, then checks the widgets, the toast and the provider state. The shared
 * fixture builds a window and a fake clock. A test fills the store, may choose permissions, and
 * calls open(), which creates the container and pushes the page. Helpers that read providers or
 * reach the canvas work only after that. Data put into the store later stays unseen until a
 * reload, and since results arrive through the event loop, tests pump or wait before asserting.
 * Parameterized suites cover menu entries per permission and saved pictures per theme and
 * language; the last tests check card drawing rules without a window.
 */
#include "organization_service_fixture.h"
#include "support/case_name.h"

#include "core/time/fake_clock.h"
#include "fake_service/wait_until.h"
#include "features/organization_chart/presentation/department_add_button.h"
#include "features/organization_chart/presentation/department_detail_side_sheet.h"
#include "features/organization_chart/presentation/department_form_side_sheet.h"
#include "features/organization_chart/presentation/department_node_card.h"
#include "features/organization_chart/presentation/organization_chart_canvas.h"
#include "features/organization_chart/presentation/organization_chart_page.h"
#include "features/organization_chart/presentation/organization_view_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_button.h"
#include "shared/emoji/common_color_picker.h"
#include "shared/feedback/app_toast.h"
#include "shared/member_picker/company_select_members_provider.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/menus/common_popup_menu_button.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/permissions/current_permissions_provider.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

// The default for every test, and the set put back after a test has taken a permission away.
const QSet<QString> kAllDepartmentPermissions{u"view_department"_s, u"create_department"_s,
                                              u"update_department"_s, u"delete_department"_s};

CompanyMember rosterMember(const QString &id, const QString &name)
{
    CompanyMember member;
    member.id = id;
    member.name = name;
    member.active = true;
    return member;
}

// The chart page in a window over the fake service, with the permission set
// and the company roster the test chooses.
class OrganizationScreens : public test::OrganizationServiceFixture {
protected:
    // The clock, the motion switch and the theme are settled before any widget exists, so nothing
    // starts under other settings. The base SetUp has to come before the first use of m_store.
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        OrganizationServiceFixture::SetUp();
        // Staff id m3 gets the same name in the service's store as in the roster below, so the
        // Retail department seeded with it resolves alike from both sides.
        m_store->members.insert(u"m3"_s, test::FakeDepartmentMember{u"m3"_s, u"Chit Su"_s, {}});
        m_roster = {rosterMember(u"m1"_s, u"Aye Aye Maung"_s), rosterMember(u"m2"_s, u"Bo Bo"_s),
                    rosterMember(u"m3"_s, u"Chit Su"_s)};
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        // A fixed size keeps the pixel positions used for drags and wheel events meaningful, and
        // gives the saved pictures equal dimensions.
        m_window->resize(1280, 820);
        m_window->show();
    }

    // Undoes the set-up from the outside in. The window goes first, because its page was built on
    // the container and must not outlive what the base class tears down. The global kit clock is
    // cleared because m_clock ends with the fixture, and light mode is put back because the render
    // tests may leave dark mode on.
    void TearDown() override
    {
        AppToast::reset();
        m_window.reset();
        pump();
        OrganizationServiceFixture::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    // Creates the container with two providers replaced, pushes the page and waits until the
    // service has settled. Whatever the first load should meet, whether seeded departments,
    // scripted answers or a smaller permission set, must be in place before this call.
    ProviderContainer &open()
    {
        // The lambda captures the fixture rather than a copy of the set, so each new evaluation
        // picks up the current m_permissions. That is what lets setPermissions() work on an open
        // page.
        container({currentPermissionsProvider.overrideWith([this](Ref &) { return m_permissions; }),
                   companySelectMembersProvider.overrideWith(
                       [this](Ref) -> QCoro::Task<Result<QList<CompanyMember>>> {
                           // Counted inside the coroutine body, so the number says how often the
                           // roster was really asked for.
                           ++m_rosterReads;
                           co_return Result<QList<CompanyMember>>::success(m_roster);
                       })});
        m_page = new OrganizationChartPage(*m_container);
        // The task returned by push() stands for the route's eventual result; it is kept with the
        // fixture instead of being dropped while the page is still open.
        m_routes.push_back(m_window->push(m_page));
        pump();
        EXPECT_TRUE(waitUntilSettled());
        pump();
        return *m_container;
    }

    // Works only after open(), since it needs the container. Assigning m_permissions alone changes
    // nothing on an open page: the invalidation makes the provider run its override again. Before
    // open(), a test sets the field directly.
    void setPermissions(QSet<QString> permissions)
    {
        m_permissions = std::move(permissions);
        m_container->invalidate(currentPermissionsProvider);
        pump();
    }

    // Handling one event can post another, so three rounds give such follow-ups a chance to run.
    // The clock is advanced by 0 ms, which means pumping never moves fake time forward. Anything
    // that depends on a service answer belongs in a wait helper instead.
    void pump()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(0));
        }
    }

    // Finds a widget by object name anywhere below the window, skipping hidden ones, so a sheet
    // that is closed but not yet destroyed does not count. It looks once and returns null if
    // nothing visible matches, which suits checks that something is absent.
    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Pumps and looks again until the widget is visible. On a timeout the last look has left null
    // in the result, so callers either assert on it or hand it to click(), which does.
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

    // Hidden is enough to count as gone; the widget need not have been deleted yet.
    bool waitGone(const QString &name)
    {
        return test::waitUntil([&] {
            pump();
            return shown(name) == nullptr;
        });
    }

    // The point is in the widget's own coordinates and defaults to its centre. A null widget is
    // reported as a fatal failure, but in GoogleTest that ends only this helper: the calling test
    // runs on to its next statement.
    void click(QWidget *widget, std::optional<QPoint> at = std::nullopt)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                          at.value_or(widget->rect().center()));
        pump();
    }

    OrganizationChartCanvas *canvas() const { return m_page->canvas(); }
    // Asks the provider afresh on each call, so an assertion after a reload sees the new list.
    const QList<Department> &departments() const
    {
        return m_container->read(organizationProvider).departments;
    }
    // Needed for departments whose id the test never received, such as those created through the
    // form. The first match wins, so names should be unique within a test; a name that is not
    // loaded gives no value.
    std::optional<QString> idOf(const QString &name) const
    {
        for (const Department &department : departments()) {
            if (department.name == name)
                return department.id;
        }
        return std::nullopt;
    }

    // Cards are painted on the canvas rather than being child widgets here, so the click goes to
    // the canvas at a point 20 px right of and 60 px below the card's corner: a card at (100, 40)
    // is hit at (120, 100). The offset is not scaled, so call this at 100% zoom.
    void clickCard(const QString &name)
    {
        const std::optional<QString> id = idOf(name);
        ASSERT_TRUE(id.has_value()) << name.toStdString();
        const std::optional<QRectF> card = canvas()->cardRect(*id);
        ASSERT_TRUE(card.has_value());
        click(canvas(), card->adjusted(20, 60, 0, 0).topLeft().toPoint());
    }

    // Looks the sheet up anew on each call and waits for it, so it can follow directly after the
    // action that opens it. Null means no form appeared in time.
    DepartmentFormSideSheet *form()
    {
        return waitShown<DepartmentFormSideSheet>(u"departmentFormSheet"_s);
    }

    // Selecting all first makes the typed text replace the old name. Real key events are used so
    // that the edit field reacts as it does for a user. An empty name would type nothing and leave
    // the old text in place.
    void typeInForm(const QString &name)
    {
        DepartmentFormSideSheet *sheet = form();
        ASSERT_NE(sheet, nullptr);
        sheet->nameEdit()->setFocus();
        sheet->nameEdit()->selectAll();
        QTest::keyClicks(sheet->nameEdit(), name);
        pump();
    }

    // A disabled button would swallow the click without a trace, hence the check before it. The
    // call does not wait for the answer: callers wait for the sheet to go, or for a toast if the
    // request is meant to fail.
    void submitForm()
    {
        DepartmentFormSideSheet *sheet = form();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->submitButton()->isEnabled());
        click(sheet->submitButton());
    }

    // Needs a selected card and the create permission, because the add button is hidden otherwise.
    // The row is given by its object name, not by its translated label.
    void chooseFromAddMenu(const QString &row)
    {
        DepartmentAddButton *add = canvas()->addButton();
        ASSERT_TRUE(add->isVisible());
        add->openMenu();
        pump();
        click(waitShown(row));
    }

    // Opens the card's menu, collects the entries in order and closes it again. An unknown card
    // gives the marker text instead of an empty list, so it cannot pass for the empty menu that
    // the create-only case expects.
    QStringList cardMenuLabels(const QString &name)
    {
        QStringList labels;
        const std::optional<QString> id = idOf(name);
        const std::optional<QRectF> dots = id ? canvas()->cardMenuRect(*id) : std::nullopt;
        if (!dots)
            return {u"<no card>"_s};
        click(canvas(), dots->center().toPoint());
        CommonPopupMenuButton *menu = canvas()->cardMenu();
        if (!menu || !menu->menu())
            return labels;
        for (auto *item : menu->menu()->findChildren<CommonPopupMenuItem *>())
            labels.append(item->label());
        menu->menu()->close();
        pump();
        return labels;
    }

    // The name must belong to a loaded department, as its id is used unchecked. Entries are
    // matched by their visible label, so the caller has to pass the text of the current language.
    void chooseCardMenu(const QString &name, const QString &label)
    {
        const std::optional<QRectF> dots = canvas()->cardMenuRect(*idOf(name));
        ASSERT_TRUE(dots.has_value());
        click(canvas(), dots->center().toPoint());
        CommonPopupMenuButton *menu = canvas()->cardMenu();
        ASSERT_TRUE(menu && menu->menu());
        for (auto *item : menu->menu()->findChildren<CommonPopupMenuItem *>()) {
            if (item->label() == label) {
                // The search ends with this click, as choosing an entry may close the menu and
                // take the remaining items with it.
                QTest::mouseClick(item, Qt::LeftButton);
                pump();
                return;
            }
        }
        FAIL() << "no entry " << label.toStdString();
    }

    // Builds Board with the children Sales and Finance, and Retail and Online below Sales: five
    // departments on three levels. Tests rely on this order, for instance when the arrow keys go
    // from Sales to Finance. Online carries an unreadable colour so that the chart has to cope
    // with one.
    void seedThreeLevels()
    {
        m_board = m_store->add(QString(), u"Board"_s, std::nullopt, {u"m1"_s, u"m2"_s},
                               u"#2437E0"_s, true);
        m_sales = m_store->add(QString(), u"Sales"_s, m_board, {u"m2"_s}, u"#4CAF50"_s);
        m_finance = m_store->add(QString(), u"Finance"_s, m_board, {}, std::nullopt);
        m_store->add(QString(), u"Retail"_s, m_sales, {u"m1"_s, u"m2"_s, u"m3"_s});
        m_store->add(QString(), u"Online"_s, m_sales, {}, u"not-a-colour"_s);
    }

    QSet<QString> m_permissions = kAllDepartmentPermissions;
    QList<CompanyMember> m_roster;
    // Compared before and after an action to show that the roster was left alone.
    int m_rosterReads = 0;
    QString m_board;
    QString m_sales;
    QString m_finance;
    // English by default, since many tests compare visible text; the render tests switch the
    // language on this same scope.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<Navigator> m_window;
    // Set by open() and null until then; this class never deletes it.
    OrganizationChartPage *m_page = nullptr;
    std::vector<QCoro::Task<std::optional<QVariant>>> m_routes;
};

// Builds a small tree through the user interface alone. A sub-department takes the selected card
// as its parent, while a same-level one takes the selected card's parent, so both Sales and
// Finance end up under Board.
TEST_F(OrganizationScreens, TheFirstDepartmentThenASubAndASameLevelOneFromTheAddMenu)
{
    open();
    ASSERT_NE(waitShown(u"organizationEmptyState"_s), nullptr);
    click(waitShown(u"createFirstDepartmentButton"_s));
    ASSERT_NE(form(), nullptr);
    EXPECT_FALSE(form()->submitButton()->isEnabled()) << "a blank name cannot be sent";
    typeInForm(u"   "_s);
    EXPECT_FALSE(form()->submitButton()->isEnabled());
    typeInForm(u"  Board  "_s);
    submitForm();
    ASSERT_TRUE(waitGone(u"departmentFormSheet"_s));
    ASSERT_EQ(departments().size(), 1);
    EXPECT_EQ(departments()[0].name, u"Board"_s) << "the name is sent trimmed";
    EXPECT_TRUE(departments()[0].membersShareReports) << "a new department shares by default";
    ASSERT_NE(waitShown(u"organizationChartCanvas"_s), nullptr);

    // The add button belongs to the selected card; a top-level one offers only a sub-department.
    EXPECT_FALSE(canvas()->addButton()->isVisible());
    clickCard(u"Board"_s);
    ASSERT_TRUE(canvas()->addButton()->isVisible());
    canvas()->addButton()->openMenu();
    pump();
    EXPECT_NE(waitShown(u"departmentAddSubRow"_s), nullptr);
    // Checked with a single look, because the sub-department row is already visible at this point
    // and waiting for something absent would only use up the timeout.
    EXPECT_EQ(shown(u"departmentAddSameLevelRow"_s), nullptr);
    click(waitShown(u"departmentAddSubRow"_s));
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->findChild<QLabel *>(u"departmentFormBadge"_s)->text(),
              u"SUB-DEPARTMENT OF BOARD"_s);
    typeInForm(u"Sales"_s);
    submitForm();
    ASSERT_TRUE(waitGone(u"departmentFormSheet"_s));
    ASSERT_EQ(departments().size(), 2);
    EXPECT_EQ(departments()[1].parentId, idOf(u"Board"_s));

    clickCard(u"Sales"_s);
    chooseFromAddMenu(u"departmentAddSameLevelRow"_s);
    typeInForm(u"Finance"_s);
    submitForm();
    ASSERT_TRUE(waitGone(u"departmentFormSheet"_s));
    ASSERT_EQ(departments().size(), 3);
    EXPECT_EQ(departments()[2].parentId, idOf(u"Board"_s)) << "beside Sales, under its parent";
    EXPECT_EQ(canvas()->drawnIds().size(), 3);

    // A tap on the empty surface clears the selection and the add button.
    click(canvas(), QPoint(canvas()->width() - 5, canvas()->height() - 5));
    EXPECT_EQ(m_container->read(selectedDepartmentIdProvider), std::nullopt);
    EXPECT_FALSE(canvas()->addButton()->isVisible());
}

// The create succeeds but the reload after it fails, so the chart is one department behind: five
// cards stay drawn while the service already holds six.
TEST_F(OrganizationScreens, AReloadThatFailsAfterAChangeSaysSoAndOffersARetry)
{
    seedThreeLevels();
    open();
    ASSERT_EQ(shown(u"organizationStaleBanner"_s), nullptr);
    // Scripted after open(), so the first load is not touched and the failure meets the reload
    // that follows the create. The later retry gets a normal answer.
    m_service.script("GET", u"/departments/tree"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject(), 500)));
    clickCard(u"Finance"_s);
    chooseFromAddMenu(u"departmentAddSameLevelRow"_s);
    typeInForm(u"Legal"_s);
    submitForm();
    ASSERT_TRUE(waitGone(u"departmentFormSheet"_s)) << "the department was created";
    ASSERT_NE(waitShown(u"organizationStaleBanner"_s), nullptr);
    ASSERT_TRUE(AppToast::liveMessage().has_value());
    EXPECT_TRUE(AppToast::liveMessage()->contains(u"could not be refreshed"_s));
    EXPECT_EQ(canvas()->drawnIds().size(), 5) << "the previous chart stays";
    click(shown(u"organizationStaleRetry"_s));
    EXPECT_TRUE(waitGone(u"organizationStaleBanner"_s));
    EXPECT_EQ(canvas()->drawnIds().size(), 6);
}

// The failure is scripted for the POST alone. No department may appear in the list, and the typed
// name has to survive so that the user can submit again.
TEST_F(OrganizationScreens, ARefusedCreateKeepsTheSheetOpenWithWhatWasEntered)
{
    open();
    click(waitShown(u"createFirstDepartmentButton"_s));
    typeInForm(u"Board"_s);
    m_service.script("POST", u"/departments"_s, FakeAnswer(FakeResponse::json(QJsonObject(), 500)));
    submitForm();
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return AppToast::liveMessage().has_value();
    }));
    EXPECT_EQ(*AppToast::liveMessage(), u"something went wrong"_s);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->nameEdit()->text(), u"Board"_s);
    EXPECT_TRUE(departments().isEmpty());
}

// Compares the form with the department it was opened for: the submit button is enabled only while
// name, colour or staff really differ. Each step returns to the starting values before the next,
// so a stray difference cannot leak into a later check.
TEST_F(OrganizationScreens, EditCountsOnlyRealChangesAndAnEmptiedStaffIsNotSaved)
{
    seedThreeLevels();
    open();
    canvas()->edit(m_board);
    DepartmentFormSideSheet *sheet = form();
    ASSERT_NE(sheet, nullptr);
    // The staff are loaded after the sheet opens. Until seeding ends there is no complete starting
    // state to compare with, so the checks below would mean nothing.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !sheet->notifier().state().isSeeding;
    }));
    EXPECT_EQ(sheet->nameEdit()->text(), u"Board"_s);
    EXPECT_FALSE(sheet->submitButton()->isEnabled()) << "nothing changed yet";

    // Only the colour: a change; back to the department's own code: none.
    ASSERT_NE(sheet->colorPicker(), nullptr);
    // Board was seeded with #2437E0, which is the first swatch; the second one is #E53935.
    EXPECT_EQ(sheet->colorPicker()->tickedIndex(), 0);
    click(sheet->colorPicker(), sheet->colorPicker()->swatchRect(1).center());
    EXPECT_EQ(sheet->notifier().state().colorCode, u"#E53935"_s);
    EXPECT_TRUE(sheet->submitButton()->isEnabled());
    click(sheet->colorPicker(), sheet->colorPicker()->swatchRect(0).center());
    EXPECT_FALSE(sheet->submitButton()->isEnabled());

    // A code outside the presets ticks none but offers "Reset"; an unreadable one ticks the first.
    sheet->notifier().setColorCode(u"#123456"_s);
    pump();
    EXPECT_EQ(sheet->colorPicker()->tickedIndex(), std::nullopt);
    EXPECT_TRUE(shown(u"departmentColorReset"_s) != nullptr);
    sheet->notifier().setColorCode(u"not a colour"_s);
    pump();
    EXPECT_EQ(sheet->colorPicker()->tickedIndex(), 0);
    // Back to Board's own colour, so that the name and staff checks below start from an unchanged
    // form.
    sheet->notifier().setColorCode(u"#2437E0"_s);
    pump();

    // Blanks around the name and the same staff in another order are no change.
    typeInForm(u"  Board "_s);
    EXPECT_FALSE(sheet->submitButton()->isEnabled());
    // Board was seeded with m1 and then m2; here the same two arrive reversed.
    sheet->notifier().setStaff({{u"m2"_s, u"Bo Bo"_s}, {u"m1"_s, u"Aye Aye Maung"_s}});
    pump();
    EXPECT_FALSE(sheet->submitButton()->isEnabled());

    // Removing every member by the chips' crosses, then saving: the service
    // keeps the staff, so the form says so and stays open.
    DepartmentStaffChips *chips = sheet->staffChips();
    ASSERT_NE(chips, nullptr);
    // Always takes the first cross, because the remaining chips move up after each removal. With
    // Board's two members the loop runs twice.
    while (!chips->ids().isEmpty())
        click(chips, chips->crossRect(0).center());
    EXPECT_TRUE(sheet->submitButton()->isEnabled());
    submitForm();
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return AppToast::liveMessage().has_value();
    }));
    EXPECT_TRUE(AppToast::liveMessage()->contains(u"staff did not change"_s));
    EXPECT_NE(form(), nullptr) << "kept open";
}

// Removing Sales takes Retail and Online with it, which is the 2 in the question, and leaves Board
// and Finance out of five. The selection is cleared because the selected department itself is
// gone.
TEST_F(OrganizationScreens, DeleteAsksWithTheDescendantCountAndClearsTheSelection)
{
    seedThreeLevels();
    open();
    clickCard(u"Sales"_s);
    ASSERT_EQ(m_container->read(selectedDepartmentIdProvider), m_sales);
    chooseCardMenu(u"Sales"_s, u"Delete"_s);
    QLabel *message = waitShown<QLabel>(u"dialogMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), u"This will also remove 2 sub-departments nested under it. This "
                               u"action cannot be undone."_s);
    click(waitShown(u"confirmButton"_s));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return departments().size() == 2;
    }));
    EXPECT_EQ(m_container->read(selectedDepartmentIdProvider), std::nullopt);
    EXPECT_FALSE(canvas()->addButton()->isVisible());

    // Another department's deletion keeps the selection; a refused one is reported.
    clickCard(u"Board"_s);
    m_service.script("DELETE", u"/departments/{id}"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject(), 500)));
    // Board stays selected while the menu of another card is used, as the last assertion confirms.
    chooseCardMenu(u"Finance"_s, u"Delete"_s);
    QLabel *none = waitShown<QLabel>(u"dialogMessage"_s);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->text().contains(u"remove 0 sub-departments"_s));
    click(waitShown(u"confirmButton"_s));
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return AppToast::liveMessage().has_value();
    }));
    EXPECT_EQ(*AppToast::liveMessage(), u"The department could not be saved."_s);
    EXPECT_EQ(departments().size(), 2);
    EXPECT_EQ(m_container->read(selectedDepartmentIdProvider), m_board);
}

// Staff ids are turned into names through the company roster: m1 is found there, while an id that
// is unknown shows as a question mark and still keeps its place in the list.
TEST_F(OrganizationScreens, TheDetailSheetResolvesMembersAgainstTheRoster)
{
    seedThreeLevels();
    m_store->members.remove(u"m3"_s);
    // An id the roster does not know either: a deactivated member.
    m_store->add(QString(), u"Archive"_s, m_finance, {u"m1"_s, u"gone"_s});
    open();
    canvas()->viewDetails(*idOf(u"Archive"_s));
    auto *sheet = waitShown<DepartmentDetailSideSheet>(u"departmentDetailSheet"_s);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !sheet->memberNames().isEmpty();
    }));
    // The roster's name wins over the embedded one.
    EXPECT_EQ(sheet->memberNames(), (QStringList{u"Aye Aye Maung"_s, u"?"_s}));
    // The path names the ancestors only, from the top down, without Archive itself.
    EXPECT_EQ(waitShown<QLabel>(u"departmentDetailPath"_s)->text(), u"Board › Finance"_s);
    organization_view::closeRouteOf(sheet);
    ASSERT_TRUE(waitGone(u"departmentDetailSheet"_s));

    // Without member ids nothing is asked of the roster.
    const int reads = m_rosterReads;
    canvas()->viewDetails(m_finance);
    ASSERT_NE(waitShown(u"departmentNoMembers"_s), nullptr);
    EXPECT_EQ(m_rosterReads, reads);
}

// The script is in place before open(), so the very first load fails and there is no earlier chart
// to fall back on. An empty state here would wrongly invite the user to create a first department.
TEST_F(OrganizationScreens, AFailedFirstLoadShowsAnErrorWithRetryNotTheEmptyState)
{
    m_service.script("GET", u"/departments/tree"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject(), 500)));
    open();
    ASSERT_NE(waitShown(u"organizationLoadError"_s), nullptr);
    EXPECT_EQ(shown(u"organizationEmptyState"_s), nullptr);
    EXPECT_EQ(shown(u"createFirstDepartmentButton"_s), nullptr);
    // Stored before the retry, so that the second load has one card to draw.
    m_store->add(QString(), u"Board"_s, std::nullopt);
    QAbstractButton *retry = nullptr;
    // The button is found by being visible inside the error view. If there were none, retry would
    // stay null and click() would report it.
    for (auto *button : shown(u"organizationLoadError"_s)->findChildren<QAbstractButton *>()) {
        if (button->isVisible())
            retry = button;
    }
    click(retry);
    ASSERT_NE(waitShown(u"organizationChartCanvas"_s), nullptr);
    EXPECT_EQ(canvas()->drawnIds().size(), 1);
}

// Each step multiplies or divides the scale by 1.2 within the limits 0.4 and 2.5. Going in, 1.2 to
// the fifth is 2.488, shown as 249%, and the sixth step is cut to 250%. Going out, the fifth step
// gives about 0.402, already shown as 40%, and the sixth is cut to exactly 0.4.
TEST_F(OrganizationScreens, ZoomStepsAreExactAndResetRestoresTheView)
{
    seedThreeLevels();
    open();
    const auto readouts = [&](std::function<void()> step, int times) {
        QStringList seen;
        for (int i = 0; i < times; ++i) {
            step();
            pump();
            seen.append(m_page->toolbar()->readout());
        }
        return seen;
    };
    EXPECT_EQ(m_page->toolbar()->readout(), u"100%"_s);
    EXPECT_EQ(
        readouts([&] { click(shown(u"organizationZoomIn"_s)); }, 7),
        (QStringList{u"120%"_s, u"144%"_s, u"173%"_s, u"207%"_s, u"249%"_s, u"250%"_s, u"250%"_s}));
    click(shown(u"organizationResetView"_s));
    EXPECT_EQ(readouts([&] { click(shown(u"organizationZoomOut"_s)); }, 7),
              (QStringList{u"83%"_s, u"69%"_s, u"58%"_s, u"48%"_s, u"40%"_s, u"40%"_s, u"40%"_s}));
    EXPECT_DOUBLE_EQ(canvas()->scale(), 0.4);

    // The keys do what the buttons do; the top-left corner keeps its place.
    click(shown(u"organizationResetView"_s));
    canvas()->setFocus();
    QTest::mouseMove(canvas(), QPoint(300, 300));
    // Press, two moves and release make up one drag. Only a changed offset is asserted, not its
    // exact distance.
    QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QTest::mouseMove(canvas(), QPoint(340, 320));
    QTest::mouseMove(canvas(), QPoint(380, 350));
    QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 350));
    pump();
    const QPointF panned = canvas()->offset();
    EXPECT_NE(panned, QPointF(0, 0));
    QTest::keyClick(canvas(), Qt::Key_Equal, Qt::ControlModifier);
    pump();
    EXPECT_EQ(m_page->toolbar()->readout(), u"120%"_s);
    EXPECT_EQ(canvas()->offset(), panned);
    // From 120%, the first step returns to 100% and the second gives 1 / 1.2, shown as 83%.
    QTest::keyClick(canvas(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(canvas(), Qt::Key_Minus, Qt::ControlModifier);
    pump();
    EXPECT_EQ(m_page->toolbar()->readout(), u"83%"_s);
    QTest::keyClick(canvas(), Qt::Key_0, Qt::ControlModifier);
    pump();
    EXPECT_EQ(m_page->toolbar()->readout(), u"100%"_s);
    EXPECT_EQ(canvas()->offset(), QPointF(0, 0));

    // The wheel zooms around the pointer: the point under it stays put.
    const QPointF pointer(420, 260);
    // Converts the pointer to chart coordinates. With no offset at scale 1 this is (420, 260)
    // itself; at scale 1.2 the offset would have to be (-84, -52) to keep it there, since (420 +
    // 84) / 1.2 is 420.
    const QPointF before = (pointer - canvas()->offset()) / canvas()->scale();
    // An angle delta of 120 is one notch of an ordinary mouse wheel, turned away from the user.
    QWheelEvent notch(pointer, canvas()->mapToGlobal(pointer), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas(), &notch);
    pump();
    EXPECT_GT(canvas()->scale(), 1.0);
    const QPointF after = (pointer - canvas()->offset()) / canvas()->scale();
    EXPECT_NEAR(after.x(), before.x(), 0.01);
    EXPECT_NEAR(after.y(), before.y(), 0.01);
}

// The arrows have two meanings: without a selection they pan the view, with one they move the
// selection to a child, sibling or parent.
TEST_F(OrganizationScreens, TheKeysWalkTheTreeFromTheSelectedCard)
{
    seedThreeLevels();
    open();
    canvas()->setFocus();
    const auto selected = [&] { return m_container->read(selectedDepartmentIdProvider); };
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(canvas(), key);
        pump();
    };
    // Nothing selected: the arrows pan.
    press(Qt::Key_Down);
    EXPECT_EQ(selected(), std::nullopt);
    EXPECT_NE(canvas()->offset(), QPointF(0, 0));
    // Removes the pan made above, so that the later comparison with a zero offset shows that
    // walking the tree does not move the view.
    canvas()->resetView();

    clickCard(u"Board"_s);
    press(Qt::Key_Down);
    EXPECT_EQ(selected(), m_sales) << "down to the first child";
    press(Qt::Key_Right);
    EXPECT_EQ(selected(), m_finance) << "across to the next sibling";
    press(Qt::Key_Right);
    EXPECT_EQ(selected(), m_finance) << "the last sibling stays";
    EXPECT_EQ(canvas()->offset(), QPointF(0, 0)) << "and nothing pans";
    // Back to Sales, since Finance has no child to go down to; from there Down reaches Retail, its
    // first child.
    press(Qt::Key_Left);
    press(Qt::Key_Down);
    EXPECT_EQ(selected(), idOf(u"Retail"_s));
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(selected(), m_board);

    // Delete asks about the selected card; Escape clears the selection.
    press(Qt::Key_Delete);
    ASSERT_NE(waitShown(u"dialogMessage"_s), nullptr);
    click(waitShown(u"cancelButton"_s));
    ASSERT_TRUE(waitGone(u"dialogMessage"_s));
    EXPECT_EQ(departments().size(), 5);
    // The dialog has been open in between, so the focus is handed back before the next key.
    canvas()->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(selected(), std::nullopt);
}

// Permissions change while the page is open, and the buttons have to follow at once in both
// directions.
TEST_F(OrganizationScreens, TakingCreateAwayHidesTheAddButtonsWithoutARestart)
{
    open();
    ASSERT_NE(waitShown(u"createFirstDepartmentButton"_s), nullptr);
    setPermissions({u"view_department"_s});
    EXPECT_TRUE(waitGone(u"createFirstDepartmentButton"_s));
    EXPECT_NE(shown(u"organizationEmptyState"_s), nullptr) << "the picture and texts stay";

    // This goes straight into the store, behind the page's back; the explicit reload is what
    // brings the card onto the chart.
    m_store->add(QString(), u"Board"_s, std::nullopt);
    (void)test::runTask(m_container->read(organizationProvider.notifier()).reload());
    pump();
    clickCard(u"Board"_s);
    EXPECT_FALSE(canvas()->addButton()->isVisible());
    setPermissions(kAllDepartmentPermissions);
    // Board was not clicked again: the selection outlived the permission change, so the button
    // returns by itself.
    EXPECT_TRUE(canvas()->addButton()->isVisible());
}

// One permission set and the menu labels it should give, in menu order. The name becomes part of
// the test's name, so it has to be unique and may hold only letters, digits and underscores.
struct CardMenuCase {
    const char *name;
    QSet<QString> permissions;
    QStringList labels;
};

class OrganizationCardMenu
    : public OrganizationScreens
    , public ::testing::WithParamInterface<CardMenuCase> {};

TEST_P(OrganizationCardMenu, OffersWhatTheRoleMayDo)
{
    // Set before open(), so no invalidation is needed.
    m_permissions = GetParam().permissions;
    m_store->add(QString(), u"Board"_s, std::nullopt);
    open();
    EXPECT_EQ(cardMenuLabels(u"Board"_s), GetParam().labels);
}

// Each permission alone yields just its own entry. Creating has none, because it is offered by the
// add button instead, so that menu is empty.
INSTANTIATE_TEST_SUITE_P(
    Permissions, OrganizationCardMenu,
    ::testing::Values(CardMenuCase{"all",
                                   kAllDepartmentPermissions,
                                   {u"View details"_s, u"Edit department"_s, u"Delete"_s}},
                      CardMenuCase{"view_only", {u"view_department"_s}, {u"View details"_s}},
                      CardMenuCase{"update_only", {u"update_department"_s}, {u"Edit department"_s}},
                      CardMenuCase{"delete_only", {u"delete_department"_s}, {u"Delete"_s}},
                      CardMenuCase{"create_only", {u"create_department"_s}, {}}),
    test::CaseName{});

// One theme and language pair; the name also ends the file name of each saved picture.
struct OrganizationLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class OrganizationRenders
    : public OrganizationScreens
    , public ::testing::WithParamInterface<OrganizationLook> {
protected:
    // Writes the whole window to a file such as chart_40_dark_my.png. Only the writing is checked;
    // the picture is not compared with an earlier one.
    void save(const QString &screen)
    {
        pump();
        const QString path = test::renderOutputDir(u"organization_chart"_s) + u"/"_s + screen +
                             u"_"_s + QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }

    // Pops every route above the first, which leaves the chart page open with its selection for
    // the next picture.
    void closeSheets()
    {
        m_window->popUntilFirst();
        pump();
    }
};

// Walks through the page's states and saves a picture of each. Theme and language are set before
// open(), so the page is built with them from the start.
TEST_P(OrganizationRenders, ChartFormAndSheets)
{
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    open();
    ASSERT_NE(waitShown(u"organizationEmptyState"_s), nullptr);
    save(u"empty"_s);
    click(waitShown(u"createFirstDepartmentButton"_s));
    ASSERT_NE(form(), nullptr);
    save(u"form_create_top_level"_s);
    closeSheets();

    seedThreeLevels();
    (void)test::runTask(m_container->read(organizationProvider.notifier()).reload());
    pump();
    clickCard(u"Sales"_s);
    // The two zoom limits and the normal size. zoomBy() is relative, so the view is reset each
    // time; otherwise the factors would multiply from round to round.
    for (const qreal scale : {0.4, 1.0, 2.5}) {
        canvas()->resetView();
        canvas()->zoomBy(scale);
        // Close up, the selected card is brought into view first.
        const QRectF selected = *canvas()->cardRect(m_sales);
        // Panning by the target minus the current corner puts the card's corner at (120, 60): from
        // (900, 500) the move is (-780, -440).
        if (!canvas()->rect().contains(selected.toAlignedRect()))
            canvas()->panBy(QPointF(120, 60) - selected.topLeft());
        pump();
        canvas()->addButton()->openMenu();
        pump();
        ASSERT_NE(waitShown(u"departmentAddMenu"_s), nullptr);
        save(u"chart_"_s + QString::number(canvas()->zoomPercent()));
        // Closed before the next round changes the zoom, so that each picture shows a menu opened
        // at its own scale.
        canvas()->addButton()->dropdown()->close();
        pump();
    }
    canvas()->resetView();

    chooseFromAddMenu(u"departmentAddSubRow"_s);
    ASSERT_NE(form(), nullptr);
    typeInForm(u"Wholesale"_s);
    save(u"form_add_sub"_s);
    closeSheets();
    chooseFromAddMenu(u"departmentAddSameLevelRow"_s);
    ASSERT_NE(form(), nullptr);
    save(u"form_add_same_level"_s);
    closeSheets();

    // The edited department's staff load slowly: the skeleton first.
    FakeAnswer slow(
        FakeResponse::json(QJsonObject{{u"data"_s, *m_store->department(QString(), m_board)}}));
    // The delay leaves time to find and save the skeleton before the answer replaces it. The body
    // is the store's own Board, so the finished form shows the seeded data.
    slow.delayed(std::chrono::milliseconds(400));
    m_service.script("GET", u"/departments/{id}"_s, slow);
    canvas()->edit(m_board);
    ASSERT_NE(form(), nullptr);
    ASSERT_NE(waitShown(u"departmentStaffSkeleton"_s), nullptr);
    save(u"form_edit_loading"_s);
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !form()->notifier().state().isSeeding;
    }));
    save(u"form_edit"_s);
    closeSheets();

    canvas()->viewDetails(m_sales);
    auto *sheet = waitShown<DepartmentDetailSideSheet>(u"departmentDetailSheet"_s);
    ASSERT_NE(sheet, nullptr);
    // The sheet appears before its names are resolved; waiting keeps the loading state out of the
    // picture.
    ASSERT_TRUE(test::waitUntil([&] {
        pump();
        return !sheet->memberNames().isEmpty();
    }));
    save(u"detail"_s);
    closeSheets();
}

INSTANTIATE_TEST_SUITE_P(Looks, OrganizationRenders,
                         ::testing::Values(OrganizationLook{"light_en", ThemeMode::Light, "en"},
                                           OrganizationLook{"dark_en", ThemeMode::Dark, "en"},
                                           OrganizationLook{"light_my", ThemeMode::Light, "my"},
                                           OrganizationLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::CaseName{});

TEST(DepartmentCardFrame, AnUnreadableColourDrawsThePrimaryColour)
{
    const AppTheme light = AppTheme::lightTheme();
    Department department;
    department.color = u"not-a-colour"_s;
    const DepartmentNodeCard::Frame frame = DepartmentNodeCard::frame(department, false, light);
    EXPECT_EQ(frame.border, light.scheme.primary);
    department.color = u"#E53935"_s;
    // QColor::name() returns lower-case hex digits, hence the different spelling from the colour
    // set above.
    EXPECT_EQ(DepartmentNodeCard::frame(department, false, light).border.name(), u"#e53935"_s);
    EXPECT_DOUBLE_EQ(DepartmentNodeCard::frame(department, true, light).borderWidth, 1.5);
}

// The embedded members and the total count are given separately, as a department may carry fewer
// members than it counts. The expected pair is the number of avatars drawn and the number left
// over.
struct AvatarCase {
    const char *name;
    int embedded;
    int memberCount;
    DepartmentNodeCard::AvatarSummary expected;
};

class DepartmentCardAvatars : public ::testing::TestWithParam<AvatarCase> {};

TEST_P(DepartmentCardAvatars, ShowUpToThreeAndCountTheRest)
{
    Department department;
    for (int i = 0; i < GetParam().embedded; ++i)
        department.members.append(DepartmentMember{QString::number(i), u"M"_s, u"M"_s, {}});
    department.memberCount = GetParam().memberCount;
    EXPECT_EQ(DepartmentNodeCard::avatars(department), GetParam().expected);
}

// At most three avatars are drawn and the rest is the total minus those: five embedded of five
// gives 3 and 2, two of seven gives 2 and 5. With none embedded the rest is 0 as well, although
// the count says 4.
INSTANTIATE_TEST_SUITE_P(Cards, DepartmentCardAvatars,
                         ::testing::Values(AvatarCase{"two_of_seven", 2, 7, {2, 5}},
                                           AvatarCase{"two_of_two", 2, 2, {2, 0}},
                                           AvatarCase{"none_embedded", 0, 4, {0, 0}},
                                           AvatarCase{"five_embedded", 5, 5, {3, 2}}),
                         test::CaseName{});

} // namespace
} // namespace tavrin
