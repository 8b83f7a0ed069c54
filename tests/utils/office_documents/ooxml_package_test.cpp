/*
 * Checks the package layer beneath the docx and xlsx parsers: which reason a bad file fails with,
 * how the size caps apply, how much memory a bomb may cost, and how relationships are resolved.
 * Most tests go through failureOf, which runs the parser of the chosen format and reduces its
 * result to a failure kind. The remaining ones look at the parse result, the package or the file
 * loaders directly.
 */
#include "support/case_name.h"
#include "utils/office_documents/docx_parser.h"
#include "utils/office_documents/office_document_providers.h"
#include "utils/office_documents/office_fixtures.h"
#include "utils/office_documents/ooxml_package.h"
#include "utils/office_documents/xlsx_parser.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

enum class OfficeFormat { Docx, Xlsx };

// An empty result has two meanings: the parse succeeded, or it failed for a reason that is no
// OoxmlFailure. Tests that expect success therefore check isSuccess() instead. Leaving out limits
// applies the defaults.
std::optional<OoxmlFailure> failureOf(OfficeFormat format, QByteArray bytes,
                                      OoxmlLimits limits = {})
{
    if (format == OfficeFormat::Docx) {
        Result<DocxDocument> r = parseDocxBytes(std::move(bytes), limits);
        return r.failure() ? ooxmlFailureKind(*r.failure()) : std::nullopt;
    }
    Result<SpreadsheetWorkbook> r = parseXlsxBytes(std::move(bytes), limits);
    return r.failure() ? ooxmlFailureKind(*r.failure()) : std::nullopt;
}

// The format field picks the parser, not the file's extension, which lets a docx be handed to the
// xlsx parser.
struct BadFileCase {
    const char *name;
    const char *file;
    OfficeFormat format;
    OoxmlFailure expected;
};

class OfficeBadFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(OfficeBadFiles, FailWithTheirReason)
{
    const BadFileCase &c = GetParam();
    EXPECT_EQ(failureOf(c.format, test::officeFixtureBytes(c.file)), c.expected);
}

// NotAZip also covers an archive whose needed XML part is malformed, not just files that are no
// archive. A readable archive that lacks the main part of the requested format is MissingPart, as
// when handmade.docx is parsed as a workbook. A compound file that is not an encrypted document
// counts as LegacyFormat, whatever else it holds.
INSTANTIATE_TEST_SUITE_P(
    Reasons, OfficeBadFiles,
    ::testing::Values(
        BadFileCase{"password_protected_docx", "encrypted.docx", OfficeFormat::Docx,
                    OoxmlFailure::Encrypted},
        BadFileCase{"password_protected_xlsx", "encrypted.xlsx", OfficeFormat::Xlsx,
                    OoxmlFailure::Encrypted},
        BadFileCase{"legacy_doc_named_docx", "legacy_doc_renamed.docx", OfficeFormat::Docx,
                    OoxmlFailure::LegacyFormat},
        BadFileCase{"other_compound_file", "compound_other.docx", OfficeFormat::Docx,
                    OoxmlFailure::LegacyFormat},
        BadFileCase{"plain_text", "not_a_zip.docx", OfficeFormat::Docx, OoxmlFailure::NotAZip},
        BadFileCase{"cut_zip", "truncated_zip.docx", OfficeFormat::Docx, OoxmlFailure::NotAZip},
        BadFileCase{"malformed_main_part", "malformed_document.docx", OfficeFormat::Docx,
                    OoxmlFailure::NotAZip},
        BadFileCase{"malformed_numbering_when_needed", "malformed_numbering_used.docx",
                    OfficeFormat::Docx, OoxmlFailure::NotAZip},
        BadFileCase{"no_main_part", "no_document.docx", OfficeFormat::Docx,
                    OoxmlFailure::MissingPart},
        BadFileCase{"no_body", "no_body.docx", OfficeFormat::Docx, OoxmlFailure::MissingPart},
        BadFileCase{"no_workbook", "no_workbook.xlsx", OfficeFormat::Xlsx,
                    OoxmlFailure::MissingPart},
        BadFileCase{"docx_given_as_workbook", "handmade.docx", OfficeFormat::Xlsx,
                    OoxmlFailure::MissingPart},
        BadFileCase{"bomb_in_the_document", "bomb_document.docx", OfficeFormat::Docx,
                    OoxmlFailure::TooLarge},
        BadFileCase{"bomb_in_a_sheet", "bomb_sheet.xlsx", OfficeFormat::Xlsx,
                    OoxmlFailure::TooLarge}),
    test::CaseName{});

// Counterpart to the malformed_numbering_used.docx case above: the same kind of damage must not
// matter when nothing in the document refers to the part. A parser that insisted on reading all
// parts up front would break this.
TEST(OoxmlPackage, MalformedPartsFailOnlyWhenTheParseNeedsThem)
{
    EXPECT_TRUE(
        parseDocxBytes(test::officeFixtureBytes("malformed_numbering_unused.docx")).isSuccess());
    EXPECT_TRUE(
        parseXlsxBytes(test::officeFixtureBytes("malformed_shared_unused.xlsx")).isSuccess());
}

TEST(OoxmlPackage, ThePackageCapIsCheckedBeforeDecoding)
{
    const qint64 cap = OoxmlLimits{}.maxPackageBytes;
    // Two signature bytes and cap - 2 zeros make exactly cap bytes. The content is no archive in
    // either check, so TooLarge for the longer one shows that the size is tested first.
    QByteArray atCap = "PK" + QByteArray(cap - 2, '\0');
    // Exactly at the cap it is decoded (and is no archive); one byte more is too large.
    EXPECT_EQ(failureOf(OfficeFormat::Docx, atCap), OoxmlFailure::NotAZip);
    EXPECT_EQ(failureOf(OfficeFormat::Docx, atCap + '\0'), OoxmlFailure::TooLarge);
    // Shorter than a signature matches no signature.
    EXPECT_EQ(failureOf(OfficeFormat::Docx, QByteArray("P")), OoxmlFailure::NotAZip);
    // These are the first two bytes of the compound file signature; a partial match must not be
    // taken for a legacy document. The explicit length fits the two raw bytes.
    EXPECT_EQ(failureOf(OfficeFormat::Docx, QByteArray("\xD0\xCF", 2)), OoxmlFailure::NotAZip);
}

// The limits are given in the order package, part, total. With a 2 MiB total, two pictures make
// 1800 KiB and the third brings 2700 KiB, past 2048. In the last check the total is 64 MiB, so
// only the 512 KiB part cap can stop a 900 KiB picture.
TEST(OoxmlPackage, EveryPartAndTheWholeParseAreCapped)
{
    const QByteArray bytes = test::officeFixtureBytes("many_parts.docx");
    // Three 900 KiB pictures: fine by default.
    Result<DocxDocument> whole = parseDocxBytes(bytes);
    ASSERT_TRUE(whole.isSuccess());
    EXPECT_EQ(whole.data()->blocks.size(), 3);
    // Each under a 1 MiB part cap, but 2.7 MiB together is over a 2 MiB total.
    EXPECT_EQ(failureOf(OfficeFormat::Docx, bytes, {20 << 20, 1 << 20, 2 << 20}),
              OoxmlFailure::TooLarge);
    // One part over its cap.
    EXPECT_EQ(failureOf(OfficeFormat::Docx, bytes, {20 << 20, 512 << 10, 64 << 20}),
              OoxmlFailure::TooLarge);
}

// Reads one size from the Linux process status, where a line such as "VmRSS:   1234 kB" gives
// 1234. The field goes into the pattern unescaped, so it must be a plain word. -1 means that the
// file or the field could not be read.
qint64 officeStatusKiB(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    const QRegularExpression line(QString::fromLatin1(field) + u":\\s+(\\d+) kB"_s);
    const QRegularExpressionMatch m = line.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

TEST(OoxmlPackage, ABombFailsWithoutExhaustingMemory)
{
    // Loaded before the peak is reset, so that reading the fixture does not count.
    const QByteArray bytes = test::officeFixtureBytes("bomb_document.docx");
    // Resets the peak so it measures this parse only.
    QFile clear(u"/proc/self/clear_refs"_s);
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the kernel cannot reset the peak resident size";
    // QFile buffers the write, so closing is what delivers it to the kernel; the reset has to
    // happen before the first measurement.
    clear.close();
    const qint64 before = officeStatusKiB("VmRSS");
    EXPECT_EQ(failureOf(OfficeFormat::Docx, bytes), OoxmlFailure::TooLarge);
    const qint64 peak = officeStatusKiB("VmHWM");
    // Without this check two failed readings of -1 would differ by 0 and let the test pass.
    ASSERT_GT(before, 0);
    EXPECT_LT(peak - before, 300 * 1024) << "peak growth in KiB";
}

// An inside target is joined to the folder of the part that names it, so it comes back with
// "word/" in front, while an outside target stays as written and is flagged true. A part without
// relationships gives an empty hash, not an error.
TEST(OoxmlPackage, RelationshipsResolveAgainstTheirPartsFolder)
{
    std::unique_ptr<OoxmlPackage> package =
        OoxmlPackage::open(test::officeFixtureBytes("handmade.docx"));
    const QHash<QString, OoxmlRelationship> rels = package->relationships(u"word/document.xml"_s);
    EXPECT_EQ(rels.value(u"rImg1"_s), (OoxmlRelationship{u"word/media/one.png"_s, false}));
    EXPECT_EQ(rels.value(u"rImg2"_s), (OoxmlRelationship{u"word/media/two.png"_s, false}));
    EXPECT_EQ(rels.value(u"rLink"_s), (OoxmlRelationship{u"https://example.com/docs?q=1"_s, true}));
    EXPECT_TRUE(package->relationships(u"word/numbering.xml"_s).isEmpty());
    // Member names are exact: case matters.
    EXPECT_FALSE(package->partAsBytes(u"WORD/document.xml"_s).has_value());
}

TEST(OfficeDocumentLoad, AFileOverTheCapIsNotRead)
{
    const QString path = test::officeFixtureDir() + u"/over_cap_probe.docx"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Resizing sets the length without writing the content, which is cheap even for a file this
    // large. One byte over the cap is the smallest size that must be refused.
    ASSERT_TRUE(file.resize(OoxmlLimits{}.maxPackageBytes + 1));
    file.close();
    Result<DocxDocument> r = loadDocxFile(path);
    ASSERT_NE(r.failure(), nullptr);
    EXPECT_EQ(ooxmlFailureKind(*r.failure()), OoxmlFailure::TooLarge);
    // Removing the probe also prepares the next check: the same path is now missing. That is a
    // failure too, but one without an OoxmlFailure kind.
    QFile::remove(path);
    Result<SpreadsheetWorkbook> missing = loadXlsxFile(path);
    ASSERT_NE(missing.failure(), nullptr);
    EXPECT_EQ(ooxmlFailureKind(*missing.failure()), std::nullopt);
}

} // namespace
} // namespace tavrin
