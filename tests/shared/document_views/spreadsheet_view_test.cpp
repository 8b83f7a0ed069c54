/*
 * Checks the spreadsheet viewer at three levels: the spelling of column letters, the view with its
 * sheet tabs and notices, and the grid with its scrolling and zoom. Sheets are generated in
 * memory, and each cell's text names its own row and column. The chosen sheet lives in the
 * provider container under the workbook's path, so a test that reuses a path also reaches the same
 * stored index. In the grid, model column 0 holds the row numbers, which moves every sheet column
 * one place to the right.
 */
#include "core/state/provider_container.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/document_zoom_notifier.h"
#include "shared/document_views/spreadsheet_document_view.h"
#include "shared/document_views/spreadsheet_grid.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct LettersCase {
    const char *name;
    int column;
    const char *letters;
};

class SpreadsheetLetters : public ::testing::TestWithParam<LettersCase> {};

TEST_P(SpreadsheetLetters, SpellTheColumnIndex)
{
    EXPECT_EQ(spreadsheetColumnLetters(GetParam().column), QString::fromUtf8(GetParam().letters));
}

// The letters count in base 26 without a zero. There are 26 single letters, 0 to 25, and 26 * 26 =
// 676 pairs, 26 to 701, so "ZZ" is the last pair and 702 starts at "AAA".
INSTANTIATE_TEST_SUITE_P(Columns, SpreadsheetLetters,
                         ::testing::Values(LettersCase{"first", 0, "A"}, LettersCase{"z", 25, "Z"},
                                           LettersCase{"aa", 26, "AA"},
                                           LettersCase{"zz", 701, "ZZ"},
                                           LettersCase{"aaa", 702, "AAA"}),
                         test::CaseName{});

// Rows and columns are counted from 0 in the cell text, so the first cell reads "r0c0". truncated
// only sets the flag; the sheet still gets all the rows asked for.
SpreadsheetSheet filledSheet(QString name, int rows, int columns, bool truncated = false)
{
    SpreadsheetSheet sheet;
    sheet.name = std::move(name);
    sheet.columnCount = columns;
    sheet.truncated = truncated;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(u"r%1c%2"_s.arg(r).arg(c));
        sheet.rows.append(row);
    }
    return sheet;
}

class SpreadsheetViewTest : public test::UiKitTest {
protected:
    // The path selects the stored sheet index, so tests pass one of their own when they need state
    // apart from the default book.
    SpreadsheetDocumentView *show(QList<SpreadsheetSheet> sheets,
                                  QString path = u"/tmp/book.xlsx"_s)
    {
        auto book = std::make_shared<SpreadsheetWorkbook>();
        book->sheets = std::move(sheets);
        auto *view = new SpreadsheetDocumentView(container, std::move(book), std::move(path),
                                                 std::nullopt, window.get());
        view->resize(900, 600);
        view->show();
        flush();
        return view;
    }

    ProviderContainer container;
};

TEST_F(SpreadsheetViewTest, TabsShowForTwoOrMoreSheets)
{
    SpreadsheetDocumentView *one = show({filledSheet(u"Only"_s, 2, 2)});
    EXPECT_TRUE(one->tabLabels().isEmpty());
    delete one;
    SpreadsheetDocumentView *two =
        show({filledSheet(u"First"_s, 2, 2), filledSheet(QString(), 2, 2)}, u"/tmp/two.xlsx"_s);
    // The second sheet has no name, so its tab falls back to its position counted from 1: index 1
    // becomes "Sheet 2".
    EXPECT_EQ(two->tabLabels(), (QStringList{u"First"_s, u"Sheet 2"_s}));
    EXPECT_EQ(two->activeSheet(), 0);
}

TEST_F(SpreadsheetViewTest, TheChosenSheetIsForgottenWhenTheViewerCloses)
{
    const QList<SpreadsheetSheet> sheets{filledSheet(u"A"_s, 2, 2), filledSheet(u"B"_s, 2, 2),
                                         filledSheet(u"C"_s, 3, 2)};
    SpreadsheetDocumentView *view = show(sheets);
    view->selectSheet(2);
    flush();
    EXPECT_EQ(view->activeSheet(), 2);
    ASSERT_NE(view->grid(), nullptr);
    // Only sheet C has three rows, so the count proves that the grid was really switched and not
    // just the index.
    EXPECT_EQ(view->grid()->cells()->model()->rowCount(), 3);
    delete view;
    flush();
    // Uses the same path as before, so an index of 0 means the stored choice of 2 went away with
    // the first view.
    SpreadsheetDocumentView *again = show(sheets);
    EXPECT_EQ(again->activeSheet(), 0);
}

TEST_F(SpreadsheetViewTest, AnIndexLeftOverFromALargerWorkbookIsClamped)
{
    // Writes the index before any view exists. The workbook has two sheets, so 7 is brought down
    // to the last valid index, 1.
    container.read(activeSheetIndexProvider(u"/tmp/clamp.xlsx"_s).notifier()).setState(7);
    SpreadsheetDocumentView *view =
        show({filledSheet(u"A"_s, 1, 1), filledSheet(u"B"_s, 1, 1)}, u"/tmp/clamp.xlsx"_s);
    EXPECT_EQ(view->activeSheet(), 1);
}

TEST_F(SpreadsheetViewTest, ATruncatedSheetSaysHowMuchItShows)
{
    SpreadsheetDocumentView *view = show({filledSheet(u"Big"_s, 5000, 100, true)});
    auto *notice = view->findChild<DocumentPreviewNotice *>(u"spreadsheetTruncatedNotice"_s);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // The numbers are those of the rows and columns the sheet holds, here 5000 and 100, written
    // without digit grouping.
    EXPECT_EQ(notice->text(), u"Showing the first 5000 rows and 100 columns"_s);
}

TEST_F(SpreadsheetViewTest, EmptyWorkbooksAndSheetsHaveNothingToPreview)
{
    SpreadsheetDocumentView *none = show({});
    auto *error = none->findChild<DocumentPreviewErrorView *>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->detailText(), u"There is nothing to preview in this file"_s);
    delete none;
    // The blank sheet comes second, so the view opens on a full one and only the switch removes
    // the grid.
    SpreadsheetDocumentView *blank =
        show({filledSheet(u"Full"_s, 2, 2), SpreadsheetSheet{u"Blank"_s, {}, 0, false}},
             u"/tmp/blank.xlsx"_s);
    blank->selectSheet(1);
    flush();
    // As with an empty workbook, nothing is built for a sheet without rows, so grid() can turn
    // null after a change of sheet.
    EXPECT_EQ(blank->grid(), nullptr);
    EXPECT_EQ(blank->tabLabels().size(), 2) << "the tabs stay to choose another sheet";
}

class SpreadsheetGridTest : public test::UiKitTest {
protected:
    // The default of 200 rows and 30 columns is far larger than the 800 by 500 widget, which
    // leaves the scroll bars room for the positions the tests set.
    SpreadsheetGrid *grid(double zoom, int rows = 200, int columns = 30)
    {
        auto *g = new SpreadsheetGrid(filledSheet(u"S"_s, rows, columns), zoom, window.get());
        g->resize(800, 500);
        g->show();
        flush();
        return g;
    }
};

TEST_F(SpreadsheetGridTest, HeadersAreLettersAndRowsAreNumbered)
{
    SpreadsheetGrid *g = grid(1.0);
    QAbstractItemModel *model = g->cells()->model();
    // Model column 27 is sheet index 26 once the row number column is taken off, and index 26
    // spells "AA".
    EXPECT_EQ(model->headerData(27, Qt::Horizontal).toString(), u"AA"_s) << "sheet column 27";
    EXPECT_EQ(model->index(0, 0).data().toString(), u"1"_s);
    EXPECT_EQ(model->index(0, 1).data().toString(), u"r0c0"_s);
    // The frozen view shows the row numbers only and scrolls with the cells.
    EXPECT_FALSE(g->rowNumbers()->isColumnHidden(0));
    EXPECT_TRUE(g->rowNumbers()->isColumnHidden(1));
    // 340 is more than the 200 rows, so the bar must count pixels and not rows. At 34 pixels a row
    // this is ten rows down.
    g->cells()->verticalScrollBar()->setValue(340);
    EXPECT_EQ(g->rowNumbers()->verticalScrollBar()->value(), 340);
}

TEST_F(SpreadsheetGridTest, SizesFollowTheZoom)
{
    SpreadsheetGrid *g = grid(0.5);
    QTableView *cells = g->cells();
    EXPECT_EQ(cells->verticalHeader()->defaultSectionSize(), 17);
    EXPECT_EQ(cells->horizontalHeader()->height(), 16);
    // Section 1 is the first sheet column and section 0 the row numbers. At zoom 0.5 a default
    // column is 70 wide, half of the 140 it has at zoom 1.
    EXPECT_EQ(cells->horizontalHeader()->sectionSize(1), 70);
    EXPECT_EQ(cells->horizontalHeader()->sectionSize(0), 28);
    EXPECT_EQ(cells->horizontalHeader()->minimumSectionSize(), 24);
}

TEST_F(SpreadsheetGridTest, ResizedColumnsAreKeptAtZoomOne)
{
    SpreadsheetGrid *g = grid(2.0);
    QHeaderView *header = g->cells()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(2), 280) << "column B at its default width";
    header->resizeSection(2, 320); // as a drag of its edge would
    // Widths are stored by column letter with the zoom divided out: 320 at zoom 2 is kept as 160.
    // Each later zoom multiplies that again, giving 160 at zoom 1 and 80 at 0.5, so the user's
    // width does not drift.
    EXPECT_DOUBLE_EQ(g->storedWidths().value(u"B"_s), 160);
    g->zoomAround(2.0, 1.0, std::nullopt);
    EXPECT_EQ(header->sectionSize(2), 160);
    g->zoomAround(1.0, 0.5, std::nullopt);
    EXPECT_EQ(header->sectionSize(2), 80);
    EXPECT_EQ(header->sectionSize(3), 70) << "untouched columns keep the default";
}

TEST_F(SpreadsheetGridTest, AZoomKeepsTheCellUnderTheFocalPoint)
{
    SpreadsheetGrid *g = grid(1.0);
    QTableView *cells = g->cells();
    cells->horizontalScrollBar()->setValue(300);
    cells->verticalScrollBar()->setValue(200);
    g->zoomAround(1.0, 2.0, QPointF(100, 50));
    // The point of the sheet under the pointer is the scroll position plus the pointer, scaled by
    // the zoom, less the pointer again. Across that is (300 + 100) * 2 - 100 = 700, and down (200
    // + 50) * 2 - 50 = 450.
    EXPECT_EQ(g->lastZoomTarget(), QPointF(700, 450));
    flush();
    // The target is known as soon as the zoom returns, while the scroll bars are read only after
    // pending events have run.
    EXPECT_EQ(cells->horizontalScrollBar()->value(), 700);
    EXPECT_EQ(cells->verticalScrollBar()->value(), 450);
}

} // namespace
} // namespace tavrin
