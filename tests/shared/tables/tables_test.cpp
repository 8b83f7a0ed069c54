/*
 * Checks the page arithmetic, the column layout and the widgets built on them: a pager, two kinds
 * of table and a list that loads more. The arithmetic is tested as plain functions with worked
 * numbers, while the widget tests show a widget, flush pending events and then read its state.
 * Builders and callbacks count their calls, which reveals how many rows were really built and what
 * was asked of the owner. The last test checks no looks itself and saves pictures for a person to
 * judge.
 */
#include "shared/tables/common_data_table.h"
#include "shared/tables/common_pagination_bar.h"
#include "shared/tables/horizontal_header_model.h"
#include "shared/tables/kit_data_render.h"
#include "shared/tables/paginated_list_view.h"
#include "shared/tables/pagination_math.h"
#include "shared/tables/reusable_table.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct PagesCase {
    const char *name;
    int current;
    int total;
    QList<int> expected;
};

class VisiblePages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(VisiblePages, WindowOfFiveAroundCurrent)
{
    EXPECT_EQ(visiblePages(GetParam().current, GetParam().total), GetParam().expected);
}

// The window keeps the current page in the middle, as 10 of 20 gives 8 to 12. Near an end it
// shifts instead of shrinking: 19 of 20 would reach 21, so it becomes 16 to 20. With fewer than
// five pages all are listed, and zero pages give an empty list.
INSTANTIATE_TEST_SUITE_P(Pager, VisiblePages,
                         ::testing::Values(PagesCase{"three_pages_first", 1, 3, {1, 2, 3}},
                                           PagesCase{"twenty_first", 1, 20, {1, 2, 3, 4, 5}},
                                           PagesCase{"twenty_middle", 10, 20, {8, 9, 10, 11, 12}},
                                           PagesCase{"twenty_last", 20, 20, {16, 17, 18, 19, 20}},
                                           PagesCase{
                                               "twenty_second_last", 19, 20, {16, 17, 18, 19, 20}},
                                           PagesCase{"no_pages", 1, 0, {}}),
                         test::CaseName{});

TEST(PageRange, FirstLastAndShortLastPage)
{
    // Page 3 of 30 starts after 2 × 30 entries, at 61. Page 4 would run to 120 but is cut at the
    // total of 95.
    EXPECT_EQ(pageRange(3, 30, 95), (PageRange{61, 90}));
    EXPECT_EQ(pageRange(4, 30, 95), (PageRange{91, 95}));
}

TEST(TableColumns, SidewaysUsesWidthsAndFillingSharesByFlex)
{
    const QList<HorizontalHeaderModel> four(4, HorizontalHeaderModel{u"A"_s});
    const TableColumnLayout sideways = layoutTableColumns(four, true, true, 600);
    // 50 for the leading number column plus 800 for four equal columns. The 600 px on offer are
    // ignored, as a sideways table may be wider than its view.
    EXPECT_EQ(sideways.tableWidth, 850);
    EXPECT_EQ(sideways.spans.first(), (std::pair{0, 50}));

    QList<HorizontalHeaderModel> mixed = four;
    mixed[1].flex = 3;
    mixed[3].expanded = false;
    mixed[3].width = 100;
    const TableColumnLayout filling = layoutTableColumns(mixed, false, false, 600);
    EXPECT_EQ(filling.tableWidth, 600);
    // 500 px left after the fixed column, shared 1 : 3 : 1.
    EXPECT_EQ(filling.spans.at(0).second, 100);
    EXPECT_EQ(filling.spans.at(1).second, 300);
    EXPECT_EQ(filling.spans.at(2).second, 100);
    // Spans hold start and width, so the fixed column begins where the others end: 100 + 300 + 100
    // = 500.
    EXPECT_EQ(filling.spans.at(3), (std::pair{500, 100}));
}

class TablesWidgets : public test::UiKitTest {};

TEST_F(TablesWidgets, PagerReportsPagesAndEdgeChevronsAreDisabled)
{
    QList<int> asked;
    // The values are the current page, 4 pages, 95 entries and 30 per page. The callback writes to
    // asked by reference, so the list is declared before the bars.
    auto make = [&](int current) {
        return std::make_unique<CommonPaginationBar>(CommonPaginationBar::Options{
            current, 4, 95, 30, [&](int page) { asked.append(page); }});
    };
    auto first = make(1);
    first->resize(600, 40);
    first->show();
    EXPECT_EQ(first->shownPages(), (QList<int>{1, 2, 3, 4}));
    EXPECT_FALSE(first->previousButton()->isEnabled());
    EXPECT_TRUE(first->nextButton()->isEnabled());
    QTest::mouseClick(first->nextButton(), Qt::LeftButton);
    QTest::mouseClick(first->pageButton(3), Qt::LeftButton);
    // The current page takes no taps.
    QTest::mouseClick(first->pageButton(1), Qt::LeftButton);
    // The next button reports 1 + 1 = 2. The bar does not move by itself, which is why page 1 is
    // still the current one and ignores its tap after two other pages were asked for.
    EXPECT_EQ(asked, (QList<int>{2, 3}));
    EXPECT_EQ(first->summaryText(), u"Showing 1–30 of 95"_s);

    auto last = make(4);
    last->show();
    EXPECT_TRUE(last->previousButton()->isEnabled());
    EXPECT_FALSE(last->nextButton()->isEnabled());
    EXPECT_EQ(last->summaryText(), u"Showing 91–95 of 95"_s);
    last->pageButton(2)->setFocus();
    // Space on a focused page button must work like a click, so the pager can be used without a
    // mouse.
    QTest::keyClick(last->pageButton(2), Qt::Key_Space);
    EXPECT_EQ(asked.last(), 2);
}

TEST_F(TablesWidgets, EmptyPagerShowsNothing)
{
    CommonPaginationBar bar({1, 0, 0, 30, {}});
    EXPECT_EQ(bar.previousButton(), nullptr);
    // A maximum size of zero keeps the empty bar from taking room in a layout.
    EXPECT_EQ(bar.maximumSize(), QSize(0, 0));
}

TEST_F(TablesWidgets, TableBuildsOnlyRowsInViewAndNumbersAcrossPages)
{
    int built = 0;
    ReusableTable::Options options;
    options.columns = {HorizontalHeaderModel{u"Name"_s}, HorizontalHeaderModel{u"Mail"_s}};
    options.rowCount = 500;
    options.rowHeight = 50;
    options.showNumbers = true;
    options.currentPage = 2;
    options.pageSize = 30;
    options.continueNumbersAcrossPages = true;
    options.rowBuilder = [&](int row) {
        ++built;
        return QList<QWidget *>{new QLabel(u"row %1"_s.arg(row)), new QLabel(u"m"_s)};
    };
    ReusableTable table(options);
    table.resize(800, 400);
    table.show();
    flush();
    // Numbers carry on from the page before: (2 - 1) × 30 + 0 + 1 = 31.
    EXPECT_EQ(table.rowNumber(0), 31);
    const QList<int> rows = table.builtRows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), 0);
    EXPECT_LT(rows.size(), 20) << "a 400 px view needs about 8 rows, not 500";
    // Jumping to the end must build the last rows and drop the first ones, so the number of live
    // widgets stays small however far the user scrolls.
    table.verticalScrollBar()->setValue(table.verticalScrollBar()->maximum());
    flush();
    EXPECT_TRUE(table.builtRows().contains(499));
    EXPECT_FALSE(table.builtRows().contains(0));
    auto *cell = qobject_cast<QLabel *>(table.cell(499, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(), u"row 499"_s);
    // Counts both views together, so it also catches a table that builds the rows it jumped over.
    EXPECT_LT(built, 60);
}

TEST_F(TablesWidgets, AFillingTableLetsItsWindowGetNarrowerAgain)
{
    ReusableTable::Options options;
    options.columns = {HorizontalHeaderModel{u"Name"_s}, HorizontalHeaderModel{u"Mail"_s}};
    options.rowCount = 3;
    // Rows without cells will do, because this test looks at column widths alone.
    options.rowBuilder = [](int) { return QList<QWidget *>(); };
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new ReusableTable(options);
    layout->addWidget(table);
    window.resize(1280, 600);
    window.show();
    flush();
    // A layout does not let a window shrink below its minimum hint. If the table reported the
    // width it was laid out at, the window would be stuck at 1280 px.
    EXPECT_LT(window.minimumSizeHint().width(), 700) << "the columns laid out at 1280 px";
    window.resize(700, 600);
    flush();
    EXPECT_EQ(window.width(), 700);
    EXPECT_LE(table->columnLayout().tableWidth, 700);
}

TEST_F(TablesWidgets, SidewaysTableScrollsInsideNarrowWindow)
{
    ReusableTable::Options options;
    options.columns = QList<HorizontalHeaderModel>(4, HorizontalHeaderModel{u"C"_s});
    options.rowCount = 3;
    options.horizontalScroll = true;
    options.showNumbers = true;
    options.rowBuilder = [](int) { return QList<QWidget *>(); };
    ReusableTable table(options);
    table.resize(500, 300);
    table.show();
    flush();
    // The 50 px number column and 800 px of columns do not fit in 500 px, so the table scrolls and
    // is not squeezed.
    EXPECT_EQ(table.columnLayout().tableWidth, 850);
    ASSERT_NE(table.horizontalScrollBar(), nullptr);
    EXPECT_GT(table.horizontalScrollBar()->maximum(), 0);
}

TEST_F(TablesWidgets, DataTableHasActionColumnOnlyWithWidth)
{
    int actions = 0;
    auto make = [&](int width) {
        CommonDataTable::Options options;
        options.columns = {{u"A"_s, 1}, {u"B"_s, 2}};
        options.rowCount = 2;
        options.rowBuilder = [](int) { return QList<QWidget *>{new QLabel, new QLabel}; };
        options.actionBuilder = [&](int) {
            ++actions;
            return new QLabel(u"act"_s);
        };
        options.actionWidth = width;
        options.dividerColor = dataTableDividerColor(theme());
        return std::make_unique<CommonDataTable>(std::move(options));
    };
    // With zero width the action builder is not even called, so the counter stays at 0.
    EXPECT_FALSE(make(0)->hasActionColumn());
    EXPECT_EQ(actions, 0);
    auto with = make(80);
    EXPECT_TRUE(with->hasActionColumn());
    // One action for each of the two rows, built in the constructor, as the table has not been
    // shown.
    EXPECT_EQ(actions, 2);
    EXPECT_EQ(with->rows().size(), 2);
}

TEST_F(TablesWidgets, ListAsksForMoreNearTheEndEveryScrollAndFooterFollowsState)
{
    int asks = 0;
    PaginatedListView::Options options;
    options.itemCount = 40;
    options.itemBuilder = [](int i) {
        auto *label = new QLabel(u"item %1"_s.arg(i));
        label->setFixedHeight(40);
        return label;
    };
    options.onLoadMore = [&] { ++asks; };
    options.loadingMore = true;
    options.loadError = u"failed"_s;
    PaginatedListView list(options);
    list.resize(300, 400);
    list.show();
    flush();
    EXPECT_EQ(list.footer(), PaginatedListView::Footer::Loading) << "loading wins over the error";
    QScrollBar *bar = list.verticalScrollBar();
    // 40 items of 40 px make 1600 px, so at 100 the end is still over 1000 px away.
    bar->setValue(100);
    EXPECT_EQ(asks, 0);
    bar->setValue(bar->maximum() - 150);
    bar->setValue(bar->maximum());
    // 150 px from the end already counts as near, and the second scroll asks again although
    // loadingMore is set. The list does not hold back repeats, so the owner's callback must ignore
    // them while a load is running.
    EXPECT_EQ(asks, 2);

    options.loadingMore = false;
    list.setOptions(options);
    EXPECT_EQ(list.footer(), PaginatedListView::Footer::Retry);
    int retries = 0;
    options.onRetry = [&] { ++retries; };
    list.setOptions(options);
    // Looked up after the last setOptions, so the button found belongs to the footer that has the
    // retry handler.
    auto *retry = list.findChild<QAbstractButton *>(u"paginatedListRetry"_s);
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries, 1);
}

TEST_F(TablesWidgets, RendersTablesAndPager)
{
    // The builder runs once per theme and language, so it creates new widgets each time and reads
    // theme() inside, where the mode of that pass is already set.
    test::renderInThemesAndLanguages(u"kit_data_tables"_s, QSize(900, 560), [](QWidget *page) {
        auto *box = new QWidget(page);
        auto *column = new QVBoxLayout(box);
        ReusableTable::Options table;
        table.columns = {HorizontalHeaderModel{u"Name"_s},
                         HorizontalHeaderModel{u"Email"_s, 200, Qt::AlignLeft},
                         HorizontalHeaderModel{u"Role"_s}};
        table.rowCount = 5;
        table.showNumbers = true;
        table.rowBuilder = [](int row) {
            return QList<QWidget *>{new QLabel(u"Member %1"_s.arg(row + 1)),
                                    new QLabel(u"m%1@example.com"_s.arg(row + 1)),
                                    new QLabel(u"admin"_s)};
        };
        // The stretch gives this table the spare height.
        column->addWidget(new ReusableTable(table, box), 1);
        CommonDataTable::Options data;
        data.columns = {{u"TAG"_s, 2}, {u"USES"_s, 1}};
        data.rowCount = 2;
        data.rowBuilder = [](int row) {
            return QList<QWidget *>{new QLabel(u"Tag %1"_s.arg(row)), new QLabel(u"3"_s)};
        };
        data.actionBuilder = [](int) { return new QLabel(u"…"_s); };
        data.actionWidth = 60;
        data.actionTitle = u"ACTION"_s;
        data.headerBackground = dataTableHeaderColor(theme());
        data.dividerColor = dataTableDividerColor(theme());
        column->addWidget(new CommonDataTable(data, box));
        // 590 entries at 30 per page need 20 pages, so the sample values agree with each other.
        column->addWidget(new CommonPaginationBar({3, 20, 590, 30, {}}, box));
        return box;
    });
}

} // namespace
} // namespace tavrin
