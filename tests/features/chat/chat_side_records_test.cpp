/*
 * Checks the chat's plain values without a page or a server: records read from JSON, the
 * arithmetic of a disappearing message's clock, and the text and levels of a voice waveform. The
 * current time is passed in as an instant, so no result depends on the machine's clock.
 */
#include "features/chat/domain/audio_waveform.h"
#include "features/chat/domain/chat_repositories.h"
#include "features/chat/domain/chat_side_records.h"
#include "features/chat/domain/expiring_message.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const Instant kSideNow = Instant::fromSecs(1'800'000'000);

JsonTree treeOf(const char *json)
{
    // Text that does not parse fails the test but still gives the tree of an empty object, so the
    // caller has something to read.
    std::optional<JsonTree> tree = JsonTree::parse(json);
    EXPECT_TRUE(tree) << json;
    return tree ? std::move(*tree) : *JsonTree::parse("{}");
}

TEST(SideRecords, DraftsCommentsBuzzAndTypingReadAsTheServiceSendsThem)
{
    // The same draft inside "data" and bare must read as equal. The number among the upload ids is
    // dropped, the empty schedule means no time, and the missing creation time becomes the time
    // passed in.
    const JsonTree wrapped = treeOf(
        R"({"data":{"id":"d1","message":"hi","upload_ids":["u1",2,"u3"],"scheduled_at":"","attachments":[{"id":"a","type":"document"}]}})");
    const JsonTree bare = treeOf(
        R"({"id":"d1","message":"hi","upload_ids":["u1",2,"u3"],"scheduled_at":"","attachments":[{"id":"a","type":"document"}]})");
    auto draft = MessageDraft::fromJson(wrapped.root(), kSideNow);
    ASSERT_TRUE(draft.isSuccess());
    EXPECT_EQ(*draft.data(), *MessageDraft::fromJson(bare.root(), kSideNow).data());
    EXPECT_EQ(draft.data()->messageType, u"text"_s);
    EXPECT_EQ(draft.data()->uploadIds, (QStringList{u"u1"_s, u"u3"_s}));
    EXPECT_FALSE(draft.data()->scheduledAt);
    EXPECT_EQ(draft.data()->createdAt, kSideNow);
    EXPECT_EQ(draft.data()->attachments.front().type, AttachmentType::File);
    // A number is not accepted as an id, and without an id there is no draft.
    EXPECT_TRUE(MessageDraft::fromJson(treeOf(R"({"id":5})").root(), kSideNow).isFailure());

    auto comment = CommentResponse::fromJson(
        treeOf(R"({"id":"c","content":"x","created_at":"soon"})").root(), kSideNow);
    ASSERT_TRUE(comment.isSuccess());
    EXPECT_EQ(comment.data()->createdAt, kSideNow) << "a bad time is the clock, not a failure";
    EXPECT_TRUE(comment.data()->reacts.isEmpty());

    auto buzz = BuzzResult::fromJson(treeOf(R"({"target_count":3.0})").root(), u"m7"_s);
    // A whole number written as 3.0 counts as 3, and a missing count is 0. The message id comes
    // from the caller, not from the JSON.
    ASSERT_TRUE(buzz.isSuccess());
    EXPECT_EQ(buzz.data()->messageId, u"m7"_s);
    EXPECT_EQ(buzz.data()->targetCount, 3);
    EXPECT_EQ(BuzzResult::fromJson(treeOf("{}").root(), u"m"_s).data()->targetCount, 0);

    // A missing flag means not typing, but a flag of the wrong type is a failure.
    EXPECT_FALSE(TypingEvent::fromJson(treeOf(R"({"user_id":"u"})").root()).data()->isTyping);
    EXPECT_TRUE(TypingEvent::fromJson(treeOf(R"({"is_typing":"yes"})").root()).isFailure());

    EXPECT_FALSE((LinkPreview{u"https://x.test"_s, {}, {}, {}, u"Site"_s}.hasContent()));
    EXPECT_TRUE((LinkPreview{u"https://x.test"_s, u"  "_s, {}, u"i.png"_s, {}}.hasContent()));
}

TEST(ExpiryClock, CountsDownInInstants)
{
    const Instant t = Instant::fromSecs(1000);
    const ExpiringMessage clock{u"m"_s, u"s"_s, 10, t, false};
    using std::chrono::milliseconds;
    // The window is ten seconds and its end counts as due: not at 9999 ms, but at 10000. Later the
    // remainder stays at zero. After 2500 ms, 7500 of 10000 are left, which is 0.75; before the
    // start the fraction is held at 1.
    EXPECT_FALSE(clock.isDueAt(t + milliseconds(9999)));
    EXPECT_TRUE(clock.isDueAt(t + milliseconds(10000)));
    EXPECT_EQ(clock.remainingAt(t + milliseconds(12000)), std::chrono::microseconds(0));
    EXPECT_DOUBLE_EQ(clock.remainingFractionAt(t + milliseconds(2500)), 0.75);
    EXPECT_DOUBLE_EQ(clock.remainingFractionAt(t - milliseconds(5000)), 1.0);
    EXPECT_FALSE(clock.fired().isDueAt(t + milliseconds(20000)));
    // A window of zero seconds is not due and has a fraction of 0, so the length must not be
    // divided by.
    const ExpiringMessage empty{u"m"_s, u"s"_s, 0, t, false};
    EXPECT_FALSE(empty.isDueAt(t + milliseconds(1)));
    EXPECT_DOUBLE_EQ(empty.remainingFractionAt(t), 0.0);
}

struct WaveformCase {
    const char *name;
    QString stored;
    // Empty when the text is refused as a whole; one bad entry is not just skipped.
    std::optional<QList<int>> levels;
};

class WaveformRead : public ::testing::TestWithParam<WaveformCase> {};

TEST_P(WaveformRead, ReadsLevelsOrNothing)
{
    EXPECT_EQ(audio_waveform::parse(GetParam().stored), GetParam().levels);
}

INSTANTIATE_TEST_SUITE_P(Stored, WaveformRead,
                         ::testing::Values(WaveformCase{"plain", u"0,12,55,100"_s,
                                                        QList<int>{0, 12, 55, 100}},
                                           WaveformCase{"clamped", u"-3,140"_s, QList<int>{0, 100}},
                                           WaveformCase{"not_integers", u"1,2.5"_s, std::nullopt},
                                           WaveformCase{"with_blanks", u"1, 2"_s, std::nullopt},
                                           WaveformCase{"empty", u""_s, std::nullopt}),
                         test::CaseName{});

TEST(WaveformLevels, TwentyRunPeaksOfTheSamples)
{
    QList<double> samples;
    // 200 samples make 20 runs of ten, each silent but for its last sample. The first peak is 9 /
    // 200 = 0.045 and reads as 5; the last is 0.995 and reads as 100. Averages would come out
    // about ten times lower.
    for (int i = 0; i < 200; ++i)
        samples.append(i % 10 == 9 ? double(i) / 200.0 : 0.0);
    const QList<int> levels = audio_waveform::levelsFromSamples(samples);
    ASSERT_EQ(levels.size(), audio_waveform::kLevelCount);
    EXPECT_EQ(levels.front(), 5);
    EXPECT_EQ(levels.back(), 100);
    // Twenty levels are joined by 19 commas, while an empty list gives no text at all.
    EXPECT_EQ(audio_waveform::format(levels)->count(u','), 19);
    EXPECT_FALSE(audio_waveform::format({}));
}

} // namespace
} // namespace tavrin
