/*
 * Drives ChatAudioPlayerNotifier against a scripted gateway and checks the state it exposes after
 * each step. The test and the player share the gateway: the test sets lengths, failures or a held
 * source on it beforehand, the player's toggle and stop act on it, and the test then reads its
 * call log or fires its events. Tasks returned by the player are run to their end with
 * test::runTask, except where a start is kept pending on purpose.
 */
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/scripted_audio_gateway.h"
#include "support/run_task.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::ScriptedAudioGateway;

// The id is what the player's state is keyed by; the address decides the source the gateway sees.
// An https address is logged with "url:" in front and a plain path with "file:", so scripted
// lengths and failures must use those same prefixed keys.
Attachment clip(const QString &id, const QString &url)
{
    Attachment a;
    a.id = id;
    a.type = AttachmentType::Audio;
    a.fileUrl = url;
    return a;
}

TEST(ChatAudioPlayer, ASecondClipStopsTheFirstAndDurationsStayCached)
{
    auto gateway = std::make_shared<ScriptedAudioGateway>();
    gateway->lengths.insert(u"url:https://cdn.example/a.m4a"_s, 4200ms);
    gateway->lengths.insert(u"file:/data/b.m4a"_s, 1500ms);
    ChatAudioPlayerNotifier player(gateway);
    const Attachment a = clip(u"a"_s, u"https://cdn.example/a.m4a"_s);
    const Attachment b = clip(u"b"_s, u"/data/b.m4a"_s);

    test::runTask(player.toggle(a));
    EXPECT_TRUE(player.state().viewFor(u"a"_s).isPlaying);
    EXPECT_EQ(player.state().viewFor(u"a"_s).duration, 4200ms);

    test::runTask(player.toggle(b));
    // Each start is stop, source, resume, in that order. The stop comes even before the first
    // clip, when nothing is playing yet, and it is also what silences the first clip when the
    // second starts.
    EXPECT_EQ(gateway->calls,
              QStringList({u"stop"_s, u"url:https://cdn.example/a.m4a"_s, u"resume"_s, u"stop"_s,
                           u"file:/data/b.m4a"_s, u"resume"_s}));
    const ChatAudioView first = player.state().viewFor(u"a"_s);
    EXPECT_FALSE(first.isActive);
    EXPECT_EQ(first.duration, 4200ms); // from the cache
    EXPECT_TRUE(player.state().viewFor(u"b"_s).isPlaying);

    // Toggling the active clip again pauses it, and once more resumes it.
    test::runTask(player.toggle(b));
    EXPECT_EQ(player.state().status, ChatAudioStatus::paused);
    test::runTask(player.toggle(b));
    EXPECT_EQ(player.state().status, ChatAudioStatus::playing);
    // Reaching the end returns the status to idle but keeps the clip active, unlike stop(), which
    // clears the active id.
    gateway->events.completed();
    EXPECT_EQ(player.state().status, ChatAudioStatus::idle);
    EXPECT_EQ(player.state().activeAttachmentId, u"b"_s);
}

TEST(ChatAudioPlayer, TheLatestStartWinsAndALoadingClipIgnoresTaps)
{
    auto gateway = std::make_shared<ScriptedAudioGateway>();
    // The gateway holds this source until the wake below, which keeps the start half done while
    // another clip is tapped.
    gateway->heldSource = u"url:https://cdn.example/slow.m4a"_s;
    gateway->hold = std::make_shared<WakeOnce>();
    gateway->lengths.insert(gateway->heldSource, 9000ms);
    ChatAudioPlayerNotifier player(gateway);
    const Attachment slow = clip(u"slow"_s, u"https://cdn.example/slow.m4a"_s);

    // The clip already counts as loading before the task is run to its end, so a second tap can be
    // told from a first one.
    auto first = player.toggle(slow);
    EXPECT_TRUE(player.state().viewFor(u"slow"_s).isLoading);
    test::runTask(player.toggle(slow)); // loading: nothing
    // A second start would have logged another stop.
    EXPECT_EQ(gateway->calls.count(u"stop"_s), 1);

    test::runTask(player.toggle(clip(u"fast"_s, u"/data/fast.m4a"_s)));
    gateway->events.duration(7000ms); // for the fast clip, the one loaded now
    // Woken only after the fast clip is active, so the slow start finds itself overtaken when it
    // continues. The 9000 ms scripted for it must then not reach the cache.
    gateway->hold->wake();
    test::runTask(std::move(first));
    // The abandoned start neither plays nor records its length.
    EXPECT_EQ(player.state().activeAttachmentId, u"fast"_s);
    EXPECT_TRUE(player.state().viewFor(u"fast"_s).isPlaying);
    EXPECT_FALSE(player.state().durationCache.contains(u"slow"_s));
    EXPECT_EQ(player.state().durationCache.value(u"fast"_s), 7000ms);
}

TEST(ChatAudioPlayer, AFailedClipShowsItsKindAndLeavesOthersAlone)
{
    auto gateway = std::make_shared<ScriptedAudioGateway>();
    // The cause carries -13 and the text carries the 404; together they must give notFound.
    gateway->failures.insert(u"url:https://cdn.example/missing.m4a"_s,
                             Failure{u"Failed to open: HTTP error 404 Not Found"_s,
                                     std::make_shared<ChatAudioPlayerErrorCause>(-13)});
    ChatAudioPlayerNotifier player(gateway);
    test::runTask(player.toggle(clip(u"m"_s, u"https://cdn.example/missing.m4a"_s)));
    const ChatAudioView view = player.state().viewFor(u"m"_s);
    EXPECT_EQ(view.failure, ChatAudioPlaybackError::notFound);
    EXPECT_FALSE(view.isPlaying);
    // The failure belongs to the failed clip's view alone, though the state keeps a single failure
    // value.
    EXPECT_EQ(player.state().viewFor(u"other"_s).failure, std::nullopt);

    test::runTask(player.stop());
    EXPECT_EQ(player.state().activeAttachmentId, std::nullopt);
    EXPECT_EQ(player.state().failure, std::nullopt);
}

} // namespace
} // namespace tavrin
