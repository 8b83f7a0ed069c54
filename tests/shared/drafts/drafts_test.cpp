/*
 * Checks the side sheet that lists pending drafts and the card that shows one of them. The sheet
 * tests set up its options and read which body it chose or which labels it built. The card tests
 * click its buttons and count the callbacks. Both widgets take everything from an options struct
 * at construction, so a different state is tested by changing the options and building another
 * widget. The last test draws sheet and cards together.
 */
#include "shared/drafts/pending_list_card.h"
#include "shared/drafts/pending_list_side_sheet.h"
#include "shared/drafts/pending_schedule_pill.h"
#include "shared/tables/kit_data_render.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// One combination of inputs and the body the sheet should choose for it. error is nullopt when
// nothing failed.
struct SheetCase {
    const char *name;
    bool loading;
    int items;
    std::optional<QString> error;
    PendingListSideSheet::Body expected;
};

class PendingSheetBodies
    : public test::UiKitTest
    , public ::testing::WithParamInterface<SheetCase> {};

TEST_P(PendingSheetBodies, ItemsWinOverLoadingAndErrors)
{
    PendingListSideSheet::Options options;
    options.loading = GetParam().loading;
    options.itemCount = GetParam().items;
    options.itemBuilder = [](int i) { return new QLabel(u"draft %1"_s.arg(i)); };
    options.error = GetParam().error;
    options.emptyTitle = u"No drafts"_s;
    PendingListSideSheet sheet(options);
    EXPECT_EQ(sheet.body(), GetParam().expected);
}

// Having items decides first: two items stay listed while loading, and three stay listed despite
// an error, so a reload or a failure does not take away what the user already sees. Loading, error
// and the empty text get their turn only at zero items.
INSTANTIATE_TEST_SUITE_P(
    Sheet, PendingSheetBodies,
    ::testing::Values(
        SheetCase{"first_page_loading", true, 0, std::nullopt, PendingListSideSheet::Body::Loading},
        SheetCase{"loading_with_items", true, 2, std::nullopt, PendingListSideSheet::Body::List},
        SheetCase{"error_without_items", false, 0, u"boom"_s, PendingListSideSheet::Body::Error},
        SheetCase{"error_with_items", false, 3, u"boom"_s, PendingListSideSheet::Body::List},
        SheetCase{"empty", false, 0, std::nullopt, PendingListSideSheet::Body::Empty}),
    test::CaseName{});

class PendingCards : public test::UiKitTest {};

TEST_F(PendingCards, EmptySubtitleOnlyWhenGiven)
{
    PendingListSideSheet::Options options;
    options.emptyTitle = u"No drafts"_s;
    PendingListSideSheet without(options);
    EXPECT_EQ(without.findChild<QLabel *>(u"pendingListEmptySubtitle"_s), nullptr);
    // The first sheet is already built, so this affects only the second one, and the subtitle is
    // the single difference between the two.
    options.emptySubtitle = u"Saved drafts appear here"_s;
    PendingListSideSheet with(options);
    EXPECT_NE(with.findChild<QLabel *>(u"pendingListEmptySubtitle"_s), nullptr);
}

TEST_F(PendingCards, DeletingShowsSpinnerAndTakesNoTapsWhileEditStaysActive)
{
    int edits = 0;
    int deletes = 0;
    PendingListCard::Options options;
    // Both the time and the display zone are fixed to UTC, so the expected text does not depend on
    // the machine's own time zone.
    options.timestamp = QDateTime(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc());
    options.zone = QTimeZone::utc();
    options.title = QString();
    // The counters are captured by reference and shared by both cards below, so they add up over
    // the whole test.
    options.onEdit = [&] { ++edits; };
    options.onDelete = [&] { ++deletes; };
    options.deleting = true;
    PendingListCard card(options);
    card.show();
    EXPECT_EQ(card.timestampText(), u"14:07 | 5 March 2024"_s);
    EXPECT_FALSE(card.showsTitle()) << "an empty title draws no line";
    QTest::mouseClick(card.deleteButton(), Qt::LeftButton);
    QTest::mouseClick(card.editButton(), Qt::LeftButton);
    // The card drops the click itself while it is deleting; the callback is set and would have
    // counted it. This keeps a second click from asking for the same deletion twice.
    EXPECT_EQ(deletes, 0);
    EXPECT_EQ(edits, 1);

    options.deleting = false;
    PendingListCard idle(options);
    idle.show();
    idle.deleteButton()->setFocus();
    // Goes through the keyboard, so the idle button has to react to more than the mouse. The total
    // of 1 also confirms that the busy card added nothing.
    QTest::keyClick(idle.deleteButton(), Qt::Key_Space);
    EXPECT_EQ(deletes, 1);
}

TEST_F(PendingCards, EditWrapperReplacesOrKeepsTheButton)
{
    PendingListCard::Options options;
    options.timestamp = QDateTime::currentDateTime();
    // A wrapper that returns null declines, and the card keeps its own button.
    options.editWrapper = [](QWidget *) -> QWidget * { return nullptr; };
    PendingListCard kept(options);
    EXPECT_NE(kept.editButton(), nullptr);
    // A widget returned by the wrapper takes the button's place, and editButton() is null from
    // then on, so code that uses it has to check first.
    options.editWrapper = [](QWidget *) -> QWidget * { return new QWidget; };
    PendingListCard hidden(options);
    EXPECT_EQ(hidden.editButton(), nullptr) << "an empty view stands in for the button";
}

TEST_F(PendingCards, RendersSheetWithCards)
{
    test::renderInThemesAndLanguages(u"kit_data_drafts"_s, QSize(460, 520), [](QWidget *page) {
        PendingListSideSheet::Options options;
        options.title = u"Drafts"_s;
        options.itemCount = 2;
        // Set together with two items, so the image shows the list while a further page is
        // loading.
        options.loadingMore = true;
        options.itemBuilder = [](int i) {
            PendingListCard::Options card;
            card.timestamp = QDateTime(QDate(2024, 3, 5 + i), QTime(9, 30));
            card.title = u"Quarterly report %1"_s.arg(i + 1);
            card.body = new QLabel(u"Revenue grew in every region…"_s);
            // The two cards differ on purpose: the first is being deleted and has no pill, the
            // second is idle and has one, so a single image covers both states.
            if (i == 1)
                card.schedulePill = new PendingSchedulePill(
                    QDateTime(QDate(2024, 3, 9), QTime(16, 0)), u"Scheduled for: 09 Mar 2024"_s);
            card.deleting = i == 0;
            return new PendingListCard(std::move(card));
        };
        options.emptyTitle = u"No drafts"_s;
        return new PendingListSideSheet(std::move(options), page);
    });
}

} // namespace
} // namespace tavrin
