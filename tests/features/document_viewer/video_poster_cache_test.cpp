/*
 * Drives VideoPosterCache with a scripted capture instead of a real video. A lookup started with
 * ask leaves its result in a slot that stays empty while it waits; the test then opens a source's
 * gate and looks at the slots and the list of captures. No event loop runs in between, so starting
 * a lookup and releasing a capture must take full effect before they return. Other tests write
 * entries directly to check eviction, or read a folder back through a second cache.
 */
#include "core/async/wake_once.h"
#include "features/document_viewer/domain/video_poster_cache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

// A capture the test releases by hand: it records the order of the sources it
// was asked for and how many ran at once.
struct PosterScript {
    QStringList calls;
    int running = 0;
    int mostAtOnce = 0;
    std::map<QString, std::shared_ptr<WakeOnce>> gates;
    bool gated = true;

    // Puts the source into the image bytes, "a" giving "a-image", so a frame shows which source it
    // belongs to. Sources beginning with "empty" play the failed capture.
    VideoPosterFrame frameFor(const QString &source) const
    {
        if (source.startsWith(u"empty"_s))
            return {};
        return VideoPosterFrame{source.toUtf8() + "-image", 2000ms};
    }

    void release(const QString &source)
    {
        // No gate means the capture has not started, so releasing a source that is still queued
        // fails the test here.
        auto it = gates.find(source);
        ASSERT_NE(it, gates.end()) << source.toStdString();
        it->second->wake();
    }
};

QCoro::Task<VideoPosterFrame> posterScriptCapture(PosterScript *script, QString source)
{
    script->calls.append(source);
    ++script->running;
    script->mostAtOnce = std::max(script->mostAtOnce, script->running);
    if (script->gated) {
        // The gate goes into the map before the wait, or release could not find it. The local
        // pointer keeps it alive while this coroutine sleeps on it.
        auto gate = std::make_shared<WakeOnce>();
        script->gates[source] = gate;
        co_await *gate;
    }
    --script->running;
    co_return script->frameFor(source);
}

QCoro::Task<> posterCollect(VideoPosterCache *cache, QString source,
                            std::optional<VideoPosterFrame> *out)
{
    // The cache is used for this call only and not after the wait, since one test destroys it
    // while a lookup is pending.
    auto poster = cache->poster(std::move(source));
    *out = co_await std::move(poster);
}

class VideoPosterCacheTest : public ::testing::Test {
protected:
    std::unique_ptr<VideoPosterCache> makeCache(QString folder = {})
    {
        PosterScript *s = &script;
        return std::make_unique<VideoPosterCache>(
            [s](QString source) { return posterScriptCapture(s, std::move(source)); },
            std::move(folder));
    }

    // Starts a lookup; its result lands in a slot of `results`.
    std::optional<VideoPosterFrame> *ask(VideoPosterCache &cache, const QString &source)
    {
        // Slots are allocated one by one: a pending coroutine holds its slot's address, which must
        // not move when the vector grows.
        results.push_back(std::make_unique<std::optional<VideoPosterFrame>>());
        tasks.push_back(posterCollect(&cache, source, results.back().get()));
        return results.back().get();
    }

    // Members are destroyed in reverse order, so the tasks go before the slots they write to, and
    // the script goes last.
    PosterScript script;
    std::vector<std::unique_ptr<std::optional<VideoPosterFrame>>> results;
    std::vector<QCoro::Task<>> tasks;
};

TEST_F(VideoPosterCacheTest, SharesACaptureInFlightAndCapturesOneSourceAtATime)
{
    auto cache = makeCache();
    auto *first = ask(*cache, u"a"_s);
    auto *same = ask(*cache, u"a"_s);
    auto *b = ask(*cache, u"b"_s);
    auto *c = ask(*cache, u"c"_s);
    EXPECT_EQ(script.calls, QStringList{u"a"_s});

    script.release(u"a"_s);
    ASSERT_TRUE(first->has_value());
    ASSERT_TRUE(same->has_value());
    EXPECT_EQ(**first, script.frameFor(u"a"_s));
    EXPECT_EQ(**same, **first);
    EXPECT_FALSE(b->has_value());
    // Finishing a starts b and nothing more. c can be released below only because finishing b
    // starts it.
    EXPECT_EQ(script.calls, (QStringList{u"a"_s, u"b"_s}));

    script.release(u"b"_s);
    script.release(u"c"_s);
    EXPECT_EQ(**b, script.frameFor(u"b"_s));
    EXPECT_EQ(**c, script.frameFor(u"c"_s));
    EXPECT_EQ(script.calls, (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(script.mostAtOnce, 1);

    // Stored now: asking again captures nothing.
    auto *again = ask(*cache, u"a"_s);
    ASSERT_TRUE(again->has_value());
    EXPECT_EQ(script.calls.size(), 3);
}

TEST_F(VideoPosterCacheTest, AFailedCaptureIsStoredAndNotRepeated)
{
    auto cache = makeCache();
    auto *first = ask(*cache, u"empty-clip"_s);
    script.release(u"empty-clip"_s);
    ASSERT_TRUE(first->has_value());
    // The slot has a value but the frame in it is empty: an answered lookup, not a pending one.
    EXPECT_TRUE((*first)->isEmpty());
    auto *second = ask(*cache, u"empty-clip"_s);
    ASSERT_TRUE(second->has_value());
    EXPECT_TRUE((*second)->isEmpty());
    EXPECT_EQ(script.calls.size(), 1);
}

TEST_F(VideoPosterCacheTest, EvictsTheLeastRecentlyUsedPastSixtyEntries)
{
    auto cache = makeCache();
    for (int i = 0; i < 60; ++i)
        cache->write(u"p%1"_s.arg(i), VideoPosterFrame{QByteArray(100, 'x'), 1s});
    ASSERT_TRUE(cache->read(u"p0"_s)); // now the most recent
    // This is the 61st entry. Reading p0 has made p1 the oldest, so p1 goes and its 100 bytes
    // leave the total, which stays at 6000.
    cache->write(u"p60"_s, VideoPosterFrame{QByteArray(100, 'x'), 1s});
    const QList<QString> stored = cache->storedSources();
    EXPECT_EQ(stored.size(), 60);
    EXPECT_FALSE(stored.contains(u"p1"_s));
    EXPECT_TRUE(stored.contains(u"p0"_s));
    EXPECT_EQ(stored.back(), u"p60"_s);
    EXPECT_EQ(cache->storedBytes(), 60 * 100);
}

TEST_F(VideoPosterCacheTest, APosterOverTheByteLimitStaysAloneUntilTheNextWrite)
{
    auto cache = makeCache();
    cache->write(u"small-1"_s, VideoPosterFrame{QByteArray(1000, 'x'), std::nullopt});
    cache->write(u"small-2"_s, VideoPosterFrame{QByteArray(1000, 'x'), std::nullopt});
    cache->write(u"huge"_s, VideoPosterFrame{QByteArray(9 * 1024 * 1024, 'x'), std::nullopt});
    // Eviction stops at the newest entry, even when that one alone is over the limit. The 10-byte
    // write below makes huge the older entry, and then it goes.
    EXPECT_EQ(cache->storedSources(), QList<QString>{u"huge"_s});
    cache->write(u"next"_s, VideoPosterFrame{QByteArray(10, 'x'), std::nullopt});
    EXPECT_EQ(cache->storedSources(), QList<QString>{u"next"_s});
    EXPECT_EQ(cache->storedBytes(), 10);
    // Rewriting a source replaces its bytes rather than adding them.
    cache->write(u"next"_s, VideoPosterFrame{QByteArray(20, 'x'), std::nullopt});
    EXPECT_EQ(cache->storedBytes(), 20);
}

TEST_F(VideoPosterCacheTest, KeepsPostersOnDiskUnderHashedNamesAcrossSessions)
{
    QTemporaryDir root;
    // Only a path: the cache has to create the folder itself.
    const QString folder = root.filePath(u"video_posters"_s);
    // Sources that would name other folders if they were used as file names.
    const QString hostile = u"../../outside/clip.mp4"_s;
    const QString address = u"https://files.example/a/b?x=1#y"_s;
    {
        auto cache = makeCache(folder);
        // Captures now finish inside ask, so the files can be checked straight after.
        script.gated = false;
        auto *h = ask(*cache, hostile);
        auto *a = ask(*cache, address);
        ASSERT_TRUE(h->has_value() && a->has_value());
        const QRegularExpression safe(u"^[0-9a-f]{64}\\.poster$"_s);
        for (const QString &source : {hostile, address}) {
            const QFileInfo file(cache->diskPathFor(source));
            EXPECT_TRUE(file.exists());
            EXPECT_EQ(file.absolutePath(), QDir(folder).absolutePath());
            EXPECT_TRUE(safe.match(file.fileName()).hasMatch()) << file.fileName().toStdString();
        }
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
    }
    // The first cache is gone, and this one shares just the folder and the script with it.
    auto later = makeCache(folder);
    auto *read = ask(*later, hostile);
    ASSERT_TRUE(read->has_value());
    EXPECT_EQ(**read, script.frameFor(hostile));
    EXPECT_EQ(script.calls.size(), 2); // from disk, no capture

    // An evicted poster leaves the disk as well.
    later->write(u"huge"_s, VideoPosterFrame{QByteArray(9 * 1024 * 1024, 'x'), std::nullopt});
    EXPECT_FALSE(QFileInfo::exists(later->diskPathFor(hostile)));
}

TEST_F(VideoPosterCacheTest, WaitersGetTheEmptyPosterWhenTheCacheGoes)
{
    auto cache = makeCache();
    auto *waiting = ask(*cache, u"a"_s);
    // The capture is still held at its gate, so it is the cache's destruction that answers the
    // waiter. The capture resumes below with the cache gone and must not touch it.
    cache.reset();
    ASSERT_TRUE(waiting->has_value());
    EXPECT_TRUE((*waiting)->isEmpty());
    script.release(u"a"_s); // the capture's late result goes nowhere
}

} // namespace
} // namespace tavrin
