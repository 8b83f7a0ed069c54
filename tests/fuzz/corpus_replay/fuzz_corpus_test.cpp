// Every fuzz harness over the inputs kept for it: the repository's corpus, the
// service-shape table of the chat readers and the Office fixtures. A harness
// traps on a broken property, so a regression on a known input fails here, in
// the sanitizer run, and not only in a fuzzing session.
#include "chat_seeds.h"
#include "support/case_name.h"
#include "utils/office_documents/office_fixtures.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

// Each harness is declared under its own suffixed name because a single binary cannot link several
// definitions of LLVMFuzzerTestOneInput. A new harness needs a line in this list and a row in the
// table at the end.
#define TAVRIN_FUZZ_HARNESS(name)                                                                  \
    extern "C" int tavrinFuzzOne_##name(const std::uint8_t *, std::size_t);
TAVRIN_FUZZ_HARNESS(crash_file)
TAVRIN_FUZZ_HARNESS(stack_trace)
TAVRIN_FUZZ_HARNESS(message)
TAVRIN_FUZZ_HARNESS(socket_new_message)
TAVRIN_FUZZ_HARNESS(conversation)
TAVRIN_FUZZ_HARNESS(check_answers)
TAVRIN_FUZZ_HARNESS(sync_pages)
TAVRIN_FUZZ_HARNESS(office_package)
TAVRIN_FUZZ_HARNESS(docx_parser)
TAVRIN_FUZZ_HARNESS(xlsx_parser)
TAVRIN_FUZZ_HARNESS(docx_layout)
TAVRIN_FUZZ_HARNESS(socket_frame)
TAVRIN_FUZZ_HARNESS(room_events)
TAVRIN_FUZZ_HARNESS(delta_reader)
TAVRIN_FUZZ_HARNESS(link_preview)
TAVRIN_FUZZ_HARNESS(pdf_page)
#undef TAVRIN_FUZZ_HARNESS

namespace tavrin {
namespace {

using HarnessEntry = int (*)(const std::uint8_t *, std::size_t);

// Where a case gets its inputs: a corpus subfolder of its own, the in-memory chat shapes, or the
// fixture folder that the Office harnesses share.
enum class Seeds : std::uint8_t { Corpus, ChatShapes, OfficeFixtures };

// For Corpus cases the name is also the subfolder, and for ChatShapes it is the target passed to
// chatSeedsFor, so it must match exactly. A misspelled name finds no inputs and fails the count
// check at the end of the test.
struct HarnessCase {
    const char *name;
    HarnessEntry run;
    Seeds seeds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HarnessCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const HarnessCase &c, std::ostream *os)
{
    *os << c.name;
}

// The harness's return value is ignored because a broken property is signalled by a trap, which
// ends the whole test process.
void runOnce(HarnessEntry run, const QByteArray &input)
{
    run(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
}

// Returns how many files were really run. Unreadable files are reported and left out of the count,
// subfolders are not entered, and a missing folder gives 0. Sorting by name keeps the order the
// same between runs.
int replayFolder(HarnessEntry run, const QString &folder)
{
    int count = 0;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "unreadable input " << name.toStdString();
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        runOnce(run, file.readAll());
        ++count;
    }
    return count;
}

class FuzzCorpus : public ::testing::TestWithParam<HarnessCase> {};

TEST_P(FuzzCorpus, EveryKeptInputPassesTheHarness)
{
    const HarnessCase &c = GetParam();
    int inputs = 0;
    switch (c.seeds) {
    case Seeds::Corpus: {
        const QString root = qEnvironmentVariable("TAVRIN_FUZZ_CORPUS");
        // This leaves the test at once. With an empty root the path below would become "/" plus
        // the case name, a folder at the top of the file system.
        ASSERT_FALSE(root.isEmpty()) << "TAVRIN_FUZZ_CORPUS names the corpus folder";
        inputs = replayFolder(c.run, root + QLatin1Char('/') + QString::fromUtf8(c.name));
        break;
    }
    case Seeds::ChatShapes:
        for (const fuzz::ChatSeed &seed : fuzz::chatSeedsFor(c.name)) {
            SCOPED_TRACE(seed.name);
            runOnce(c.run, QByteArray(seed.json.data(), qsizetype(seed.json.size())));
            ++inputs;
        }
        break;
    // Every harness of this kind gets every file in the folder, whatever its format, so a parser
    // also has to cope with packages meant for another one.
    case Seeds::OfficeFixtures: inputs = replayFolder(c.run, test::officeFixtureDir()); break;
    }
    // A target with nothing to replay proves nothing: its seeds went missing.
    EXPECT_GT(inputs, 0) << c.name << " has no inputs";
}

INSTANTIATE_TEST_SUITE_P(
    Harnesses, FuzzCorpus,
    ::testing::Values(
        HarnessCase{"crash_file", tavrinFuzzOne_crash_file, Seeds::Corpus},
        HarnessCase{"stack_trace", tavrinFuzzOne_stack_trace, Seeds::Corpus},
        HarnessCase{"message", tavrinFuzzOne_message, Seeds::ChatShapes},
        HarnessCase{"socket_new_message", tavrinFuzzOne_socket_new_message, Seeds::ChatShapes},
        HarnessCase{"conversation", tavrinFuzzOne_conversation, Seeds::ChatShapes},
        HarnessCase{"check_answers", tavrinFuzzOne_check_answers, Seeds::ChatShapes},
        HarnessCase{"sync_pages", tavrinFuzzOne_sync_pages, Seeds::ChatShapes},
        HarnessCase{"office_package", tavrinFuzzOne_office_package, Seeds::OfficeFixtures},
        HarnessCase{"docx_parser", tavrinFuzzOne_docx_parser, Seeds::OfficeFixtures},
        HarnessCase{"xlsx_parser", tavrinFuzzOne_xlsx_parser, Seeds::OfficeFixtures},
        HarnessCase{"docx_layout", tavrinFuzzOne_docx_layout, Seeds::OfficeFixtures},
        HarnessCase{"socket_frame", tavrinFuzzOne_socket_frame, Seeds::Corpus},
        HarnessCase{"room_events", tavrinFuzzOne_room_events, Seeds::Corpus},
        HarnessCase{"delta_reader", tavrinFuzzOne_delta_reader, Seeds::Corpus},
        HarnessCase{"link_preview", tavrinFuzzOne_link_preview, Seeds::Corpus},
        HarnessCase{"pdf_page", tavrinFuzzOne_pdf_page, Seeds::Corpus}),
    test::CaseName{});

} // namespace
} // namespace tavrin
