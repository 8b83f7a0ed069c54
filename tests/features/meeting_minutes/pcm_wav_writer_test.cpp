/*
 * Checks how PcmWavWriter keeps and repairs the 44-byte header of a recording. A table of files,
 * most of them made with sox, goes through patchHeaderFromLength, and the row says whether the two
 * size fields must be rewritten or the bytes must stay as they were. Another test runs
 * patchOrphans over a folder of mixed names, and the last one reads a recording back while its
 * writer is still open. Repaired and live files are also read through soxi and libsndfile, so a
 * header has to satisfy readers that share no code with the writer.
 */
#include "features/meeting_minutes/domain/pcm_wav_writer.h"
#include "recording_audio.h"
#include "support/case_name.h"
#include "support/log_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// At two bytes a sample, the tone's data size is 8000 * 2 = 16000 and its file is 16044 bytes
// long.
constexpr qint64 kToneSamples = 8000; // half a second at 16 kHz

// Writes the value in place, little-endian as RIFF stores its sizes. The file is opened for
// reading and writing because write-only would truncate it and lose the samples.
bool overwriteU32(const QString &path, qint64 offset, quint32 value)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset))
        return false;
    char bytes[4];
    qToLittleEndian(value, bytes);
    return file.write(bytes, 4) == 4;
}

// In a canonical header offset 4 is the RIFF size and offset 40 the data size. The array must hold
// at least offset + 4 bytes.
quint32 u32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

bool tone(const QString &path)
{
    return test::makeCanonicalTone(path, 0.5);
}

// A fixed row must report true and differ in its two sizes alone; an untouched row must still
// succeed, but report false.
enum class Expect { fixed, untouched };

// A row with active set leaves make empty, since the test then creates the file through a writer
// and does not call make.
struct PatchCase {
    const char *name;
    /// Makes the file; false when it could not.
    std::function<bool(const QString &path)> make;
    Expect expect;
    /// The writer of the active recording, kept open through the patch.
    bool active = false;
};

class PcmWavPatch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PcmWavPatch, RewritesOnlyACanonicalHeaderWhoseSizesAreStale)
{
    const PatchCase &row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"recording.wav"_s);
    // Declared outside the branch so that the writer outlives it and is still open when the patch
    // runs.
    std::shared_ptr<PcmWavWriter> activeWriter;
    if (row.active) {
        auto created = PcmWavWriter::create(path, PcmFormat{});
        ASSERT_TRUE(created.isSuccess());
        activeWriter = *created.data();
        // Samples written, their sizes not yet: the header is stale.
        ASSERT_TRUE(activeWriter->append(QByteArray(32000, '\x11')).isSuccess());
    } else {
        ASSERT_TRUE(row.make(path)) << "could not make the file (sox installed?)";
    }
    // The limit takes in the whole header and keeps the row of over 4 GiB from being read into
    // memory.
    const QByteArray before = test::fileBytes(path, 4096);
    // Taken before the patch, as the expected sizes are worked out from it and the patch must
    // neither grow nor shrink the file.
    const qint64 length = QFileInfo(path).size();

    const Result<bool> patched = test::runTask(PcmWavWriter::patchHeaderFromLength(path));
    ASSERT_TRUE(patched.isSuccess()) << patched.error()->toStdString();
    const QByteArray after = test::fileBytes(path, 4096);
    EXPECT_EQ(QFileInfo(path).size(), length);

    if (row.expect == Expect::untouched) {
        EXPECT_FALSE(*patched.data());
        EXPECT_EQ(after, before);
        return;
    }
    EXPECT_TRUE(*patched.data());
    // The RIFF size leaves out its own first 8 bytes, the data size the whole 44-byte header. For
    // the tone of 16044 bytes they are 16036 and 16000.
    EXPECT_EQ(u32At(after, 4), quint32(length - 8));
    EXPECT_EQ(u32At(after, 40), quint32(length - 44));
    // Only the two size fields changed.
    QByteArray expected = before;
    // With the new sizes copied into the old bytes, a change anywhere else in the compared part
    // fails the comparison.
    expected.replace(4, 4, after.mid(4, 4));
    expected.replace(40, 4, after.mid(40, 4));
    EXPECT_EQ(after, expected);
    // Mono 16-bit samples take two bytes, so 16000 bytes of data are 8000 samples.
    EXPECT_EQ(test::soxiSamples(path), std::optional<qint64>((length - 44) / 2));
    const auto opened = test::openWithSndFile(path);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->frames, (length - 44) / 2);
    EXPECT_EQ(opened->sampleRate, 16000);
    // A second pass finds it final.
    const Result<bool> again = test::runTask(PcmWavWriter::patchHeaderFromLength(path));
    ASSERT_TRUE(again.isSuccess());
    EXPECT_FALSE(*again.data());
}

// Two rows show that the data size decides: a wrong one beside a right RIFF size is fixed, while a
// right one beside a wrong RIFF size is left alone.
INSTANTIATE_TEST_SUITE_P(
    Files, PcmWavPatch,
    ::testing::Values(
        PatchCase{"canonical_with_placeholder_sizes",
                  [](const QString &path) {
                      return tone(path) && overwriteU32(path, 4, 0) && overwriteU32(path, 40, 0);
                  },
                  Expect::fixed},
        PatchCase{"canonical_with_the_sizes_of_an_earlier_flush",
                  [](const QString &path) {
                      // 36 header bytes follow the RIFF size field, so 1036 and 1000 agree with
                      // each other. They disagree with the file length, which is what the patch
                      // has to go by.
                      return tone(path) && overwriteU32(path, 4, 36 + 1000) &&
                             overwriteU32(path, 40, 1000);
                  },
                  Expect::fixed},
        PatchCase{
            "canonical_with_a_stale_data_size_and_a_right_riff_size",
            [](const QString &path) { return tone(path) && overwriteU32(path, 40, 0xFFFFFFFFu); },
            Expect::fixed},
        PatchCase{"canonical_already_final", &tone, Expect::untouched},
        PatchCase{"data_size_final_riff_size_wrong",
                  [](const QString &path) { return tone(path) && overwriteU32(path, 4, 7); },
                  Expect::untouched},
        PatchCase{"header_only",
                  [](const QString &path) {
                      QFile file(path);
                      // The file ends with its header, so no samples stand behind the 500 and
                      // there is nothing to repair.
                      return file.open(QIODevice::WriteOnly) &&
                             file.write(PcmWavWriter::canonicalHeader(PcmFormat{}, 500)) == 44;
                  },
                  Expect::untouched},
        PatchCase{"list_chunk_before_the_data_with_stale_sizes",
                  [](const QString &path) {
                      // fmt, then an INFO list where the data chunk would
                      // start, then the samples; both sizes left at zero.
                      if (!tone(path))
                          return false;
                      const QByteArray canonical = test::fileBytes(path);
                      QByteArray list = "LIST";
                      QByteArray entries = "INFOICMT";
                      char size[4];
                      // The text is 12 bytes long, an even count that needs no pad byte. The list
                      // body is then 4 + 4 + 4 + 12 = 24 bytes.
                      qToLittleEndian<quint32>(12, size);
                      entries.append(size, 4).append("made by test", 12);
                      qToLittleEndian<quint32>(quint32(entries.size()), size);
                      list.append(size, 4).append(entries);
                      // This piece starts at the data chunk's id, so its size sits at offset 4
                      // within it, which was offset 40 in the file.
                      QByteArray data = canonical.mid(36);
                      data.replace(4, 4, QByteArray(4, '\0'));
                      // The list takes 8 + 24 = 32 bytes and moves the data chunk from 36 to 68.
                      // Offset 40 now holds the list's own size, which a blind patch would
                      // overwrite.
                      QByteArray out = canonical.left(36) + list + data;
                      out.replace(4, 4, QByteArray(4, '\0'));
                      QFile file(path);
                      return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
                  },
                  Expect::untouched},
        PatchCase{"fact_chunk_of_a_compressed_format",
                  [](const QString &path) {
                      // The search for the fact chunk proves that sox wrote one; without it the
                      // row could pass on a file that lacks what it is about.
                      return test::runSox({u"-n"_s, u"-r"_s, u"8000"_s, u"-c"_s, u"1"_s, u"-e"_s,
                                           u"u-law"_s, path, u"synth"_s, u"0.5"_s, u"sine"_s,
                                           u"440"_s}) &&
                             test::fileBytes(path).contains("fact");
                  },
                  Expect::untouched},
        PatchCase{"extensible_format",
                  [](const QString &path) {
                      // The 22 bytes read end just after the format tag at offset 20, where 0xFFFE
                      // marks the extensible format.
                      return test::runSox({u"-n"_s, u"-r"_s, u"16000"_s, u"-c"_s, u"3"_s, u"-b"_s,
                                           u"24"_s, path, u"synth"_s, u"0.5"_s, u"sine"_s,
                                           u"440"_s}) &&
                             qFromLittleEndian<quint16>(test::fileBytes(path, 22).constData() +
                                                        20) == 0xFFFE;
                  },
                  Expect::untouched},
        PatchCase{"canonical_over_4_gib_as_a_sparse_file",
                  [](const QString &path) {
                      // The shift binds before the or, giving 4 GiB plus 4096 bytes. Less the
                      // header that is 4294971348, more than the 4294967295 a 32-bit size can
                      // hold, so no right value could be written.
                      QFile file(path);
                      return file.open(QIODevice::WriteOnly) &&
                             file.write(PcmWavWriter::canonicalHeader(PcmFormat{}, 0)) == 44 &&
                             file.resize(qint64(1) << 32 | 4096);
                  },
                  Expect::untouched},
        PatchCase{"the_active_recording", {}, Expect::untouched, true}),
    test::CaseName{});

TEST(PcmWavOrphans, PatchesOnlyLowerCaseWavFilesDirectlyInTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both sizes start at zero, so a data size that is still 0 afterwards shows that the file was
    // passed over.
    const auto stale = [](const QString &path) {
        return tone(path) && overwriteU32(path, 4, 0) && overwriteU32(path, 40, 0);
    };
    const QDir root(dir.path());
    // The folder's own name matches too, so neither it nor the file inside may be taken for a
    // recording.
    ASSERT_TRUE(root.mkdir(u"sub.wav"_s));
    for (const QString &name : {u"a.wav"_s, u"b.WAV"_s, u"c.wav.part"_s, u"sub.wav/d.wav"_s})
        ASSERT_TRUE(stale(root.filePath(name))) << name.toStdString();
    ASSERT_TRUE(stale(dir.filePath(u"target.bin"_s)));
    // The link's name matches but its target's does not, so an unchanged target.bin shows that the
    // link was not followed.
    ASSERT_TRUE(QFile::link(dir.filePath(u"target.bin"_s), dir.filePath(u"link.wav"_s)));
    // At 58 bytes this is longer than a header, so it has to be turned down for its content and
    // not for its length.
    const QByteArray broken = "not a wave file at all, just some text that is long enough";
    {
        // The scope closes the file, and so flushes it, before the patch reads the folder.
        QFile other(dir.filePath(u"notes.wav"_s));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write(broken);
    }

    test::LogCapture logs;
    test::runTask(PcmWavWriter::patchOrphans(dir.path()));

    EXPECT_EQ(u32At(test::fileBytes(root.filePath(u"a.wav"_s)), 40), quint32(kToneSamples * 2));
    for (const QString &name : {u"b.WAV"_s, u"c.wav.part"_s, u"sub.wav/d.wav"_s, u"target.bin"_s})
        EXPECT_EQ(u32At(test::fileBytes(root.filePath(name)), 40), 0u) << name.toStdString();
    EXPECT_EQ(test::fileBytes(dir.filePath(u"notes.wav"_s)), broken);
    EXPECT_TRUE(logs.contains(u"patched orphaned recording header: a.wav"_s));
    // A folder that is not there is no fault.
    test::runTask(PcmWavWriter::patchOrphans(dir.filePath(u"missing"_s)));
}

TEST(PcmWavWriterFile, IsValidAfterEverySyncAndSkippedWhileOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"live.wav"_s);
    auto created = PcmWavWriter::create(path, PcmFormat{});
    ASSERT_TRUE(created.isSuccess()) << created.error()->toStdString();
    std::shared_ptr<PcmWavWriter> writer = *created.data();
    EXPECT_TRUE(PcmWavWriter::isActive(path));
    for (int second = 1; second <= 3; ++second) {
        // 32000 bytes are 16000 samples, one second, so the frames and seconds checked below grow
        // by a fixed step with the loop.
        ASSERT_TRUE(writer->append(QByteArray(32000, char(second))).isSuccess());
        ASSERT_TRUE(writer->sync().isSuccess());
        const auto opened = test::openWithSndFile(path);
        ASSERT_TRUE(opened.has_value()) << second;
        EXPECT_EQ(opened->frames, second * 16000);
        EXPECT_EQ(writer->seconds(), second);
    }
    ASSERT_TRUE(writer->finish().isSuccess());
    // The writer object still exists here, so it is finish, not destruction, that ends the active
    // state.
    EXPECT_FALSE(PcmWavWriter::isActive(path));
    EXPECT_EQ(test::soxiSamples(path), std::optional<qint64>(48000));
}

} // namespace
} // namespace tavrin
