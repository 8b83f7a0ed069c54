/*
 * Checks that answers to sync checks arriving over the socket land in the result provider of their
 * own kind, and that echoes and malformed answers land nowhere. The fixture merges the note, core
 * memory and meeting minute handlers into one event map, subscribes it to the test user's private
 * channel and builds it on a container whose providers the tests then read. Events go from the
 * fake server through m_reverb to those handlers. A test has to bind the marker handler before its
 * first push, because push waits for that marker.
 */
#include "core/socket/routing/check_answer_routes.h"
#include "core/socket/routing/check_result_providers.h"
#include "core/socket/socket_channels.h"
#include "core/state/provider_container.h"

#include "core/socket/reverb_fixture.h"
#include "support/log_capture.h"

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::ReverbFixture;
using test::runTask;
using test::waitUntil;

const QString kRouterChannel = SocketChannels::privateUser(test::kSocketTestUser);

class CheckAnswerRouting : public ReverbFixture {
protected:
    // The base fixture is set up first because the container takes its clock. Waiting for the
    // confirmation at the end matters too: an event triggered before the server knows the
    // subscription would reach no handler.
    void SetUp() override
    {
        ReverbFixture::SetUp();
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{}, m_clock);
        connectNow();
        SocketEventMap events = noteSocketEvents(*m_container);
        events += coreMemoryCheckEvents(*m_container);
        events += meetingMinuteSocketEvents(*m_container);
        auto subscribed = runTask(m_reverb->subscribeWithAutoReconnect(kRouterChannel, events));
        ASSERT_TRUE(subscribed.isSuccess());
        m_subscription = std::move(*subscribed.data());
        ASSERT_TRUE(confirmed(kRouterChannel));
    }

    // The handlers go before the container they were built on, so none of them can publish into a
    // destroyed one. The base fixture is torn down last.
    void TearDown() override
    {
        m_subscription.dispose();
        m_container.reset();
        ReverbFixture::TearDown();
    }

    // Pushes an answer and a marker event, and waits until the marker came:
    // everything before it has been handled.
    void push(const QString &event, const QJsonValue &data)
    {
        m_service.pusher().trigger(kRouterChannel, event, data);
        m_service.pusher().trigger(kRouterChannel, u"Marker"_s, QJsonObject());
        const int before = m_markers;
        // A failed ASSERT returns from push alone, so the calling test still runs on to its own
        // expectations.
        ASSERT_TRUE(waitUntil([&] { return m_markers > before; }));
    }

    std::unique_ptr<ProviderContainer> m_container;
    int m_markers = 0;
    ReverbChannelSubscription m_marker;
    ReverbChannelSubscription m_subscription;
};

TEST_F(CheckAnswerRouting, EachAnswerReachesItsListWithAGrowingGeneration)
{
    m_marker = m_reverb->bindOnly(
        kRouterChannel,
        {{u"Marker"_s, SocketHandler([this](const QJsonValue &) { ++m_markers; })}});
    const QJsonObject answer{{u"need_to_sync"_s, true},
                             {u"latest_updated_at"_s, u"2024-05-01T10:00:00Z"_s}};
    push(u"client-note-check"_s, answer);
    // The same answer wrapped in a data member is accepted as well, and makes the second of the
    // two generations expected below.
    push(u"client-note-check"_s, QJsonObject{{u"data"_s, answer}});
    const auto note = m_container->read(noteSocketCheckResultProvider);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->gen, 2u); // two equal answers are two changes
    EXPECT_EQ(note->result.needToSync, true);
    EXPECT_EQ(note->result.latestUpdatedAt, Instant::parse(u"2024-05-01T10:00:00Z"));
    EXPECT_FALSE(m_container->read(meetingMinuteSocketCheckResultProvider).has_value());

    push(u"client-meeting-minute-check"_s,
         QJsonObject{{u"reset"_s, true}, {u"need_to_sync"_s, false}});
    const auto minutes = m_container->read(meetingMinuteSocketCheckResultProvider);
    ASSERT_TRUE(minutes.has_value());
    EXPECT_EQ(minutes->gen, 1u);
    EXPECT_TRUE(minutes->result.reset);

    // A time that cannot be parsed does not reject the answer: a result is still published, with
    // latestUpdatedAt left empty.
    push(u"client-core-company-memory-check"_s,
         QJsonObject{{u"latest_updated_at"_s, u"not a time"_s}});
    const auto memories = m_container->read(coreMemorySocketCheckResultProvider);
    ASSERT_TRUE(memories.has_value());
    EXPECT_FALSE(memories->result.latestUpdatedAt.has_value());
    EXPECT_EQ(m_container->read(noteSocketCheckResultProvider)->gen, 2u);
}

TEST_F(CheckAnswerRouting, EchoesAndBadAnswersChangeNothing)
{
    m_marker = m_reverb->bindOnly(
        kRouterChannel,
        {{u"Marker"_s, SocketHandler([this](const QJsonValue &) { ++m_markers; })}});
    test::LogCapture logs;
    // A payload with since and no gate field counts as an echo of the question. The next two have
    // gate data of the wrong JSON type and an array where an object belongs.
    push(u"client-note-check"_s, QJsonObject{{u"since"_s, u"2024-05-01T10:00:00Z"_s}});
    push(u"client-note-check"_s, QJsonObject{{u"need_to_sync"_s, u"yes"_s}});
    push(u"client-note-check"_s, QJsonArray{1});
    EXPECT_FALSE(m_container->read(noteSocketCheckResultProvider).has_value());
    EXPECT_TRUE(logs.contains(u"[NoteSocket] Ignoring client-note-check echo (no gate fields)"_s));
    EXPECT_TRUE(logs.contains(u"[NoteSocket] Malformed note-check reply — ignored"_s));
}

TEST_F(CheckAnswerRouting, NothingIsPublishedOnceTheRouterIsGone)
{
    m_marker = m_reverb->bindOnly(
        kRouterChannel,
        {{u"Marker"_s, SocketHandler([this](const QJsonValue &) { ++m_markers; })}});
    // Passing false removes the router's handlers but keeps the channel subscribed, which the
    // marker awaited in push depends on.
    m_subscription.dispose(false); // the router goes with its container
    push(u"client-note-check"_s, QJsonObject{{u"need_to_sync"_s, true}});
    EXPECT_FALSE(m_container->read(noteSocketCheckResultProvider).has_value());
}

} // namespace
} // namespace tavrin
