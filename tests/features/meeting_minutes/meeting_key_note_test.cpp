// The own key note's readers and its device draft over a real preferences
// file: one draft per user and minute, never shown to the next user.
#include "core/prefs/shared_pref_utils.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "features/meeting_minutes/data/meeting_note_remote_datasource.h"
#include "features/meeting_minutes/domain/meeting_key_note_draft_service.h"
#include "features/meeting_minutes/domain/meeting_minute_detail.h"
#include "features/meeting_minutes/domain/meeting_note.h"
#include "meeting_minute_list_fixture.h"
#include "support/preferences_file.h"

#include <QJsonArray>

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Covers where the fields are read from and how bad values are treated. An object under "data" is
// preferred, otherwise the top level is read.
TEST(MeetingNoteJson, ReadsTheNoteAndItsStatusStrictlyByType)
{
    // No expected note means that the whole answer is refused. A null counts as absent and an
    // unknown status text is dropped while the note is kept, but a value of the wrong type, such
    // as the number 4, refuses everything.
    const struct {
        const char *name;
        const char *json;
        std::optional<MeetingNote> expected;
    } cases[]{
        {"in data", R"({"data":{"key_note":"[]","status":"submitted"}})",
         MeetingNote{u"[]"_s, MeetingNoteStatus::submitted}},
        {"flat draft", R"({"key_note":"Idea","status":"draft"})",
         MeetingNote{u"Idea"_s, MeetingNoteStatus::draft}},
        {"nulls", R"({"key_note":null,"status":null})", MeetingNote{}},
        {"unknown status", R"({"key_note":"x","status":"archived"})", MeetingNote{u"x"_s, {}}},
        {"data not an object", R"({"data":[1],"key_note":"top"})", MeetingNote{u"top"_s, {}}},
        {"note a number", R"({"key_note":4})", std::nullopt},
        {"status a flag", R"({"data":{"status":true}})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MeetingNote::fromJson(QJsonDocument::fromJson(c.json).object()), c.expected);
    }
}

// Only the status decides: a member counts as a draft unless it is `submitted`, and a missing
// status counts as not submitted.
TEST(MeetingMinuteDrafts, EveryMemberWhoHasNotSubmittedIsADraftWhateverTheyWrote)
{
    MeetingMinute minute;
    const auto member = [](const char *id, const char *note,
                           std::optional<MeetingNoteStatus> status) {
        return MeetingMinuteMember{{QString::fromLatin1(id), QString(), std::nullopt},
                                   QString::fromLatin1(note),
                                   false,
                                   status};
    };
    // Texts and statuses are crossed on purpose: member 4 submitted without text and is left out,
    // member 3 wrote something without a status and is listed.
    minute.members = {member("1", "Long note", MeetingNoteStatus::submitted),
                      member("2", "", MeetingNoteStatus::draft), member("3", "Half", std::nullopt),
                      member("4", "", MeetingNoteStatus::submitted)};
    QStringList ids;
    for (const MeetingMinuteMember &draft : draftMembersOf(minute))
        ids.append(draft.user.id);
    // The result keeps the order of the minute's members.
    EXPECT_EQ(ids, (QStringList{u"2"_s, u"3"_s}));
}

// Runs the draft service over a preferences file that can be closed and opened again, which stands
// for a restart of the app.
class MeetingKeyNoteDraftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_file.isValid());
        reopen();
    }

    // The service was built on the preferences, so it is dropped before they are reopened and then
    // built anew on the current ones. `SetUp` uses this for the first service as well.
    void reopen()
    {
        m_drafts.reset();
        m_file.reopen();
        m_drafts = std::make_unique<MeetingKeyNoteDraftPersistenceService>(m_file.prefs());
    }

    // Writes a key past the service, so a test can set up drafts and session values that the
    // service itself didn't save.
    void store(const QString &key, const QString &value) { m_file.store(key, value); }
    void settle() { m_file.settle(); }

    PreferencesFile m_file;
    std::unique_ptr<MeetingKeyNoteDraftPersistenceService> m_drafts;
};

// A draft is found only with both its minute and its user; changing either one, or having no user,
// gives nothing.
TEST_F(MeetingKeyNoteDraftTest, ADraftBelongsToItsUserAndMinuteAndSurvivesARestart)
{
    const QString delta = u"[{\"insert\":\"Cut costs\\n\"}]"_s;
    // Mind the order of arguments: the service's methods take the minute before the user, while
    // `keyFor` takes the user before the minute.
    m_drafts->save(delta, u"mm1"_s, u"7"_s);
    settle();
    // From here the draft can only come from the file, since the service that saved it is gone.
    reopen();
    EXPECT_EQ(m_drafts->load(u"mm1"_s, u"7"_s), delta);
    EXPECT_FALSE(m_drafts->load(u"mm2"_s, u"7"_s)) << "another minute";
    EXPECT_FALSE(m_drafts->load(u"mm1"_s, u"8"_s)) << "another user";
    EXPECT_FALSE(m_drafts->load(u"mm1"_s, QString())) << "no user";
    // The sign-out's draft cleaner finds it by its prefix.
    EXPECT_EQ(m_file.prefs().keys(), (QStringList{u"meeting_key_note_draft_user_7_mm1"_s}));

    m_drafts->clear(u"mm1"_s, u"7"_s);
    settle();
    EXPECT_FALSE(m_drafts->load(u"mm1"_s, u"7"_s));
    store(MeetingKeyNoteDraftPersistenceService::keyFor(u"7"_s, u"mm1"_s), QString());
    EXPECT_FALSE(m_drafts->load(u"mm1"_s, u"7"_s)) << "an empty draft is none";
}

// A forced sign-out keeps unsent work; the next user must not be offered it.
TEST_F(MeetingKeyNoteDraftTest, ADraftLeftByAForcedSignOutGoesOnlyToItsOwnUser)
{
    // The key names user 7, while the last session is then set to user 8. The key's owner wins, so
    // being the latest user gives no claim to this draft.
    store(MeetingKeyNoteDraftPersistenceService::keyFor(u"7"_s, u"mm1"_s), u"A's note"_s);
    store(u"last_session_user_id"_s, u"8"_s);
    EXPECT_FALSE(m_drafts->load(u"mm1"_s, u"8"_s)) << "user B";
    store(u"last_session_user_id"_s, u"7"_s);
    EXPECT_EQ(m_drafts->load(u"mm1"_s, u"7"_s), u"A's note"_s);
}

// A key without a user can't say whose draft it is, so the id of the last session decides.
TEST_F(MeetingKeyNoteDraftTest, AnOlderDraftWithoutItsUserGoesOnlyToTheLastSessionsUser)
{
    const QString unowned = u"meeting_key_note_draft_mm1"_s;
    store(unowned, u"Left behind"_s);
    store(u"last_session_user_id"_s, u"7"_s);
    // User 8 isn't the last session's user. The refused load must also leave the draft in place,
    // or its owner would lose it.
    EXPECT_FALSE(m_drafts->load(u"mm1"_s, u"8"_s));
    EXPECT_TRUE(m_file.prefs().getString(unowned)) << "not taken by another user";

    // This load also writes: it moves the text to the key of user 7 and removes the old one.
    EXPECT_EQ(m_drafts->load(u"mm1"_s, u"7"_s), u"Left behind"_s);
    settle();
    // Moved to its owner's key: offered to them again, to nobody else.
    EXPECT_FALSE(m_file.prefs().getString(unowned));
    EXPECT_EQ(m_file.prefs().getString(u"meeting_key_note_draft_user_7_mm1"_s), u"Left behind"_s);
    // Once moved, the draft no longer depends on the last session: user 8 gets nothing even as the
    // latest user, and user 7 still finds it.
    store(u"last_session_user_id"_s, u"8"_s);
    EXPECT_FALSE(m_drafts->load(u"mm1"_s, u"8"_s));
    EXPECT_EQ(m_drafts->load(u"mm1"_s, u"7"_s), u"Left behind"_s);
}

// The own note's routes over loopback: the fake service's my-note routes,
// and answers of other shapes scripted on them.
class MeetingNoteRemote : public MeetingMinuteListFixture {
protected:
    // The detail store is built on the list fixture's store and its routes go onto that fixture's
    // service, so the base must be set up first.
    void SetUp() override
    {
        MeetingMinuteListFixture::SetUp();
        m_details = std::make_shared<FakeMeetingMinuteDetailStore>(m_store);
        installMeetingMinuteDetailRoutes(m_service, m_details);
        // The signed-in user is made a member of the minute, which the member note test relies on.
        m_store->add(localMeetingTime(kMinuteDay, 9),
                     {{u"members"_s, QJsonArray{QJsonObject{{u"id"_s, kSessionUser},
                                                            {u"name"_s, u"Thida"_s},
                                                            {u"key_note"_s, QString()}}}}});
    }

    MeetingNoteRemoteDatasource remote() { return MeetingNoteRemoteDatasource(*m_api); }

    std::shared_ptr<FakeMeetingMinuteDetailStore> m_details;
};

// Separates having no note, which succeeds with an empty one, from a call that failed.
TEST_F(MeetingNoteRemote, AUserWithoutANoteGetsAnEmptyNoteAndOtherFailuresAreFailures)
{
    // Without an `answer` the fake service replies by itself; that case comes first, before
    // anything is scripted on the route. Without an `expected` the call has to fail.
    const struct {
        const char *name;
        std::optional<FakeAnswer> answer;
        std::optional<MeetingNote> expected;
    } cases[]{
        {"no note yet (404)", std::nullopt, MeetingNote{}},
        {"200 that is no object", FakeResponse::json(QJsonArray{}), MeetingNote{}},
        {"200 with the note",
         FakeResponse::json(QJsonObject{
             {u"data"_s, QJsonObject{{u"key_note"_s, u"[]"_s}, {u"status"_s, u"draft"_s}}}}),
         MeetingNote{u"[]"_s, MeetingNoteStatus::draft}},
        {"202 is not 200", FakeResponse::json(QJsonObject{}, 202), std::nullopt},
        {"500", FakeResponse::message(500, u"Server Error"_s), std::nullopt},
        {"a number for the note", FakeResponse::json(QJsonObject{{u"key_note"_s, 3}}),
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer)
            m_service.script("GET", u"/meeting-minutes/{id}/my-note"_s, *c.answer);
        MeetingNoteRemoteDatasource source = remote();
        const Result<MeetingNote> note = runTask(source.getMyNote(u"mm1"_s));
        // A failed result has no data and becomes an empty optional here, so it shows up as a
        // mismatch and is not dereferenced.
        if (c.expected)
            EXPECT_EQ(note.data() ? std::optional(*note.data()) : std::nullopt, c.expected);
        else
            EXPECT_NE(note.failure(), nullptr);
    }
}

// Goes through both accepted statuses and one refused one, then an accepted answer whose body is
// of no use.
TEST_F(MeetingNoteRemote, ASaveSucceedsOn200Or201Only)
{
    MeetingNoteRemoteDatasource source = remote();
    // A first note is created (201), a second one updates it (200).
    Result<MeetingNote> saved =
        runTask(source.saveMyNote(u"[]"_s, u"mm1"_s, MeetingNoteStatus::draft));
    ASSERT_TRUE(saved.data());
    EXPECT_EQ(*saved.data(), (MeetingNote{u"[]"_s, MeetingNoteStatus::draft}));
    saved = runTask(source.saveMyNote(u"Done"_s, u"mm1"_s, MeetingNoteStatus::submitted));
    ASSERT_TRUE(saved.data());
    // Read back from the service, so the second save is shown to have replaced the status there
    // and not just in the returned value.
    EXPECT_EQ(runTask(source.getMyNote(u"mm1"_s)).data()->status, MeetingNoteStatus::submitted);

    // 204 is a success in HTTP, but the datasource accepts only 200 and 201 and reports its own
    // message.
    m_details->myNoteStatus = 204;
    saved = runTask(source.saveMyNote(u"Later"_s, u"mm1"_s, MeetingNoteStatus::draft));
    ASSERT_TRUE(saved.failure());
    EXPECT_EQ(saved.failure()->message, u"Failed to save key note"_s);

    // An answer without an object keeps what was sent.
    m_service.script("POST", u"/meeting-minutes/{id}/my-note"_s,
                     FakeResponse::json(QJsonArray{}, 201));
    // The scripted 201 is used although the store is still set to 204. Its body is an array, so
    // the returned note is built from the arguments.
    saved = runTask(source.saveMyNote(u"Sent"_s, u"mm1"_s, MeetingNoteStatus::submitted));
    ASSERT_TRUE(saved.data());
    EXPECT_EQ(*saved.data(), (MeetingNote{u"Sent"_s, MeetingNoteStatus::submitted}));
}

// Goes through the repository, one layer above the datasource used in the other tests.
TEST_F(MeetingNoteRemote, AMembersWholeNoteIsItsKeyNoteOrEmpty)
{
    MeetingMinuteRepository &minutes = repository();
    m_details->fullNotes[u"mm1"_s][kSessionUser] = u"Whole note"_s;
    EXPECT_EQ(*runTask(minutes.getMemberNote(u"mm1"_s, kSessionUser)).data(), u"Whole note"_s);
    m_service.script("GET", u"/meeting-minutes/{id}/members/{uid}/note"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject{}}}));
    // The object under "data" has no key note, which reads as an empty note and not as a failure.
    EXPECT_EQ(*runTask(minutes.getMemberNote(u"mm1"_s, kSessionUser)).data(), QString());
    m_service.script("GET", u"/meeting-minutes/{id}/members/{uid}/note"_s,
                     FakeResponse::json(QJsonObject{{u"data"_s, u"text"_s}}));
    // Here "data" is a text where an object is needed, so the answer is refused.
    EXPECT_NE(runTask(minutes.getMemberNote(u"mm1"_s, kSessionUser)).failure(), nullptr);
    // From now on the route itself fails, which must reach the caller as a failure and not as an
    // empty note.
    m_details->failMemberNotes = true;
    const Result<QString> failed = runTask(minutes.getMemberNote(u"mm1"_s, kSessionUser));
    ASSERT_TRUE(failed.failure());
}

} // namespace
} // namespace tavrin::test
