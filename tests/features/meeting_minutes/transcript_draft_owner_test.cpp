/*
 * Checks which stored transcript draft is offered back for restoring, and to which user. The tests
 * sign users in and out through the recording fixture, put drafts in the store with chosen owners
 * and update times, and then ask for the offer as a new run of the app would. The answer depends
 * on the signed-in user, on the owner of the row and on what the row still holds, so session and
 * rows are set up before the offer is asked for. The last test stands apart and covers the folder
 * for live recordings, in a temporary directory of its own.
 */
#include "recording_fixture.h"
#include "support/case_name.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;

// The event and minute ids are built from the id, so "old" gives "event-old" and "minute-old" and
// rows with different ids share neither. The first instant is the same for each row, which leaves
// updatedSecs as the one time that ranks them. No userId makes an unowned draft.
TranscriptDraftsCompanion draftRow(const QString &id, const QString &transcript,
                                   std::optional<QString> userId, qint64 updatedSecs,
                                   const QString &audioPath = QString())
{
    return TranscriptDraftsCompanion{id,
                                     u"event-"_s + id,
                                     u"minute-"_s + id,
                                     transcript,
                                     qint64(7),
                                     audioPath,
                                     Instant::fromSecs(1700000000),
                                     Instant::fromSecs(updatedSecs),
                                     std::move(userId)};
}

class TranscriptDraftOwner : public test::RecordingFixture {};

TEST_F(TranscriptDraftOwner, ADraftIsOfferedToItsOwnerAloneAcrossAForcedSignOut)
{
    signIn(u"user-a"_s);
    // The owner is passed beside the draft, because the draft value built here carries no user.
    ASSERT_TRUE(
        runTask(m_container->read(transcriptDraftJournalProvider)
                    ->create(TranscriptDraft{u"d-a"_s, u"e1"_s, u"m1"_s, u"hello"_s, 0, QString()},
                             u"user-a"_s)));
    forcedSignOut();
    EXPECT_EQ(offeredInANewRun(), std::nullopt) << "nobody is signed in";

    signIn(u"user-b"_s);
    EXPECT_EQ(offeredInANewRun(), std::nullopt) << "another user's draft";
    forcedSignOut();

    // Finding the draft again shows that the empty offers above only hid it: it outlived both
    // sign-outs and the other user's run.
    signIn(u"user-a"_s);
    const std::optional<TranscriptDraft> draft = offeredInANewRun();
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->id, u"d-a"_s);
    EXPECT_EQ(draft->transcript, u"hello"_s);
}

struct UnownedCase {
    const char *name;
    // Written to the preferences before the new session is saved; a null string stands for no
    // earlier session.
    QString lastSessionUser;
    QString signedIn;
    bool offered;
};

class UnownedDraft
    : public test::RecordingFixture
    , public ::testing::WithParamInterface<UnownedCase> {};

TEST_P(UnownedDraft, IsOfferedOnlyToTheLastSessionsUserWhoThenOwnsIt)
{
    const UnownedCase &row = GetParam();
    ASSERT_TRUE(
        runTask(drafts().insert(draftRow(u"old"_s, u"older code"_s, std::nullopt, 1700000100)))
            .isSuccess());
    // Another user's newer draft is never the answer.
    ASSERT_TRUE(
        runTask(drafts().insert(draftRow(u"other"_s, u"theirs"_s, u"someone-else"_s, 1700000900)))
            .isSuccess());
    LoginResponse answer;
    answer.token = u"token"_s;
    User user;
    user.id = row.signedIn;
    answer.user = user;
    // This has to come before saveSession, so that the earlier user's id is in place when the new
    // session starts.
    ASSERT_TRUE(runTask(m_prefs.prefs->saveString(u"last_session_user_id"_s, row.lastSessionUser)));
    m_container->read(sessionProvider.notifier()).saveSession(answer);

    const std::optional<TranscriptDraft> draft = offeredInANewRun();
    // An assertion rather than an expectation, because the lines below dereference the draft when
    // one is expected.
    ASSERT_EQ(draft.has_value(), row.offered);
    // Asked after the offer, to see whether the offer changed the owner. For user-b nothing is
    // found: "old" still has no owner and "other" belongs to someone else.
    const auto stored = runTask(drafts().latestRestorable({row.signedIn, false}));
    ASSERT_TRUE(stored.isSuccess());
    if (!row.offered) {
        EXPECT_FALSE(stored.data()->has_value());
        return;
    }
    EXPECT_EQ(draft->id, u"old"_s);
    ASSERT_TRUE(stored.data()->has_value()) << "adopted by the user it was offered to";
    EXPECT_EQ((*stored.data())->userId, std::optional<QString>(row.signedIn));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, UnownedDraft,
    ::testing::Values(UnownedCase{"last_sessions_user", u"user-a"_s, u"user-a"_s, true},
                      UnownedCase{"another_user", u"user-a"_s, u"user-b"_s, false},
                      UnownedCase{"no_last_session", QString(), u"user-a"_s, false}),
    test::CaseName{});

TEST_F(TranscriptDraftOwner, OffersTheNewestRestorableDraftOncePerRunUntilReoffered)
{
    signIn(u"user-a"_s);
    ASSERT_TRUE(runTask(drafts().insert(draftRow(u"text"_s, u"words"_s, u"user-a"_s, 1700000100)))
                    .isSuccess());
    // The empty draft is 800 seconds newer than the one with words, so choosing by time alone
    // would pick it and fail the test.
    ASSERT_TRUE(runTask(drafts().insert(draftRow(u"empty"_s, QString(), u"user-a"_s, 1700000900)))
                    .isSuccess());
    const std::optional<TranscriptDraft> first = offeredInANewRun();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->id, u"text"_s) << "a draft with neither text nor audio is never offered";
    EXPECT_EQ(offered(), std::nullopt) << "once a run";

    // A new session container in the same run offers nothing either.
    openContainer();
    EXPECT_EQ(offered(), std::nullopt);
    runTask(m_container->read(transcriptDraftRestoreProvider.notifier()).reoffer());
    // The default draft stands in when nothing is offered, so a missing offer fails on the id
    // below instead of reading an empty optional.
    const TranscriptDraft again =
        m_container->read(transcriptDraftRestoreProvider).value_or(TranscriptDraft{});
    EXPECT_EQ(again.id, u"text"_s);
}

TEST_F(TranscriptDraftOwner, ADraftWhoseAudioIsGoneIsOfferedAsTextAlone)
{
    signIn(u"user-a"_s);
    // The path lies inside the recordings directory but no file is created there, so only the
    // missing file can cost the draft its audio.
    const QString missing = QDir(recordingsDirectory()).filePath(u"gone.wav"_s);
    ASSERT_TRUE(runTask(drafts().insert(
                            draftRow(u"gone"_s, u"kept words"_s, u"user-a"_s, 1700000100, missing)))
                    .isSuccess());
    // The capture has to exist before the offer is made, since the message is logged while the
    // draft is being checked.
    test::LogCapture logs;
    const std::optional<TranscriptDraft> draft = offeredInANewRun();
    ASSERT_TRUE(draft.has_value());
    EXPECT_TRUE(draft->audioPath.isEmpty());
    EXPECT_EQ(draft->transcript, u"kept words"_s);
    EXPECT_TRUE(logs.contains(u"audio file gone for draft gone"_s));
}

TEST(LiveRecordingDirectory, IsMadeOwnerOnlyUnderTheDataFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Neither "app" nor "data" exists in the fresh directory, so the call has to make the parents
    // too.
    const QString folder = makeLiveRecordingDirectory(root.filePath(u"app/data"_s));
    EXPECT_EQ(folder, root.filePath(u"app/data/meeting_recordings"_s));
    // The mask covers the read, write and execute bits of the group (0x0070) and of others
    // (0x0007); the owner's bits are left out of the check.
    EXPECT_EQ(QFile::permissions(folder) & 0x0077, QFileDevice::Permissions());
    // A link in its place is not followed.
    const QString linked = root.filePath(u"linked"_s);
    ASSERT_TRUE(QDir().mkpath(linked));
    // The link points at a directory that exists, so code that followed it would find a usable
    // folder. An empty path is the refusal.
    ASSERT_TRUE(QFile::link(root.path(), QDir(linked).filePath(u"meeting_recordings"_s)));
    EXPECT_TRUE(makeLiveRecordingDirectory(linked).isEmpty());
}

} // namespace
} // namespace tavrin
