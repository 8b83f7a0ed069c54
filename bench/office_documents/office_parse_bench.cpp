// Office parser figures, run on demand:
//   bench_office_documents [runs]
// 1. Parsing a 5,000-block word-processor package (paragraphs with formatted
//    runs and links, numbered items, a table every hundred blocks): median of
//    runs, against the 500 ms budget.
// 2. Parsing a 5,000-row × 100-column workbook (shared strings, numbers and
//    dates): median of runs.
#include "utils/office_documents/docx_parser.h"
#include "utils/office_documents/xlsx_parser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Builds two synthetic office packages in memory and times the parsers on them. wordPackage and
// workbookPackage write their XML parts as byte strings, zipOf packs the parts in the order given,
// and medianMs repeats a parse over the same finished bytes, so generating and zipping stay out of
// the figures. The sizes come from the parsers' own limits. Parts refer to one another by id or
// index (relationships, numbering, styles, shared strings), so a change to one side needs the same
// change on the other.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>> &parts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto &[name, data] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(data);
        file.close();
    }
    // Closing writes the zip's central directory into the buffer; bytes returned without it would
    // not be a readable archive.
    zip.close();
    return bytes;
}

const char *const kBenchW =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// Each hundred blocks hold one 4 × 4 table (i = 99), ten numbered items (3, 13, up to 93) and 89
// paragraphs, four of which (0, 25, 50, 75) are headings.
QByteArray wordPackage(int blocks)
{
    QByteArray body;
    for (int i = 0; i < blocks; ++i) {
        if (i % 100 == 99) {
            body += "<w:tbl>";
            for (int r = 0; r < 4; ++r) {
                body += "<w:tr>";
                for (int c = 0; c < 4; ++c)
                    body += "<w:tc><w:p><w:r><w:t>cell " + QByteArray::number(r * 4 + c) +
                            "</w:t></w:r></w:p></w:tc>";
                body += "</w:tr>";
            }
            body += "</w:tbl>";
        } else if (i % 10 == 3) {
            body += "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
                    "</w:pPr><w:r><w:t>A numbered item of the plan</w:t></w:r></w:p>";
        } else {
            // xml:space keeps the second run's leading space, which parts it from the paragraph
            // number; rL is resolved through the relationships part below.
            body +=
                "<w:p><w:pPr><w:pStyle w:val=\"" + QByteArray(i % 25 == 0 ? "Heading2" : "Normal") +
                "\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Paragraph " + QByteArray::number(i) +
                "</w:t></w:r><w:r><w:t xml:space=\"preserve\"> covers the budget, the team "
                "and the quarter's review in some detail so that lines wrap.</w:t></w:r>"
                "<w:hyperlink r:id=\"rL\"><w:r><w:t>link</w:t></w:r></w:hyperlink></w:p>";
        }
    }
    const QByteArray document = "<?xml version=\"1.0\"?><w:document " + QByteArray(kBenchW) +
                                "><w:body>" + body + "</w:body></w:document>";
    const QByteArray rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rL\" Target=\"https://example.com\" TargetMode=\"External\"/>"
        "</Relationships>";
    const QByteArray numbering =
        "<w:numbering " + QByteArray(kBenchW) +
        "><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/>"
        "</w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "</w:numbering>";
    return zipOf({{u"word/document.xml"_s, document},
                  {u"word/_rels/document.xml.rels"_s, rels},
                  {u"word/numbering.xml"_s, numbering}});
}

// Columns repeat in threes: shared string, date, plain number; 100 columns give 34, 33 and 33.
// Cells carry no reference of their own, so their order in the row is what places them.
QByteArray workbookPackage(int rows, int columns)
{
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships\"";
    QByteArray sheet = "<worksheet " + ns + "><sheetData>";
    for (int r = 0; r < rows; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < columns; ++c) {
            // The remainder keeps the index within the fifty strings written below: row 0, column
            // 51 takes string 1. In the date cells, style 1 picks the second xf, whose built-in
            // format 14 is a date.
            if (c % 3 == 0)
                sheet += "<c t=\"s\"><v>" + QByteArray::number((r + c) % 50) + "</v></c>";
            else if (c % 3 == 1)
                sheet += "<c s=\"1\"><v>" + QByteArray::number(45000 + r) + "</v></c>";
            else
                sheet += "<c><v>" + QByteArray::number(r * 0.25 + c) + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    QByteArray shared = "<sst " + ns + ">";
    for (int i = 0; i < 50; ++i)
        shared += "<si><t>text " + QByteArray::number(i) + "</t></si>";
    shared += "</sst>";
    return zipOf(
        {{u"xl/workbook.xml"_s,
          "<workbook " + ns + "><sheets><sheet name=\"S\" r:id=\"r1\"/></sheets></workbook>"},
         {u"xl/_rels/workbook.xml.rels"_s,
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
         {u"xl/sharedStrings.xml"_s, shared},
         {u"xl/styles.xml"_s, "<styleSheet " + ns +
                                  "><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                                  "</styleSheet>"},
         {u"xl/worksheets/sheet1.xml"_s, sheet}});
}

// Needs at least one run, since an empty list has no middle element to return. After sorting it
// takes index size / 2: the 8th of 15 times, or the upper of the two middle ones for an even
// count, the third of 4.
template <class F>
double medianMs(int runs, F run)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number; the lower bound of 1 still makes one timed run
    // then.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QByteArray word = wordPackage(tavrin::kDocxMaxBlocks);
    qsizetype blocks = 0;
    const double docx =
        medianMs(runs, [&] { blocks = tavrin::parseDocxBytes(word).data()->blocks.size(); });
    std::printf("docx: %lld blocks from a %lld-byte package, median %.1f ms over %d runs "
                "(budget 500 ms: %s)\n",
                static_cast<long long>(blocks), static_cast<long long>(word.size()), docx, runs,
                docx < 500 ? "met" : "MISSED");
    const QByteArray book = workbookPackage(tavrin::kXlsxMaxRows, tavrin::kXlsxMaxColumns);
    // A third of the runs, so 5 of the default 15; with 2 runs the division gives 0 and the bound
    // keeps one.
    const double xlsx =
        medianMs(std::max(1, runs / 3), [&] { (void)tavrin::parseXlsxBytes(book); });
    std::printf("xlsx: 5000 x 100 cells from a %lld-byte package, median %.1f ms\n",
                static_cast<long long>(book.size()), xlsx);
    // The same strict comparison as the printed verdict: a median of exactly 500 ms is a miss and
    // exits with 1. The workbook's figure has no say.
    return docx < 500 ? 0 : 1;
}
