/*
 * Plays real audio through the libmpv gateway and checks what the chat player's state reports
 * afterwards. Each test fills the file store of a fake HTTP service, then calls play(), which
 * toggles one attachment and returns the view for its id. Sources are fixture paths on disk or
 * service URLs, and both go through the same calls. The cases cover failure kinds, switching
 * between two clips, and lists whose entries must stay unopened.
 */
#include "core/time/fake_clock.h"
#include "fake_service/download_routes.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "features/chat/data/mpv_chat_audio_gateway.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// Made with ffmpeg: a 1.5 s sine in AAC ("ok"), its first 3000 bytes (the
// index is at the end: "truncated"), its sample entry renamed to an unknown
// codec ("unknown_codec"), and a text file named .m4a.
QString audioFixture(const char *name)
{
    // The macro has to expand to a string literal, because it is joined to "/" at compile time.
    return QStringLiteral(TAVRIN_AUDIO_FIXTURES_DIR "/") + QString::fromLatin1(name);
}

QByteArray fixtureBytes(const char *name)
{
    QFile f(audioFixture(name));
    // A file that cannot be opened gives an empty array, so a wrong fixture name raises nothing at
    // this point.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Attachment audioAttachment(const QString &id, const QString &url)
{
    Attachment a;
    a.id = id;
    a.type = AttachmentType::Audio;
    a.fileUrl = url;
    return a;
}

class MpvAudioPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.start());
        test::installDownloadRoutes(m_service, m_files);
        // Files can be added after the routes are installed, because the routes and the fixture
        // share one store through m_files. Tests rely on this to add their own.
        m_files->put(u"ok.m4a"_s,
                     test::FakeFile{fixtureBytes("ok.m4a"), "audio/mp4", "\"ok\"", std::nullopt});
        m_gateway = std::make_shared<MpvChatAudioGateway>(
            m_clock, MpvChatAudioGateway::Options{u"null"_s, 15'000ms});
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test meets a
        // null m_player.
        if (!m_gateway->isAvailable())
            GTEST_SKIP() << "libmpv cannot start here";
        m_player = std::make_unique<ChatAudioPlayerNotifier>(m_gateway);
    }

    // Runs toggle() to its end, then returns the view as it stands at that moment; later changes
    // need a fresh viewFor() call. The toggle acts as a start because the tests pass ids that are
    // not yet playing.
    ChatAudioView play(const Attachment &attachment)
    {
        test::runTask(m_player->toggle(attachment), 20s);
        return m_player->state().viewFor(attachment.id);
    }

    // Members are destroyed from the bottom up, so the player is released before the gateway, and
    // the gateway before the service and the clock.
    FakeClock m_clock;
    test::FakeService m_service;
    std::shared_ptr<test::FakeAttachmentFiles> m_files =
        std::make_shared<test::FakeAttachmentFiles>();
    std::shared_ptr<MpvChatAudioGateway> m_gateway;
    std::unique_ptr<ChatAudioPlayerNotifier> m_player;
};

struct BadClipCase {
    const char *name;
    const char *file; // a fixture, or nullptr for a URL the service does not hold
    ChatAudioPlaybackError kind;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base.
class MpvBadClip
    : public MpvAudioPlayback
    , public ::testing::WithParamInterface<BadClipCase> {};

TEST_P(MpvBadClip, GivesItsFailureKind)
{
    // Nothing here puts missing.m4a into the store, so its URL ends in notFound. The other cases
    // are read from disk, which keeps HTTP out of their failures.
    const QString source = GetParam().file
                               ? audioFixture(GetParam().file)
                               : test::serviceFileUrl(m_service, u"missing.m4a"_s).toString();
    const ChatAudioView view = play(audioAttachment(u"bad"_s, source));
    EXPECT_FALSE(view.isPlaying);
    // An empty optional equals no kind, so a clip that fails without a reported reason is caught
    // too.
    EXPECT_EQ(view.failure, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MpvBadClip,
    ::testing::Values(BadClipCase{"truncated", "truncated.m4a", ChatAudioPlaybackError::corrupted},
                      BadClipCase{"unknown_codec", "unknown_codec.m4a",
                                  ChatAudioPlaybackError::unsupportedFormat},
                      BadClipCase{"text_named_m4a", "text.m4a",
                                  ChatAudioPlaybackError::unsupportedFormat},
                      BadClipCase{"missing_url", nullptr, ChatAudioPlaybackError::notFound}),
    test::CaseName{});

TEST_F(MpvAudioPlayback, PlaysOverHttpAndLocallyOneAtATime)
{
    const Attachment remote =
        audioAttachment(u"r"_s, test::serviceFileUrl(m_service, u"ok.m4a"_s).toString());
    const Attachment local = audioAttachment(u"l"_s, audioFixture("ok.m4a"));
    const ChatAudioView first = play(remote);
    EXPECT_TRUE(first.isPlaying);
    EXPECT_EQ(first.failure, std::nullopt);
    // The duration may reach the state after toggle() has finished, so it is awaited before being
    // read.
    ASSERT_TRUE(test::waitUntil([&] { return m_player->state().durationCache.contains(u"r"_s); }));
    EXPECT_NEAR(double(m_player->state().durationCache.value(u"r"_s).count()), 1500.0, 100.0);

    const ChatAudioView second = play(local);
    EXPECT_TRUE(second.isPlaying);
    // The view in first was taken while r was playing, so the state has to be read again.
    const ChatAudioView firstNow = m_player->state().viewFor(u"r"_s);
    EXPECT_FALSE(firstNow.isActive);
    EXPECT_NEAR(double(firstNow.duration.count()), 1500.0, 100.0); // from the cache
    test::runTask(m_player->stop());
}

struct ReferringClipCase {
    const char *name;
    const char *mime;
    QByteArray (*body)(const QByteArray &target);
};

class MpvReferringClip
    : public MpvAudioPlayback
    , public ::testing::WithParamInterface<ReferringClipCase> {};

// A voice note's address that answers a list of other addresses: the player
// opens what it was given and nothing it names, as the video viewer's does.
TEST_P(MpvReferringClip, OpensNothingTheFileNames)
{
    // A playable clip, so a player that followed the list would have something to play and would
    // break the checks below.
    m_files->put(u"elsewhere.m4a"_s, test::FakeFile{fixtureBytes("ok.m4a"), "audio/mp4",
                                                    "\"elsewhere\"", std::nullopt});
    const QByteArray target = test::contentFileUrl(m_service, u"elsewhere.m4a"_s).toEncoded();
    m_files->put(u"note.m4a"_s, test::FakeFile{GetParam().body(target), GetParam().mime, "\"note\"",
                                               std::nullopt});
    const ChatAudioView view =
        play(audioAttachment(u"n"_s, test::serviceFileUrl(m_service, u"note.m4a"_s).toString()));
    EXPECT_FALSE(view.isPlaying);
    EXPECT_NE(view.failure, std::nullopt);
    // A player could fetch the named file and still end in a failure, so the request log is
    // checked as well as the view.
    for (const test::FakeRequest &request : m_service.content().requests())
        EXPECT_NE(request.path, u"/files/elsewhere.m4a"_s);
    test::runTask(m_player->stop());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MpvReferringClip,
    ::testing::Values(ReferringClipCase{"m3u_playlist", "audio/x-mpegurl",
                                        [](const QByteArray &target) {
                                            return "#EXTM3U\n#EXTINF:1,clip\n" + target + "\n";
                                        }},
                      ReferringClipCase{
                          "hls_stream", "application/vnd.apple.mpegurl",
                          [](const QByteArray &target) {
                              // A complete media playlist: the 1.5 s segment fits the 2 s target
                              // duration, and ENDLIST says that no more segments follow.
                              return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n"
                                     "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.5,\n" +
                                     target + "\n#EXT-X-ENDLIST\n";
                          }},
                      ReferringClipCase{"ffconcat", "application/octet-stream",
                                        [](const QByteArray &target) {
                                            // The MIME type of this case says nothing about lists,
                                            // so only the body marks it as one.
                                            return "ffconcat version 1.0\nfile '" + target + "'\n";
                                        }}),
    test::CaseName{});

} // namespace
} // namespace tavrin
