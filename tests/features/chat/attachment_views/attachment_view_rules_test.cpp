/*
 * Checks the calculations behind the attachment views against fixed numbers: mosaic tiles,
 * waveform bars, labels, download looks, countdown bands, save names and grace periods. The
 * table-driven groups pair a struct of inputs and expected results with a parameterised test,
 * whose body googletest runs once per row; the other tests call the functions directly. No test
 * builds a widget or leaves state behind, and the moment to judge is passed in as an argument
 * where time matters. So the tests can run in any order, and a new case is usually one more row.
 */
#include "features/chat/presentation/attachment_views/attachment_view_rules.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {
namespace {

using namespace attachment_rules;

// One row of the mosaic table: an image count and an available width go in, the overall size and
// one rectangle per image come out. The tiles are listed in image order, since they are compared
// by index.
struct MosaicCase {
    const char *name;
    int count;
    qreal width;
    QSizeF size;
    QList<QRectF> tiles;
};

class MosaicLayout : public ::testing::TestWithParam<MosaicCase> {};

TEST_P(MosaicLayout, PlacesEveryImageInItsTile)
{
    // Holds a reference, not a copy: googletest keeps the parameter alive for as long as the test
    // runs.
    const MosaicCase &c = GetParam();
    const MosaicGeometry g = mosaicGeometry(c.count, c.width);
    // Compared with a tolerance because sizes such as 121.6 come from divisions and have no exact
    // binary form.
    EXPECT_NEAR(g.size.width(), c.size.width(), 0.01);
    EXPECT_NEAR(g.size.height(), c.size.height(), 0.01);
    // Fatal on purpose: the loop below indexes both lists, so a shorter result would be read past
    // its end.
    ASSERT_EQ(g.tiles.size(), c.tiles.size());
    for (int i = 0; i < c.tiles.size(); ++i) {
        EXPECT_NEAR(g.tiles[i].x(), c.tiles[i].x(), 0.01) << "tile " << i;
        EXPECT_NEAR(g.tiles[i].y(), c.tiles[i].y(), 0.01) << "tile " << i;
        EXPECT_NEAR(g.tiles[i].width(), c.tiles[i].width(), 0.01) << "tile " << i;
        EXPECT_NEAR(g.tiles[i].height(), c.tiles[i].height(), 0.01) << "tile " << i;
    }
}

// The gap is 4 throughout. Two images: (304 - 4) / 2 = 150 wide and 304 / 2.5 = 121.6 high. Hero:
// 400 × 0.55 = 220 and 400 × 0.45 = 180 wide, 404 × 3 / 4 = 303 high, with right-hand tiles of
// (303 - 4) / 2 = 149.5. With five images the extra row starts at 303 + 4 = 307 and is 404 / 2.5 =
// 161.6 high. Zero or one image gives an empty size and no tiles.
INSTANTIATE_TEST_SUITE_P(
    ImageMosaic, MosaicLayout,
    ::testing::Values(
        MosaicCase{"none", 0, 300, {}, {}}, MosaicCase{"one_is_a_plain_image", 1, 300, {}, {}},
        MosaicCase{"two_in_a_row_of_2_5",
                   2,
                   304,
                   {304, 121.6},
                   {{0, 0, 150, 121.6}, {154, 0, 150, 121.6}}},
        // 4 : 3; 55 / 45 of the width after the gap; the right column split in two.
        MosaicCase{"hero",
                   3,
                   404,
                   {404, 303},
                   {{0, 0, 220, 303}, {224, 0, 180, 149.5}, {224, 153.5, 180, 149.5}}},
        MosaicCase{
            "quad_is_square",
            4,
            204,
            {204, 204},
            {{0, 0, 100, 100}, {104, 0, 100, 100}, {0, 104, 100, 100}, {104, 104, 100, 100}}},
        // Hero of 300 high, then a gap and a row of two at 2 × 1.25 : 1.
        MosaicCase{"hero_and_a_row_of_two",
                   5,
                   404,
                   {404, 303 + 4 + 161.6},
                   {{0, 0, 220, 303},
                    {224, 0, 180, 149.5},
                    {224, 153.5, 180, 149.5},
                    {0, 307, 200, 161.6},
                    {204, 307, 200, 161.6}}}),
    CaseName{});

// Row sizes expected for a count of images; rows leaves out the three images of the hero block, so
// its sum is count - 3.
struct RowsCase {
    const char *name;
    int count;
    QList<int> rows;
};

class MosaicRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(MosaicRows, SpreadsTheRestOverBalancedRows)
{
    EXPECT_EQ(mosaicRowSizes(GetParam().count), GetParam().rows);
    // Every image gets a tile: the hero's three and one per row place.
    if (GetParam().count >= 5) {
        // The width of 300 is arbitrary, as only the number of tiles is compared. For ten images
        // that is 3 + 3 + 2 + 2 = 10.
        EXPECT_EQ(mosaicGeometry(GetParam().count, 300).tiles.size(), GetParam().count);
    }
}

// What is left after the hero's three goes into rows of three, and a remainder is never left as a
// row of one. Seven images leave 4, which become 2 + 2 and not 3 + 1; ten leave 7, which become 3
// + 2 + 2; forty leave 37, which become eleven rows of three and two of two.
INSTANTIATE_TEST_SUITE_P(
    ImageMosaic, MosaicRows,
    ::testing::Values(RowsCase{"five", 5, {2}}, RowsCase{"six", 6, {3}},
                      RowsCase{"seven", 7, {2, 2}}, RowsCase{"eight", 8, {3, 2}},
                      RowsCase{"nine", 9, {3, 3}}, RowsCase{"ten", 10, {3, 2, 2}},
                      RowsCase{"eleven", 11, {3, 3, 2}}, RowsCase{"thirteen", 13, {3, 3, 2, 2}},
                      RowsCase{"forty", 40, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2}}),
    CaseName{});

TEST(AudioWaveform, BarsFollowStoredLevelsClampedOrTheFixedTwenty)
{
    const QList<qreal> fixed = waveformBarHeights(std::nullopt);
    // Must hold before the next two lines, which read the first and the seventh bar.
    ASSERT_EQ(fixed.size(), 20);
    EXPECT_EQ(fixed.first(), 6);
    EXPECT_EQ(fixed[6], 20);
    // An empty list of levels counts as no levels and falls back to the same fixed bars.
    EXPECT_EQ(waveformBarHeights(QList<int>{}), fixed);
    // Stored levels set the number of bars: fifty levels give fifty bars, not twenty.
    EXPECT_EQ(waveformBarHeights(QList<int>(50, 50)).size(), 50);
    // Levels are held to 0 to 100 and bars run from 6 to 20 high: 140 ends at 20, -5 at 6, and 50
    // half way at 6 + 14 / 2 = 13.
    EXPECT_EQ(waveformBarHeights(QList<int>{140, -5, 50}), (QList<qreal>{20, 6, 13}));
    // A quarter of the way through 20 bars: bars 0 to 4 are played.
    EXPECT_EQ(playedBarCount(2500, 10000, 20), 5);
    // One millisecond further is 5.002 bars, and a bar that has been started counts as played.
    EXPECT_EQ(playedBarCount(2501, 10000, 20), 6);
    // An unknown length of 0 gives no played bars, whatever the position.
    EXPECT_EQ(playedBarCount(500, 0, 20), 0);
    // A position past the end would be 40 bars; the result stops at the number of bars there are.
    EXPECT_EQ(playedBarCount(20000, 10000, 20), 20);
}

// Player state and the label it must give; a durationMs of 0 stands for a length that is not known
// yet.
struct DurationCase {
    const char *name;
    bool playing;
    qint64 positionMs;
    qint64 durationMs;
    QString label;
};

class AudioDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(AudioDuration, ShowsTheLengthUntilPlayedThenThePosition)
{
    const DurationCase &c = GetParam();
    EXPECT_EQ(audioDurationLabel(c.playing, c.positionMs, c.durationMs), c.label);
}

// The label shows the position while playing and also when paused part way, so 12,000 ms of
// 120,000 reads 00:12. The length shows only when idle at position 0. Minutes do not roll over
// into hours: 75 × 60,000 ms reads 75:00.
INSTANTIATE_TEST_SUITE_P(
    AudioViews, AudioDuration,
    ::testing::Values(DurationCase{"unknown_length", false, 0, 0, u"--:--"_s},
                      DurationCase{"seventy_five_minutes_idle", false, 0, 75 * 60'000, u"75:00"_s},
                      DurationCase{"playing", true, 65'000, 120'000, u"01:05"_s},
                      DurationCase{"paused_keeps_its_place", false, 12'000, 120'000, u"00:12"_s}),
    CaseName{});

TEST(VideoMeta, JoinsDurationAndSizeWhenPresent)
{
    // Below an hour only minutes and seconds are written; from one hour on, the next case, the
    // hours are added in front.
    EXPECT_EQ(videoMetaLabel(59min + 59s, u"3 MB"_s), std::optional<QString>(u"59:59 · 3 MB"_s));
    EXPECT_EQ(videoMetaLabel(1h, std::nullopt), std::optional<QString>(u"01:00:00"_s));
    // A zero duration counts as absent, so with no size either there is no label at all, not an
    // empty one.
    EXPECT_EQ(videoMetaLabel(0ms, std::nullopt), std::nullopt);
    EXPECT_EQ(videoMetaLabel(std::nullopt, u"12 KB"_s), std::optional<QString>(u"12 KB"_s));
}

// A download state with the look, the spinning ring and the percentage it must give. The
// percentage is compared only when the state has progress, so rows without it leave percent empty.
struct LookCase {
    const char *name;
    FileDownloadState state;
    DownloadLook look;
    bool spins;
    QString percent;
};

class DownloadControlLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(DownloadControlLook, FollowsProgressPauseAndSavedCopy)
{
    const LookCase &c = GetParam();
    EXPECT_EQ(downloadLook(c.state), c.look);
    EXPECT_EQ(downloadRingSpins(c.state), c.spins);
    if (c.state.progress) {
        EXPECT_EQ(downloadPercentText(*c.state.progress), c.percent);
    }
}

// A state lists progress, saved path and paused, in that order. Percentages are cut, not rounded:
// 0.379 gives 37%. The ring spins only for a running download with nothing to show yet, which is
// progress 0 or not a number; pausing at 0 stops it. Progress of 1.7 is held at 100%.
INSTANTIATE_TEST_SUITE_P(
    AttachmentDownload, DownloadControlLook,
    ::testing::Values(
        LookCase{"idle", {}, DownloadLook::Download, false, {}},
        LookCase{
            "saved", {std::nullopt, u"/d/a.pdf"_s, false}, DownloadLook::RevealFolder, false, {}},
        LookCase{"running", {0.379, std::nullopt, false}, DownloadLook::Running, false, u"37%"_s},
        LookCase{"running_at_zero_spins",
                 {0.0, std::nullopt, false},
                 DownloadLook::Running,
                 true,
                 u"0%"_s},
        LookCase{"paused_at_zero_is_still",
                 {0.0, std::nullopt, true},
                 DownloadLook::Paused,
                 false,
                 u"0%"_s},
        LookCase{"paused", {0.5, std::nullopt, true}, DownloadLook::Paused, false, u"50%"_s},
        LookCase{
            "over_one_clamps", {1.7, std::nullopt, false}, DownloadLook::Running, false, u"100%"_s},
        LookCase{"not_a_number",
                 {std::nan(""), std::nullopt, false},
                 DownloadLook::Running,
                 true,
                 u"0%"_s}),
    CaseName{});

TEST(DownloadOutcomes, SuccessesAreToldFirstInTheirOrder)
{
    // An outcome is a failure when it carries either an error text, as here, or a save failure, as
    // failedC does. The last flag does not matter for the order: savedD differs from savedB in it
    // and is still a success.
    const AttachmentDownloadOutcome failedA{1, u"network"_s, std::nullopt, true};
    const AttachmentDownloadOutcome savedB{2, std::nullopt, std::nullopt, true};
    const AttachmentDownloadOutcome failedC{3, std::nullopt, SaveFileFailure::WriteFailed, true};
    const AttachmentDownloadOutcome savedD{4, std::nullopt, std::nullopt, false};
    // The split is stable: A, B, C, D become B, D, then A, C, each group keeping the order in
    // which it came in.
    EXPECT_EQ(outcomesInToastOrder({failedA, savedB, failedC, savedD}),
              (QList<AttachmentDownloadOutcome>{savedB, savedD, failedA, failedC}));
}

struct BandCase {
    const char *name;
    double fraction;
    CountdownBand band;
};

class CountdownColours : public ::testing::TestWithParam<BandCase> {};

TEST_P(CountdownColours, RedBelowThreeTenthsAmberBelowSixBlueAbove)
{
    EXPECT_EQ(countdownBand(GetParam().fraction), GetParam().band);
}

// The values sit on both sides of each limit. A limit belongs to the band above it, so 0.3 is
// already Mid and 0.6 already High, while 0.29 and 0.59 are still in the band below.
INSTANTIATE_TEST_SUITE_P(ImageViewer, CountdownColours,
                         ::testing::Values(BandCase{"red_0_29", 0.29, CountdownBand::Low},
                                           BandCase{"amber_0_3", 0.3, CountdownBand::Mid},
                                           BandCase{"amber_0_59", 0.59, CountdownBand::Mid},
                                           BandCase{"blue_0_6", 0.6, CountdownBand::High},
                                           BandCase{"blue_full", 1.0, CountdownBand::High},
                                           BandCase{"red_empty", 0.0, CountdownBand::Low}),
                         CaseName{});

TEST(ImageViewerMetrics, InsetsLabelsAndNames)
{
    EXPECT_DOUBLE_EQ(countdownRowInset(600), 69.375);
    // A narrow row still keeps an inset of 16.
    EXPECT_DOUBLE_EQ(countdownRowInset(100), 16);
    EXPECT_EQ(expiryShortLabel(44s), u"44s"_s);
    // From minutes on the rest is dropped: 125 s is two minutes and 5 s, shown as 2m.
    EXPECT_EQ(expiryShortLabel(125s), u"2m"_s);
    // Part of a second rounds up, so the label does not read 0s while time is left.
    EXPECT_EQ(expiryShortLabel(200ms), u"1s"_s);
    // A moment already past shows 0s, never a negative number.
    EXPECT_EQ(expiryShortLabel(-3s), u"0s"_s);
    EXPECT_EQ(viewerTopInset(30), 136);
    EXPECT_EQ(viewerTopInset(1), 0);
    EXPECT_EQ(viewerTopInset(std::nullopt), 0);
    // A width of 0 still asks for one pixel, while an infinite width gives no decode width at all.
    EXPECT_EQ(previewDecodeWidth(0, 2), std::optional<int>(1));
    EXPECT_EQ(previewDecodeWidth(1000, 2), std::optional<int>(1400));
    EXPECT_EQ(previewDecodeWidth(std::numeric_limits<double>::infinity(), 1), std::nullopt);
}

// A file name and address with the name and extension proposed for saving; fileName may be missing
// or empty, and both must behave alike.
struct NameCase {
    const char *name;
    std::optional<QString> fileName;
    QString url;
    QString identifier;
    QString extension;
};

class ImageSaveNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ImageSaveNames, BaseNameAndExtension)
{
    Attachment a;
    a.fileName = GetParam().fileName;
    a.fileUrl = GetParam().url;
    EXPECT_EQ(imageSaveIdentifier(a), GetParam().identifier);
    EXPECT_EQ(imageSaveExtension(a), GetParam().extension);
}

INSTANTIATE_TEST_SUITE_P(
    ImageViewer, ImageSaveNames,
    ::testing::Values(NameCase{"last_extension_only", u"Holiday.Photo.PNG"_s, u"https://f/x"_s,
                               u"Holiday.Photo"_s, u"png"_s},
                      NameCase{"unnamed_takes_the_url", std::nullopt, u"https://f/a/abc.webp"_s,
                               u"image"_s, u"webp"_s},
                      NameCase{"nothing_is_jpg", u""_s, u"https://f/a/abc"_s, u"image"_s, u"jpg"_s},
                      NameCase{"hidden_file", u".profile"_s, u"https://f/p"_s, u".profile"_s,
                               u"jpg"_s}),
    CaseName{});

TEST(ClockedImages, OnlyAReceivedDisappearingImageOfAKnownMessage)
{
    // The one combination that is clocked; each line below changes a single argument, so a failure
    // points at the condition that broke.
    EXPECT_TRUE(isClockedImage(false, u"room"_s, u"m1"_s, 30));
    EXPECT_FALSE(isClockedImage(true, u"room"_s, u"m1"_s, 30));       // own message
    EXPECT_FALSE(isClockedImage(false, std::nullopt, u"m1"_s, 30));   // no conversation
    EXPECT_FALSE(isClockedImage(false, u"room"_s, std::nullopt, 30)); // pinned list
    // Without an auto-delete window there is nothing to count down.
    EXPECT_FALSE(isClockedImage(false, u"room"_s, u"m1"_s, std::nullopt));
}

TEST(MissingAttachment, GraceIsTenSecondsFromTheMessageTime)
{
    const Instant sent = Instant::fromSecs(1000);
    // Three of the ten seconds are gone, so 10 - 3 = 7 are left. After 60 s the result stops at 0
    // instead of turning into -50.
    EXPECT_EQ(missingAttachmentGraceLeft(sent, sent + 3s), 7s);
    EXPECT_EQ(missingAttachmentGraceLeft(sent, sent + 60s), 0s);
}

} // namespace
} // namespace tavrin::test
