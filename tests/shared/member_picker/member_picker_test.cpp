/*
 * Drives a member picker with simulated clicks and keys, then checks which ids it reports, when
 * its menu opens and closes, and how often the company roster is fetched. The fixture replaces the
 * roster provider with a coroutine that counts its runs and answers from the fixture's own fields,
 * so a test sets those fields before the fetch it wants to influence. Pickers built through the
 * fixture append each reported selection to a shared list as plain ids, and the expectations read
 * its last entry. Input is followed by a flush before the result is checked.
 */
#include "core/state/provider_container.h"
#include "core/types/failure.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/member_picker/company_member.h"
#include "shared/member_picker/company_member_type_ahead.h"
#include "shared/member_picker/company_select_members_provider.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/tables/kit_data_render.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

CompanyMember member(const QString &id, const QString &name,
                     std::optional<QString> email = std::nullopt)
{
    CompanyMember m;
    m.id = id;
    m.name = name;
    m.email = std::move(email);
    m.active = true;
    return m;
}

// The names are picked for a search on "ann": Joanne, Ann Lee and Hanna contain it, while Bo Bo
// has it only in the email (bannister), so a filter that also looked at emails would return id 3
// as well.
QList<CompanyMember> roster()
{
    return {member(u"1"_s, u"Joanne"_s),
            member(u"2"_s, u"Ann Lee"_s),
            member(u"3"_s, u"Bo Bo"_s, u"bannister@example.com"_s),
            member(u"4"_s, u"Kyaw"_s),
            member(u"5"_s, u"Hanna"_s),
            member(u"6"_s, u"Zaw"_s)};
}

// Keeps the order of the members, so comparing two results checks order as well as content.
QStringList ids(const QList<CompanyMember> &members)
{
    QStringList out;
    for (const CompanyMember &m : members)
        out.append(m.id);
    return out;
}

// Leaving out the rows keeps the roster unset, and the picker then loads it through the provider;
// passing one makes the picker use the host's roster without fetching.
CompanyMemberTypeAhead::Options
pickerOptions(QStringList selected,
              std::optional<CompanyMemberTypeAhead::Roster> rows = std::nullopt)
{
    CompanyMemberTypeAhead::Options options;
    options.selectedIds = std::move(selected);
    options.roster = std::move(rows);
    return options;
}

TEST(MemberFilter, NameOnlyCaseAndSpacesIgnored)
{
    // The query is trimmed and compared without case, so "  ANN " finds ids 1, 2 and 5.
    EXPECT_EQ(ids(filterCompanyMembersByName(roster(), u"  ANN "_s)),
              (QStringList{u"1"_s, u"2"_s, u"5"_s}));
    // A query of nothing but spaces filters nothing out.
    EXPECT_EQ(ids(filterCompanyMembersByName(roster(), u"   "_s)), ids(roster()));
    // Order does not matter to this comparison, but a missing id does.
    EXPECT_TRUE(sameMemberIds({u"a"_s, u"b"_s}, {u"b"_s, u"a"_s}));
    EXPECT_FALSE(sameMemberIds({u"a"_s}, {u"a"_s, u"b"_s}));
}

/// A window with a picker over a company roster whose fetches are counted.
class MemberPickerTest : public test::UiKitTest {
protected:
    void SetUp() override
    {
        UiKitTest::SetUp();
        // The coroutine has no co_await, so it reads failFetch and copies rosterRows in the same
        // run that raises the count. Changing either afterwards affects the next fetch only.
        container = std::make_unique<ProviderContainer>(
            std::vector<Override>{companySelectMembersProvider.overrideWith(
                [this](Ref) -> QCoro::Task<Result<QList<CompanyMember>>> {
                    ++fetches;
                    if (failFetch)
                        co_return Result<QList<CompanyMember>>::failure(
                            Failure{u"Network is unreachable"_s, {}});
                    co_return Result<QList<CompanyMember>>::success(rosterRows);
                })});
        page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        test::watch(window->push(page));
    }
    void TearDown() override
    {
        // The pickers were built from the container and sit on a page in the window, so the window
        // is destroyed before the container. The raw picker pointer is cleared first because its
        // widget goes with the window.
        picker = nullptr;
        window.reset();
        container.reset();
        UiKitTest::TearDown();
    }
    // Builds the picker that trigger(), row() and typeQuery() work on; a second call would
    // redirect them to the new one. An onChanged set by the test is kept, and then nothing is
    // added to changes.
    CompanyMemberTypeAhead *make(CompanyMemberTypeAhead::Options options)
    {
        if (!options.onChanged)
            options.onChanged = [this](const QList<CompanyMember> &m) { changes.append(ids(m)); };
        picker = new CompanyMemberTypeAhead(*container, std::move(options), page);
        page->layout()->addWidget(picker);
        flush();
        return picker;
    }
    QWidget *trigger() const { return picker->dropdown()->trigger(); }
    // Finds a widget of the menu by object name, such as memberRow_2 or memberPickerSelectAll. The
    // result is null without a menu or a match, so callers that use it directly need an open menu
    // showing that row.
    QWidget *row(const QString &name) const
    {
        return picker->menu() ? picker->menu()->findChild<QWidget *>(name) : nullptr;
    }
    // Needs an open menu that has a search field, since both are used before the assertion. A
    // failed ASSERT here leaves only this helper, not the calling test. The field is not cleared,
    // so earlier text stays in it.
    void typeQuery(const QString &text)
    {
        QLineEdit *edit = picker->menu()->searchField()->field()->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        flush();
    }

    std::unique_ptr<ProviderContainer> container;
    QList<CompanyMember> rosterRows = roster();
    bool failFetch = false;
    int fetches = 0;
    QList<QStringList> changes;
    QWidget *page = nullptr;
    CompanyMemberTypeAhead *picker = nullptr;
};

TEST_F(MemberPickerTest, FetchesOnlyWhenOpenedAndTogglesByMouseAndKeyboard)
{
    // With nothing chosen there is nothing to resolve, so building the picker must not touch the
    // provider.
    make({});
    EXPECT_EQ(fetches, 0);
    EXPECT_FALSE(picker->rosterRequested());
    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    ASSERT_TRUE(picker->isOpen());
    EXPECT_EQ(fetches, 1);
    ASSERT_NE(picker->menu(), nullptr);
    EXPECT_EQ(picker->menu()->shownIds().size(), 6);

    QTest::mouseClick(row(u"memberRow_2"_s), Qt::LeftButton);
    flush();
    EXPECT_EQ(changes.last(), (QStringList{u"2"_s}));
    EXPECT_TRUE(picker->isOpen()) << "choosing a member keeps the menu open";

    QWidget *kyaw = row(u"memberRow_4"_s);
    kyaw->setFocus();
    QTest::keyClick(kyaw, Qt::Key_Space);
    flush();
    EXPECT_EQ(changes.last(), (QStringList{u"2"_s, u"4"_s})) << "roster order";
    // The row is looked up again by name, so the step does not rely on the earlier widget pointer
    // outliving the change of selection.
    QTest::keyClick(row(u"memberRow_4"_s), Qt::Key_Return);
    flush();
    EXPECT_EQ(changes.last(), (QStringList{u"2"_s}));
    EXPECT_TRUE(row(u"memberRow_4"_s)->hasFocus()) << "the keyboard stays on its row";

    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    EXPECT_FALSE(picker->isOpen());
    trigger()->setFocus();
    QTest::keyClick(trigger(), Qt::Key_Space);
    flush();
    EXPECT_TRUE(picker->isOpen());
    // The count covers both openings: closing the menu and opening it again must not load the
    // roster a second time.
    EXPECT_EQ(fetches, 1);
}

TEST_F(MemberPickerTest, SelectAllActsOnTheSearchedRowsOnly)
{
    // Zaw (id 6) does not match "ann", which makes it the chosen but hidden member that select-all
    // has to leave alone.
    make(pickerOptions({u"6"_s}));
    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    typeQuery(u"ann"_s);
    EXPECT_EQ(picker->menu()->shownIds(), (QStringList{u"1"_s, u"2"_s, u"5"_s}));
    EXPECT_FALSE(picker->menu()->selectAllChecked());
    QTest::mouseClick(row(u"memberPickerSelectAll"_s), Qt::LeftButton);
    flush();
    // Select-all adds 1, 2 and 5 to the earlier 6, and the report lists the union in roster order
    // rather than in the order of choosing.
    EXPECT_EQ(changes.last(), (QStringList{u"1"_s, u"2"_s, u"5"_s, u"6"_s}));
    EXPECT_FALSE(picker->isOpen()) << "select-all that adds closes the menu";

    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    EXPECT_EQ(picker->query(), u"ann"_s) << "the search survives closing";
    // Only the shown rows count here: 1, 2 and 5 are all chosen, so the box is checked although 3
    // and 4 are not.
    EXPECT_TRUE(picker->menu()->selectAllChecked());
    QWidget *all = row(u"memberPickerSelectAll"_s);
    all->setFocus();
    QTest::keyClick(all, Qt::Key_Space);
    flush();
    EXPECT_EQ(changes.last(), (QStringList{u"6"_s})) << "hidden members keep their state";
    EXPECT_TRUE(picker->isOpen()) << "clearing keeps the menu open";

    // The earlier "ann" is still in the field, but no name contains "zzz", so the result is empty
    // whatever precedes it.
    typeQuery(u"zzz"_s);
    EXPECT_TRUE(picker->menu()->showsNoMembers());
    // The search field has to stay when a search finds nobody, or the user could not change the
    // query.
    EXPECT_NE(picker->menu()->searchField(), nullptr);
    EXPECT_FALSE(picker->menu()->showsSelectAll());
}

TEST_F(MemberPickerTest, InitialSelectionResolvesOnceAndStacksAvatars)
{
    QList<QStringList> resolved;
    CompanyMemberTypeAhead::Options options;
    // Id 9 is not in the roster and stands first on purpose. It must take no avatar and add
    // nothing to the count: five known members less three avatars leave 2.
    options.selectedIds = {u"9"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    options.onResolved = [&](const QList<CompanyMember> &m) { resolved.append(ids(m)); };
    make(std::move(options));
    // make() has flushed once already; this further flush gives the fetch that follows the first
    // frame time to deliver.
    flush();
    EXPECT_EQ(fetches, 1) << "an initial selection fetches after the first frame";
    EXPECT_EQ(resolved, (QList<QStringList>{{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}}));
    EXPECT_EQ(picker->avatarIds(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(picker->moreCount(), 2);

    // An unknown id stays chosen but is never reported.
    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    QTest::mouseClick(row(u"memberRow_6"_s), Qt::LeftButton);
    flush();
    EXPECT_TRUE(picker->workingSelection().contains(u"9"_s));
    EXPECT_FALSE(changes.last().contains(u"9"_s));

    // These are the initial ids in another order. The picker treats that as no change from the
    // host and keeps member 6, chosen in the meantime.
    picker->setSelectedIds({u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s, u"9"_s});
    EXPECT_TRUE(picker->workingSelection().contains(u"6"_s)) << "same ids keep the working copy";
    container->invalidate(companySelectMembersProvider);
    flush();
    // Invalidating the provider must not make the picker report its initial selection again.
    EXPECT_EQ(resolved.size(), 1);
}

TEST_F(MemberPickerTest, MoreThan99ChosenShows99Plus)
{
    QList<CompanyMember> many;
    QStringList chosen;
    // 103 chosen less 3 avatars leaves 100, the first count above 99.
    for (int i = 0; i < 103; ++i) {
        many.append(member(QString::number(i), u"M %1"_s.arg(i)));
        chosen.append(QString::number(i));
    }
    make(pickerOptions(chosen, CompanyMemberTypeAhead::Roster::data(many)));
    EXPECT_EQ(fetches, 0) << "a host roster replaces the company's";
    EXPECT_EQ(picker->avatarIds().size(), 3);
    EXPECT_EQ(picker->moreCount(), 100);
}

TEST_F(MemberPickerTest, EmptyAndFailedRosters)
{
    // Must happen before the menu opens, because the fetch copies the rows when it runs.
    rosterRows.clear();
    make({});
    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    EXPECT_TRUE(picker->menu()->showsNoMembers());
    // With no roster at all there is nothing to search, so the field is absent, unlike after a
    // search without matches.
    EXPECT_EQ(picker->menu()->searchField(), nullptr);

    int retries = 0;
    auto failingOptions =
        pickerOptions({}, CompanyMemberTypeAhead::Roster::failed(Failure{u"Boom"_s, {}}));
    failingOptions.onRetry = [&] { ++retries; };
    // Built directly instead of through make(), so picker and trigger() still refer to the first
    // picker, which the next click closes.
    auto *failing = new CompanyMemberTypeAhead(*container, std::move(failingOptions), page);
    page->layout()->addWidget(failing);
    flush();
    QTest::mouseClick(trigger(), Qt::LeftButton); // closes the first
    flush();
    QTest::mouseClick(failing->dropdown()->trigger(), Qt::LeftButton);
    flush();
    ASSERT_NE(failing->menu(), nullptr);
    auto *retry = failing->menu()->findChild<QAbstractButton *>(u"memberPickerRetry"_s);
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    flush();
    EXPECT_EQ(retries, 1);
}

TEST_F(MemberPickerTest, RetryWithoutHostCallbackFetchesAgain)
{
    failFetch = true;
    make({});
    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    auto *retry = picker->menu()->findChild<QAbstractButton *>(u"memberPickerRetry"_s);
    ASSERT_NE(retry, nullptr);
    // The first fetch has already failed by now, so the switch applies to the retry alone.
    failFetch = false;
    EXPECT_GT(picker->dropdown()->menu()->height(), retry->height())
        << "the menu grew to its error view";
    QTest::mouseClick(retry, Qt::LeftButton);
    // The retry leaves the click first, then the roster is fetched again.
    flush();
    flush();
    // One failed fetch plus one from the retry.
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(picker->menu()->shownIds().size(), 6);
}

TEST_F(MemberPickerTest, Renders)
{
    test::renderInThemesAndLanguages(
        u"kit_data_member_picker"_s, QSize(420, 120), [this](QWidget *p) {
            auto *box = new QWidget(p);
            auto *column = new QVBoxLayout(box);
            // Both pickers get a host roster, so the pictures do not depend on a fetch. The first
            // shows five chosen members, the second the hint of an empty selection.
            column->addWidget(new CompanyMemberTypeAhead(
                *container,
                pickerOptions({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
                              CompanyMemberTypeAhead::Roster::data(roster())),
                box));
            auto hinted = pickerOptions({}, CompanyMemberTypeAhead::Roster::data(roster()));
            hinted.hint = u"Choose members"_s;
            column->addWidget(new CompanyMemberTypeAhead(*container, std::move(hinted), box));
            return box;
        });
    make(pickerOptions({}, CompanyMemberTypeAhead::Roster::data(roster())));
    QTest::mouseClick(trigger(), Qt::LeftButton);
    flush();
    // The pictures above show closed pickers, so the open menu is grabbed separately, from the
    // whole window.
    const QString file = test::renderOutputDir(u"ui_kit"_s) + u"/kit_data_member_picker_open.png"_s;
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
}

} // namespace
} // namespace tavrin
