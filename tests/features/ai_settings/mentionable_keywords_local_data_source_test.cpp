/*
 * Covers the local side of keyword syncing: rows per conversation in a temporary database, sync
 * cursors in a preferences file, and the parsing of the service's JSON. The store tests write a
 * page, then read back ids or the cursor to see which rows and which position survived. The last
 * two tests need no store: they pin down which field types are accepted and when a check result
 * calls for a sync.
 */
#include "base_repositories/local_persistence/database_test_support.h"
#include "core/prefs/shared_pref_utils.h"
#include "features/ai_settings/data/mentionable_keywords_local_data_source.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

const QString kRoomA = u"room-a"_s;
const QString kRoomB = u"room-b"_s;

// A parse failure is recorded but does not stop the test, which goes on with an empty model.
MentionableKeywordModel keyword(const char *json)
{
    const Result<MentionableKeywordModel> read =
        MentionableKeywordModel::fromJson(QJsonDocument::fromJson(json).object());
    EXPECT_TRUE(read.isSuccess()) << json;
    return read.data() ? *read.data() : MentionableKeywordModel{};
}

// The store keeps using the database and the preferences, so it is declared last and destroyed
// first. The preferences file lies in m_dir, which is declared before it for the same reason.
class KeywordStoreFixture : public ::testing::Test {
protected:
    KeywordStoreFixture()
    {
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(u"preferences.ini"_s), nullptr, m_dir.path(), nullptr});
        test::runTask(m_prefs->init());
        m_store = std::make_unique<MentionableKeywordsLocalDataSource>(
            m_db.db().cachedMentionableKeywordsDao(), *m_prefs);
    }

    // Keeps the store's own order, which the tests rely on to see newest first.
    QStringList ids(const QString &slug)
    {
        QStringList out;
        for (const MentionableKeywordModel &k :
             test::runTask(m_store->getMentionableKeywords(slug)))
            out.append(k.id);
        return out;
    }

    const Instant m_now = Instant::fromSecs(1'710'000'000);
    QTemporaryDir m_dir;
    test::TempDatabase m_db;
    std::unique_ptr<SharedPrefUtils> m_prefs;
    std::unique_ptr<MentionableKeywordsLocalDataSource> m_store;
};

TEST_F(KeywordStoreFixture, PagesReplaceAndReconcilePerConversation)
{
    // Row 2 has no time of its own and takes the 10:00 passed at the end, which puts it ahead of
    // row 1 at 09:00. The removed row and the one with an empty id are not kept.
    ASSERT_TRUE(test::runTask(m_store->replaceAllForSlug(
        kRoomA,
        {keyword(R"({"id":"1","name":"Budget","updated_at":"2024-05-01T09:00:00Z"})"),
         keyword(R"({"id":"2","name":"Plan"})"),
         keyword(R"({"id":"3","name":"Old","is_removed":true})"),
         keyword(R"({"id":"","name":"nobody"})")},
        m_now, u"2024-05-01T10:00:00Z"_s)));
    EXPECT_EQ(ids(kRoomA), (QStringList{u"2"_s, u"1"_s})) << "the seeded row is the newest";
    ASSERT_TRUE(test::runTask(m_store->replaceAllForSlug(
        kRoomB, {keyword(R"({"id":"1","name":"Budget","updated_at":"2024-05-01T09:00:00Z"})")},
        m_now)));

    // Id 4 is both written and removed in one page and must end up gone, which holds only if
    // removals run last. The removal with an empty id touches nothing, so row 2 stays.
    test::runTask(m_store->reconcileMentionableKeywords(
        kRoomA,
        {keyword(R"({"id":"4","name":"New","updated_at":"2024-05-02T00:00:00Z"})"),
         keyword(R"({"id":"4","is_removed":true})"), keyword(R"({"id":"1","is_removed":true})"),
         keyword(R"({"id":"","is_removed":true})")},
        m_now));
    EXPECT_EQ(ids(kRoomA), QStringList{u"2"_s}) << "writes run before removals";
    EXPECT_EQ(ids(kRoomB), QStringList{u"1"_s}) << "another conversation keeps its row";
}

TEST_F(KeywordStoreFixture, TheCursorIsStoredElseTakenFromTheNewestRow)
{
    // No stored cursor and no rows to derive one from.
    EXPECT_FALSE(test::runTask(m_store->getCursor(kRoomA)));
    // No time is passed for the page, so the cursor has to come from the rows. Both carry the same
    // time, and id 2 wins over id 1.
    ASSERT_TRUE(test::runTask(m_store->replaceAllForSlug(
        kRoomA,
        {keyword(R"({"id":"1","updated_at":"2024-05-01T09:00:00.123Z"})"),
         keyword(R"({"id":"2","updated_at":"2024-05-01T09:00:00.123Z"})")},
        m_now)));
    EXPECT_EQ(*test::runTask(m_store->getCursor(kRoomA)),
              (MentionableKeywordsCursor{u"2024-05-01T09:00:00.123Z"_s, u"2"_s}))
        << "ties go to the larger id; the service's text is kept to the letter";

    // When persisted is false, the stored text is rejected and the cursor taken from the rows
    // comes back instead.
    struct Stored {
        const char *name;
        QString value;
        bool persisted;
    };
    // An empty id is valid in a stored cursor, but an empty time, an id of the wrong type or text
    // that is not JSON makes the whole value unusable.
    const QList<Stored> stored{
        {"valid with an empty id", uR"({"updated_since":"T1","since_id":""})"_s, true},
        {"empty time", uR"({"updated_since":"","since_id":"x"})"_s, false},
        {"number for the id", uR"({"updated_since":"T1","since_id":5})"_s, false},
        {"not JSON", u"T1"_s, false},
    };
    for (const Stored &s : stored) {
        // Written straight to the preferences, because the store's own setter takes a cursor and
        // could not plant malformed text.
        ASSERT_TRUE(
            test::runTask(m_prefs->saveString(u"mention_keyword_sync_cursor_room-a"_s, s.value)));
        const std::optional<MentionableKeywordsCursor> got =
            test::runTask(m_store->getCursor(kRoomA));
        ASSERT_TRUE(got) << s.name;
        EXPECT_EQ(got->updatedSince, s.persisted ? u"T1"_s : u"2024-05-01T09:00:00.123Z"_s)
            << s.name;
    }
}

TEST_F(KeywordStoreFixture, ClearAllTakesOnlyKeywordCursors)
{
    ASSERT_TRUE(test::runTask(m_store->replaceAllForSlug(
        kRoomA, {keyword(R"({"id":"1","updated_at":"2024-05-01T09:00:00Z"})")}, m_now)));
    test::runTask(m_store->setSyncCursor({u"T"_s, u""_s}, kRoomA));
    // Room B has a cursor but no rows, so clearing only the conversations found in the database
    // would miss it.
    test::runTask(m_store->setSyncCursor({u"T"_s, u"1"_s}, kRoomB));
    // Differs from a keyword cursor's key only by the missing "keyword_", so a looser match on the
    // key would delete it as well.
    ASSERT_TRUE(test::runTask(m_prefs->saveString(u"mention_sync_cursor_room-a"_s, u"{}"_s)));
    test::runTask(m_store->clearAll());
    EXPECT_TRUE(ids(kRoomA).isEmpty());
    EXPECT_FALSE(m_prefs->getString(u"mention_keyword_sync_cursor_room-a"_s));
    EXPECT_FALSE(m_prefs->getString(u"mention_keyword_sync_cursor_room-b"_s));
    EXPECT_TRUE(m_prefs->getString(u"mention_sync_cursor_room-a"_s))
        << "the people picker's cursors are not this store's";
}

// A number is accepted as an id and null counts as absent. Time text that cannot be parsed still
// reads, but a time given as a number or a flag given as text fails the whole model.
TEST(MentionableKeywordModel, ReadsStrictlyByType)
{
    struct Case {
        const char *json;
        bool reads;
    };
    for (const Case &c : {Case{R"({"id":7,"name":"Budget","relative_words":[1,"a"]})", true},
                          Case{R"({"id":"1","updated_at":null,"is_removed":null})", true},
                          Case{R"({"id":"1","updated_at":"not a time"})", true},
                          Case{R"({"id":"1","updated_at":5})", false},
                          Case{R"({"id":"1","is_removed":"false"})", false}}) {
        EXPECT_EQ(
            MentionableKeywordModel::fromJson(QJsonDocument::fromJson(c.json).object()).isSuccess(),
            c.reads)
            << c.json;
    }
    const MentionableKeywordModel read =
        keyword(R"({"id":7,"name":"Budget","relative_words":[1,"a"]})");
    EXPECT_EQ(read.id, u"7"_s);
    // The JSON key is relative_words although the field is relatedWords, and the number 1 is kept
    // as text.
    EXPECT_EQ(read.relatedWords, (QStringList{u"1"_s, u"a"_s}));
}

// Reset is decided first, then need_to_sync, and only without either is the time compared with the
// cursor's T1. The comparison is for difference, not order, so the earlier T0 still drains.
TEST(MentionableKeywordsCheckResult, DecidesWhetherToDrain)
{
    struct Case {
        const char *name;
        const char *json;
        bool drains;
    };
    for (const Case &c : {
             Case{"verdict beats the time", R"({"need_to_sync":false,"latest_updated_at":"T2"})",
                  false},
             Case{"same time", R"({"latest_updated_at":"T1"})", false},
             Case{"other time, even earlier", R"({"latest_updated_at":"T0"})", true},
             Case{"reset beats the verdict", R"({"reset":true,"need_to_sync":false})", true},
             Case{"inside data", R"({"data":{"need_to_sync":true}})", true},
             Case{"nothing said", R"({})", false},
         }) {
        const Result<MentionableKeywordsCheckResult> read =
            MentionableKeywordsCheckResult::fromJson(QJsonDocument::fromJson(c.json).object());
        ASSERT_TRUE(read.isSuccess()) << c.name;
        EXPECT_EQ(read.data()->hasChangesSince(u"T1"_s), c.drains) << c.name;
    }
    // A reset that is not a boolean fails the parse instead of being taken as true or false.
    EXPECT_TRUE(MentionableKeywordsCheckResult::fromJson(
                    QJsonDocument::fromJson(R"({"reset":"yes"})").object())
                    .isFailure());
}

} // namespace
} // namespace tavrin
