/*
 * Checks how a meeting minute's recording, split over several segment URLs, plays as one: first
 * through the notifier alone, then through the player card, then inside the detail panel. Real
 * audio is replaced by a factory of fake players, whose scripts, keyed by URL, say when a segment
 * starts, ends or fails. Playback time moves when a test advances the fake clock, so a press
 * leaves the state loading until the clock is advanced, even by zero. Scripts have to be in place
 * before the press that makes the player. Two smaller table-driven suites cover the URL check and
 * the progress fraction.
 */
#include "features/meeting_minutes/domain/meeting_minute_audio_player_notifier.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_audio_player.h"

#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "fake_minute_audio_gateway.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/presentation/detail/meeting_minute_detail_panel.h"
#include "features/meeting_minutes/presentation/meeting_minute_list_page.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "meeting_minute_list_fixture.h"
#include "shared/controls/common_button.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/case_name.h"
#include "support/render_output.h"
#include "support/run_task.h"
#include "utils/datetime/date_time_parser.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using Status = MeetingMinuteAudioStatus;

// These double as keys into the script table and as the value compared with a fake player's url,
// which is how tests tell which segment a player was made for.
const QString kFirst = u"https://content.test/recordings/mm1/1.wav"_s;
const QString kSecond = u"https://content.test/recordings/mm1/2.wav"_s;
const QString kThird = u"https://content.test/recordings/mm1/3.wav"_s;

// The state keeps its position in microseconds; this drops the part below a millisecond, so
// comparisons and the elapsed-time formatter work on whole milliseconds.
std::chrono::milliseconds wholeMs(std::chrono::microseconds at)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(at);
}

// One minute's player over fake players on the test clock.
class MinutePlayback : public ::testing::Test {
protected:
    void SetUp() override { make(); }

    void make()
    {
        m_player = std::make_unique<MeetingMinuteAudioPlayerNotifier>(
            u"mm1"_s, m_players.factory(m_clock), m_clock);
    }

    // The default list is the whole three-segment recording. The same call starts, pauses, resumes
    // or retries, depending on the state it finds, so tests pass the same list on every press.
    void toggle(QStringList urls = {kFirst, kSecond, kThird})
    {
        test::runTask(m_player->toggle(std::move(urls)));
    }

    [[nodiscard]] const MeetingMinuteAudioPlayerState &state() const { return m_player->state(); }
    // Goes by order of creation, not by segment: after a retry, index 1 can be the first URL
    // again. at() throws when no such player was made, instead of reading past the end.
    [[nodiscard]] test::FakeMinuteAudioGateway &made(size_t index) const
    {
        return *m_players.made.at(index);
    }

    // Members are destroyed in reverse order, so the notifier goes before the fake players and the
    // clock it was built on. Keep the clock first and the notifier last.
    FakeClock m_clock;
    test::FakeMinuteAudioPlayers m_players;
    std::unique_ptr<MeetingMinuteAudioPlayerNotifier> m_player;
};

// Follows one recording across both segment borders: 30 min, 30 min, a 2 s load, then 20 min. The
// elapsed time has to run on over the borders rather than restart with each player.
TEST_F(MinutePlayback, ThreeSegmentsPlayAsOneRecordingWithOneElapsedTime)
{
    // The second segment never says its length: its last position stands in.
    m_players.scripts = {
        {kFirst, {.length = 30min}},
        {kSecond, {.length = 30min, .reportsDuration = false}},
        {kThird, {.startsAfter = 2s, .length = 20min}},
    };
    toggle();
    EXPECT_EQ(state().status, Status::loading);
    // Advancing by zero runs what is already due, which is how a segment without a start delay
    // goes from loading to playing.
    m_clock.advance(0s);
    EXPECT_EQ(state().status, Status::playing);

    m_clock.advance(30min);
    ASSERT_EQ(m_players.made.size(), 2u);
    EXPECT_TRUE(made(0).disposed);
    EXPECT_EQ(made(1).url, kSecond);
    m_clock.advance(30min);
    ASSERT_EQ(m_players.made.size(), 3u);
    // Loading the third: the time stays where the second left it.
    EXPECT_EQ(state().status, Status::loading);
    EXPECT_EQ(wholeMs(state().position), 60min);
    m_clock.advance(2s);
    EXPECT_EQ(state().status, Status::playing);
    m_clock.advance(1s);
    EXPECT_EQ(wholeMs(state().position), 60min + 1s);

    m_clock.advance(5min + 29s);
    // The third segment has played 1 s + 5 min 29 s = 5 min 30 s, on top of the 60 min before it.
    // The 2 s spent loading are not counted.
    EXPECT_EQ(wholeMs(state().position), 65min + 30s);
    EXPECT_EQ(formatElapsedDuration(wholeMs(state().position), 80min), u"1:05:30"_s);

    // The end: back to the start, every player released.
    m_clock.advance(14min + 30s);
    // 5 min 30 s + 14 min 30 s makes the third segment's full 20 min, so this is the exact moment
    // the recording ends.
    EXPECT_EQ(state().status, Status::idle);
    EXPECT_EQ(state().position, 0us);
    EXPECT_EQ(state().errorGen, 0);
    EXPECT_EQ(m_player->gateway(), nullptr);
    EXPECT_TRUE(std::all_of(m_players.made.begin(), m_players.made.end(),
                            [](const auto &player) { return player->disposed; }));
    toggle();
    // A press after the end makes a new player for the first segment; nothing is kept from the
    // finished run.
    EXPECT_EQ(m_players.made.back()->url, kFirst);
}

// The limit on loading is 20 s and counts from when the segment starts to load, not from the
// press. Here the second segment begins loading at 10 s and fails at 30 s.
TEST_F(MinutePlayback, ASegmentThatStallsPastTwentySecondsFailsAndStaysSilent)
{
    m_players.scripts = {
        {kFirst, {.length = 10s}},
        {kSecond, {.startsAfter = 25s, .length = 30s}},
        {kThird, {.length = 10s}},
    };
    toggle();
    m_clock.advance(10s);
    ASSERT_EQ(m_players.made.size(), 2u);
    EXPECT_EQ(state().status, Status::loading);
    m_clock.advance(19s);
    EXPECT_EQ(state().status, Status::loading);
    // While the second segment loads, the position rests at the first one's 10 s; the failure
    // below then puts it back to zero.
    EXPECT_EQ(wholeMs(state().position), 10s);

    m_clock.advance(1s);
    EXPECT_EQ(state().status, Status::error);
    EXPECT_EQ(state().position, 0us);
    EXPECT_EQ(state().errorGen, 1);
    EXPECT_TRUE(made(1).disposed);
    EXPECT_EQ(m_player->gateway(), nullptr);

    // The stalled segment would have started at 25 s: nothing sounds, and
    // whatever the released player still says reaches nothing.
    m_clock.advance(30s);
    // The 30 s just advanced pass the stalled segment's scripted 25 s start, so a player that had
    // not been released would be sounding now.
    EXPECT_EQ(m_players.soundingCount(), 0);
    made(1).reportPlaying();
    made(1).reportPosition(5s);
    // The late reports leave all three fields as they were: status, position and error count. No
    // player is made for the third segment either, since a failure ends the whole recording.
    EXPECT_EQ(state(), (MeetingMinuteAudioPlayerState{Status::error, 0us, 1}));
    EXPECT_EQ(m_players.made.size(), 2u);
}

TEST_F(MinutePlayback, PlayingAgainAfterAFailureStartsOverWithAFreshPlayer)
{
    // A failsToPlay script fails during the press itself, so the error is there without the clock
    // moving.
    m_players.scripts = {{kFirst, {.length = 10s, .failsToPlay = true}}, {kSecond, {}}};
    toggle({kFirst, kSecond});
    EXPECT_EQ(state().status, Status::error);
    EXPECT_EQ(state().errorGen, 1);

    m_players.scripts[kFirst].failsToPlay = false;
    toggle({kFirst, kSecond});
    EXPECT_EQ(state().status, Status::loading);
    ASSERT_EQ(m_players.made.size(), 2u);
    // The retry goes back to the first URL with a second player; it neither reuses the failed one
    // nor skips on to the next segment.
    EXPECT_EQ(made(1).url, kFirst);
    m_clock.advance(3s);
    // The error count stays at 1 through a successful retry. It counts failures so far and is not
    // a flag for the current state.
    EXPECT_EQ(state(), (MeetingMinuteAudioPlayerState{Status::playing, 3s, 1}));
}

// One way for a single segment to fail. A failsAt of 0 ms means the error must already be there
// when the press returns.
struct PlaybackFailureCase {
    const char *name;
    QString url;
    test::FakeSegmentScript script;
    /// When the failure shows, from the press.
    std::chrono::milliseconds failsAt;
    /// Whether a player was ever made for it.
    bool madePlayer;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const PlaybackFailureCase &row, std::ostream *out)
{
    *out << row.name;
}

class MinutePlaybackFailure
    : public MinutePlayback
    , public ::testing::WithParamInterface<PlaybackFailureCase> {};

TEST_P(MinutePlaybackFailure, EndsInOneErrorAndSilence)
{
    const PlaybackFailureCase &row = GetParam();
    m_players.scripts = {{row.url, row.script}};
    toggle({row.url});
    // Pins the failure to the millisecond: for a row failing at 4 s, there is no error at 3,999 ms
    // and one at 4,000 ms.
    if (row.failsAt > 0ms) {
        m_clock.advance(row.failsAt - 1ms);
        EXPECT_NE(state().status, Status::error);
        m_clock.advance(1ms);
    }
    EXPECT_EQ(state(), (MeetingMinuteAudioPlayerState{Status::error, 0us, 1}));
    EXPECT_EQ(m_players.made.size(), row.madePlayer ? 1u : 0u);
    EXPECT_EQ(m_player->gateway(), nullptr);
    // A further minute gives leftover timers the chance to fire; the error count must still be 1
    // and nothing may sound.
    m_clock.advance(1min);
    EXPECT_EQ(m_players.soundingCount(), 0);
    EXPECT_EQ(state().errorGen, 1);
    for (const auto &player : m_players.made)
        EXPECT_TRUE(player->disposed);
}

// The last three rows are refused by their address before the factory is asked for a player, hence
// no player and no delay. The never_starts row has no start time at all, so the 20 s loading limit
// is what ends it.
INSTANTIATE_TEST_SUITE_P(
    Failures, MinutePlaybackFailure,
    ::testing::Values(
        PlaybackFailureCase{"cannot_open", kFirst, {.failsToPlay = true}, 0ms, true},
        PlaybackFailureCase{
            "breaks_while_playing", kFirst, {.length = 1min, .failsAfter = 4s}, 4s, true},
        PlaybackFailureCase{"never_starts", kFirst, {.startsAfter = std::nullopt}, 20s, true},
        PlaybackFailureCase{"a_path_on_the_device", u"/home/aye/rec/1.wav"_s, {}, 0ms, false},
        PlaybackFailureCase{"a_file_url", u"file:///home/aye/rec/1.wav"_s, {}, 0ms, false},
        PlaybackFailureCase{"another_scheme", u"ftp://content.test/1.wav"_s, {}, 0ms, false}),
    test::CaseName{});

TEST_F(MinutePlayback, PausesResumesAndIgnoresPressesWhileLoading)
{
    m_players.scripts = {{kFirst, {.startsAfter = 2s, .length = 1min}}};
    toggle({kFirst});
    // The second press lands while the segment is still loading. It must neither make another
    // player nor queue a pause, so the only call recorded is one play.
    toggle({kFirst});
    EXPECT_EQ(state().status, Status::loading);
    ASSERT_EQ(m_players.made.size(), 1u);
    EXPECT_EQ(made(0).calls, QStringList{u"play"_s});

    m_clock.advance(5s);
    // 5 s on the clock less the 2 s start delay leaves 3 s played. The position then holds through
    // the paused minute and reaches 5 s two seconds after resuming.
    EXPECT_EQ(wholeMs(state().position), 3s);
    toggle({kFirst});
    EXPECT_EQ(state().status, Status::paused);
    EXPECT_FALSE(made(0).sounding);
    m_clock.advance(1min);
    EXPECT_EQ(state(), (MeetingMinuteAudioPlayerState{Status::paused, 3s, 0}));

    toggle({kFirst});
    EXPECT_EQ(state().status, Status::playing);
    m_clock.advance(2s);
    EXPECT_EQ(wholeMs(state().position), 5s);
    // Resuming goes to the same player as a resume, not a second play, which is what keeps the
    // position.
    EXPECT_EQ(made(0).calls, (QStringList{u"play"_s, u"pause"_s, u"resume"_s}));
}

TEST_F(MinutePlayback, AFailureFromAReplacedPlayerChangesNothing)
{
    // The first player's address breaks after it has already ended.
    m_players.scripts = {{kFirst, {.length = 10s, .failsAfter = 15s}}, {kSecond, {.length = 1min}}};
    toggle({kFirst, kSecond});
    m_clock.advance(20s);
    // The first segment ends at 10 s and its scripted break falls at 15 s, while the second is
    // playing. At 20 s the position is 10 s + 10 s and the error count is still 0.
    EXPECT_EQ(state(), (MeetingMinuteAudioPlayerState{Status::playing, 20s, 0}));
    EXPECT_EQ(m_player->gateway(), m_players.made.at(1).get());
}

TEST_F(MinutePlayback, NoSegmentsDoNothing)
{
    toggle({});
    // An empty list is not a failure: the state equals a default-constructed one, with no error
    // counted.
    EXPECT_EQ(state(), MeetingMinuteAudioPlayerState{});
    EXPECT_TRUE(m_players.made.empty());
}

TEST_F(MinutePlayback, ClosingTheMinuteWhileLoadingReleasesThePlayerAndTheWatchdog)
{
    m_players.scripts = {{kFirst, {.startsAfter = 30s}}};
    toggle({kFirst});
    EXPECT_GT(m_clock.pendingTimers(), 0);
    // Destroying the notifier must release its player and cancel its timers, or a later clock
    // advance would call into a notifier that is gone. The fake itself stays in m_players, so it
    // can still be inspected.
    m_player.reset();
    EXPECT_TRUE(made(0).disposed);
    EXPECT_EQ(m_clock.pendingTimers(), 0);
    // Passes both the 20 s loading limit and the scripted 30 s start.
    m_clock.advance(1min);
    EXPECT_EQ(m_players.soundingCount(), 0);
}

struct RecordingUrlCase {
    const char *name;
    QString url;
    bool playable;
};

class RecordingUrl : public ::testing::TestWithParam<RecordingUrlCase> {};

TEST_P(RecordingUrl, OnlyNetworkAddressesArePlayed)
{
    EXPECT_EQ(isPlayableRecordingUrl(GetParam().url), GetParam().playable);
}

// The scheme is matched without regard to case, and http or https is not enough by itself: an
// address with no host is refused too.
INSTANTIATE_TEST_SUITE_P(
    Addresses, RecordingUrl,
    ::testing::Values(
        RecordingUrlCase{"https", u"https://cdn.example.com/r/1.m4a?sig=x"_s, true},
        RecordingUrlCase{"http_with_port", u"http://127.0.0.1:8080/files/1.wav"_s, true},
        RecordingUrlCase{"upper_case_scheme", u"HTTPS://cdn.example.com/1.m4a"_s, true},
        RecordingUrlCase{"absolute_path", u"/var/recordings/1.wav"_s, false},
        RecordingUrlCase{"relative_path", u"recordings/1.wav"_s, false},
        RecordingUrlCase{"file_url", u"file:///etc/passwd"_s, false},
        RecordingUrlCase{"no_host", u"https:///1.wav"_s, false},
        RecordingUrlCase{"data_url", u"data:audio/wav;base64,UklGRg=="_s, false},
        RecordingUrlCase{"empty", QString(), false}),
    test::CaseName{});

struct FractionCase {
    const char *name;
    std::chrono::microseconds position;
    std::chrono::milliseconds length;
    double fraction;
};

class ProgressFraction : public ::testing::TestWithParam<FractionCase> {};

TEST_P(ProgressFraction, IsTheElapsedShareOfTheWholeLength)
{
    EXPECT_DOUBLE_EQ(meetingMinuteProgressFraction(GetParam().position, GetParam().length),
                     GetParam().fraction);
}

// The position is cut to whole milliseconds before dividing, so 999 us of 1 ms gives 0.0, not
// 0.999. Results stop at 1.0, and a zero or negative length gives 0.0 instead of a division.
INSTANTIATE_TEST_SUITE_P(Bars, ProgressFraction,
                         ::testing::Values(FractionCase{"start", 0us, 60s, 0.0},
                                           FractionCase{"half", 30s, 60s, 0.5},
                                           FractionCase{"sub_millisecond_dropped", 999us, 1ms, 0.0},
                                           FractionCase{"past_the_end", 90s, 60s, 1.0},
                                           FractionCase{"no_length", 30s, 0ms, 0.0},
                                           FractionCase{"negative_length", 30s, -5ms, 0.0}),
                         test::CaseName{});

// The card over fake players, offscreen.
class MinutePlayerCard : public ::testing::Test {
protected:
    // The kit clock is pointed at the fake one and the root navigator shown before any card
    // exists. The provider override makes cards get fake players from the container with no other
    // change.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        setKitClock(&m_clock);
        AppToast::reset();
        // Toasts show in the window's navigator.
        m_navigator = std::make_unique<Navigator>();
        m_navigator->setAsRoot();
        m_navigator->resize(800, 600);
        m_navigator->show();
        m_container = std::make_unique<ProviderContainer>(
            std::vector<Override>{meetingMinuteAudioGatewayFactoryProvider.overrideWithValue(
                m_players.factory(m_clock))},
            m_clock);
    }

    // The card was built on the container by reference, so it goes first. The kit clock is
    // detached before the fixture's clock is destroyed, and the mode returns to Light because the
    // look tests change it for the whole process.
    void TearDown() override
    {
        m_card.reset();
        m_container.reset();
        AppToast::reset();
        m_navigator.reset();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    MeetingMinuteAudioPlayer *card(QStringList urls, std::chrono::seconds length,
                                   const QString &minuteId = u"mm1"_s)
    {
        // The old card is dropped before the new one is built; assigning alone would construct the
        // new card while the old one still lived on the same container.
        m_card.reset();
        m_card = std::make_unique<MeetingMinuteAudioPlayer>(*m_container, minuteId, std::move(urls),
                                                            length);
        m_card->resize(560, m_card->sizeHint().height());
        m_card->show();
        m_card->flush();
        return m_card.get();
    }

    // Stops short of moving the clock, so a segment that can start is still loading on return.
    // Call advance() to get it playing.
    void press()
    {
        m_card->playButton()->click();
        QCoreApplication::processEvents();
        m_card->flush();
    }

    void advance(std::chrono::milliseconds by)
    {
        m_clock.advance(by);
        m_card->flush();
    }

    FakeClock m_clock;
    test::FakeMinuteAudioPlayers m_players;
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
    std::unique_ptr<Navigator> m_navigator;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<MeetingMinuteAudioPlayer> m_card;
};

TEST_F(MinutePlayerCard, ShowsTheWholeLengthAndTheElapsedHours)
{
    m_players.scripts = {{kFirst, {.length = 70min}}};
    MeetingMinuteAudioPlayer *player = card({kFirst}, 70min);
    // The total pads its hours to two digits, while the elapsed time uses one and shows hours only
    // because the whole recording is over an hour long.
    EXPECT_EQ(player->totalText(), u"01:10:00"_s);
    EXPECT_EQ(player->elapsedText(), u"0:00:00"_s);
    EXPECT_TRUE(player->playButton()->isEnabled());

    press();
    EXPECT_TRUE(player->playButton()->showsSpinner());
    advance(65min + 30s);
    EXPECT_EQ(player->elapsedText(), u"1:05:30"_s);
    EXPECT_FALSE(player->playButton()->showsSpinner());
    EXPECT_EQ(player->playButton()->options().iconPath, u"assets/svgs/pause_circle_icon.svg"_s);
    // 65 min 30 s of 70 min, compared with a tolerance because the fraction is a floating-point
    // quotient.
    EXPECT_NEAR(player->scrubBar()->fraction(), (65.5 / 70.0), 1e-9);

    // Played to the end: the play icon and no time.
    advance(4min + 30s);
    EXPECT_EQ(player->elapsedText(), u"0:00:00"_s);
    EXPECT_EQ(player->scrubBar()->fraction(), 0.0);
    EXPECT_EQ(player->playButton()->options().iconPath, u"assets/svgs/audio_player_icon.svg"_s);
}

TEST_F(MinutePlayerCard, EachFailureShowsOneToastAndThePressRetries)
{
    m_players.scripts = {{kFirst, {.startsAfter = std::nullopt}}};
    MeetingMinuteAudioPlayer *player = card({kFirst}, 5min);
    // With a 5 min recording the elapsed time has no hours field, unlike the 70 min one above.
    EXPECT_EQ(player->elapsedText(), u"00:00"_s);
    press();
    advance(20s);
    EXPECT_EQ(AppToast::liveMessage(), u"Failed to play recording"_s);
    EXPECT_EQ(player->errorText(), u"Failed to play recording"_s);
    EXPECT_TRUE(player->playButton()->isEnabled());

    // The retry loads again from the start, and a second failure says so again.
    AppToast::reset();
    press();
    // The retry removes the error line at the press, before it is known whether loading will
    // succeed.
    EXPECT_EQ(player->errorText(), QString());
    EXPECT_EQ(AppToast::liveMessage(), std::nullopt);
    EXPECT_EQ(m_players.made.size(), 2u);
    advance(20s);
    EXPECT_EQ(AppToast::liveMessage(), u"Failed to play recording"_s);
}

TEST_F(MinutePlayerCard, WithoutSegmentsTheButtonIsDisabled)
{
    MeetingMinuteAudioPlayer *player = card({}, 5min);
    // The length comes from the minute and not from the segments, so the total below still reads
    // five minutes with nothing to play.
    EXPECT_FALSE(player->playButton()->isEnabled());
    EXPECT_EQ(player->totalText(), u"00:05:00"_s);
}

TEST_F(MinutePlayerCard, ANewCardDoesNotRepeatAnEarlierFailure)
{
    m_players.scripts = {{kFirst, {.failsToPlay = true}}};
    card({kFirst}, 5min);
    press();
    EXPECT_EQ(AppToast::liveMessage(), u"Failed to play recording"_s);
    // Another card on the same player (the tab rebuilt): the old failure stays quiet.
    AppToast::reset();
    // Same container and same minute id, so this card finds the failed state already there. It
    // shows the error line but must raise a toast only for failures that happen after it was
    // built.
    auto second = std::make_unique<MeetingMinuteAudioPlayer>(*m_container, u"mm1"_s,
                                                             QStringList{kFirst}, 5min);
    second->flush();
    EXPECT_EQ(second->errorText(), u"Failed to play recording"_s);
    EXPECT_EQ(AppToast::liveMessage(), std::nullopt);
}

struct CardLook {
    const char *name;
    ThemeMode mode;
    const char *language;
};

class MinutePlayerCardLooks
    : public MinutePlayerCard
    , public ::testing::WithParamInterface<CardLook> {
protected:
    // Writes one picture per state and look, such as minute_player_idle_light_en.png. Pending
    // events are handled first so the grab shows the card's current layout.
    void save(const char *state)
    {
        QCoreApplication::processEvents();
        const QString path = test::renderOutputDir(u"meeting_minutes"_s) + u"/minute_player_"_s +
                             QString::fromLatin1(state) + u"_"_s +
                             QString::fromLatin1(GetParam().name) + u".png"_s;
        EXPECT_TRUE(m_card->grab().save(path)) << path.toStdString();
    }
};

TEST_P(MinutePlayerCardLooks, IdlePlayingAndFailed)
{
    // Mode and language are set before the card is built, so it is made in the look under test.
    themeController().setMode(GetParam().mode);
    m_scope.setLanguageCode(QString::fromLatin1(GetParam().language));
    m_players.scripts = {{kFirst, {.length = 70min}}, {kSecond, {.failsToPlay = true}}};

    card({kFirst}, 70min);
    save("idle");
    press();
    advance(65min + 30s);
    EXPECT_EQ(m_card->elapsedText(), u"1:05:30"_s);
    save("playing");

    // A different minute id keeps this card apart from the first minute's playback, which was left
    // at 65 min 30 s.
    card({kSecond}, 70min, u"mm2"_s);
    press();
    // Only checks that there is some text, as the wording changes with the row's language.
    EXPECT_FALSE(m_card->errorText().isEmpty());
    // The error line takes its room.
    m_card->resize(560, m_card->sizeHint().height());
    save("error");
}

INSTANTIATE_TEST_SUITE_P(Looks, MinutePlayerCardLooks,
                         ::testing::Values(CardLook{"light_en", ThemeMode::Light, "en"},
                                           CardLook{"dark_en", ThemeMode::Dark, "en"},
                                           CardLook{"light_my", ThemeMode::Light, "my"},
                                           CardLook{"dark_my", ThemeMode::Dark, "my"}),
                         test::CaseName{});

// The detail beside the day's list over the fake service, its players fake.
class MinutePlayerInThePanel : public test::MeetingMinuteListFixture {
protected:
    // The base fixture is set up first because the routes and the added minute use its service and
    // store. The session is connected last, once the data and the player script are in place.
    void SetUp() override
    {
        themeController().setMotionEnabled(false);
        test::MeetingMinuteListFixture::SetUp();
        test::installMeetingMinuteDetailRoutes(
            m_service, std::make_shared<test::FakeMeetingMinuteDetailStore>(m_store));
        m_store->add(
            test::localMeetingTime(test::kMinuteDay, 9),
            {{u"title"_s, u"Recorded sync"_s},
             {u"has_recording"_s, true},
             {u"recording_time"_s, 20},
             {u"recordings"_s, QJsonArray{QJsonObject{{u"sequence"_s, 1}, {u"url"_s, kFirst}}}}});
        m_players.scripts = {{kFirst, {.length = 20s}}};
        connectSession();
    }

    // The page inside the navigator was built on the container, so the navigator goes before the
    // base fixture is torn down.
    void TearDown() override
    {
        m_navigator.reset();
        test::MeetingMinuteListFixture::TearDown();
    }

    MeetingMinuteDetailPanel *open()
    {
        m_navigator = std::make_unique<Navigator>();
        auto *page = new MeetingMinuteListPage(*m_container);
        (void)m_navigator->push(page);
        m_navigator->resize(1280, 800);
        m_navigator->show();
        calendar().selectDate(test::kMinuteDay);
        MeetingMinuteDetailPanel *panel = page->detailPanel();
        // Waits for both the panel to show and the detail to load, since either may come later
        // than the date selection. A timeout is recorded as a failure but does not stop the test
        // here.
        EXPECT_TRUE(test::waitUntil([&] {
            return panel->isVisible() &&
                   m_container->read(meetingMinuteDetailProvider(u"mm1"_s)).hasValue();
        }));
        return panel;
    }

    std::unique_ptr<Navigator> m_navigator;
};

TEST_F(MinutePlayerInThePanel, ARecordingWithoutATranscriptShowsOnlyThePlayerWhichStopsOnLeaving)
{
    MeetingMinuteDetailPanel *panel = open();
    panel->selectTab(MeetingMinuteDetailTab::transcript);
    ASSERT_TRUE(test::waitUntil([&] { return panel->player() != nullptr; }));
    EXPECT_EQ(panel->transcript(), nullptr);
    // A QPointer turns null when the widget is deleted, which lets the test wait for the card to
    // go without holding a dangling pointer.
    QPointer<MeetingMinuteAudioPlayer> player = panel->player();
    EXPECT_EQ(player->totalText(), u"00:00:20"_s);

    player->playButton()->click();
    m_clock.advance(5s);
    ASSERT_EQ(m_players.made.size(), 1u);
    EXPECT_EQ(m_players.made.front()->url, kFirst);
    EXPECT_EQ(m_players.soundingCount(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return player->elapsedText() == u"00:05"_s; }));
    const QString picture =
        test::renderOutputDir(u"meeting_minutes"_s) + u"/minute_player_in_the_detail.png"_s;
    EXPECT_TRUE(m_navigator->grab().save(picture)) << picture.toStdString();

    // The Key Note tab: the card goes, and with it the sound.
    panel->selectTab(MeetingMinuteDetailTab::keyNote);
    ASSERT_TRUE(test::waitUntil([&] { return player.isNull(); }));
    EXPECT_TRUE(test::waitUntil([&] { return m_players.made.front()->disposed; }));
    // Only 5 s of the 20 s script have played and the clock has not moved since, so the silence
    // comes from leaving the tab and not from reaching the end.
    EXPECT_EQ(m_players.soundingCount(), 0);
}

} // namespace
} // namespace tavrin
