/*
 * Pins how a download gets its name, folder and place on disk, and how failures are reported.
 * Names are built from a cleaned identifier, a time stamp, an optional counter and a cleaned
 * extension, and the extension also picks the sub-folder. SaveFileUtil puts these together below a
 * base folder and moves to the next counter when a name is taken. The fixture writes real files in
 * a temporary folder, while a fake clock and UTC keep the stamps exact; tasks are driven to their
 * result by test::runTask.
 */
#include "utils/files/reveal_file_util.h"
#include "utils/files/save_file_names.h"
#include "utils/files/save_file_util.h"

#include "core/time/fake_clock.h"
#include "l10n/app_localizations.h"
#include "support/case_name.h"
#include "support/run_task.h"
#include "utils/utils_test_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTimeZone>

#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// An evening time is used on purpose: the stamp has a 12-hour clock without am or pm, so 21:05
// appears as "09-05". The day comes before the month, so 7 March is "07-03-2025".
const QDateTime kSaveEvening(QDate(2025, 3, 7), QTime(21, 5), QTimeZone::utc());

struct NameCase {
    const char *name;
    QString extension;
    QString identifier;
    // Zero adds no suffix; 2 adds " (2)" between the stamp and the extension.
    int index;
    QString expected;
};

class BuildSaveFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(BuildSaveFileName, MatchesExpected)
{
    const auto &row = GetParam();
    EXPECT_EQ(
        SaveFileNames::buildSaveFileName(row.extension, row.identifier, kSaveEvening, row.index),
        row.expected);
}

// Each forbidden character becomes its own underscore, so "a<b>:c" gives "a_b__c", while a run of
// white space shrinks to one space. Dots and spaces at the edges are removed, and an identifier
// with nothing left becomes "file". Extensions are lower-cased, lose dots and spaces and are cut
// to 16 characters, so the 20 letters a to t end at p; an empty one becomes "bin".
INSTANTIATE_TEST_SUITE_P(
    Names, BuildSaveFileName,
    ::testing::Values(
        NameCase{"twelve_hour_stamp", u"PDF"_s, u"Q3 report"_s, 0,
                 u"Q3 report 07-03-2025 09-05.pdf"_s},
        NameCase{"counter_suffix", u"pdf"_s, u"Q3 report"_s, 2,
                 u"Q3 report 07-03-2025 09-05 (2).pdf"_s},
        NameCase{"extension_cleaned", u".Tar GZ"_s, u"a"_s, 0, u"a 07-03-2025 09-05.targz"_s},
        NameCase{"extension_clamped", u"abcdefghijklmnopqrst"_s, u"a"_s, 0,
                 u"a 07-03-2025 09-05.abcdefghijklmnop"_s},
        NameCase{"empty_extension_is_bin", u"  "_s, u"a"_s, 0, u"a 07-03-2025 09-05.bin"_s},
        NameCase{"identifier_cleaned", u"txt"_s, u"  ..a<b>:c..  "_s, 0,
                 u"a_b__c 07-03-2025 09-05.txt"_s},
        NameCase{"only_dots_is_file", u"txt"_s, u"...."_s, 0, u"file 07-03-2025 09-05.txt"_s},
        NameCase{"only_spaces_is_file", u"txt"_s, u" \t "_s, 0, u"file 07-03-2025 09-05.txt"_s},
        NameCase{"separators_and_controls", u"txt"_s, u"a/b\\c|d?e*f#g\u0001h"_s, 0,
                 u"a_b_c_d_e_f_g_h 07-03-2025 09-05.txt"_s},
        NameCase{"white_space_runs_collapse", u"txt"_s, u"a \t\n b"_s, 0,
                 u"a b 07-03-2025 09-05.txt"_s}),
    tavrin::test::CaseName{});

// Names a sender chooses to make a file look like something else.
INSTANTIATE_TEST_SUITE_P(
    HostileNames, BuildSaveFileName,
    ::testing::Values(
        NameCase{"right_to_left_override_turns_exe_into_jpg", u"exe"_s, u"holiday\u202Egpj"_s, 0,
                 u"holidaygpj 07-03-2025 09-05.exe"_s},
        NameCase{"override_inside_the_extension", u"e\u202Dxe"_s, u"a"_s, 0,
                 u"a 07-03-2025 09-05.exe"_s},
        NameCase{"isolates_and_embeddings", u"pdf"_s,
                 u"\u2066in\u2067voice\u2068 \u202Aq\u202B3\u202C\u2069"_s, 0,
                 u"invoice q3 07-03-2025 09-05.pdf"_s},
        NameCase{"marks_between_letters", u"txt"_s, u"a\u200Eb\u200Fc\u061Cd"_s, 0,
                 u"abcd 07-03-2025 09-05.txt"_s},
        NameCase{"zero_width_characters", u"txt"_s, u"pay\u200Bpal\u200C\u200D\u2060\uFEFF"_s, 0,
                 u"paypal 07-03-2025 09-05.txt"_s},
        NameCase{"soft_hyphen", u"txt"_s, u"re\u00ADport"_s, 0, u"report 07-03-2025 09-05.txt"_s},
        NameCase{"tag_characters_outside_the_bmp", u"txt"_s, u"flag\U000E0067\U000E007F"_s, 0,
                 u"flag 07-03-2025 09-05.txt"_s},
        NameCase{"only_format_characters_is_file", u"txt"_s, u"\u202E\u200B\u2066"_s, 0,
                 u"file 07-03-2025 09-05.txt"_s},
        NameCase{"format_character_shielding_an_edge_dot", u"txt"_s, u"\u200B..a"_s, 0,
                 u"a 07-03-2025 09-05.txt"_s},
        NameCase{"burmese_and_emoji_kept", u"png"_s,
                 u"\u1019\u103C\u1014\u103A\u1019\u102C \U0001F600"_s, 0,
                 u"\u1019\u103C\u1014\u103A\u1019\u102C \U0001F600 07-03-2025 09-05.png"_s}),
    tavrin::test::CaseName{});

// The limit counts UTF-8 bytes, not characters, and the stamp and extension must survive the cut,
// so only the identifier is shortened.
TEST(SaveFileNames, LongIdentifierCutAtCodePointToFit255Bytes)
{
    const QString burmese = QString(300, QChar(0x1000)); // 3 bytes each in UTF-8
    const QString name = SaveFileNames::buildSaveFileName(u"pdf", burmese, kSaveEvening);
    const QByteArray utf8 = name.toUtf8();
    EXPECT_LE(utf8.size(), 255);
    // The lower bound catches a cut that takes too much. The ending uses 21 bytes, which leaves
    // 234 of the 255, room for 78 characters of 3 bytes.
    EXPECT_GT(utf8.size(), 250);
    // Half a surrogate pair would not survive the trip through UTF-8, so equality shows that the
    // name holds whole code points.
    EXPECT_EQ(QString::fromUtf8(utf8), name);
    EXPECT_TRUE(name.endsWith(u" 07-03-2025 09-05.pdf"_s));

    // Four-byte code points (surrogate pairs) are never split either.
    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString clamped = SaveFileNames::clampUtf8(emoji, 10);
    // Ten bytes hold two emoji of 4 bytes each, as a third would end at 12. Each takes two UTF-16
    // units in a QString, hence left(4).
    EXPECT_EQ(clamped, emoji.left(4));
    // The first five bytes are "ab" and three spaces; the spaces left at the cut are dropped too.
    EXPECT_EQ(SaveFileNames::clampUtf8(u"ab   cd", 5), u"ab"_s);
}

// Extensions outside the image, video and audio groups go to Files, so "pdf" lands there beside
// "bin".
TEST(SaveFileNames, SubFolderByExtension)
{
    EXPECT_EQ(SaveFileNames::subFolderFor(u"heic"), u"Images"_s);
    EXPECT_EQ(SaveFileNames::subFolderFor(u"3gp"), u"Videos"_s);
    EXPECT_EQ(SaveFileNames::subFolderFor(u"opus"), u"Audio"_s);
    EXPECT_EQ(SaveFileNames::subFolderFor(u"bin"), u"Files"_s);
    EXPECT_EQ(SaveFileNames::subFolderFor(u"pdf"), u"Files"_s);
}

// Members are built in the order they are declared, and m_util takes the folder path and the
// clock, so it must stay last. It is also destroyed first, before the temporary folder is deleted.
class SaveFileUtilTest : public ::testing::Test {
protected:
    // A file that cannot be opened reads as an empty string, so a comparison with real content
    // fails instead of crashing. A missing file therefore looks the same as an empty one.
    QString readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir m_base;
    // The ten seconds do not show in file names, because the stamp stops at the minute.
    FakeClock m_clock{
        *Instant::fromDateTime(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 10), QTimeZone::utc()))};
    SaveFileUtil m_util{m_base.path(), m_clock, QTimeZone::utc()};
};

TEST_F(SaveFileUtilTest, SecondSaveInTheSameMinuteGetsACounter)
{
    const auto first = test::runTask(m_util.saveBytes("one", u"TXT"_s, u"notes"_s));
    const QString folder = m_base.filePath(u"myMiravelDownloads/Files"_s);
    // The expected name has ".txt" although "TXT" was passed, since the extension is lower-cased.
    // The outer parentheses protect the commas in the braces from the macro.
    EXPECT_EQ(first, (SaveFileResult{QDir(folder).absoluteFilePath(u"notes 07-03-2025 09-05.txt"_s),
                                     std::nullopt, true}));

    // 21:05 the same day has the same 12-hour stamp.
    m_clock.advance(std::chrono::hours(12));
    // The counter starts at 1 for the second file. Reading both files back afterwards shows that
    // the first was not overwritten.
    const auto second = test::runTask(m_util.saveBytes("two", u"txt"_s, u"notes"_s));
    ASSERT_TRUE(second.path.has_value());
    EXPECT_EQ(QFileInfo(*second.path).fileName(), u"notes 07-03-2025 09-05 (1).txt"_s);
    EXPECT_EQ(readAll(*first.path), u"one"_s);
    EXPECT_EQ(readAll(*second.path), u"two"_s);
    // The silent variant reports only success or failure. The image goes to another sub-folder and
    // so needs no counter.
    EXPECT_TRUE(test::runTask(m_util.saveFileSilently("png", u"png"_s, u"shot"_s)));
    EXPECT_TRUE(QFileInfo::exists(
        m_base.filePath(u"myMiravelDownloads/Images/shot 07-03-2025 09-05.png"_s)));
}

// On Linux /dev/shm is normally a memory file system apart from the temporary folder, where a
// plain rename fails and the bytes have to be copied. The other source folder covers the move
// within one file system.
TEST_F(SaveFileUtilTest, StreamedFileIsMovedEvenAcrossFileSystems)
{
    const QStringList sourceFolders{m_base.path(), u"/dev/shm"_s};
    for (const QString &sourceFolder : sourceFolders) {
        // Systems without a writable /dev/shm skip that round instead of failing.
        if (!QFileInfo(sourceFolder).isWritable())
            continue;
        // The process id keeps test runs that share /dev/shm from using each other's file.
        const QString source = QDir(sourceFolder)
                                   .filePath(u"tavrin-utils-download-%1.part"_s.arg(
                                       QCoreApplication::applicationPid()));
        {
            // The enclosing block closes the file, which flushes its bytes before the move begins.
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("video bytes");
        }
        const auto result = test::runTask(m_util.saveStreamedFile(u"mp4"_s, u"clip"_s, source));
        ASSERT_TRUE(result.path.has_value()) << sourceFolder.toStdString();
        // Only the start of the name is checked, because the second round finds the first clip in
        // place and gets a counter.
        EXPECT_TRUE(result.path->contains(u"/myMiravelDownloads/Videos/clip 07-03-2025 09-05"_s));
        EXPECT_EQ(readAll(*result.path), u"video bytes"_s);
        // The source must be gone, which tells a move from a copy.
        EXPECT_FALSE(QFileInfo::exists(source));
    }
}

TEST_F(SaveFileUtilTest, StreamedFilesSavedAtOnceUnderOneNameAreAllKept)
{
    // Eight downloads of one name finishing together race for the same first
    // name on the workers; none may replace another.
    constexpr int kSaves = 8;
    // QCoro tasks start running when they are created, so collecting all of them before waiting on
    // any lets the saves overlap. Waiting inside the first loop would run them one by one and hide
    // the race.
    std::vector<QCoro::Task<SaveFileResult>> saves;
    for (int i = 0; i < kSaves; ++i) {
        const QString source = m_base.filePath(u"race-%1.part"_s.arg(i));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(i));
        file.close();
        saves.push_back(m_util.saveStreamedFile(u"pdf"_s, u"same"_s, source));
    }
    QSet<QString> contents;
    QSet<QString> paths;
    for (auto &save : saves) {
        const SaveFileResult result = test::runTask(std::move(save));
        ASSERT_TRUE(result.path.has_value());
        paths.insert(*result.path);
        contents.insert(readAll(*result.path));
    }
    // Each source holds its own digit, 0 to 7. Two saves given the same path would shrink the
    // first set, and a replaced file would shrink the second, so both must still hold eight
    // entries.
    EXPECT_EQ(paths.size(), kSaves);
    EXPECT_EQ(contents.size(), kSaves);
}

TEST_F(SaveFileUtilTest, FailuresBecomeSaveFileFailures)
{
    // A folder nobody may create (also refused to root).
    SaveFileUtil denied(u"/sys/tavrin-utils-test"_s, m_clock, QTimeZone::utc());
    const auto refused = test::runTask(denied.saveBytes("x", u"txt"_s, u"a"_s));
    EXPECT_EQ(refused, (SaveFileResult{std::nullopt, SaveFileFailure::PermissionDenied, false}));
    EXPECT_EQ(
        failureMessage(AppLocalizations::forLanguageCode(u"en"), SaveFileFailure::PermissionDenied),
        u"Storage permission is required to save this file"_s);

    // The base "folder" is a plain file.
    const QString plainFile = m_base.filePath(u"not-a-folder"_s);
    // Opening the file for writing creates it, and the temporary QFile closes it at once. No
    // folder can be made below a plain file, and this is reported as WriteFailed, not as a missing
    // permission.
    QFile(plainFile).open(QIODevice::WriteOnly);
    SaveFileUtil broken(plainFile, m_clock, QTimeZone::utc());
    EXPECT_FALSE(test::runTask(broken.saveFileSilently("x", u"txt"_s, u"a"_s)));
    EXPECT_EQ(test::runTask(broken.saveBytes("x", u"txt"_s, u"a"_s)).failure,
              SaveFileFailure::WriteFailed);
    EXPECT_EQ(
        failureMessage(AppLocalizations::forLanguageCode(u"my"), SaveFileFailure::WriteFailed),
        u"ဖိုင်ကို စက်ပစ္စည်းသို့ သိမ်းဆည်းရာတွင် အမှားဖြစ်နေသည်"_s);

    // A missing streamed source.
    const auto missing = test::runTask(
        m_util.saveStreamedFile(u"mp4"_s, u"clip"_s, m_base.filePath(u"gone.part"_s)));
    // The base folder works here, so the missing source alone causes the failure; it comes back in
    // the result like a failed write.
    EXPECT_EQ(missing.failure, SaveFileFailure::WriteFailed);
}

// Only paths inside an Android app's own storage map to a public copy; others give nullopt. The
// part after "files/", here "Images/a.png", is kept below the public download folder. The check
// uses endsWith, so the root in front of it stays open.
TEST(SaveFileUtil, OnlyMobilePrivatePathsHaveAPublicTwin)
{
    EXPECT_EQ(SaveFileUtil::publicTwinOf(u"/home/ann/Downloads/a.pdf"), std::nullopt);
    const auto twin =
        SaveFileUtil::publicTwinOf(u"/storage/emulated/0/Android/data/app/files/Images/a.png");
    ASSERT_TRUE(twin.has_value());
    EXPECT_TRUE(twin->endsWith(u"/myMiravelDownloads/Images/a.png"_s));
    EXPECT_FALSE(SaveFileUtil::isAppPrivatePath(u"/home/ann/a.pdf"));
}

// The Unix commands true and false exit with 0 and 1, and both count as success because they could
// be started. Only a program that cannot be started gives false.
TEST(RevealFileUtil, TrueOnceStartedWhateverTheExitCode)
{
    EXPECT_TRUE(test::runTask(RevealFileUtil(u"true"_s).revealInFileManager(u"/tmp/a.txt"_s)));
    EXPECT_TRUE(test::runTask(RevealFileUtil(u"false"_s).revealInFileManager(u"/tmp/a.txt"_s)));
    EXPECT_FALSE(test::runTask(RevealFileUtil(u"/nonexistent/tavrin-file-manager"_s)
                                   .revealInFileManager(u"/tmp/a.txt"_s)));
}

} // namespace
} // namespace tavrin
