/*
 * Checks how JSON becomes memories, list pages and sync results, how a create request becomes JSON
 * text, and when a check answer calls for a sync. The readers are called directly with literal
 * JSON, so no service or event loop is involved. The time of reading is passed in, which makes the
 * fallback for an unreadable time predictable. Across the cases, a malformed entry inside a
 * memory's own lists is dropped, while a malformed memory fails the page that carries it.
 */
#include "features/memories/data/core_memory_remote_datasource.h"
#include "features/memories/domain/core_memory.h"

#include "fake_service/core_memory_routes.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// This is 2026-01-05 08:00:00 UTC, an hour before the times in the JSON below, so a fallback to it
// cannot be mistaken for a time that was read.
const Instant kReadAt = Instant::fromSecs(1'767'600'000);

// Text that is not valid JSON gives an empty object here and no error, so a slip in a literal
// shows up only as missing fields.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(CoreMemoryReading, TakesTheEnvelopeAndKeepsItsObjectForTheCache)
{
    const QJsonObject inner{{u"id"_s, u"9"_s}, {u"title"_s, u"Launch"_s}};
    const std::optional<CoreMemoryModel> model =
        CoreMemoryModel::fromJson(QJsonObject{{u"data"_s, inner}}, kReadAt);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->memory.id, u"9"_s);
    EXPECT_EQ(model->memory.title, u"Launch"_s);
    // The raw map is the inner object without its "data" wrapper. The other cases pass the object
    // bare, so fromJson takes both forms.
    EXPECT_EQ(model->rawMap, inner);
}

TEST(CoreMemoryReading, KeepsWhatHasItsShapeAndDropsTheRest)
{
    // Each list mixes good and bad entries. The number in upload_ids, the tag without an id and
    // the attachment that is a plain 7 are dropped, and user_ids given as text counts as empty.
    // The rest of the memory is still read.
    const std::optional<CoreMemoryModel> model =
        CoreMemoryModel::fromJson(parse(R"({"id":"m1","upload_ids":[1,"a"],
                  "audience_mode":"selected_roles",
                  "audience_meta":{"system_roles":["bod","management"],"user_ids":"u1"},
                  "tags":[{"id":5,"name":"HR"},{"name":"no id"},{"id":"t2","color":"#fff"}],
                  "author":null,"created_at":"2026-01-05T09:00:00.000Z","updated_at":"soon",
                  "attachments":[{"id":"f1","type":"image","file_url":"https://x/f1.png"},7]})"),
                                  kReadAt);
    ASSERT_TRUE(model);
    const CoreMemory &memory = model->memory;
    EXPECT_EQ(memory.uploadIds, QStringList{u"a"_s});
    EXPECT_EQ(memory.audienceMode, u"selected_roles"_s);
    EXPECT_EQ(memory.audienceSystemRoles, (QStringList{u"bod"_s, u"management"_s}));
    EXPECT_TRUE(memory.audienceUserIds.isEmpty());
    // A numeric tag id is turned into text, unlike the numeric upload id above, which is dropped.
    // Only an id is required: t2 has no name and is kept.
    EXPECT_EQ(memory.tagIds(), (QStringList{u"5"_s, u"t2"_s}));
    EXPECT_EQ(memory.tags.at(1).color, u"#fff"_s);
    EXPECT_EQ(memory.author, CoreMemoryAuthor{});
    EXPECT_EQ(memory.createdAt, *Instant::parse(u"2026-01-05T09:00:00.000Z"));
    // Never invented: an unreadable change time is the time of reading.
    EXPECT_EQ(memory.updatedAt, kReadAt);
    ASSERT_EQ(memory.attachments.size(), 1);
    EXPECT_EQ(memory.attachments.at(0).id, u"f1"_s);
}

TEST(CoreMemoryReading, ATextFieldOfAnotherTypeIsNoMemory)
{
    // Here the wrong type sits in a field of the memory itself, so nothing is returned at all. A
    // flag given as the text "yes" is refused as well, not read as true.
    for (const char *json : {R"({"id":9})", R"({"id":"m","status":true})",
                             R"({"id":"m","force_read":"yes"})", R"({"id":"m","content":{}})"})
        EXPECT_FALSE(CoreMemoryModel::fromJson(parse(json), kReadAt)) << json;
}

struct RequestCase {
    const char *name;
    CreateCoreMemoryRequest request;
    const char *json;
};

class CoreMemoryRequestText : public ::testing::TestWithParam<RequestCase> {};

TEST_P(CoreMemoryRequestText, WritesOnlyTheKeysOfItsKindAndModeInOrder)
{
    // The comparison is byte for byte, so the order of the keys counts as well as their presence.
    const QByteArray text = GetParam().request.toJsonText();
    EXPECT_EQ(text, QByteArray(GetParam().json));
    // And the service accepts every body built this way.
    EXPECT_EQ(test::FakeCoreMemoryStore::bodyError(QJsonDocument::fromJson(text).object()),
              std::nullopt);
}

// Starts from the struct's defaults, which are a memory for everyone, and fills in only title and
// content. Each case then shows just what differs.
CreateCoreMemoryRequest request(std::function<void(CreateCoreMemoryRequest &)> fill)
{
    CreateCoreMemoryRequest out;
    out.title = u"T"_s;
    out.content = u"[]"_s;
    fill(out);
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CoreMemoryRequestText,
    ::testing::Values(
        RequestCase{"report_share", request([](auto &) {}),
                    R"({"type":"memory","title":"T","content":"[]","audience_mode":"all"})"},
        RequestCase{"memory_ignores_announcement_fields", request([](auto &r) {
                        // All three are set and none is written: force_read and tag_ids belong to
                        // announcements, and user ids need the selected_users mode.
                        r.forceRead = true;
                        r.tagIds = {u"t1"_s};
                        r.audienceUserIds = {u"u9"_s};
                    }),
                    R"({"type":"memory","title":"T","content":"[]","audience_mode":"all"})"},
        RequestCase{"announcement_roles_draft", request([](auto &r) {
                        // An announcement writes tag_ids even when the list is empty, while
                        // upload_ids is left out when there are no files.
                        r.type = CoreMemoryType::announcement;
                        r.audienceMode = CoreMemoryAudienceMode::selectedRoles;
                        r.audienceSystemRoles = {CoreMemoryAudienceRole::owner};
                        r.forceRead = true;
                        r.saveAsDraft = true;
                    }),
                    R"({"type":"announcement","title":"T","content":"[]",)"
                    R"("audience_mode":"selected_roles","audience_system_roles":["owner"],)"
                    R"("force_read":true,"tag_ids":[],"save_as_draft":true})"},
        RequestCase{"users_with_files_and_release", request([](auto &r) {
                        // The department ids are set too but not written, because the mode picks
                        // users. The release time is converted to UTC: 09:05:03.007 less eight
                        // hours is 01:05:03.007, with the milliseconds kept.
                        r.audienceMode = CoreMemoryAudienceMode::selectedUsers;
                        r.audienceUserIds = {u"u1"_s, u"u2"_s};
                        r.audienceDepartmentIds = {u"d1"_s};
                        r.uploadIds = {u"up1"_s};
                        // 09:05:03.007 in a zone eight hours ahead of UTC.
                        r.scheduledAt = Instant::fromDateTime(
                            QDateTime(QDate(2026, 2, 1), QTime(9, 5, 3, 7), QTimeZone(8 * 3600)));
                    }),
                    R"({"type":"memory","title":"T","content":"[]",)"
                    R"("audience_mode":"selected_users","audience_user_ids":["u1","u2"],)"
                    R"("upload_ids":["up1"],"scheduled_at":"2026-02-01T01:05:03.007Z"})"},
        RequestCase{"departments", request([](auto &r) {
                        // The same department id as in the case before is written now, since the
                        // mode asks for departments.
                        r.audienceMode = CoreMemoryAudienceMode::selectedDepartments;
                        r.audienceDepartmentIds = {u"d1"_s};
                    }),
                    R"({"type":"memory","title":"T","content":"[]",)"
                    R"("audience_mode":"selected_departments","audience_department_ids":["d1"]})"}),
    test::CaseName{});

const Instant kNow = Instant::fromSecs(1'767'600'000);

TEST(CoreMemoryAnswers, AListWithoutItsArrayIsAFailureNotAnEmptyPage)
{
    // The last of these has its array, but a row in it has a numeric id. One unreadable row fails
    // the page instead of being skipped, so a short page is never taken for the full one.
    for (const char *json : {R"({"data":{}})", R"({"items":[]})", R"({"data":[{"id":7}]})"})
        EXPECT_TRUE(CoreMemoryRemoteDataSource::readPage(parse(json), 1, 30, std::nullopt, kNow)
                        .isFailure())
            << json;
    EXPECT_TRUE(
        CoreMemoryRemoteDataSource::readPage(QJsonArray(), 1, 30, std::nullopt, kNow).isFailure());
    const Result<CoreMemoryPage> empty =
        CoreMemoryRemoteDataSource::readPage(parse(R"({"data":[]})"), 1, 30, std::nullopt, kNow);
    ASSERT_TRUE(empty.isSuccess());
    EXPECT_TRUE(empty.data()->memories.empty());
    // Without "meta" an empty page must not claim a next one, or loading more would have no end.
    EXPECT_FALSE(empty.data()->hasNext());
}

TEST(CoreMemoryAnswers, AnAnnouncementRowWithoutTypeTakesTheFallback)
{
    const Result<CoreMemoryPage> page = CoreMemoryRemoteDataSource::readPage(
        parse(R"({"data":[{"id":"a1"}],"meta":{"current_page":1,"last_page":3}})"), 1, 30,
        u"announcement"_s, kNow);
    ASSERT_TRUE(page.isSuccess());
    EXPECT_EQ(page.data()->memories.at(0).memory.type, u"announcement"_s);
    // The fallback goes into the raw map as well, so a memory read again from that map is still an
    // announcement.
    EXPECT_EQ(page.data()->memories.at(0).rawMap.value(u"type"_s), u"announcement"_s);
    // Page 1 of 3, as given in "meta".
    EXPECT_TRUE(page.data()->hasNext());
}

TEST(CoreMemoryAnswers, ASyncPageCollectsDeletionsAndTheNewestTime)
{
    // Rows are split by is_deleted: m1 and m2 become memories, and 12 becomes a deletion with its
    // id as text. The deletion with an empty id names nothing and is dropped.
    const Result<CoreMemorySyncResult> sync =
        CoreMemoryRemoteDataSource::readSync(parse(R"({"data":{"data":[
            {"id":"m1","status":"sent","updated_at":"2026-01-05T09:00:02.000Z"},
            {"id":12,"is_deleted":true,"updated_at":"2026-01-05T09:00:03.000Z"},
            {"id":"","is_deleted":true},
            {"id":"m2","status":"draft","updated_at":"2026-01-05T09:00:03.000Z"}],"reset":false}})"),
                                             kNow);
    ASSERT_TRUE(sync.isSuccess());
    ASSERT_EQ(sync.data()->memories.size(), 2u);
    EXPECT_EQ(sync.data()->deletedIds, QStringList{u"12"_s});
    // Equal times keep the first text.
    EXPECT_EQ(sync.data()->updatedAt, u"2026-01-05T09:00:03.000Z"_s);
    EXPECT_FALSE(sync.data()->reset);
}

TEST(CoreMemoryAnswers, AnUnreadableSyncPageFailsWhole)
{
    // A page that is partly readable must fail as well: taking its good rows and moving the cursor
    // on would lose the bad ones.
    for (const char *json : {R"({"data":{"data":"rows"}})", R"({"data":{}})",
                             R"({"data":{"data":[{"id":"m","updated_at":5}]}})",
                             R"({"data":{"data":[{"id":"m","is_deleted":"yes"}]}})"})
        EXPECT_TRUE(CoreMemoryRemoteDataSource::readSync(parse(json), kNow).isFailure()) << json;
    // A reset needs no rows, so here the missing array is accepted, whereas the empty object above
    // fails.
    const Result<CoreMemorySyncResult> reset =
        CoreMemoryRemoteDataSource::readSync(parse(R"({"data":{"reset":true}})"), kNow);
    ASSERT_TRUE(reset.isSuccess());
    EXPECT_TRUE(reset.data()->reset);
}

struct ChangesCase {
    const char *name;
    SocketCheckResult result;
    // Empty when nothing has been synced yet.
    std::optional<Instant> since;
    bool expected;
};

class CoreMemoryChanges : public ::testing::TestWithParam<ChangesCase> {};

TEST_P(CoreMemoryChanges, DecidesWhetherToSync)
{
    EXPECT_EQ(GetParam().result.hasChangesSince(GetParam().since), GetParam().expected);
}

const Instant kT0 = Instant::fromSecs(1000);
const Instant kT1 = Instant::fromSecs(2000);

// The cases fix the order of the rules. A reset wins even over a "need" of false; a given "need"
// then decides alone, so false holds although 2000 s is newer than 1000 s. Only without it are the
// times compared: strictly newer means sync, equal means none, and a time with no cursor to
// compare against means sync.
INSTANTIATE_TEST_SUITE_P(
    Answers, CoreMemoryChanges,
    ::testing::Values(ChangesCase{"reset", {std::nullopt, {}, true, false}, kT1, true},
                      ChangesCase{
                          "need_false_wins_over_newer", {kT1, {}, false, false}, kT0, false},
                      ChangesCase{"need_true", {std::nullopt, {}, false, true}, kT1, true},
                      ChangesCase{"newer_time", {kT1, {}, false, std::nullopt}, kT0, true},
                      ChangesCase{"same_time", {kT1, {}, false, std::nullopt}, kT1, false},
                      ChangesCase{"no_cursor", {kT0, {}, false, std::nullopt}, std::nullopt, true},
                      ChangesCase{"nothing", {std::nullopt, {}, false, std::nullopt}, kT0, false}),
    test::CaseName{});

} // namespace
} // namespace tavrin
