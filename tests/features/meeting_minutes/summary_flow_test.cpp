/*
 * Drives the all-notes summary and the recording's summary end to end against a fake service: HTTP
 * requests go out, and the text comes back as socket events. Each test first scripts the service
 * through m_details (the next stream and the status codes), since a flow reads them when it posts,
 * and then opens a notifier by listening to its provider. Progress is awaited with waitUntil,
 * while silences are stepped on m_clock. The results are read from the notifier's state, the
 * requests the service recorded, the stored minute and the calls CountingDrafts collected.
 */
#include "meeting_minute_list_fixture.h"

#include "fake_service/meeting_minute_detail_routes.h"
#include "features/meeting_minutes/domain/record_meeting_minute_notifier.h"
#include "features/meeting_minutes/domain/summarize_all_notes_notifier.h"
#include "features/meeting_minutes/domain/transcript_draft_repository.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin {
namespace {

using test::FakeSummaryEvent;
using test::runTask;
using test::waitUntil;

/// Counts what the flows do to the local drafts.
class CountingDrafts final : public TranscriptDraftRepository {
public:
    QCoro::Task<> updateTranscript(QString id, QString text) override
    {
        updates.append({id, text});
        co_return;
    }
    QCoro::Task<> deleteById(QString id) override
    {
        deleted.append(id);
        co_return;
    }
    QCoro::Task<std::optional<TranscriptDraft>> latestRestorable() override
    {
        co_return restorable;
    }
    // Empty unless a test fills it, so by default there is no draft to restore.
    std::optional<TranscriptDraft> restorable;
    QList<QPair<QString, QString>> updates;
    QStringList deleted;
};

// Both summary flows over the fake service: the request over HTTP, the text
// on the minute's private channel through the session's socket.
class SummaryFlows : public test::MeetingMinuteListFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because the routes below are installed on its service and
        // store. The minute added here is the one the tests address as mm1, and the session
        // connects only once routes and minute are in place.
        test::MeetingMinuteListFixture::SetUp();
        m_details = std::make_shared<test::FakeMeetingMinuteDetailStore>(m_store);
        test::installMeetingMinuteDetailRoutes(m_service, m_details);
        m_store->add(test::localMeetingTime(test::kMinuteDay, 9));
        connectSession();
    }

    void TearDown() override
    {
        // The subscription comes from m_container and its listener writes to m_seen, so it is
        // dropped before the base fixture tears down.
        m_sheet.reset();
        test::MeetingMinuteListFixture::TearDown();
    }

    std::vector<Override> extraOverrides() override
    {
        // Adds to the base fixture's overrides rather than replacing them. m_drafts is set by its
        // member initialiser, so it already exists whenever the base calls this, and the tests
        // read their counts from the same object the flows write to.
        std::vector<Override> overrides = test::MeetingMinuteListFixture::extraOverrides();
        overrides.push_back(transcriptDraftRepositoryProvider.overrideWithValue(
            std::shared_ptr<TranscriptDraftRepository>(m_drafts)));
        return overrides;
    }

    /// Opens the all-notes summary as its sheet does; every distinct text is kept.
    void openAllNotes()
    {
        m_sheet.emplace(m_container->listen(
            summarizeAllNotesNotifierProvider(u"mm1"_s), [this](const SummarizeAllNotesState &s) {
                // The listener also runs for state changes that leave the text alone, such as a
                // finished save. Comparing with the last entry keeps one entry per text, so m_seen
                // can be checked as the exact order of growth.
                if (!s.summary.isEmpty() && (m_seen.isEmpty() || m_seen.last() != s.summary))
                    m_seen.append(s.summary);
            }));
    }
    const SummarizeAllNotesState &allNotes()
    {
        return m_container->read(summarizeAllNotesNotifierProvider(u"mm1"_s));
    }
    SummarizeAllNotesNotifier &allNotesNotifier()
    {
        return m_container->read(summarizeAllNotesNotifierProvider(u"mm1"_s).notifier());
    }

    void openRecording(const RecordMeetingMinuteArgs &args)
    {
        // The provider is looked up by its arguments, so they are kept: recording() and recorder()
        // must pass equal ones to reach the notifier this subscription opened.
        m_args = args;
        m_sheet.emplace(m_container->listen(recordMeetingMinuteNotifierProvider(args),
                                            [](const RecordMeetingMinuteState &) {}));
    }
    const RecordMeetingMinuteState &recording()
    {
        return m_container->read(recordMeetingMinuteNotifierProvider(m_args));
    }
    RecordMeetingMinuteNotifier &recorder()
    {
        return m_container->read(recordMeetingMinuteNotifierProvider(m_args).notifier());
    }

    qsizetype posts(const QString &path) { return m_service.requests("POST", path).size(); }

    std::shared_ptr<test::FakeMeetingMinuteDetailStore> m_details;
    std::shared_ptr<CountingDrafts> m_drafts = std::make_shared<CountingDrafts>();
    // Stands for the open sheet: emplace opens one in place of the last, and reset closes it.
    std::optional<Subscription> m_sheet;
    QStringList m_seen;
    RecordMeetingMinuteArgs m_args;
};

TEST_F(SummaryFlows, OpeningTheAllNotesSheetStreamsTheSummaryInOrderAndA201Saves)
{
    // Chunk 2 arrives before chunk 1, so the text reads B, then AB, then ABC. The end marker's
    // total of 3 matches the chunks received, which is what lets canSave() turn true without any
    // wait.
    m_details->nextStream = {FakeSummaryEvent::started(), FakeSummaryEvent::delta(u"B"_s, 2),
                             FakeSummaryEvent::delta(u"A"_s, 1), FakeSummaryEvent::delta(u"C"_s, 3),
                             FakeSummaryEvent::summarized(3)};
    openAllNotes();
    ASSERT_TRUE(waitUntil([&] { return allNotes().canSave(); }));
    EXPECT_EQ(m_seen, (QStringList{u"B"_s, u"AB"_s, u"ABC"_s}));
    EXPECT_FALSE(allNotes().mayBeIncomplete);
    EXPECT_EQ(posts(u"/meeting-minutes/mm1/summarize"_s), 1);

    m_details->saveStatus = 201;
    runTask(allNotesNotifier().save());
    EXPECT_TRUE(allNotes().saved);
    EXPECT_FALSE(allNotes().error);
    EXPECT_EQ(m_store->minute(u"mm1"_s)->value(u"ai_summary"_s).toString(), u"ABC"_s);
}

TEST_F(SummaryFlows, ASummaryShortOfItsTotalCannotBeSavedUntilTheLongSilence)
{
    // Two chunks arrive but the end marker announces four, so the text stays short of its total.
    m_details->nextStream = {FakeSummaryEvent::delta(u"A"_s, 1), FakeSummaryEvent::delta(u"B"_s, 2),
                             FakeSummaryEvent::summarized(4)};
    openAllNotes();
    ASSERT_TRUE(waitUntil([&] { return m_seen.size() == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        return !m_service.requests("POST", u"/meeting-minutes/mm1/summarize"_s).isEmpty();
    }));
    // 3 + 56 = 59 seconds of silence keep saving locked. The 60th second unlocks it, with
    // mayBeIncomplete set to mark the text as unconfirmed.
    m_clock.advance(3s);
    EXPECT_FALSE(allNotes().canSave());
    m_clock.advance(56s);
    EXPECT_FALSE(allNotes().canSave());
    m_clock.advance(1s);
    EXPECT_TRUE(allNotes().canSave());
    EXPECT_TRUE(allNotes().mayBeIncomplete);
}

TEST_F(SummaryFlows, FailuresEndInTheFailedPhaseAndRetryStartsAgain)
{
    struct Case {
        const char *name;
        QList<FakeSummaryEvent> stream;
        int status;
        // How long the service must stay silent before the flow gives up; 0s means that the
        // failure arrives by itself.
        std::chrono::seconds wait;
        // Only a refused request brings a message to show; a failed or silent stream ends in the
        // failed phase with no error set.
        bool withError;
    };
    const QList<Case> cases{
        {"failure event",
         {FakeSummaryEvent::delta(u"A"_s, 1), FakeSummaryEvent::failed()},
         202,
         0s,
         false},
        {"end before any chunk", {FakeSummaryEvent::summarized(2)}, 202, 0s, false},
        {"silence", {}, 202, 90s, false},
        {"refused", {}, 500, 0s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_seen.clear();
        m_details->nextStream = c.stream;
        m_details->summarizeStatus = c.status;
        // All cases share one service and each retry posts as well, so a new request shows only as
        // a rise over this count.
        const qsizetype before = posts(u"/meeting-minutes/mm1/summarize"_s);
        openAllNotes();
        ASSERT_TRUE(waitUntil([&] { return posts(u"/meeting-minutes/mm1/summarize"_s) > before; }));
        if (c.wait > 0s) {
            // The clock may move only after the request has been answered. From there 89 seconds
            // leave the phase at summarizing and the 90th ends it.
            ASSERT_TRUE(waitUntil([&] { return !allNotesNotifier().isRequestInFlight(); }));
            m_clock.advance(c.wait - 1s);
            EXPECT_EQ(allNotes().phase, SummarizePhase::summarizing);
            m_clock.advance(1s);
        }
        ASSERT_TRUE(waitUntil([&] { return allNotes().phase == SummarizePhase::failed; }));
        // In the first case chunk A had already been sent, yet a failure leaves no partial text
        // behind.
        EXPECT_TRUE(allNotes().summary.isEmpty());
        EXPECT_EQ(allNotes().error.has_value(), c.withError);
        if (c.withError) {
            EXPECT_EQ(*allNotes().error, m_details->summarizeMessage);
        }

        // Retry works once the service does.
        m_details->summarizeStatus = 202;
        m_details->nextStream = test::FakeMeetingMinuteDetailStore::inOrder({u"Ok"_s});
        // The retry runs on the sheet that is still open, without listening again, so it also
        // shows that a failed notifier can be reused.
        startDetached(allNotesNotifier().summarize());
        ASSERT_TRUE(waitUntil([&] { return allNotes().canSave(); }));
        EXPECT_EQ(allNotes().summary, u"Ok"_s);
        m_sheet.reset();
    }
}

TEST_F(SummaryFlows, ARecordingPostsItsTranscriptOnceAndSavesTheFinishedSummary)
{
    openRecording({u"/tmp/a.wav"_s, u"d1"_s, u"e1"_s, u"  Hello team  "_s, u"mm1"_s, 59});
    m_details->nextStream = test::FakeMeetingMinuteDetailStore::inOrder({u"Sum"_s, u"mary"_s});
    startDetached(recorder().summarize());
    // Read before the event loop turns again: the flag is set as soon as summarize() starts, not
    // when the service answers.
    EXPECT_TRUE(recording().isSummarizing);
    ASSERT_TRUE(waitUntil([&] { return recording().canFinish(); }));
    EXPECT_EQ(*recording().summary, u"Summary"_s);
    // The draft is deleted before save() is called, as the service already holds the transcript by
    // then.
    EXPECT_EQ(m_drafts->deleted, QStringList{u"d1"_s});

    m_details->saveStatus = 201;
    EXPECT_TRUE(runTask(recorder().save()));
    // Both summarize() and save() need the transcript on the service, but the second finds it
    // there and posts nothing. The text was sent without its outer spaces.
    EXPECT_EQ(posts(u"/meeting-minutes/mm1"_s), 1);
    const QJsonObject body = m_service.lastRequest("POST", u"/meeting-minutes/mm1"_s)->json();
    EXPECT_EQ(body.value(u"transcript"_s).toString(), u"Hello team"_s);
    EXPECT_EQ(body.value(u"recording_time"_s).toInteger(), 59);
    EXPECT_EQ(m_store->minute(u"mm1"_s)->value(u"ai_summary"_s).toString(), u"Summary"_s);
}

TEST_F(SummaryFlows, AnEditedTranscriptIsSentAtOnceAndShared)
{
    openRecording({{}, u"d2"_s, u"e1"_s, u"Draft"_s, u"mm1"_s, 30});
    // The edit starts a save by itself, which summarize() and save() below then share: three
    // reasons to post, one request.
    recorder().applyEditedTranscript(u"Edited"_s);
    // Summarize while the eager save is still on its way: no second post.
    m_details->nextStream = test::FakeMeetingMinuteDetailStore::inOrder({u"S"_s});
    startDetached(recorder().summarize());
    ASSERT_TRUE(waitUntil([&] { return recording().canFinish(); }));
    EXPECT_TRUE(runTask(recorder().save()));
    EXPECT_EQ(posts(u"/meeting-minutes/mm1"_s), 1);
    EXPECT_EQ(m_drafts->updates, (QList<QPair<QString, QString>>{{u"d2"_s, u"Edited"_s}}));
    // Only white space apart from what the service holds: nothing is sent.
    recorder().applyEditedTranscript(u"  Edited\n"_s);
    EXPECT_TRUE(runTask(recorder().save()));
    EXPECT_EQ(posts(u"/meeting-minutes/mm1"_s), 1);
}

TEST_F(SummaryFlows, ARecordingWithoutAMinuteKeepsItsDraftAndSaysSo)
{
    openRecording({{}, u"d3"_s, u"e1"_s, u"Keep me"_s, QString(), 12});
    // Without a minute id there is nowhere to send the transcript, so summarize() fails, save()
    // returns false, and the draft and the text stay as they were.
    runTask(recorder().summarize());
    EXPECT_TRUE(recording().summarizeFailed);
    EXPECT_FALSE(runTask(recorder().save()));
    EXPECT_EQ(recording().error, RecordMeetingMinuteNotifier::kNoMinuteError);
    EXPECT_TRUE(m_drafts->deleted.isEmpty());
    EXPECT_EQ(recording().transcript, u"Keep me"_s);
    EXPECT_TRUE(m_service.requests("POST", u"/meeting-minutes/{id}"_s).isEmpty());
}

TEST_F(SummaryFlows, ARefusedTranscriptStopsTheFlowAndKeepsTheDraft)
{
    openRecording({{}, u"d4"_s, u"e1"_s, u"Text"_s, u"mm1"_s, 5});
    m_details->transcriptStatus = 500;
    runTask(recorder().summarize());
    EXPECT_TRUE(recording().summarizeFailed);
    ASSERT_TRUE(recording().error);
    // The transcript goes first; once it is refused, no summary is asked for.
    EXPECT_EQ(posts(u"/meeting-minutes/mm1/summarize"_s), 0);
    // transcriptStatus is still 500, so saving fails too, and the draft remains the copy to
    // recover from.
    EXPECT_FALSE(runTask(recorder().save()));
    EXPECT_TRUE(m_drafts->deleted.isEmpty());
}

} // namespace
} // namespace tavrin
