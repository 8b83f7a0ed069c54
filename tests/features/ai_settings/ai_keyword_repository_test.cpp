/*
 * Drives the keyword repository against a fake service and checks what it leaves in the cache and
 * in the saved cursor. A first load fetches the full list and seeds the cursor; later calls ask
 * `/check` and, when something changed, drain `/sync` page by page. The parameterised cases script
 * those pages, while the single tests cover seeding, unreadable answers, a stalled request,
 * simultaneous callers and the calls outside the room's sync. Requests are counted by path, so the
 * tests pin the number of round trips as well as the data.
 */
#include "features/ai_settings/ai_keyword_service_fixture.h"

#include "fake_service/fake_gate.h"
#include "fake_service/wait_until.h"
#include "support/next_timer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The index becomes the minute, padded to two digits and wrapped at 60 so that the time stays
// valid: index 7 gives `00:07:00`, index 61 would give `00:01:00`. The ids start with `p`, so they
// cannot clash with the plain numbers the store hands out.
QJsonObject pageKeyword(int index)
{
    return QJsonObject{
        {u"id"_s, u"p%1"_s.arg(index)},
        {u"name"_s, u"Page %1"_s.arg(index)},
        {u"updated_at"_s, u"2026-02-01T00:%1:00Z"_s.arg(index % 60, 2, 10, QChar(u'0'))}};
}

// One sync page as the service wraps it: {"data": {"data": [...], ...}}.
FakeAnswer page(QJsonArray rows, bool hasNext, std::optional<QString> nextSince,
                std::optional<QString> nextSinceId = std::nullopt, bool reset = false)
{
    // `has_next` and `reset` are present in each page, while a missing cursor part leaves its key
    // out altogether instead of sending null or an empty text.
    QJsonObject data{{u"data"_s, rows}, {u"has_next"_s, hasNext}, {u"reset"_s, reset}};
    if (nextSince)
        data.insert(u"next_since"_s, *nextSince);
    if (nextSinceId)
        data.insert(u"next_since_id"_s, *nextSinceId);
    return FakeResponse::json(QJsonObject{{u"data"_s, data}});
}

// Row and cursor carry the same index, so a saved cursor tells which page it came from: `since-49`
// with `p49` can only be page 49.
FakeAnswer pageWithKeyword(int index, bool hasNext)
{
    return page({pageKeyword(index)}, hasNext, u"since-%1"_s.arg(index), u"p%1"_s.arg(index));
}

using Script = std::function<std::optional<FakeAnswer>(int, const FakeRequest &)>;

// One scripted drain and the state expected after it. The number given to the script counts the
// sync requests from 0, which lets a case answer the first page well and a later one badly.
struct DrainCase {
    const char *name;
    Script script;
    // Counts each `/sync` request, the one that failed or was rejected included.
    qsizetype syncRequests;
    /// None: the cursor of the cold load stays.
    std::optional<MentionableKeywordsCursor> cursorAfter;
    // Names that must be present; others may be there too, since the test does not compare the
    // whole list.
    QStringList cachedContains;
    QStringList cachedLacks;
    qsizetype fullLists; ///< full-list fetches, the first cold load included
};

class AiKeywordDrain
    : public AiKeywordServiceFixture
    , public ::testing::WithParamInterface<DrainCase> {};

// Each case begins with a real cold load, so the cursor before the drain is known and a cursor
// left alone can be told from one that moved.
TEST_P(AiKeywordDrain, AppliesPagesAndSavesTheCursorOnceAfterTheLastPage)
{
    const DrainCase &c = GetParam();
    m_store->add(u"Budget"_s);
    // Caches `Budget` before the script is in place. None of the scripted pages mentions it, so
    // finding it afterwards shows that the drain added to the cache instead of replacing it.
    ASSERT_TRUE(runTask(m_repository->getMentionableKeywords(kRoom)).isSuccess());
    const std::optional<MentionableKeywordsCursor> seeded = cursor();
    ASSERT_TRUE(seeded);
    ASSERT_TRUE(seeded->sinceId.isEmpty()) << "a cold load's cursor has no id";

    m_store->add(u"Later"_s); // the check now says there is something to fetch
    // No script returns `Later` in a page, so that name can reach the cache only through a second
    // load of the full list.
    m_store->syncScript = c.script;
    const Result<QList<MentionableKeyword>> result =
        runTask(m_repository->getMentionableKeywords(kRoom));
    ASSERT_TRUE(result.isSuccess()) << "a failed page serves the cache, never an error";

    EXPECT_EQ(requestsTo(u"/sync"_s), c.syncRequests);
    EXPECT_EQ(requestsTo(QString()), c.fullLists);
    // A case without an expected cursor falls back to the seeded one, which makes "unchanged" a
    // real comparison and not a skipped one.
    EXPECT_EQ(cursor(), c.cursorAfter.value_or(*seeded));
    const QStringList cached = cachedNames();
    for (const QString &name : c.cachedContains)
        EXPECT_TRUE(cached.contains(name)) << name.toStdString();
    for (const QString &name : c.cachedLacks)
        EXPECT_FALSE(cached.contains(name)) << name.toStdString();
}

// In the first case each page announces another, so only a limit can end the drain: it stops after
// 50 requests, indexes 0 to 49, and the cursor of page 49 is saved although more was announced.
// The case names become part of the test names, for which gtest accepts letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(
    Pages, AiKeywordDrain,
    ::testing::Values(DrainCase{"FiftyPagesAllWithMore",
                                [](int i, const FakeRequest &) { return pageWithKeyword(i, true); },
                                50,
                                MentionableKeywordsCursor{u"since-49"_s, u"p49"_s},
                                {u"Budget"_s, u"Page 0"_s, u"Page 49"_s},
                                {u"Page 50"_s},
                                1},
                      DrainCase{"ResetMidDrainLoadsTheWholeListAgain",
                                [](int i, const FakeRequest &) -> std::optional<FakeAnswer> {
                                    // Page 0 is applied first so that the reset has something to
                                    // throw away. The store does not hold `Page 0`, so the
                                    // reloaded list lacks it.
                                    if (i == 0)
                                        return pageWithKeyword(0, true);
                                    // The reset page has no rows and no cursor. The expected
                                    // cursor therefore comes from the reloaded list: `Later` was
                                    // the second keyword added, hence `00:00:02`, and a full load
                                    // leaves the id empty.
                                    return page({}, false, std::nullopt, std::nullopt, true);
                                },
                                2,
                                MentionableKeywordsCursor{u"2026-01-01T00:00:02Z"_s, QString()},
                                {u"Budget"_s, u"Later"_s},
                                {u"Page 0"_s},
                                2},
                      DrainCase{"MoreWithoutANextTimeStopsAndKeepsTheCursor",
                                [](int, const FakeRequest &) {
                                    // More is announced, but there is no time to ask the next page
                                    // with, so going on would only repeat the same request. The
                                    // row is still kept.
                                    return page({pageKeyword(0)}, true, std::nullopt);
                                },
                                1,
                                std::nullopt,
                                {u"Page 0"_s},
                                {},
                                1},
                      DrainCase{"AFailedThirdPageKeepsTwoPagesAndTheOldCursor",
                                [](int i, const FakeRequest &) -> std::optional<FakeAnswer> {
                                    // Requests 0 and 1 succeed and their rows stay in the cache,
                                    // but the cursor is not moved to `since-1`: it is saved only
                                    // once a drain has come to its end.
                                    if (i < 2)
                                        return pageWithKeyword(i, true);
                                    return FakeAnswer(FakeResponse::message(500, u"down"_s));
                                },
                                3,
                                std::nullopt,
                                {u"Budget"_s, u"Page 0"_s, u"Page 1"_s},
                                {},
                                1},
                      DrainCase{"AWrongTypedPageServesTheCacheAndKeepsTheCursor",
                                [](int i, const FakeRequest &) -> std::optional<FakeAnswer> {
                                    // A good first page shows that a later unreadable one does not
                                    // undo the rows already applied.
                                    if (i == 0)
                                        return pageWithKeyword(0, true);
                                    // Valid JSON with the expected keys, but `has_next` is a text
                                    // instead of a boolean. The page has to be rejected as a
                                    // whole, and not read as "no more", which would end the drain
                                    // normally.
                                    return FakeAnswer(FakeResponse::json(QJsonObject{
                                        {u"data"_s, QJsonObject{{u"data"_s, QJsonArray{}},
                                                                {u"has_next"_s, u"yes"_s}}}}));
                                },
                                2,
                                std::nullopt,
                                {u"Budget"_s, u"Page 0"_s},
                                {},
                                1}),
    [](const ::testing::TestParamInfo<DrainCase> &drain) { return std::string(drain.param.name); });

// Walks one room through its three states. The store's clock moves one second per change, so the
// times can be followed: two adds give `:01` and `:02`, the rename `:03` and the removed keyword
// `:04`.
TEST_F(AiKeywordServiceFixture, ColdLoadThenChangesThenNothingNew)
{
    m_store->add(u"Budget"_s);
    m_store->add(u"Training"_s);
    Result<QList<MentionableKeyword>> first = runTask(m_repository->getMentionableKeywords(kRoom));
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.data()->size(), 2);
    EXPECT_EQ(cursor(), (MentionableKeywordsCursor{u"2026-01-01T00:00:02Z"_s, QString()}));
    EXPECT_EQ(requestsTo(u"/check"_s), 0) << "a keyword with a time seeds the cursor itself";

    // Both fields are set before the next `add`, which could move the stored elements and leave
    // this reference dangling.
    FakeKeyword &changed = m_store->keywords.first();
    changed.name = u"Budget 2027"_s;
    changed.updatedAt = m_store->nextTime();
    // The removed keyword is the newest change, so it sets the cursor to `:04` with id `3` even
    // though it never shows up in the cached names.
    m_store->add(u"Gone soon"_s).removed = true;
    ASSERT_TRUE(runTask(m_repository->getMentionableKeywords(kRoom)).isSuccess());
    EXPECT_EQ(cachedNames(), (QStringList{u"Budget 2027"_s, u"Training"_s}))
        << "newest first; a keyword flagged removed is not kept";
    EXPECT_EQ(cursor(), (MentionableKeywordsCursor{u"2026-01-01T00:00:04Z"_s, u"3"_s}));

    const qsizetype syncs = requestsTo(u"/sync"_s);
    ASSERT_TRUE(runTask(m_repository->getMentionableKeywords(kRoom)).isSuccess());
    EXPECT_EQ(requestsTo(u"/sync"_s), syncs) << "an unchanged conversation costs one check";
    // The second and third calls each ask once; the cold load asked nothing.
    EXPECT_EQ(requestsTo(u"/check"_s), 2);
}

// With no `updated_at` in the list there is no time to seed the cursor from, so the repository
// asks `/check` for the latest one, counting from the start of 1970.
TEST_F(AiKeywordServiceFixture, AColdLoadWithoutTimesTakesTheCheckAsSeed)
{
    // The first id is a JSON number, which is accepted like a text id; the second row is dropped
    // for its empty id without failing the list.
    m_service.script(
        "GET", path(QString()),
        FakeResponse::json(QJsonObject{
            {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, 7}, {u"name"_s, u"Budget"_s}},
                                   QJsonObject{{u"id"_s, u""_s}, {u"name"_s, u"x"_s}}}}}));
    m_service.script(
        "GET", path(u"/check"_s),
        FakeResponse::json(QJsonObject{{u"latest_updated_at"_s, u"2024-05-01T10:00:00Z"_s}}));
    ASSERT_TRUE(runTask(m_repository->getMentionableKeywords(kRoom)).isSuccess());
    const FakeRequest check = *m_service.lastRequest("GET", path(u"/check"_s));
    // Decoded fully, so that the comparison does not depend on whether the colons were
    // percent-encoded in the URL.
    EXPECT_EQ(check.query.queryItemValue(u"since"_s, QUrl::FullyDecoded),
              u"1970-01-01T00:00:00Z"_s);
    EXPECT_EQ(cachedNames(), QStringList{u"Budget"_s}) << "an empty id is never cached";
    EXPECT_EQ(cursor(), (MentionableKeywordsCursor{u"2024-05-01T10:00:00Z"_s, QString()}));
    // The rows are copied out in the same expression, while the temporary result that holds them
    // is still alive.
    const std::vector<CachedMentionableKeywordRow> rows =
        *runTask(m_db.db().cachedMentionableKeywordsDao().keywordsForSlug(kRoom)).data();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(QJsonDocument::fromJson(rows.front().rawJson.toUtf8())
                  .object()
                  .value(u"updated_at"_s)
                  .toString(),
              u"2024-05-01T10:00:00Z"_s)
        << "the seed text goes into the stored object";
}

// A check that cannot be used must count neither as "changed" nor as "nothing left": the cached
// row is served, the cursor stays and no sync is started.
TEST_F(AiKeywordServiceFixture, BadAnswersServeTheCacheAndDeleteNothing)
{
    m_store->add(u"Budget"_s);
    ASSERT_TRUE(runTask(m_repository->getMentionableKeywords(kRoom)).isSuccess());
    const std::optional<MentionableKeywordsCursor> before = cursor();

    struct Bad {
        const char *name;
        QString tail;
        FakeAnswer answer;
    };
    const QList<Bad> bad{
        {"wrong-typed check", u"/check"_s,
         FakeResponse::json(QJsonObject{{u"need_to_sync"_s, u"yes"_s}})},
        {"check not JSON", u"/check"_s, FakeResponse::malformedJson()},
        {"check refused", u"/check"_s, FakeResponse::message(500, u"down"_s)},
        {"check connection reset", u"/check"_s, FakeAnswer::reset()},
    };
    for (const Bad &b : bad) {
        // Each round scripts its own answer and leaves cache and cursor as they were, so the
        // rounds do not depend on each other.
        m_service.script("GET", path(b.tail), b.answer);
        const Result<QList<MentionableKeyword>> served =
            runTask(m_repository->getMentionableKeywords(kRoom));
        ASSERT_TRUE(served.isSuccess()) << b.name;
        EXPECT_EQ(served.data()->size(), 1) << b.name;
        EXPECT_EQ(cursor(), before) << b.name;
        EXPECT_EQ(requestsTo(u"/sync"_s), 0) << b.name;
    }

    // A reset with a list that cannot be read: the old list stays.
    m_store->resetSlugs.append(kRoom);
    // The reset calls for a full reload, and that reload is unreadable. The old rows must
    // therefore outlive the attempt and not be cleared before the new list has been read.
    m_service.script("GET", path(QString()),
                     FakeResponse::json(QJsonObject{{u"data"_s, u"not a list"_s}}));
    const Result<QList<MentionableKeyword>> afterReset =
        runTask(m_repository->getMentionableKeywords(kRoom));
    ASSERT_TRUE(afterReset.isSuccess());
    EXPECT_EQ(cachedNames(), QStringList{u"Budget"_s});
}

// With nothing cached there is nothing to fall back on, so here the failure reaches the caller.
// One wrongly typed `is_removed` is enough to make the list unreadable, and no cursor is saved for
// it.
TEST_F(AiKeywordServiceFixture, AnEmptyCacheAndAnUnreadableListIsAnError)
{
    m_service.script(
        "GET", path(QString()),
        FakeResponse::json(QJsonObject{
            {u"data"_s, QJsonArray{QJsonObject{{u"id"_s, u"1"_s}, {u"is_removed"_s, u"no"_s}}}}}));
    const Result<QList<MentionableKeyword>> failed =
        runTask(m_repository->getMentionableKeywords(kRoom));
    ASSERT_TRUE(failed.isFailure());
    EXPECT_FALSE(failed.failure()->message.isEmpty());
    EXPECT_FALSE(cursor());
}

TEST_F(AiKeywordServiceFixture, AStalledCheckTimesOutOnTheClockAndServesTheCache)
{
    m_store->add(u"Budget"_s);
    ASSERT_TRUE(runTask(m_repository->getMentionableKeywords(kRoom)).isSuccess());
    FakeGate gate;
    // Every attempt stalls: the first and each retry.
    m_service.script("GET", path(u"/check"_s), FakeAnswer::stallBeforeHeaders(&gate), 10);
    std::optional<Result<QList<MentionableKeyword>>> outcome;
    // The coroutine reaches its captures through this closure, so the closure has to stay in scope
    // until the task is done.
    auto running = [&]() -> QCoro::Task<> {
        auto resolving = m_repository->getMentionableKeywords(kRoom);
        outcome = co_await std::move(resolving);
    };
    QCoro::Task<> task = running();
    // Waits until the request has really arrived at the server; moving the clock earlier could
    // pass before its time-out is armed.
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    // Time passes only by moving the fake clock from timer to timer, so the time-outs and retries
    // cost hardly any real time.
    ASSERT_TRUE(waitUntil([&] {
        (void)advanceToNextTimerWithin(m_clock, std::chrono::seconds(21));
        return outcome.has_value();
    }));
    ASSERT_TRUE(outcome->isSuccess());
    EXPECT_EQ(outcome->data()->size(), 1);
    gate.release();
}

// The held check keeps the first resolve open while the second caller joins. Both get a result,
// yet the server sees a single check.
TEST_F(AiKeywordServiceFixture, CallersAtOnceShareOneResolve)
{
    m_store->add(u"Budget"_s);
    ASSERT_TRUE(runTask(m_repository->getMentionableKeywords(kRoom)).isSuccess());
    FakeGate gate;
    m_service.script("GET", path(u"/check"_s),
                     FakeAnswer::stallBeforeHeaders(
                         &gate, FakeResponse::json(QJsonObject{{u"need_to_sync"_s, false}})));
    int finished = 0;
    auto asking = [&]() -> QCoro::Task<> {
        auto resolving = m_repository->getMentionableKeywords(kRoom);
        const Result<QList<MentionableKeyword>> got = co_await std::move(resolving);
        EXPECT_TRUE(got.isSuccess());
        ++finished;
    };
    QCoro::Task<> first = asking();
    QCoro::Task<> second = asking();
    ASSERT_TRUE(waitUntil([&] { return gate.heldCount() == 1; }));
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(requestsTo(u"/check"_s), 1);
}

// The fixture builds the repository without a socket, so the first call also shows that the
// missing user is reported before the missing socket.
TEST_F(AiKeywordServiceFixture, TheWhisperNeedsAUserAndASocket)
{
    const Result<bool> noUser =
        runTask(m_repository->sendMentionableKeywordsCheck(u"t"_s, kRoom, QString()));
    ASSERT_TRUE(noUser.isFailure());
    EXPECT_EQ(noUser.failure()->message, u"Mentionable-keywords check not sent — no user id"_s);
    const Result<bool> noSocket =
        runTask(m_repository->sendMentionableKeywordsCheck(u"t"_s, kRoom, u"u1"_s));
    ASSERT_TRUE(noSocket.isFailure());
    EXPECT_EQ(noSocket.failure()->message,
              u"Mentionable-keywords check not sent — socket unavailable"_s);
}

TEST_F(AiKeywordServiceFixture, TheCompanyListAndItsFailures)
{
    m_store->add(u"Budget"_s);
    m_store->add(u"Roadmap"_s);
    const Result<QList<MentionableKeyword>> list =
        runTask(m_repository->getCompanyMentionableKeywords());
    ASSERT_TRUE(list.isSuccess());
    EXPECT_EQ(*list.data(),
              (QList<MentionableKeyword>{{u"1"_s, u"Budget"_s}, {u"2"_s, u"Roadmap"_s}}));
    // The same key with an object in place of the list. Unlike a room's keywords, the company list
    // reports this as a failure although it was loaded just before.
    m_service.script("GET", u"/mentionable-keywords"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}}));
    EXPECT_TRUE(runTask(m_repository->getCompanyMentionableKeywords()).isFailure())
        << "an answer without its list is no company list";
}

} // namespace
} // namespace tavrin::test
