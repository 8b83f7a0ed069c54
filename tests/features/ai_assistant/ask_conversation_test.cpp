/*
 * Drives one assistant conversation from end to end: messages painted from the device's window,
 * merged with the service's pages, asked over answer streams and updated by events on the presence
 * channel. A test first prepares the fake service's store or scripts, then acts through
 * notifier(), and waits until the state, the window or the recorded requests show the effect,
 * since much of the work finishes later. Preparation has to come first because a load, a
 * reconnection or a sent question fetches its answers without further prompting. Time-outs and
 * reconnection delays pass when the test moves the fixture's clock. The live fixture at the end
 * adds a connected socket with a confirmed channel.
 */
#include "ask_conversation_fixture.h"

#include "core/async/detached_task.h"
#include "fake_service/fake_gate.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tavrin::test {

namespace {

using ai_assistant::ChatMessage;
using ai_assistant::MessageStatus;
using ai_assistant::MessageType;

class AskConversationTest : public AskConversationFixture {
protected:
    // Ids run from 1 to `count`, each message one second later than the one before, so a higher id
    // is a newer message.
    void servePages(int count)
    {
        QList<QJsonObject> &all = m_store->messages[kSlug];
        for (int n = 1; n <= count; ++n)
            all.append(serviceMessage(n));
    }

    // The pointer reaches into the state's own list, so look the message up again after anything
    // that may change the state. Null means the id is not listed.
    const ChatMessage *shown(const QString &id)
    {
        for (const ChatMessage &m : state().messages) {
            if (m.id == id)
                return &m;
        }
        return nullptr;
    }

    // Returns the first of the user's messages in list order, not the latest one. With none listed
    // it records a failure and hands back a static empty message, so the reference stays valid.
    const ChatMessage &question()
    {
        for (const ChatMessage &m : state().messages) {
            if (m.isMe)
                return m;
        }
        static const ChatMessage none;
        ADD_FAILURE() << "no question listed";
        return none;
    }

    /// Opens the conversation and asks one question; its live answer stream.
    FakeStream *ask(const QString &text, QStringList uploads = {}, int streamNumber = 1)
    {
        waitLoaded();
        notifier().sendMessage({}, text, MessageType::Text, {}, std::move(uploads));
        return waitForAnswerStream(streamNumber);
    }
};

TEST_F(AskConversationTest, PaintsTheCacheAtOnceThenMergesTheFirstPage)
{
    // 36 messages make one full page of 30 (ids 7 to 36) and a last page of 6 (ids 1 to 6).
    servePages(36);
    // The window holds 6 of page 1 and 4 older messages.
    QList<QJsonObject> cachedRows;
    for (int n = 3; n <= 6; ++n)
        cachedRows.append(serviceMessage(n));
    for (int n = 31; n <= 36; ++n)
        cachedRows.append(serviceMessage(n));
    cache(cachedRows);
    // Holding back the first list answer keeps the state where the window is painted and the load
    // still runs. The script has to be in place before notifier() is first read, because that read
    // starts the load.
    FakeGate gate;
    m_service.script("GET", u"/message/list"_s,
                     FakeAnswer::stallBeforeHeaders(&gate, FakeResponse::json(QJsonObject{})));
    (void)notifier();
    ASSERT_TRUE(waitUntil([&] { return state().messages.size() == 10; }));
    EXPECT_TRUE(state().hasLoadedOnce);
    EXPECT_TRUE(state().isLoading);
    // The list runs from oldest to newest, so the oldest cached row leads.
    EXPECT_EQ(shownIds().first(), u"3"_s);
    gate.release();
    // The stalled answer was an empty object, which is no page: the error
    // shows and the painted messages stay.
    ASSERT_TRUE(waitUntil([&] { return !state().isLoading; }));
    EXPECT_TRUE(state().error.has_value());
    EXPECT_EQ(state().messages.size(), 10);

    // The refresh drops the cached rows 3 to 6, which lie outside page 1, and leaves ids 7 to 36.
    // currentPage then names the page to fetch next, so 2 after page 1.
    runTask(notifier().loadMessages(true));
    EXPECT_EQ(state().messages.size(), 30) << "a visible refresh shows exactly page 1";
    EXPECT_TRUE(state().hasMore);
    EXPECT_EQ(state().currentPage, 2);
    runTask(notifier().loadMoreMessages());
    EXPECT_EQ(state().messages.size(), 36);
    EXPECT_FALSE(state().hasMore) << "a page of 6 is the last";
    EXPECT_EQ(shownIds().first(), u"1"_s);
    EXPECT_EQ(shownIds().last(), u"36"_s);
    // The window is expected to hold ten rows although the list now shows 36. cachedIds() runs
    // newest first, the reverse of shownIds(), so 36 leads here.
    EXPECT_TRUE(
        waitUntil([&] { return cachedIds().size() == 10 && cachedIds().first() == u"36"_s; }));
}

// One run of the reconcile. `expectedRequests` counts the sync requests, a failed one included,
// and `expectedGone` names the ids that must leave both the list and the window while the rest of
// 1 to 8 stay.
struct ReconcileCase {
    const char *name;
    std::vector<QJsonObject> pages;
    /// A sync answer replacing page `failAt` (1-based); 0: none fails.
    int failAt = 0;
    int expectedRequests;
    QStringList expectedGone;
};

// Builds a sync answer in which every row is a deletion. The meta part tells the reconcile whether
// to ask again and from which time.
QJsonObject syncPage(const QStringList &deleted, bool hasMore, const QString &nextSince,
                     const QString &nextSinceId = {})
{
    QJsonArray rows;
    for (const QString &id : deleted)
        rows.append(QJsonObject{{u"id"_s, id}, {u"is_deleted"_s, true}});
    QJsonObject meta{{u"has_more"_s, hasMore}, {u"next_since"_s, nextSince}};
    if (!nextSinceId.isEmpty())
        meta.insert(u"next_since_id"_s, nextSinceId);
    return QJsonObject{{u"data"_s, rows}, {u"meta"_s, meta}};
}

TEST_F(AskConversationTest, TheDeltaReconcileRemovesWhatTheServiceDeleted)
{
    // The time of message 8, the newest in the window, and so the point from which the first sync
    // request must ask.
    const QString cursor = Instant::fromSecs(1'700'000'000 + 8).toIsoString();
    // Each page promises more and moves the cursor one second on, so neither an end nor a standing
    // cursor stops the loop, and only the cap of twenty does. The ids go round: page 1 deletes 2,
    // page 7 deletes 8, page 8 deletes 1, so twenty pages cover all eight.
    std::vector<QJsonObject> endless;
    for (int page = 1; page <= 25; ++page)
        endless.push_back(syncPage({QString::number(page % 8 + 1)}, true,
                                   u"2030-01-01T00:00:%1Z"_s.arg(page, 2, 10, QLatin1Char('0'))));
    // Deletions are applied once the pages have been read, not page by page: when page 2 fails,
    // message 2 from page 1 stays. A cursor equal to the starting one would fetch the same page
    // again, so the reconcile stops after one request, yet still removes message 3.
    const std::vector<ReconcileCase> cases{
        {"two_pages",
         {syncPage({u"2"_s}, true, u"2030-01-01T00:00:00Z"_s), syncPage({u"5"_s}, false, {})},
         0,
         2,
         {u"2"_s, u"5"_s}},
        {"a_failed_page_purges_nothing",
         {syncPage({u"2"_s}, true, u"2030-01-01T00:00:00Z"_s), syncPage({u"5"_s}, false, {})},
         2,
         2,
         {}},
        {"a_cursor_that_does_not_move_stops_at_once",
         {syncPage({u"3"_s}, true, cursor)},
         0,
         1,
         {u"3"_s}},
        {"twenty_pages_at_most",
         endless,
         0,
         20,
         {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s}},
    };
    for (const ReconcileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the same eight messages, whatever the case before removed.
        m_store->messages[kSlug].clear();
        for (int n = 1; n <= 8; ++n)
            m_store->messages[kSlug].append(serviceMessage(n));
        // The reconcile starts from the window's newest change: first the
        // window is written whole, while the service reports no change.
        m_store->checkAnswer = QJsonObject{{u"reset"_s, false}};
        m_store->syncPages.clear();
        waitLoaded();
        // A window to start from (the first load writes it without waiting).
        ASSERT_TRUE(waitUntil([&] { return !cachedIds().isEmpty(); }));
        // The recorded requests pile up over the cases, so the wait below compares with this
        // count. The refresh's own check must have gone out before checkAnswer changes; otherwise
        // it could read the new answer and start a reconcile before the pages are ready.
        const qsizetype checks = m_service.requests("GET", u"/message/check"_s).size();
        runTask(notifier().loadMessages(true, true));
        ASSERT_TRUE(waitUntil([&] {
            return cachedIds().size() == 8 &&
                   m_service.requests("GET", u"/message/check"_s).size() > checks;
        }));
        // A time later than anything in the window tells the client that something changed, which
        // sends it on to the sync requests.
        m_store->checkAnswer =
            QJsonObject{{u"latest_updated_at"_s, u"2030-01-01T00:00:00Z"_s}, {u"reset"_s, false}};
        m_store->syncPages = std::deque<QJsonObject>(c.pages.begin(), c.pages.end());
        // failAt counts from 1, so 2 replaces index 1. The replacement has no "meta", which makes
        // it unusable as a page.
        if (c.failAt)
            m_store->syncPages[size_t(c.failAt - 1)] = QJsonObject{{u"data"_s, QJsonArray{}}};
        // Earlier cases have left sync requests in the record, so the case counts from here.
        const qsizetype before = m_service.requests("GET", u"/message/sync"_s).size();
        runTask(notifier().loadMessages(true));
        ASSERT_TRUE(waitUntil([&] {
            return m_service.requests("GET", u"/message/sync"_s).size() - before ==
                       c.expectedRequests &&
                   (c.expectedGone.isEmpty() || !shownIds().contains(c.expectedGone.first()));
        }));
        // The reconcile's last step has run once the cache shows it.
        ASSERT_TRUE(waitUntil([&] {
            const QStringList cached = cachedIds();
            for (const QString &id : c.expectedGone) {
                if (cached.contains(id) || shownIds().contains(id))
                    return false;
            }
            return true;
        }));
        // Checks both directions: the expected ids are gone and every other id of the eight is
        // still listed.
        for (int n = 1; n <= 8; ++n) {
            const QString id = QString::number(n);
            EXPECT_EQ(shownIds().contains(id), !c.expectedGone.contains(id)) << id.toStdString();
        }
        EXPECT_EQ(
            m_service.lastRequest("GET", u"/message/sync"_s)->query.queryItemValue(u"limit"_s),
            u"15"_s);
    }
    // The record spans all the cases, so first() is the opening request of the first one. The
    // value is decoded before comparing because a query may carry the time percent-encoded.
    EXPECT_EQ(QUrl::fromPercentEncoding(m_service.requests("GET", u"/message/sync"_s)
                                            .first()
                                            .query.queryItemValue(u"since"_s)
                                            .toUtf8()),
              cursor);
}

// The window is filled first so that its emptying can be seen. The service still holds the four
// messages, and the list must go on showing them.
TEST_F(AskConversationTest, ACheckThatResetsClearsTheWindowAndKeepsTheList)
{
    servePages(4);
    waitLoaded();
    runTask(notifier().loadMessages(true));
    ASSERT_TRUE(waitUntil([&] { return cachedIds().size() == 4; }));
    m_store->checkAnswer = QJsonObject{{u"reset"_s, true}};
    runTask(notifier().loadMessages(true, true));
    ASSERT_TRUE(waitUntil([&] { return cachedIds().isEmpty(); }));
    EXPECT_EQ(state().messages.size(), 4);
}

QByteArray event(const QString &name, const QJsonObject &data)
{
    return fakeSseEvent(name, data);
}

QJsonObject deltaOf(const QString &text)
{
    return QJsonObject{{u"text"_s, text}};
}

/// The final message; `second` keeps two answers of one text apart.
QJsonObject doneWith(const QString &id, const QString &content, int second = 0)
{
    return QJsonObject{{u"message"_s, fakeAskMessage(id, u"ask-1"_s, content,
                                                     u"2030-01-01T00:00:%1Z"_s.arg(
                                                         second, 2, 10, QLatin1Char('0')))}};
}

/// How one answer goes: the bytes the service sends, then how the body ends.
struct AnswerCase {
    // Doubles as the question's text, by which the test finds the question again, so it must
    // differ from case to case and from the answers.
    const char *name;
    // Written to the stream in one go; empty means that the service sends nothing.
    QByteArray events;
    // Finish ends the body normally, Cut breaks the connection, and Silence leaves it open while
    // the clock moves past the time-out.
    enum class End : quint8 { Finish, Cut, Silence } end = End::Finish;
    /// The answer listed at the end: its text, and whether it carries the service's id.
    QString answer;
    // When false, the answer must carry a local id that begins with "ai_stream_".
    bool serviceId = false;
    MessageStatus question = MessageStatus::Sent;
    std::optional<QString> streamError = {};
    /// Where two 30 s timers (the stream's own and the answer's) or a reset
    /// racing its last bytes decide which failure text shows, only the
    /// outcome is checked.
    bool checkStreamError = true;
};

TEST_F(AskConversationTest, EveryWayAnAnswerEndsKeepsWhatArrived)
{
    const QByteArray meta = event(u"meta"_s, QJsonObject{{u"conversation_id"_s, kSlug}});
    using End = AnswerCase::End;
    // What matters is whether text had arrived. After "Half" a cut keeps the text and the question
    // stays Sent; after the meta event alone the question becomes Failed and no answer is listed.
    // Between streamed and final text the longer one wins, so "Hel" and "lo" beat a final "He",
    // while the final message still supplies the id. In the last case "text" is a number instead
    // of a string, which ends the answer with an error but leaves "Ok" in place.
    const std::vector<AnswerCase> cases{
        {"progress_then_the_answer",
         meta +
             event(u"progress"_s,
                   QJsonObject{{u"step"_s, 1}, {u"total"_s, 3}, {u"message"_s, u"Reading"_s}}) +
             event(u"delta"_s, deltaOf(u"Hel"_s)) + event(u"delta"_s, deltaOf(u"lo"_s)) +
             event(u"done"_s, doneWith(u"a1"_s, u"Hello"_s)),
         End::Finish, u"Hello"_s, true},
        {"a_shorter_final_text_loses_to_the_streamed_one",
         meta + event(u"delta"_s, deltaOf(u"Hel"_s)) + event(u"delta"_s, deltaOf(u"lo"_s)) +
             event(u"done"_s, doneWith(u"a2"_s, u"He"_s, 1)),
         End::Finish, u"Hello"_s, true},
        {"done_without_a_message_settles",
         meta + event(u"delta"_s, deltaOf(u"A"_s)) + event(u"delta"_s, deltaOf(u"B"_s)) +
             event(u"done"_s, QJsonObject{}),
         End::Finish, u"AB"_s},
        {"an_error_event_keeps_the_text",
         meta + event(u"delta"_s, deltaOf(u"Part"_s)) +
             event(u"error"_s, QJsonObject{{u"message"_s, u"Quota reached"_s}}),
         End::Finish, u"Part"_s, false, MessageStatus::Sent, u"Quota reached"_s},
        {"a_cut_mid_answer_keeps_the_text", meta + event(u"delta"_s, deltaOf(u"Half"_s)), End::Cut,
         u"Half"_s, false, MessageStatus::Sent, u"Please check your internet connection."_s},
        {"a_cut_before_any_text_fails_the_question",
         meta,
         End::Cut,
         {},
         false,
         MessageStatus::Failed,
         {},
         false},
        {"an_end_without_done_settles", meta + event(u"delta"_s, deltaOf(u"Tail"_s)), End::Finish,
         u"Tail"_s},
        {"silence_after_text_settles",
         event(u"delta"_s, deltaOf(u"A"_s)) + event(u"delta"_s, deltaOf(u"B"_s)),
         End::Silence,
         u"AB"_s,
         false,
         MessageStatus::Sent,
         {},
         false},
        {"silence_before_text_fails",
         {},
         End::Silence,
         {},
         false,
         MessageStatus::Failed,
         {},
         false},
        {"an_unreadable_event_keeps_the_text",
         meta + event(u"delta"_s, deltaOf(u"Ok"_s)) + "event: delta\ndata: {\"text\":1}\n\n",
         End::Finish, u"Ok"_s, false, MessageStatus::Sent,
         u"Something went wrong. Please try again."_s},
    };
    waitLoaded();
    // The store keeps the streams of earlier cases and waitForAnswerStream wants the exact total,
    // so this counts across the whole loop.
    int streams = 0;
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both collectors are declared before the subscription whose callback writes to them, so
        // they are destroyed after it.
        std::vector<std::optional<QString>> streamErrors;
        std::optional<int> progressStep;
        // Errors and progress steps are noted as each state goes by, because the state left at the
        // end need not hold them any more: the thinking row, for one, is gone by then.
        Subscription seen = m_container->listen(
            ai_assistant::messageListProvider(kSlug), [&](const ai_assistant::MessageState &s) {
                if (s.streamError)
                    streamErrors.push_back(s.streamError);
                for (const ai_assistant::TypingIndicator &row : s.typingIndicators) {
                    if (row.step)
                        progressStep = row.step;
                }
            });
        const qsizetype before = state().messages.size();
        notifier().sendMessage({}, QString::fromLatin1(c.name), MessageType::Text);
        FakeStream *live = waitForAnswerStream(++streams);
        ASSERT_TRUE(live);
        // Holds before a single byte of the answer is written: the question is under way and one
        // thinking row stands in for the answer.
        EXPECT_TRUE(state().isSending);
        EXPECT_EQ(state().typingIndicators.size(), 1);
        if (!c.events.isEmpty())
            live->write(c.events);
        switch (c.end) {
        case End::Finish: live->finish(); break;
        case End::Cut: live->abort(); break;
        case End::Silence:
            // The clock may move only after the stream's bytes have been read. Moved earlier, the
            // time-out could pass before "A" arrived and the question would fail instead of
            // settling. The question turning Sent shows that they were read; with no bytes to
            // read, an attached stream is enough.
            ASSERT_TRUE(waitUntil([&] {
                if (c.events.isEmpty())
                    return live->isAttached();
                for (const ChatMessage &m : state().messages) {
                    if (m.content == QString::fromLatin1(c.name))
                        return m.status == MessageStatus::Sent;
                }
                return false;
            }));
            // As long as the 30 s timers, so this single step makes them due.
            m_clock.advance(30s);
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return !state().isSending; }));
        EXPECT_TRUE(state().typingIndicators.isEmpty());
        // The question always counts for one. Where no text came, an empty answer must not be
        // listed beside it.
        const qsizetype added = c.answer.isEmpty() ? 1 : 2;
        ASSERT_EQ(state().messages.size(), before + added);
        const ChatMessage *asked = nullptr;
        const ChatMessage *answered = nullptr;
        // The loop runs on to the end, so the last match is kept. The second "Hello" case finds
        // two answers with that text, and both carry service ids, so the checks below hold for
        // either.
        for (const ChatMessage &m : state().messages) {
            if (m.content == QString::fromLatin1(c.name))
                asked = &m;
            else if (!c.answer.isEmpty() && m.content == c.answer)
                answered = &m;
        }
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->status, c.question);
        if (!c.answer.isEmpty()) {
            ASSERT_TRUE(answered);
            EXPECT_EQ(answered->id.startsWith(u"ai_stream_"), !c.serviceId);
            EXPECT_FALSE(answered->seeMore);
        }
        if (c.checkStreamError) {
            // Compares the last error seen; a case that names none also requires that none was
            // ever shown.
            EXPECT_EQ(streamErrors.empty() ? std::nullopt : streamErrors.back(), c.streamError);
        }
        if (c.events.contains("progress")) {
            EXPECT_EQ(progressStep, 1);
        }
        // Questions are told apart by their text; times differ per case.
        m_clock.advance(1s);
    }
    // Only answers with a service id reach the window.
    ASSERT_TRUE(waitUntil([&] { return cachedIds().contains(u"a1"_s); }));
    // Answers that settled under a local id, and questions the service never confirmed with an id
    // of its own, must stay out of the window.
    for (const QString &id : cachedIds())
        EXPECT_FALSE(ai_assistant::isLocalMessageId(id)) << id.toStdString();
}

// `before` is what the service sends ahead of the stop, and an empty `answer` means that no answer
// may be listed.
struct StopCase {
    const char *name;
    QByteArray before;
    MessageStatus question;
    QString answer;
};

TEST_F(AskConversationTest, StoppingKeepsTheTextAndNeverLeavesTheQuestionSending)
{
    const QByteArray meta = event(u"meta"_s, QJsonObject{{u"conversation_id"_s, kSlug}});
    // Any sign that the service took the question, be it text or a progress step, leaves it Sent.
    // Without one, stopping marks it Failed, so that it does not hang as sending.
    const std::vector<StopCase> cases{
        {"halfway", meta + event(u"delta"_s, deltaOf(u"Half an answer"_s)), MessageStatus::Sent,
         u"Half an answer"_s},
        {"after_the_service_took_it",
         meta + event(u"progress"_s, QJsonObject{{u"step"_s, 1}, {u"message"_s, u"Reading"_s}}),
         MessageStatus::Sent,
         {}},
        {"before_the_service_answered", {}, MessageStatus::Failed, {}},
    };
    waitLoaded();
    int streams = 0;
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.name);
        notifier().sendMessage({}, QString::fromLatin1(c.name));
        FakeStream *live = waitForAnswerStream(++streams);
        ASSERT_TRUE(live);
        if (!c.before.isEmpty())
            live->write(c.before);
        // What was sent has been read once the state shows it.
        ASSERT_TRUE(waitUntil([&] {
            // question() gives the first question in the list. That is the right one here because
            // the case with text runs first, while just one question exists.
            if (c.before.contains("delta"))
                return question().status == MessageStatus::Sent;
            if (c.before.contains("progress"))
                return !state().typingIndicators.isEmpty() &&
                       state().typingIndicators.first().step == 1;
            // Nothing was sent in this case, so there is nothing to wait for.
            return true;
        }));
        notifier().stopAsking();
        // Checked without a wait: stopping must settle the state before the call returns. The
        // service notices the closed connection later, hence the wait further down.
        EXPECT_FALSE(state().isSending);
        EXPECT_TRUE(state().typingIndicators.isEmpty());
        EXPECT_TRUE(waitUntil([&] { return live->peerClosed(); }));
        const ChatMessage *asked = nullptr;
        const ChatMessage *answered = nullptr;
        for (const ChatMessage &m : state().messages) {
            if (m.content == QString::fromLatin1(c.name))
                asked = &m;
            if (!c.answer.isEmpty() && m.content == c.answer)
                answered = &m;
        }
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->status, c.question);
        EXPECT_EQ(answered != nullptr, !c.answer.isEmpty());
        m_clock.advance(1s);
    }
}

TEST_F(AskConversationTest, RetryingAnOlderQuestionSendsItsOwnFiles)
{
    // Two scripted failures, one for each question below. The retry finds no script left and gets
    // a normal answer stream.
    m_store->scriptedAskAnswers.push_back(FakeAnswer(FakeResponse::message(500, u"Busy"_s)));
    m_store->scriptedAskAnswers.push_back(FakeAnswer(FakeResponse::message(500, u"Busy"_s)));
    waitLoaded();
    notifier().sendMessage({}, u"first"_s, MessageType::Text, {}, {u"up-1"_s});
    ASSERT_TRUE(waitUntil([&] { return !state().isSending; }));
    m_clock.advance(1s);
    notifier().sendMessage({u"tasks"_s}, u"second"_s, MessageType::Text, {}, {u"up-2"_s});
    ASSERT_TRUE(waitUntil([&] { return !state().isSending; }));
    ASSERT_EQ(state().messages.size(), 2);
    // A copy, since the retry changes the list that the id comes from.
    const QString firstId = state().messages.first().id;
    EXPECT_EQ(state().messages.first().status, MessageStatus::Failed);
    notifier().retryMessage({}, firstId);
    // The bodies are kept in sending order: index 0 is the first question, 1 the second and 2 the
    // retry.
    ASSERT_TRUE(waitUntil([&] { return m_store->askBodies.size() == 3; }));
    EXPECT_EQ(m_store->askBodies.last().value(u"message"_s), u"first"_s);
    EXPECT_EQ(m_store->askBodies.last().value(u"upload_ids"_s), QJsonArray{u"up-1"_s});
    // The second question's types must not slip into the retry of the first. The next check proves
    // that types are sent when given, so their absence here means something.
    EXPECT_FALSE(m_store->askBodies.last().contains(u"ask_types"_s));
    EXPECT_EQ(m_store->askBodies[1].value(u"ask_types"_s), QJsonArray{u"tasks"_s});
}

class AskConversationLiveTest : public AskConversationTest {
protected:
    // The order matters: the first load has settled before the channel is joined, and the
    // confirmation is awaited so that no test pushes an event before the client is listening.
    void SetUp() override
    {
        AskConversationTest::SetUp();
        connectSession();
        waitLoaded();
        ASSERT_TRUE(runTask(notifier().subscribeToChannel(reverb())).isSuccess());
        ASSERT_TRUE(waitUntil([&] { return reverb().isChannelConfirmed(channel()); }));
    }

    static QString channel() { return SocketChannels::presenceChat(kSlug); }
    void push(const QString &event, const QJsonObject &data)
    {
        m_service.pusher().trigger(channel(), event, data);
    }

    /// Drops the socket and waits until it is back with the channel
    /// confirmed. The clock moves only while the reconnection waits for it,
    /// so that a request in flight meanwhile never sees its time-out pass.
    void dropAndReconnect()
    {
        m_service.pusher().dropAllConnections();
        // Without this wait the next one could be met by the old connection, before the client has
        // noticed the drop.
        ASSERT_TRUE(waitUntil([&] { return !reverb().isConnected(); }));
        ASSERT_TRUE(waitUntil([&] {
            if (reverb().isReconnectScheduled())
                m_clock.advance(1s);
            return reverb().isConnected() && reverb().isChannelConfirmed(channel());
        }));
    }
};

TEST_F(AskConversationLiveTest, AnAnswerCopiedBeforeDoneShowsOnceWithTheLongerBody)
{
    // The stored copy has the shorter body "Hel". The pushed event carries just the id, so the
    // client has to fetch this copy from the service.
    m_store->messages[kSlug].append(
        fakeAskMessage(u"a7"_s, kSlug, u"Hel"_s, u"2030-01-01T00:00:00Z"_s));
    notifier().sendMessage({}, u"Greet me"_s);
    FakeStream *live = waitForAnswerStream(1);
    ASSERT_TRUE(live);
    live->write(event(u"meta"_s, QJsonObject{{u"conversation_id"_s, kSlug}}) +
                event(u"delta"_s, deltaOf(u"Hello"_s)));
    // The copy comes inside "data", as the service sometimes sends it.
    push(u"NewAskAnswer"_s, QJsonObject{{u"data"_s, QJsonObject{{u"message_id"_s, u"a7"_s}}}});
    ASSERT_TRUE(waitUntil([&] { return shown(u"a7"_s) != nullptr; }));
    EXPECT_TRUE(state().typingIndicators.isEmpty()) << "an answer clears the thinking row";
    // The final message has the same id as the copy already listed, so the two must become one
    // answer, with the streamed "Hello" winning over the fetched "Hel".
    live->write(event(u"done"_s, doneWith(u"a7"_s, u"Hello"_s)));
    ASSERT_TRUE(waitUntil([&] { return !state().isSending; }));
    int answers = 0;
    for (const ChatMessage &m : state().messages)
        answers += m.isMe ? 0 : 1;
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(shown(u"a7"_s)->content, u"Hello"_s);
    // A later copy of the same answer adds nothing.
    push(u"NewAskAnswer"_s, QJsonObject{{u"message_id"_s, u"a7"_s}});
    // Events are handled in order: once this one shows, the copy was handled.
    push(u"AiThinkingProgress"_s, QJsonObject{{u"step"_s, 9}});
    ASSERT_TRUE(waitUntil([&] { return !state().typingIndicators.isEmpty(); }));
    // The later copy was recognised by its id, without a second fetch.
    EXPECT_EQ(m_service.requests("GET", u"/message/a7"_s).size(), 1);
}

TEST_F(AskConversationLiveTest, TheServersQuestionReplacesTheOptimisticOneInPlace)
{
    // A preview that exists on the device alone. The service's copy below is built without
    // attachments, so the preview has to survive the replacement.
    Attachment preview;
    preview.id = u"local-1"_s;
    preview.type = AttachmentType::Image;
    preview.fileUrl = u"file:///tmp/photo.png"_s;
    notifier().sendMessage({}, u"What is in this photo?"_s, MessageType::Image, {preview},
                           {u"up-9"_s});
    FakeStream *live = waitForAnswerStream(1);
    ASSERT_TRUE(live);
    // The optimistic question was just added at the end; its index is kept to show that the
    // replacement lands in the same place.
    const qsizetype at = state().messages.size() - 1;
    ASSERT_TRUE(ai_assistant::isLocalMessageId(state().messages[at].id));
    QJsonObject copy = fakeAskMessage(u"q5"_s, kSlug, u"What is in this photo?"_s,
                                      u"2030-01-01T00:00:00Z"_s, kSessionUser);
    push(u"NewMessage"_s, copy);
    ASSERT_TRUE(waitUntil([&] { return shown(u"q5"_s) != nullptr; }));
    EXPECT_EQ(state().messages[at].id, u"q5"_s) << "in place, not sorted again";
    EXPECT_TRUE(state().messages[at].isMe);
    ASSERT_EQ(state().messages[at].attachments.size(), 1);
    EXPECT_EQ(state().messages[at].attachments.first().id, u"local-1"_s);
    // Limited to the user's messages, because an answer still streaming may rightly have a local
    // id.
    for (const ChatMessage &m : state().messages)
        EXPECT_FALSE(ai_assistant::isLocalMessageId(m.id) && m.isMe);

    // The event with a total alone goes first. Once "Looking" shows, both were handled, so a
    // missing total proves that the first was dropped and not merged into the second.
    push(u"AiThinkingProgress"_s, QJsonObject{{u"total"_s, 4}});
    push(u"AiThinkingProgress"_s, QJsonObject{{u"step"_s, 2}, {u"message"_s, u"Looking"_s}});
    ASSERT_TRUE(waitUntil([&] {
        return !state().typingIndicators.isEmpty() &&
               state().typingIndicators.first().message == u"Looking"_s;
    }));
    EXPECT_EQ(state().typingIndicators.first().step, 2);
    EXPECT_FALSE(state().typingIndicators.first().total) << "a total alone changed nothing";
    live->finish();
}

TEST_F(AskConversationLiveTest, AfterAReconnectionDeletionsMadeElsewhereDisappear)
{
    for (int n = 1; n <= 5; ++n)
        m_store->messages[kSlug].append(serviceMessage(n));
    runTask(notifier().loadMessages(true));
    ASSERT_TRUE(waitUntil([&] { return cachedIds().size() == 5; }));
    // Index 2 holds message 3. The store, the check and the sync page must agree before the socket
    // drops, since the reload follows the reconnection by itself.
    m_store->messages[kSlug].removeAt(2);
    m_store->checkAnswer = QJsonObject{{u"latest_updated_at"_s, u"2030-01-01T00:00:00Z"_s}};
    m_store->syncPages.push_back(syncPage({u"3"_s}, false, {}));
    // The socket comes back by itself; the conversation reloads silently.
    dropAndReconnect();
    ASSERT_TRUE(
        waitUntil([&] { return !shownIds().contains(u"3"_s) && !cachedIds().contains(u"3"_s); }));
    EXPECT_FALSE(state().isLoading);
    EXPECT_EQ(shownIds(), (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s}));
}

TEST_F(AskConversationLiveTest, AReconnectionDuringALoadCatchesUpOnceTheLoadEnds)
{
    for (int n = 1; n <= 5; ++n)
        m_store->messages[kSlug].append(serviceMessage(n));
    runTask(notifier().loadMessages(true));
    ASSERT_EQ(shownIds().size(), 5);
    // Keeps the older page's request open for as long as the test needs the load to be running.
    FakeGate gate;
    m_service.script("GET", u"/message/list"_s,
                     FakeAnswer::stallBeforeHeaders(
                         &gate, FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{}}})));
    // Started without waiting: the request is held until the gate opens further down, so waiting
    // here would not end.
    startDetached(notifier().loadMessages());
    // The held count shows that the request has reached the service, so the drop below really
    // falls in the middle of a load.
    ASSERT_TRUE(waitUntil([&] { return state().isLoading && gate.heldCount() == 1; }));
    // Sent elsewhere while the socket is away.
    m_store->messages[kSlug].append(serviceMessage(6));
    dropAndReconnect();
    EXPECT_TRUE(state().isLoading) << "the reconnection came while the older page loaded";
    gate.release();
    // The held page is empty, so message 6 can come only from the catch-up that follows the load.
    EXPECT_TRUE(waitUntil([&] { return shown(u"6"_s) != nullptr; }));
    EXPECT_FALSE(state().isLoading);
    // The catch-up's page goes into the window too (and its writes end
    // before the database does).
    EXPECT_TRUE(waitUntil([&] { return cachedIds().contains(u"6"_s); }));
}

} // namespace

} // namespace tavrin::test
