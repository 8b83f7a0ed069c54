/*
 * Checks how workbook cells become display texts. The first tests parse whole fixture workbooks
 * and compare rows of strings, including skipped sheets, truncation, the 1904 date system and
 * changes of time zone. The case tables after them call the single steps directly: telling a
 * number's kind from its format code, writing plain numbers, turning serials into dates, and
 * reading the column out of a cell reference.
 */
#include "support/case_name.h"
#include "utils/office_documents/office_fixtures.h"
#include "utils/office_documents/xlsx_parser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// On failure the caller gets a workbook without sheets, so tests check the sheet count before they
// index into it.
SpreadsheetWorkbook parsedWorkbook(const char *name)
{
    Result<SpreadsheetWorkbook> r = parseXlsxBytes(test::officeFixtureBytes(name));
    EXPECT_TRUE(r.isSuccess()) << name << " " << r.error().value_or(QString()).toStdString();
    return r.isSuccess() ? r.takeData() : SpreadsheetWorkbook{};
}

TEST(XlsxParser, CellTypesBecomeTheirDisplayTexts)
{
    const SpreadsheetWorkbook book = parsedWorkbook("handmade.xlsx");
    ASSERT_EQ(book.sheets.size(), 2) << "the unresolvable and the missing sheets are skipped";
    const SpreadsheetSheet &cells = book.sheets[0];
    EXPECT_EQ(cells.name, u"Cells"_s);
    EXPECT_EQ(cells.columnCount, 10);
    EXPECT_FALSE(cells.truncated);
    ASSERT_EQ(cells.rows.size(), 4);
    EXPECT_EQ(cells.rows[0], (QStringList{u"zero"_s, u"rich"_s, QString(), u"inline"_s,
                                          u"formula text"_s, u"#DIV/0!"_s, u"FALSE"_s, u"TRUE"_s,
                                          u"05 Mar 2024"_s, u"not a date"_s}));
    // Ten empty strings: an empty row still gets the full width of the sheet, so that rows can be
    // indexed by column.
    EXPECT_EQ(cells.rows[1], QStringList(10)) << "sheet row 2 is present and empty";
    EXPECT_EQ(cells.rows[2], (QStringList{u"01 Jan 2024"_s, u"01 Jan 2024  18:00"_s, u"6:00 PM"_s,
                                          u"0.25"_s, u"31 Dec 1899"_s, u"45292"_s, u"45292"_s,
                                          u"3.5"_s, u"abc"_s, u"0.3"_s}));
    EXPECT_EQ(cells.rows[3], (QStringList{u"first"_s, u"second"_s, QString(), QString(), u"5"_s,
                                          u"6"_s, QString(), QString(), QString(), QString()}))
        << "a row without a reference follows the last one; a cell reference moves the column";
    EXPECT_EQ(book.sheets[1].name, QString());
    EXPECT_TRUE(book.sheets[1].rows.isEmpty());
    EXPECT_EQ(book.sheets[1].columnCount, 0);
}

// CW is column index 100. Its cell is dropped and the sheet marked as truncated, while columnCount
// stays at 13, so the count covers the columns that were kept.
TEST(XlsxParser, ReadsAWorkbookMadeByASpreadsheetLibrary)
{
    const SpreadsheetWorkbook book = parsedWorkbook("types.xlsx");
    ASSERT_EQ(book.sheets.size(), 3);
    const SpreadsheetSheet &data = book.sheets[0];
    EXPECT_TRUE(data.truncated) << "a cell in column CW";
    EXPECT_EQ(data.columnCount, 13);
    ASSERT_EQ(data.rows.size(), 2);
    EXPECT_EQ(data.rows[0],
              (QStringList{u"Name"_s, u"42"_s, u"3.14159"_s, u"TRUE"_s, u"01 Jan 2024"_s,
                           u"01 Jan 2024  18:00"_s, u"6:00 PM"_s, u"0.25"_s, u"2.500000000e+20"_s,
                           u"01 Jan 2024"_s, u"45292.75"_s, u"45292"_s, u"6:00 PM"_s}));
    EXPECT_EQ(data.rows[1][0], u"-7"_s);

    const SpreadsheetSheet &big = book.sheets[1];
    EXPECT_EQ(big.name, u"Big"_s);
    EXPECT_TRUE(big.truncated);
    ASSERT_EQ(big.rows.size(), kXlsxMaxRows);
    // The text of the last row is tied to the value of kXlsxMaxRows. Rows past the cap are dropped
    // from the end, and the sheet is marked as truncated.
    EXPECT_EQ(big.rows.last(), QStringList{u"5000"_s});
    EXPECT_TRUE(book.sheets[2].rows.isEmpty());
}

TEST(XlsxParser, ReadsAWorkbookWrittenByAnOfficeSuite)
{
    const SpreadsheetWorkbook book = parsedWorkbook("libreoffice.xlsx");
    ASSERT_FALSE(book.sheets.isEmpty());
    const SpreadsheetSheet &sheet = book.sheets[0];
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0], (QStringList{u"Name"_s, u"When"_s, u"Amount"_s}));
    EXPECT_EQ(sheet.rows[1], (QStringList{u"Launch"_s, u"01 Jan 2024"_s, u"12.5"_s}));
    EXPECT_EQ(sheet.rows[2], (QStringList{u"Review"_s, u"29 Feb 2024"_s, u"7"_s}));
}

// In the 1904 system serial 0 is 01 Jan 1904, and serials are 1462 lower for the same day: 01 Jan
// 2024 is 43830 instead of 45292. Ignoring the flag would show dates about four years early.
TEST(XlsxParser, The1904FlagMovesTheBaseDate)
{
    const SpreadsheetWorkbook book = parsedWorkbook("date1904.xlsx");
    ASSERT_EQ(book.sheets.size(), 1);
    EXPECT_EQ(book.sheets[0].rows,
              (QList<QStringList>{{u"01 Jan 1904"_s}, {u"01 Jan 2024  18:00"_s}}));
}

// Runs `body` with the process's zone set to `zone`, then restores it.
template <class F>
void inTimeZone(const char *zone, F body)
{
    // The value and its presence are saved apart, because an unset TZ and an empty one mean
    // different things to the C library.
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // The C library keeps the zone it last read, so a changed TZ needs tzset() to take effect,
    // here and after the restore. The zone belongs to the whole process, so body must not run
    // beside other threads that use local time. A failed ASSERT in a lambda body returns from the
    // lambda alone, and the restore still runs.
    tzset();
    body();
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

// The parsing has to happen inside the bodies, because the dates are already turned into text
// there. Comparing the whole workbooks afterwards covers every cell, not just chosen dates.
TEST(XlsxParser, SerialDatesReadTheSameInEveryTimeZone)
{
    SpreadsheetWorkbook utc;
    SpreadsheetWorkbook shanghai;
    SpreadsheetWorkbook mac;
    inTimeZone("UTC", [&] { utc = parsedWorkbook("handmade.xlsx"); });
    // Shanghai's offset in 1899 (+8:05:43) differs from today's (+8:00).
    inTimeZone("Asia/Shanghai", [&] {
        shanghai = parsedWorkbook("handmade.xlsx");
        mac = parsedWorkbook("date1904.xlsx");
        EXPECT_EQ(xlsxSerialText(45292, false, XlsxNumericKind::Date), u"01 Jan 2024"_s);
        EXPECT_EQ(xlsxSerialText(1, false, XlsxNumericKind::Date), u"31 Dec 1899"_s);
    });
    EXPECT_EQ(utc, shanghai);
    EXPECT_EQ(mac.sheets.at(0).rows.at(0).at(0), u"01 Jan 1904"_s);
}

struct FormatCase {
    const char *name;
    const char *code;
    XlsxNumericKind kind;
};

class XlsxFormatCodes : public ::testing::TestWithParam<FormatCase> {};

TEST_P(XlsxFormatCodes, TellDatesAndTimesFromNumbers)
{
    EXPECT_EQ(xlsxKindOfFormatCode(QString::fromUtf8(GetParam().code)), GetParam().kind);
}

// Years and days make a Date, hours and seconds a Time, both together a DateTime. A lone "mm"
// could be months or minutes and counts as Plain. Letters that are quoted, escaped by a backslash
// or part of a colour name do not count, so the d in "[Red]" makes no date.
INSTANTIATE_TEST_SUITE_P(
    Codes, XlsxFormatCodes,
    ::testing::Values(FormatCase{"iso_date", "yyyy-mm-dd", XlsxNumericKind::Date},
                      FormatCase{"clock", "hh:mm", XlsxNumericKind::Time},
                      FormatCase{"colour_section", "[Red]0.00", XlsxNumericKind::Plain},
                      FormatCase{"quoted_letters", "0 \"days\"", XlsxNumericKind::Plain},
                      FormatCase{"quoted_hours", "0.0 \"h\"", XlsxNumericKind::Plain},
                      FormatCase{"escaped_d", "0\\d", XlsxNumericKind::Plain},
                      FormatCase{"elapsed", "[h]:mm:ss", XlsxNumericKind::Time},
                      FormatCase{"date_and_time", "dd/mm/yyyy hh:mm", XlsxNumericKind::DateTime},
                      FormatCase{"month_alone", "mm", XlsxNumericKind::Plain},
                      FormatCase{"upper_case", "YYYY", XlsxNumericKind::Date}),
    test::CaseName{});

struct NumberCase {
    const char *name;
    double value;
    const char *text;
};

class XlsxPlainNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(XlsxPlainNumbers, ShowTenSignificantDigits)
{
    EXPECT_EQ(xlsxPlainNumber(GetParam().value), QString::fromUtf8(GetParam().text));
}

// Whole numbers below 1e15 show all their digits; other values get ten significant digits without
// trailing zeros. So 0.1 + 0.2, stored as 0.30000000000000004, shows as 0.3, and 1234567.891 just
// fits. Very large and very small values switch to an exponent, which keeps its nine decimals but
// is not padded to two digits: e-7, where printf would write e-07.
INSTANTIATE_TEST_SUITE_P(
    Numbers, XlsxPlainNumbers,
    ::testing::Values(NumberCase{"integer", 42, "42"}, NumberCase{"negative", -7, "-7"},
                      NumberCase{"zero", 0, "0"}, NumberCase{"pi", 3.14159, "3.14159"},
                      NumberCase{"sum_error", 0.1 + 0.2, "0.3"},
                      NumberCase{"huge", 2.5e20, "2.500000000e+20"},
                      NumberCase{"tiny", 1.5e-7, "1.500000000e-7"},
                      NumberCase{"small", 0.000123, "0.000123"},
                      NumberCase{"big_fraction", 1234567.891, "1234567.891"},
                      NumberCase{"under_the_integer_limit", 999999999999999.0, "999999999999999"},
                      NumberCase{"at_the_integer_limit", 1e15, "1.000000000e+15"}),
    test::CaseName{});

struct SerialCase {
    const char *name;
    double serial;
    bool date1904;
    XlsxNumericKind kind;
    const char *text;
};

class XlsxSerials : public ::testing::TestWithParam<SerialCase> {};

TEST_P(XlsxSerials, CountFromTheBaseDate)
{
    const SerialCase &c = GetParam();
    EXPECT_EQ(xlsxSerialText(c.serial, c.date1904, c.kind), QString::fromUtf8(c.text));
}

// Serial 1 is 31 Dec 1899, so day zero is 30 Dec 1899. This makes dates from March 1900 on agree
// with spreadsheets, which count a 29 Feb 1900 that did not exist. The fraction is the time of
// day: 0.75 of 24 hours is 18:00. 45292.9999999999 lies microseconds before midnight, so rounding
// has to carry into the date as well. A serial too large for a date falls back to the plain
// number.
INSTANTIATE_TEST_SUITE_P(
    Serials, XlsxSerials,
    ::testing::Values(
        SerialCase{"day_one", 1, false, XlsxNumericKind::Date, "31 Dec 1899"},
        SerialCase{"new_year", 45292, false, XlsxNumericKind::Date, "01 Jan 2024"},
        SerialCase{"evening", 45292.75, false, XlsxNumericKind::DateTime, "01 Jan 2024  18:00"},
        SerialCase{"evening_clock", 45292.75, false, XlsxNumericKind::Time, "6:00 PM"},
        SerialCase{"mac_zero", 0, true, XlsxNumericKind::Date, "01 Jan 1904"},
        SerialCase{"rounds_up_to_midnight", 45292.9999999999, false, XlsxNumericKind::DateTime,
                   "02 Jan 2024  00:00"},
        SerialCase{"no_such_day", 1e12, false, XlsxNumericKind::Date, "1000000000000"}),
    test::CaseName{});

// Indices start at zero while the letters count from A = 1: CW is 3 * 26 + 23 - 1 = 100. The scan
// ends at the first character that is no capital letter, and a reference without leading capitals
// gives -1.
TEST(XlsxColumns, LettersSpellBijectiveBase26)
{
    EXPECT_EQ(xlsxColumnIndex(u"A1"), 0);
    EXPECT_EQ(xlsxColumnIndex(u"Z9"), 25);
    EXPECT_EQ(xlsxColumnIndex(u"AA3"), 26);
    EXPECT_EQ(xlsxColumnIndex(u"AZ"), 51);
    EXPECT_EQ(xlsxColumnIndex(u"BA1"), 52);
    EXPECT_EQ(xlsxColumnIndex(u"CW1"), 100);
    EXPECT_EQ(xlsxColumnIndex(u"a1"), -1) << "lower case ends the scan";
    EXPECT_EQ(xlsxColumnIndex(u"12"), -1);
    // Sixteen letters exceed even a 64-bit integer, so the index must stop growing at some point.
    // The exact value is left open; it just has to stay beyond the columns that are kept and not
    // wrap to a small or negative one.
    EXPECT_GT(xlsxColumnIndex(u"ZZZZZZZZZZZZZZZZ1"), 100) << "no overflow";
}

} // namespace
} // namespace tavrin
