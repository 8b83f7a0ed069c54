/*
 * Plays a short tone from a local fake service through PluginMeetingMinuteAudioGateway with a real
 * libmpv player beneath it. The fixture turns the gateway's events into plain members, and the
 * tests judge a play by its returned result together with what those members collected.
 */
#include "features/meeting_minutes/data/plugin_meeting_minute_audio_gateway.h"

#include "core/time/fake_clock.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/meeting_recording_files.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/mpv_chat_audio_gateway.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A segment's player on the real libmpv back end (silent output), playing a
// tone the fake service serves from its content host.
class PluginMinuteAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        test::installDownloadRoutes(m_service, m_files);
        m_files->put(u"part-1.wav"_s, test::FakeFile{test::fakeToneWav(800ms, 440), "audio/wav",
                                                     std::nullopt, std::nullopt});
        auto player = std::make_unique<MpvChatAudioGateway>(
            m_clock, MpvChatAudioGateway::Options{u"null"_s, 30s});
        if (!player->isAvailable())
            GTEST_SKIP() << "libmpv cannot start here";
        // The player is moved into the gateway, so its availability has to be asked before this
        // point.
        m_gateway = std::make_shared<PluginMeetingMinuteAudioGateway>(std::move(player));
        MeetingMinuteAudioGateway::Events events;
        // The handlers write to members declared after m_gateway, which are destroyed before it.
        // TearDown therefore disposes the gateway while they still exist.
        events.playingChanged = [this](bool playing) { m_playing.append(playing); };
        events.duration = [this](std::chrono::microseconds length) { m_length = length; };
        events.position = [this](std::chrono::microseconds at) { m_last = at; };
        events.completed = [this] { ++m_completions; };
        m_gateway->setEvents(std::move(events));
    }

    void TearDown() override
    {
        // TearDown also runs after a failed start or a skip in SetUp, when no gateway has been
        // made.
        if (m_gateway)
            (void)test::runTask(m_gateway->dispose());
    }

    FakeClock m_clock;
    test::FakeService m_service;
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
    std::shared_ptr<PluginMeetingMinuteAudioGateway> m_gateway;
    QList<bool> m_playing;
    // Empty until a duration arrives, which tells a missing event from a length of zero.
    std::optional<std::chrono::microseconds> m_length;
    std::chrono::microseconds m_last{0};
    int m_completions = 0;
};

TEST_F(PluginMinuteAudio, PlaysAServedSegmentToItsEnd)
{
    const QString url = test::contentFileUrl(m_service, u"part-1.wav"_s).toString();
    const VoidResult played = test::runTask(m_gateway->playUrl(url), 20s);
    ASSERT_EQ(played.failure(), nullptr) << played.failure()->message.toStdString();
    // The change to playing must have arrived by the time the play's task is done.
    EXPECT_EQ(m_playing, QList<bool>{true});
    // The end is reported by an event after playUrl has returned, so it has to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return m_completions == 1; }, 20s));
    ASSERT_TRUE(m_length.has_value());
    // In microseconds: 800 ms is 800,000, and 750,000 to 850,000 is accepted.
    EXPECT_NEAR(double(m_length->count()), 800'000.0, 50'000.0);
    EXPECT_GT(m_last, 0us);
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(m_playing, (QList<bool>{true, false}));
}

TEST_F(PluginMinuteAudio, ASegmentTheServiceDoesNotHoldFailsItsPlay)
{
    const QString url = test::contentFileUrl(m_service, u"missing.wav"_s).toString();
    const VoidResult played = test::runTask(m_gateway->playUrl(url), 20s);
    EXPECT_NE(played.failure(), nullptr);
    // Not even a true followed by a false is accepted from a play that failed.
    EXPECT_TRUE(m_playing.isEmpty());
}

// TearDown disposes the gateway again after this test, so a second dispose must do no harm.
TEST_F(PluginMinuteAudio, AReleasedPlayerRefusesWork)
{
    (void)test::runTask(m_gateway->dispose());
    // The service does hold this segment, so the refusal must come from the released player.
    const QString url = test::contentFileUrl(m_service, u"part-1.wav"_s).toString();
    EXPECT_NE(test::runTask(m_gateway->playUrl(url)).failure(), nullptr);
    EXPECT_NE(test::runTask(m_gateway->resume()).failure(), nullptr);
    EXPECT_TRUE(m_playing.isEmpty());
}

} // namespace
} // namespace tavrin
