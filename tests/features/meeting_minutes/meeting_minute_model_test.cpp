/*
 * Checks how JSON from the service becomes minutes, sync results and list pages, and how a query's
 * filters become request parameters. The JSON literals go through one small helper, and the tests
 * compare the domain values that come out, with no page, network or stored state involved. Two
 * tables drive parameterised tests: one for rows that must be refused because of a wrong type, one
 * for recording lengths. The line the tests draw is that absent, null or unreadable text is
 * tolerated, while a value of the wrong JSON type makes the read fail.
 */
#include "features/meeting_minutes/data/meeting_minute_remote_datasource.h"
#include "features/meeting_minutes/domain/meeting_minute.h"

#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

QJsonObject parse(const char *json)
{
    // Malformed text gives a null document, and its object is an empty one. A typo in a literal
    // therefore shows up as missing members in the test, not as a parse error.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

TEST(MeetingMinuteReading, ReadsEveryMemberAndKeepsTheServicesObject)
{
    // The input mixes good and odd values: a numeric id that must read as text, a null location, a
    // member entry that is the bare number 7, and recordings out of order, one without a sequence
    // and one without a URL.
    const QJsonObject inner = parse(R"({"id":42,"title":"Plan","location":null,
        "meeting_at":"2026-03-03T09:00:00Z","updated_at":"2026-03-03T10:00:00Z",
        "ai_summary":"Plan %23 1 %26 2","has_summary":true,"calendar_event_id":"e1",
        "members":[{"id":"u1","name":"Aye","key_note":"n","is_truncated":true,"status":"submitted"},
                   {"id":"u2","status":"Submitted"},7],
        "creator":{"id":"u1","name":"Aye","profile":"p.png"},
        "recordings":[{"sequence":2,"url":"b"},{"url":"a"},{"sequence":1,"url":""}]})");
    // The minute sits under a "data" member here, while the next test passes a bare one; both
    // forms must read. The kept JSON is compared with the inner object, so the wrapper must not be
    // kept with it.
    const std::optional<MeetingMinuteModel> model =
        MeetingMinuteModel::fromJson(QJsonObject{{u"data"_s, inner}});
    ASSERT_TRUE(model);
    const MeetingMinute &minute = model->minute;
    EXPECT_EQ(model->json, inner);
    EXPECT_EQ(minute.id, u"42"_s);
    EXPECT_EQ(minute.location, QString());
    EXPECT_EQ(minute.aiSummary, u"Plan # 1 & 2"_s);
    EXPECT_TRUE(minute.hasSummary);
    EXPECT_EQ(minute.meetingAt, *Instant::parse(u"2026-03-03T09:00:00Z"));
    EXPECT_EQ(model->updatedAt, *Instant::parse(u"2026-03-03T10:00:00Z"));
    // Three entries were sent; the bare 7 is no object and is skipped without failing the minute.
    ASSERT_EQ(minute.members.size(), 2);
    EXPECT_EQ(minute.members.at(0).status, MeetingNoteStatus::submitted);
    EXPECT_TRUE(minute.members.at(0).isTruncated);
    // The service's word is matched exactly.
    EXPECT_EQ(minute.members.at(1).status, std::nullopt);
    ASSERT_TRUE(minute.creator);
    EXPECT_EQ(minute.creator->profile, u"p.png"_s);
    // "a" has no sequence and still comes before "b" with sequence 2. The entry with sequence 1
    // has an empty URL and is left out.
    EXPECT_EQ(minute.recordingUrls, (QStringList{u"a"_s, u"b"_s}));
}

TEST(MeetingMinuteReading, AMinuteWithoutATimeSortsLastAndChangesAtTheEpoch)
{
    // "soon" is text, so its type is right and the minute still reads, but it names no time and
    // falls back to the unknown instant. The absent updated_at falls back to the same value.
    const std::optional<MeetingMinuteModel> model =
        MeetingMinuteModel::fromJson(parse(R"({"id":"x","meeting_at":"soon"})"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->minute.meetingAt, kUnknownMeetingAt);
    EXPECT_EQ(model->updatedAt, kUnknownMeetingAt);
    MeetingMinute dated;
    dated.meetingAt = Instant::fromSecs(1000);
    // Checked both ways round, so the order cannot call each one newer than the other. Even a time
    // 1000 seconds after the epoch goes ahead of an unknown one.
    EXPECT_TRUE(meetingMinuteNewerFirst(dated, model->minute));
    EXPECT_FALSE(meetingMinuteNewerFirst(model->minute, dated));
}

struct WrongTypeCase {
    const char *name;
    const char *json;
};

class MeetingMinuteWrongTypes : public ::testing::TestWithParam<WrongTypeCase> {};

// One wrong type is enough to refuse the minute, also when it lies deep inside a member, the
// creator or a recording.
TEST_P(MeetingMinuteWrongTypes, MakeTheWholeMinuteUnreadable)
{
    EXPECT_FALSE(MeetingMinuteModel::fromJson(parse(GetParam().json)));
}

INSTANTIATE_TEST_SUITE_P(
    Members, MeetingMinuteWrongTypes,
    ::testing::Values(WrongTypeCase{"NumberTitle", R"({"id":"1","title":5})"},
                      WrongTypeCase{"TextFlag", R"({"id":"1","has_summary":"yes"})"},
                      WrongTypeCase{"NumberMeetingTime", R"({"id":"1","meeting_at":17})"},
                      WrongTypeCase{"NumberStatus", R"({"id":"1","status":3})"},
                      WrongTypeCase{"MemberNameList", R"({"id":"1","members":[{"name":[]}]})"},
                      WrongTypeCase{"CreatorProfileNumber",
                                    R"({"id":"1","creator":{"profile":1}})"},
                      WrongTypeCase{"RecordingUrlNumber", R"({"id":"1","recordings":[{"url":3}]})"},
                      WrongTypeCase{"RecordingSequenceText",
                                    R"({"id":"1","recordings":[{"sequence":"1","url":"a"}]})"}),
    test::CaseName{});

struct DurationCase {
    const char *name;
    QJsonValue value;
    std::chrono::seconds expected;
};

class RecordingDurations : public ::testing::TestWithParam<DurationCase> {};

TEST_P(RecordingDurations, ReadNumbersAndClockTexts)
{
    EXPECT_EQ(meetingRecordingDuration(GetParam().value), GetParam().expected);
}

// Clock texts are summed by their parts: 1:02:03 is 3600 + 120 + 3 = 3723 seconds and 02:30 is
// 150. Fractions round to the nearest second, and a negative, missing or unreadable value gives
// zero.
INSTANTIATE_TEST_SUITE_P(
    Values, RecordingDurations,
    ::testing::Values(DurationCase{"Missing", QJsonValue(), 0s}, DurationCase{"Zero", 0, 0s},
                      DurationCase{"Negative", -5, 0s}, DurationCase{"Word", u"abc"_s, 0s},
                      DurationCase{"RoundsDown", 90.4, 90s}, DurationCase{"RoundsUp", 90.5, 91s},
                      DurationCase{"NumberText", u"120"_s, 120s},
                      DurationCase{"HoursMinutesSeconds", u"1:02:03"_s, 3723s},
                      DurationCase{"MinutesSeconds", u"02:30"_s, 150s},
                      DurationCase{"FourParts", u"1:2:3:4"_s, 0s}),
    test::CaseName{});

TEST(MeetingMinuteSyncReading, TheNewestChangeIsTheCursorWhateverTheOrderAndDeletionsCount)
{
    // Rows b and c name the same instant in different spellings. The expected cursor is b's text
    // with its milliseconds, so the service's own spelling is kept and a deleted row can supply
    // it. The deletion with an empty id and the bare 5 add nothing.
    const std::optional<MeetingMinuteSyncResult> read = readMeetingMinuteSync(parse(R"({"data":[
        {"id":"a","updated_at":"2026-03-03T09:00:00.000Z"},
        {"id":"b","is_deleted":true,"updated_at":"2026-03-03T10:00:00.000Z"},
        {"id":"c","updated_at":"2026-03-03T10:00:00Z"},
        {"id":"","is_deleted":true}, 5]})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->updatedAt, u"2026-03-03T10:00:00.000Z"_s);
    EXPECT_EQ(read->deletedIds, QStringList{u"b"_s});
    ASSERT_EQ(read->minutes.size(), 2u);
    EXPECT_FALSE(read->reset);
    // Nested in a "data" object, and no list at all.
    EXPECT_EQ(readMeetingMinuteSync(parse(R"({"data":{"data":[{"id":"a"}],"reset":true}})"))
                  ->minutes.size(),
              1u);
    // An answer without a list is a valid empty result with no cursor, unlike the wrongly typed
    // ones in the next test, which give no result at all.
    const std::optional<MeetingMinuteSyncResult> empty = readMeetingMinuteSync(parse("{}"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->updatedAt, std::nullopt);
}

TEST(MeetingMinuteSyncReading, AWrongTypedAnswerIsNoAnswer)
{
    for (const char *json : {R"({"data":"rows"})", R"({"data":[{"id":"a","updated_at":5}]})",
                             R"({"data":[{"id":"a","is_deleted":"yes"}]})",
                             R"({"data":[{"id":"a","title":1}]})", R"({"data":[],"reset":"no"})"})
        EXPECT_FALSE(readMeetingMinuteSync(parse(json))) << json;
}

TEST(MeetingMinuteChecks, DecideInTheirOrder)
{
    const Instant since = *Instant::parse(u"2026-03-03T09:00:00Z");
    SocketCheckResult same;
    same.latestUpdatedAt = since;
    // An equal time is no change; the latest must be later than the cursor.
    EXPECT_FALSE(same.hasChangesSince(since));
    SocketCheckResult reset = same;
    reset.reset = true;
    EXPECT_TRUE(reset.hasChangesSince(since));
    // The newer time alone would mean a change, but an explicit false from the service outranks
    // it.
    SocketCheckResult told = same;
    told.latestUpdatedAt = since + 1h;
    told.needToSync = false;
    EXPECT_FALSE(told.hasChangesSince(since));
    // With no cursor yet, a known latest time counts as a change; with neither known there is
    // nothing to fetch.
    EXPECT_TRUE(same.hasChangesSince(std::nullopt));
    EXPECT_FALSE(SocketCheckResult{}.hasChangesSince(std::nullopt));
}

TEST(MeetingMinuteQueries, SendEachFilterOnlyWhenPresentAndListsOncePerValue)
{
    MeetingMinuteQuery query;
    EXPECT_TRUE(query.isUnfiltered());
    EXPECT_TRUE(MeetingMinuteRemoteDatasource::queryParams(query).isEmpty());
    // A search of blanks counts as no filter, and the " budget " further down is sent trimmed.
    query.search = u"  "_s;
    EXPECT_TRUE(query.isUnfiltered());
    EXPECT_TRUE(MeetingMinuteRemoteDatasource::queryParams(query).isEmpty());
    query = query.withDateRange(QDate(2024, 2, 29), QDate(2024, 3, 1));
    query.search = u" budget "_s;
    query.keywordId = u"k1"_s;
    query.participantUserIds = {u"u1"_s, u"u2"_s};
    EXPECT_FALSE(query.isUnfiltered());
    // %5B%5D is the encoded "[]". The single keyword id also travels under a list name, and the
    // two participants repeat their name once each.
    const QByteArray encoded =
        encodeQuery(MeetingMinuteRemoteDatasource::queryParams(query), false);
    EXPECT_EQ(encoded, "start_date=2024-02-29&end_date=2024-03-01&search=budget&"
                       "keyword_ids%5B%5D=k1&participant_user_ids%5B%5D=u1&"
                       "participant_user_ids%5B%5D=u2");
}

TEST(MeetingMinutePages, LeaveOutDeletedEntriesSortNewestFirstAndRefuseOtherShapes)
{
    const Result<MeetingMinutePage> page =
        MeetingMinuteRemoteDatasource::readPage(parse(R"({"data":[
            {"id":"old","meeting_at":"2026-03-01T09:00:00Z"},
            {"id":"gone","is_deleted":true,"meeting_at":"2026-03-05T09:00:00Z"},
            {"id":"none"},
            {"id":"new","meeting_at":"2026-03-04T09:00:00Z"}]})"),
                                                1);
    ASSERT_TRUE(page.isSuccess());
    QStringList ids;
    for (const MeetingMinuteModel &model : page.data()->items)
        ids.append(model.minute.id);
    // "gone" has the latest time but is deleted, and "none" has no time and so comes last.
    EXPECT_EQ(ids, (QStringList{u"new"_s, u"old"_s, u"none"_s}));
    EXPECT_FALSE(page.data()->hasNext());
    EXPECT_EQ(
        MeetingMinuteRemoteDatasource::readPage(parse(R"({"data":{}})"), 1).failure()->message,
        u"Failed to load meeting minutes"_s);
    // Here the list is present but its row has a numeric title, which gives the general message;
    // an object in place of the list gives the one about loading.
    EXPECT_EQ(MeetingMinuteRemoteDatasource::readPage(parse(R"({"data":[{"title":1}]})"), 1)
                  .failure()
                  ->message,
              u"Something went wrong. Please try again."_s);
}

} // namespace
} // namespace tavrin
