/*
 * Turns a spreadsheet package into sheets of display text, dense rows of equal length. XlsxParser
 * reads the workbook part, follows each sheet's relationship to its part, and converts cells one
 * at a time by their type. Shared strings and number formats are loaded when a cell first needs
 * them and then kept for the other sheets. A numeric cell's style selects a kind, by which its
 * value is written as a plain number or as a date or time. parseXlsxBytes is the edge where thrown
 * errors become Failures.
 */
#include "utils/office_documents/xlsx_parser.h"

#include "core/logging/dev_log.h"
#include "utils/office_documents/office_logging.h"
#include "utils/office_documents/ooxml_xml.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qint64 kXlsxMsPerDay = 86'400'000;
// Beyond the last day spreadsheets count (31 Dec 9999) a serial is no date.
constexpr double kXlsxMaxSerial = 2'958'466;

// Built-in formats have no code in the styles part, so their kind comes from the id alone. Ids not
// listed here show as plain numbers.
XlsxNumericKind xlsxBuiltInKind(int id)
{
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17: return XlsxNumericKind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 45:
    case 46:
    case 47: return XlsxNumericKind::Time;
    case 22: return XlsxNumericKind::DateTime;
    default: return XlsxNumericKind::Plain;
    }
}

// None for missing text as well as for text that is not a whole int, so callers handle both cases
// alike.
std::optional<int> xlsxInt(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A fixed locale keeps month names and AM/PM the same whatever the system language is.
const QLocale &xlsxEnglish()
{
    static const QLocale english(QLocale::English);
    return english;
}

QString xlsxShortDate(QDate date)
{
    return xlsxEnglish().toString(date, u"dd MMM yyyy"_s);
}

// Trims a view instead of a copy, which matters because it runs for rows and cells in bulk.
std::optional<int> xlsxInt(const QString *text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int value = QStringView(*text).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Holds the state of one parse. It keeps a reference to the package, which must outlive it, and
// OoxmlError from part reads passes straight through.
class XlsxParser {
public:
    explicit XlsxParser(OoxmlPackage &package)
        : m_package(package)
    {
    }

    SpreadsheetWorkbook parse()
    {
        const OoxmlXml workbook = m_package.requireXml(u"xl/workbook.xml"_s);
        const QHash<QString, OoxmlRelationship> rels =
            m_package.relationships(u"xl/workbook.xml"_s);
        // Read before any sheet, because the date base it sets applies to every serial converted
        // later.
        const int workbookPr =
            workbook.firstDescendant(workbook.root(), workbook.nameId(u"workbookPr"));
        if (workbookPr >= 0) {
            const std::optional<QString> flag = workbook.plainAttribute(workbookPr, u"date1904");
            m_date1904 = flag == u"1"_s || flag == u"true"_s;
        }
        SpreadsheetWorkbook out;
        int number = 0;
        for (int sheet : workbook.descendants(workbook.root(), workbook.nameId(u"sheet"))) {
            // Counts skipped sheets too, so the number in the log is the position in the workbook.
            const int index = number++;
            const QString name = workbook.plainAttribute(sheet, u"name").value_or(QString());
            // The relationship id is written with a namespace prefix (r:id), so plainAttribute
            // would not find it.
            const std::optional<QString> id = workbook.attribute(sheet, u"id");
            auto rel = id ? rels.constFind(*id) : rels.constEnd();
            if (rel == rels.constEnd() || rel->external) {
                devLog(lcOfficeDocuments(), u"XlsxParser",
                       u"Sheet %1 has no resolvable part; skipped"_s.arg(index));
                continue;
            }
            // A sheet whose part is absent is left out, while one with malformed XML throws and
            // ends the whole parse.
            std::optional<OoxmlXml> part = m_package.partAsXml(rel->target);
            if (!part)
                continue;
            out.sheets.append(readSheet(*part, name, index));
        }
        return out;
    }

private:
    SpreadsheetSheet readSheet(const OoxmlXml &x, QString name, int index)
    {
        // Name ids differ from part to part, so they are looked up anew for each sheet before
        // cellText uses the members.
        const int rowName = x.nameId(u"row");
        const int cName = x.nameId(u"c");
        m_v = x.nameId(u"v");
        m_is = x.nameId(u"is");
        m_t = x.nameId(u"t");
        m_r = x.nameId(u"r");
        m_s = x.nameId(u"s");
        SpreadsheetSheet sheet;
        sheet.name = std::move(name);
        // Only rows that hold a text, each as long as its last text.
        QMap<int, QStringList> stored;
        int rowIndex = 0;
        for (int row : x.descendants(x.root(), rowName)) {
            // The row number is 1-based and optional; a row without one follows the row before it.
            if (std::optional<int> r = xlsxInt(x.plainAttribute(row, m_r)))
                rowIndex = *r - 1;
            // A number of 0 or less gives a negative index; the row is skipped, yet still counted
            // for unnumbered rows after it.
            if (rowIndex < 0) {
                ++rowIndex;
                continue;
            }
            if (rowIndex >= kXlsxMaxRows) {
                sheet.truncated = true;
                ++rowIndex;
                continue;
            }
            QStringList cells;
            int column = 0;
            for (int c : x.children(row, cName)) {
                // A reference such as "C5" moves to column 2; a cell without a usable one takes
                // the column after the previous cell.
                if (const QString *ref = x.plainAttribute(c, m_r)) {
                    const int fromRef = xlsxColumnIndex(*ref);
                    if (fromRef >= 0)
                        column = fromRef;
                }
                // Tested before cellText, so cells beyond the cap are never converted.
                if (column < kXlsxMaxColumns) {
                    QString text = cellText(x, c);
                    if (!text.isEmpty()) {
                        // Growing only when needed leaves empty texts in the gaps and allows cells
                        // to come out of column order.
                        if (cells.size() <= column)
                            cells.resize(column + 1);
                        cells[column] = std::move(text);
                        sheet.columnCount = std::max(sheet.columnCount, column + 1);
                    }
                } else {
                    sheet.truncated = true;
                }
                ++column;
            }
            // If two rows with text share a number, the later one replaces the earlier.
            if (!cells.isEmpty())
                stored.insert(rowIndex, std::move(cells));
            ++rowIndex;
        }
        if (sheet.truncated) {
            devLog(lcOfficeDocuments(), u"XlsxParser",
                   u"Sheet %1 exceeded %2 rows or %3 columns; the excess was dropped"_s.arg(index)
                       .arg(kXlsxMaxRows)
                       .arg(kXlsxMaxColumns));
        }
        if (stored.isEmpty() || sheet.columnCount == 0)
            return sheet;
        // The map is sorted, so its last key is the last row with text; empty rows after it are
        // dropped. With text only in sheet rows 2 and 5, five rows result.
        const int last = stored.lastKey();
        sheet.rows.reserve(last + 1);
        for (int r = 0; r <= last; ++r) {
            // A row that was not stored comes back as an empty list, and the resize pads it to
            // full width like any short row.
            QStringList texts = stored.value(r);
            texts.resize(sheet.columnCount);
            sheet.rows.append(std::move(texts));
        }
        return sheet;
    }

    // Picks the conversion by the cell's type attribute; a missing or unknown type is treated as a
    // number. Needs the name ids set by readSheet for the same document.
    QString cellText(const OoxmlXml &x, int c)
    {
        const QString *typeText = x.plainAttribute(c, m_t);
        const QString type = typeText ? *typeText : QString();
        const int vNode = x.firstChild(c, m_v);
        // Keeps a missing value element apart from one that is present but empty.
        const std::optional<QString> v =
            vNode >= 0 ? std::optional<QString>(x.innerText(vNode)) : std::nullopt;
        // The value is an index into the shared strings; one that is malformed or out of range
        // gives an empty text.
        if (type == u"s"_s) {
            const std::optional<int> i = xlsxInt(v);
            if (!i || *i < 0)
                return QString();
            const QStringList &strings = sharedStrings();
            return *i < strings.size() ? strings[*i] : QString();
        }
        if (type == u"inlineStr"_s) {
            const int is = x.firstChild(c, m_is);
            return is >= 0 ? richText(x, is, m_t, m_r) : QString();
        }
        // Formula strings and error values already hold their display text.
        if (type == u"str"_s || type == u"e"_s)
            return v.value_or(QString());
        // A missing value compares unequal to "1" and so reads as FALSE.
        if (type == u"b"_s)
            return v == u"1"_s ? u"TRUE"_s : u"FALSE"_s;
        if (type == u"d"_s) {
            if (!v)
                return QString();
            const QDateTime parsed = QDateTime::fromString(v->trimmed(), Qt::ISODateWithMs);
            // Text that does not parse as an ISO date is shown as written.
            if (!parsed.isValid())
                return *v;
            // A value written without an offset is a wall-clock date already.
            const QDate date =
                parsed.timeSpec() == Qt::LocalTime ? parsed.date() : parsed.toLocalTime().date();
            return xlsxShortDate(date);
        }
        return numericText(x, c, v);
    }

    QString numericText(const OoxmlXml &x, int c, const std::optional<QString> &v)
    {
        if (!v || v->isEmpty())
            return QString();
        bool ok = false;
        const double value = v->trimmed().toDouble(&ok);
        // Text that is not a finite number is shown unchanged, not dropped.
        if (!ok || !std::isfinite(value))
            return *v;
        XlsxNumericKind kind = XlsxNumericKind::Plain;
        // The style is a position in the cellXfs list, not a format id. A missing, negative or too
        // large one leaves the kind Plain.
        if (std::optional<int> s = xlsxInt(x.plainAttribute(c, m_s)); s && *s >= 0) {
            const std::vector<XlsxNumericKind> &kinds = cellFormats();
            if (size_t(*s) < kinds.size())
                kind = kinds[size_t(*s)];
        }
        if (kind == XlsxNumericKind::Plain)
            return xlsxPlainNumber(value);
        return xlsxSerialText(value, m_date1904, kind);
    }

    // Joins direct text children with those inside runs, in document order. Other children, such
    // as phonetic hints, are left out, which is why innerText on the whole element would not do.
    static QString richText(const OoxmlXml &x, int element, int t, int r)
    {
        QString out;
        for (int child : x.children(element)) {
            if (x.name(child) == t) {
                out += x.innerText(child);
            } else if (x.name(child) == r) {
                for (int inner : x.children(child, t))
                    out += x.innerText(inner);
            }
        }
        return out;
    }

    const QStringList &sharedStrings()
    {
        if (!m_sharedStrings) {
            // Filled before the read, so an absent part leaves an empty table and is not looked
            // for again.
            m_sharedStrings.emplace();
            if (std::optional<OoxmlXml> x = m_package.partAsXml(u"xl/sharedStrings.xml"_s)) {
                // These ids belong to the shared strings part; the sheet's m_t and m_r cannot be
                // used here.
                const int t = x->nameId(u"t");
                const int r = x->nameId(u"r");
                for (int si : x->descendants(x->root(), x->nameId(u"si")))
                    m_sharedStrings->append(richText(*x, si, t, r));
            }
        }
        return *m_sharedStrings;
    }

    const std::vector<XlsxNumericKind> &cellFormats()
    {
        if (!m_cellFormats) {
            m_cellFormats.emplace();
            if (std::optional<OoxmlXml> x = m_package.partAsXml(u"xl/styles.xml"_s)) {
                QHash<int, QString> codes;
                for (int f : x->descendants(x->root(), x->nameId(u"numFmt"))) {
                    const std::optional<int> id = xlsxInt(x->plainAttribute(f, u"numFmtId"));
                    const std::optional<QString> code = x->plainAttribute(f, u"formatCode");
                    if (id && code)
                        codes.insert(*id, *code);
                }
                // Only the formats below cellXfs count, since cell styles index that list; xf
                // elements also occur elsewhere in the part.
                const int cellXfs = x->firstDescendant(x->root(), x->nameId(u"cellXfs"));
                if (cellXfs >= 0) {
                    for (int xf : x->children(cellXfs, x->nameId(u"xf"))) {
                        // An entry must be added for every xf, even without a format id, or the
                        // positions after it would shift.
                        const int id = xlsxInt(x->plainAttribute(xf, u"numFmtId")).value_or(0);
                        // Custom formats start at 164; a custom id without a stored code is shown
                        // as a plain number.
                        if (id > 163) {
                            auto code = codes.constFind(id);
                            m_cellFormats->push_back(code == codes.constEnd()
                                                         ? XlsxNumericKind::Plain
                                                         : xlsxKindOfFormatCode(*code));
                        } else {
                            m_cellFormats->push_back(xlsxBuiltInKind(id));
                        }
                    }
                }
            }
        }
        return *m_cellFormats;
    }

    OoxmlPackage &m_package;
    bool m_date1904 = false;
    std::optional<QStringList> m_sharedStrings;
    std::optional<std::vector<XlsxNumericKind>> m_cellFormats;
    int m_v = -1;
    int m_is = -1;
    int m_t = -1;
    int m_r = -1;
    int m_s = -1;
};

} // namespace

int xlsxColumnIndex(QStringView reference)
{
    qint64 value = 0;
    qsizetype letters = 0;
    for (QChar ch : reference) {
        if (ch < u'A' || ch > u'Z')
            break;
        // The letters are digits in base 26 running from 1 to 26: "AB12" gives 1, then 1 * 26 + 2
        // = 28, so the index is 27.
        value = value * 26 + (ch.unicode() - u'A' + 1);
        ++letters;
        // Far past the column cap: any larger value reads the same.
        if (value > 1'000'000)
            value = 1'000'000;
    }
    // Without a leading capital letter there is no column, and -1 tells the caller to keep its own
    // count.
    return letters == 0 ? -1 : int(value - 1);
}

XlsxNumericKind xlsxKindOfFormatCode(QString code)
{
    static const QRegularExpression quoted(u"\"[^\"]*\""_s);
    static const QRegularExpression bracketed(u"\\[[^\\]]*\\]"_s);
    static const QRegularExpression escaped(u"\\\\."_s);
    // Literal text goes first, because its letters would pass for date fields: the d in [Red]
    // would make a number a date, and "USD" in quotes would make it a date with time.
    code.remove(quoted);
    code.remove(bracketed);
    code.remove(escaped);
    code = code.toLower();
    // The letter m is not tested, as it can mean month or minute; a code of m alone is therefore
    // Plain.
    const bool date = code.contains(u'y') || code.contains(u'd');
    const bool time = code.contains(u'h') || code.contains(u's');
    if (date && time)
        return XlsxNumericKind::DateTime;
    if (date)
        return XlsxNumericKind::Date;
    if (time)
        return XlsxNumericKind::Time;
    return XlsxNumericKind::Plain;
}

QString xlsxPlainNumber(double value)
{
    // Below 1e15 a whole value converts exactly to qint64 and needs no decimals.
    if (std::trunc(value) == value && (value == 0 || std::abs(value) < 1e15))
        return QString::number(qint64(value));
    // Ten significant digits, in fixed form unless the exponent is below -6
    // or at least 10 (the rule of JavaScript's toPrecision).
    char buffer[64];
    // The exponent is taken after rounding to ten digits: 9.99999999996 becomes 1.000000000e+01,
    // so its exponent is 1, not 0.
    std::snprintf(buffer, sizeof buffer, "%.9e", value);
    const QString scientific = QString::fromLatin1(buffer);
    const qsizetype e = scientific.indexOf(u'e');
    const int exponent = scientific.mid(e + 1).toInt();
    QString out;
    if (exponent < -6 || exponent >= 10) {
        const QString sign = exponent < 0 ? u"-"_s : u"+"_s;
        // Rebuilt by hand because printf pads the exponent to two digits: e-07 becomes e-7.
        out = scientific.left(e) + u'e' + sign + QString::number(std::abs(exponent));
    } else {
        // Total digits stay at ten: 1234.5 has exponent 3, so six decimals give 1234.500000,
        // trimmed below to 1234.5.
        std::snprintf(buffer, sizeof buffer, "%.*f", 9 - exponent, value);
        out = QString::fromLatin1(buffer);
    }
    // Without a decimal point the final zeros are part of the number: 1234567890.4 is now
    // 1234567890 and must keep its 0.
    if (!out.contains(u'.') || out.contains(u'e'))
        return out;
    while (out.endsWith(u'0'))
        out.chop(1);
    if (out.endsWith(u'.'))
        out.chop(1);
    return out;
}

QString xlsxSerialText(double serial, bool date1904, XlsxNumericKind kind)
{
    // Out-of-range serials fall back to the number itself, which also keeps the casts and addDays
    // below within range.
    if (!std::isfinite(serial) || std::abs(serial) > kXlsxMaxSerial)
        return xlsxPlainNumber(serial);
    // Rounding down keeps the day fraction positive for negative serials: -0.25 is day -1 at
    // 18:00.
    double days = std::floor(serial);
    qint64 ms = std::llround((serial - days) * double(kXlsxMsPerDay));
    // A fraction just under 1 can round up to a full day, which QTime cannot hold, so it is
    // carried into the date.
    if (ms >= kXlsxMsPerDay) {
        days += 1;
        ms -= kXlsxMsPerDay;
    }
    // Calendar arithmetic on a date and a clock time, with no time zone.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const QDate date = base.addDays(qint64(days));
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms));
    const QLocale &english = xlsxEnglish();
    switch (kind) {
    case XlsxNumericKind::Date: return xlsxShortDate(date);
    // The date is left out, so serials 0.5 and 1.5 both read 12:00 PM.
    case XlsxNumericKind::Time: return english.toString(time, u"h:mm AP"_s);
    case XlsxNumericKind::DateTime:
        return xlsxShortDate(date) + u"  "_s + english.toString(time, u"HH:mm"_s);
    case XlsxNumericKind::Plain: break;
    }
    return xlsxPlainNumber(serial);
}

Result<SpreadsheetWorkbook> parseXlsxBytes(QByteArray bytes, OoxmlLimits limits)
{
    try {
        // The package is declared before the parser that refers to it, so it is destroyed after
        // it.
        std::unique_ptr<OoxmlPackage> package = OoxmlPackage::open(std::move(bytes), limits);
        XlsxParser parser(*package);
        return Result<SpreadsheetWorkbook>::success(parser.parse());
    } catch (const OoxmlError &error) {
        // The error's kind becomes the Failure's cause, so the viewer can tell the cases apart.
        return Result<SpreadsheetWorkbook>::failure(ooxmlFailure(error.kind));
    } catch (const std::bad_alloc &) {
        // Running out of memory counts as a file too large to show, so it does not escape as an
        // exception.
        return Result<SpreadsheetWorkbook>::failure(ooxmlFailure(OoxmlFailure::TooLarge));
    }
}

} // namespace tavrin
